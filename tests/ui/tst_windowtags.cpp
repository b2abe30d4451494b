// SPDX-License-Identifier: GPL-3.0-or-later
// A file converted through the window over its original keeps its tags, whatever their state.
#include "Mp3Fixtures.h"
#include "TagFixtures.h"
#include "TestWindow.h"
#include "filelist/FileListModel.h"
#include "mp3/ExactLength.h"
#include "mp3/Mp3FrameReader.h"
#include "ui/ObjectNames.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

using namespace quillmoor;
using namespace TagFixtures;
using Mp3Fixtures::readAll;

// Converts a tagged MP3 through the window over its original and checks the tag on the new file.
// Each row builds the source with TagLib: it strips all tags and writes a Unicode title, a front
// cover, a TLEN frame and an iTunSMPB comment with the source's values. It can then overwrite the
// tag's size bytes. The music span is read before conversion, because the original is replaced.
// Afterwards the title and cover must match exactly, while TLEN and the gapless comment must come
// from the result's frame count.
class TestWindowTags : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void conversionOverTheOriginalKeepsItsTags_data();
    void conversionOverTheOriginalKeepsItsTags();
};

void TestWindowTags::conversionOverTheOriginalKeepsItsTags_data()
{
    QTest::addColumn<bool>("corruptSize");
    QTest::addColumn<int>("coverBytes"); // 0: a small picture
    QTest::newRow("tagged") << false << 0;
    QTest::newRow("corrupt tag size") << true << 0;
    // The encoder reads a copy of the audio without the tag; the result gets the tag all the same.
    QTest::newRow("large cover picture") << false << 1'500'000;
}

void TestWindowTags::conversionOverTheOriginalKeepsItsTags()
{
    QFETCH(bool, corruptSize);
    QFETCH(int, coverBytes);
    Mp3Fixtures::OwnTempFolder temp;
    QTemporaryDir work;
    const QString song = work.filePath(QStringLiteral("song.mp3"));
    QVERIFY(Mp3Fixtures::makeVbrMp3(song));
    // Zero picks the fixture's small JPEG, and any other value asks pictureBytes for a picture of
    // that many bytes.
    const QByteArray cover = coverBytes ? pictureBytes(coverBytes) : jpegCover();
    {
        // This scope closes the TagLib file before its bytes are edited or converted.
        TagLib::MPEG::File f(QFile::encodeName(song).constData(), false);
        // Stripping first leaves only the frames added here in the saved file.
        f.strip(TagLib::MPEG::File::AllTags);
        TagLib::ID3v2::Tag* tag = f.ID3v2Tag(true);
        tag->setTitle(text(QStringLiteral("Über – 歌")));
        auto* picture = new TagLib::ID3v2::AttachedPictureFrame;
        picture->setMimeType("image/jpeg");
        picture->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        picture->setPicture(TagLib::ByteVector(cover.constData(), static_cast<unsigned>(cover.size())));
        tag->addFrame(picture);
        // What the source says of its own length and gapless playback is wrong for the result.
        auto* length = new TagLib::ID3v2::TextIdentificationFrame("TLEN", TagLib::String::Latin1);
        length->setText("3100");
        tag->addFrame(length);
        auto* gapless = new TagLib::ID3v2::CommentsFrame(TagLib::String::UTF16);
        gapless->setLanguage("eng");
        gapless->setDescription("iTunSMPB");
        // Its delay is 576 + 529 = 1105, the same total the result's comment must carry below.
        gapless->setText(text(gaplessText(576 + 529, 1000, 132300)));
        tag->addFrame(gapless);
        // The tag is saved as ID3v2.3 and every other tag type is stripped.
        QVERIFY(f.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v3));
    }
    if (corruptSize) {
        QByteArray bytes = readAll(song);
        // Bytes 6 to 9 of an ID3v2 header hold the tag size as four 7-bit bytes, so 0x7f in each
        // claims 268435455 bytes, far past the end of the file.
        for (int i = 6; i < 10; ++i)
            bytes[i] = 0x7f;
        QVERIFY(Mp3Fixtures::writeAll(song, bytes));
    }

    // With a corrupt size the tag may hide the audio, so no span is accepted only in that case.
    const std::optional<MusicSpan> music = readMusicSpan(song, readMp3Frames(song));
    QVERIFY(corruptSize || music);

    TestWindow w;
    w.chooseBitRate(QStringLiteral("128 kbps"));
    w.control<QLineEdit>(ObjectName::OutputFolderEdit)->setText(work.path());
    w.control<QRadioButton>(ObjectName::SaveBesideOriginalOption)->setChecked(true);
    w->fileList()->addFileRow(song);
    // This answers the window's question before overwriting without showing a real dialog.
    w.dialogs.choiceAnswers.enqueue(0); // "Replace Originals"
    w.control<QPushButton>(ObjectName::StartButton)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w->isConverting(), 60000);

    QCOMPARE(w.dialogs.messages(), QStringList{QStringLiteral("Done.\r1 of 1 files converted.")});
    const Mp3Scan scan = readMp3Frames(song);
    QVERIFY(scan.valid);
    // Every frame is at 128 kbps, a constant rate made from the VBR source.
    QCOMPARE(scan.bitRates, QList<int>{128});
    TagLib::MPEG::File out(QFile::encodeName(song).constData(), false);
    if (corruptSize)
        return; // converted all the same; what of the tag reads is not promised
    QVERIFY(out.hasID3v2Tag());
    QCOMPARE(qt(out.ID3v2Tag()->title()), QStringLiteral("Über – 歌"));
    const auto pictures = out.ID3v2Tag()->frameListMap()["APIC"];
    // There is exactly one APIC frame, so the cover was neither lost nor duplicated.
    QCOMPARE(pictures.size(), 1u);
    const auto* picture = static_cast<TagLib::ID3v2::AttachedPictureFrame*>(pictures.front());
    QCOMPARE(QByteArray(picture->picture().data(), picture->picture().size()), cover);
    // The length and the gapless comment are the result's: its exact music, its own delay and padding.
    const qint64 padding = scan.frameCount * 1152 - 1105 - music->length;
    QVERIFY2(padding >= 0 && padding < 2304, QByteArray::number(padding).constData());
    // The music length is written in milliseconds at 44100 samples a second, so a length of 132300
    // would give 3000.
    QCOMPARE(qt(out.ID3v2Tag()->frameListMap()["TLEN"].front()->toString()),
             QString::number(milliseconds(music->length, 44100)));
    auto* gapless = gaplessComment(out.ID3v2Tag());
    QVERIFY(gapless);
    // The comment must carry 1105, the computed padding and the music length, and not the source's
    // 1000 and 132300.
    QCOMPARE(qt(gapless->text()), gaplessText(1105, padding, music->length));
}

QTEST_MAIN(TestWindowTags)
#include "tst_windowtags.moc"
