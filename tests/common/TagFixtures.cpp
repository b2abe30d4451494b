// SPDX-License-Identifier: GPL-3.0-or-later
#include "TagFixtures.h"

#include <QProcess>
#include <QRandomGenerator>

namespace TagFixtures {

TagLib::String text(const QString& s)
{
    // Passes the UTF-8 bytes with the UTF8 type, so characters beyond Latin-1 reach TagLib
    // unchanged.
    return TagLib::String(s.toUtf8().constData(), TagLib::String::UTF8);
}

QString qt(const TagLib::String& s)
{
    // Goes through the wide string, so qt(text(s)) gives back the text s.
    return QString::fromStdWString(s.toWString());
}

QByteArray jpegCover()
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-f", "lavfi", "-i", "color=c=0xC85028:s=64x64",
                                            "-frames:v", "1", "-f", "mjpeg", "-"});
    // Waits with no time limit; a failed start or a nonzero exit gives an empty array, which a
    // caller can test with isEmpty.
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0)
        return {};
    return ffmpeg.readAllStandardOutput();
}

QByteArray pictureBytes(qsizetype size)
{
    // A fixed seed: the same size gives the same bytes on every run.
    QRandomGenerator random(7);
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i) {
        const quint32 r = random.generate();
        // The low three bits choose the byte. 0 gives 0xFF, 1 gives 0x00 and 2 gives 0xE5. The
        // other five values take bits 8 to 15 of the number, so about three bytes in eight are one
        // of the fixed ones.
        bytes[i] = (r & 7) == 0 ? '\xff' : (r & 7) == 1 ? '\0' : (r & 7) == 2 ? '\xe5' : char(r >> 8);
    }
    return bytes;
}

QString gaplessText(qint64 delay, qint64 padding, qint64 samples)
{
    // The fields are hex, zero-padded to 8, 8 and 16 digits and upper-cased; a delay of 576 gives
    // "00000240".
    QString text = QStringLiteral(" 00000000 %1 %2 %3")
                       .arg(delay, 8, 16, QLatin1Char('0'))
                       .arg(padding, 8, 16, QLatin1Char('0'))
                       .arg(samples, 16, 16, QLatin1Char('0'))
                       .toUpper();
    for (int i = 0; i < 8; ++i)
        text += QStringLiteral(" 00000000");
    return text;
}

TagLib::ID3v2::CommentsFrame* gaplessComment(TagLib::ID3v2::Tag* tag)
{
    for (TagLib::ID3v2::Frame* frame : tag->frameListMap()["COMM"]) {
        auto* comment = static_cast<TagLib::ID3v2::CommentsFrame*>(frame);
        if (comment->description() == "iTunSMPB")
            return comment;
    }
    return nullptr;
}

// Rounds to the nearest millisecond: 23 samples at 44100 Hz give (23000 + 22050) / 44100 = 1.
qint64 milliseconds(qint64 samples, int rate)
{
    return (samples * 1000 + rate / 2) / rate;
}

QByteArray audioOf(const QByteArray& data)
{
    qsizetype at = 0;
    while (data.mid(at, 3) == "ID3") {
        quint32 size = 0;
        // The size bytes 00 00 02 01 give (2 << 7) | 1 = 257, so with the 10-byte header the next
        // tag or the audio starts 267 bytes on.
        for (int i = 6; i < 10; ++i)
            size = (size << 7) | (static_cast<unsigned char>(data[at + i]) & 0x7f);
        // Flag 0x10 marks a 10-byte footer, which is skipped too; the loop passes several tags in
        // a row.
        at += 10 + size + ((static_cast<unsigned char>(data[at + 5]) & 0x10) ? 10 : 0);
    }
    qsizetype end = data.size();
    // An ID3v1 tag is the last 128 bytes and starts with "TAG".
    if (end - at >= 128 && data.mid(end - 128, 3) == "TAG")
        end -= 128;
    return data.mid(at, end - at);
}

QByteArray syncSafe(quint32 value)
{
    QByteArray bytes;
    // The highest seven bits come first: 257 gives 00 00 02 01.
    for (int i = 3; i >= 0; --i)
        bytes += char((value >> (7 * i)) & 0x7f);
    return bytes;
}

} // namespace TagFixtures
