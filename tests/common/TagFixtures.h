// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/tstring.h>

// Tags for the tests of the tag copy, read and written with TagLib: a reader independent of the
// program's own tag code.
namespace TagFixtures {

TagLib::String text(const QString& s);
QString qt(const TagLib::String& s);
// A small real JPEG picture (made by FFmpeg), for a cover.
QByteArray jpegCover();
// Pseudo-random picture bytes, rich in what unsynchronisation changes (0xFF before 0x00 or 0xE0).
QByteArray pictureBytes(qsizetype size);
// The iTunes gapless comment as iTunes writes it.
QString gaplessText(qint64 delay, qint64 padding, qint64 samples);
// The iTunes gapless comment of a tag, or null.
TagLib::ID3v2::CommentsFrame* gaplessComment(TagLib::ID3v2::Tag* tag);
qint64 milliseconds(qint64 samples, int rate);
// The audio bytes of an MP3 file: what stands between its leading ID3v2 tags and a trailing ID3v1.
QByteArray audioOf(const QByteArray& data);
// A size as ID3v2 writes it: four bytes of seven bits each.
QByteArray syncSafe(quint32 value);

} // namespace TagFixtures
