/*
 * Tests CopyTags, which moves ID3 tags from a source MP3 onto the result converted from it. Most
 * cases make a source and result with sox through makePair, write tags into the source with
 * TagLib, take the result's audio bytes with audioOf, call CopyTags, then check that those audio
 * bytes are unchanged and which tags the result now carries. The last case goes through the main
 * window, converting a tagged file over itself, and checks the tags survive. The direct cases
 * share the temporary folder held by the test object.
 */
#include "Mp3Fixtures.h"
#include "TestWindow.h"
#include "engine/Mp3FrameReader.h"
#include "engine/TagCopier.h"
#include "filelist/FileListModel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>

using namespace quillmoor;

namespace {

// Passes through UTF-8 so non-Latin characters reach TagLib intact.
TagLib::String text(const QString& s)
{
    return TagLib::String(s.toUtf8().constData(), TagLib::String::UTF8);
}

// Goes back through a wide string so the comparisons see the characters that were written.
QString qt(const TagLib::String& s)
{
    return QString::fromStdWString(s.toWString());
}

// Gives an empty array when the file cannot be opened; audioOf then returns empty as well, which
// the audio checks catch.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the sox found on PATH. QVERIFY in this void helper records the failure but only returns
// from the helper, so the calling test goes on.
void sox(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("sox"), args);
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
}

// A small single-colour JPEG, so the embedded picture can be compared byte for byte after the
// copy.
QByteArray jpegCover()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(200, 80, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// The audio bytes of an MP3 file: what stands between its leading ID3v2 tags and a trailing ID3v1.
QByteArray audioOf(const QByteArray& data)
{
    qsizetype at = 0;
    // Skips each leading ID3v2 tag. Its size is four syncsafe bytes at offsets 6–9 of seven bits
    // each, plus the 10-byte header, plus 10 more when flag 0x10 in byte 5 marks a footer; bytes
    // 00 00 02 01 give (2<<7)|1 = 257, so the next part starts 267 bytes further on.
    while (data.mid(at, 3) == "ID3") {
        quint32 size = 0;
        for (int i = 6; i < 10; ++i)
            size = (size << 7) | (static_cast<unsigned char>(data[at + i]) & 0x7f);
        at += 10 + size + ((static_cast<unsigned char>(data[at + 5]) & 0x10) ? 10 : 0);
    }
    qsizetype end = data.size();
    // An ID3v1 tag is the last 128 bytes when they begin with "TAG"; the length check keeps
    // shorter data from being cut.
    if (end - at >= 128 && data.mid(end - 128, 3) == "TAG")
        end -= 128;
    return data.mid(at, end - at);
}

// What the tag copy is told of a result whose music length is not known.
ResultAudio resultAudio(const QString& result)
{
    // Called in CopyTags' argument list, so the frame scan sees the result before any tag is
    // written to it.
    return ResultAudio::of(ReadMp3Frames(result), std::nullopt);
}

} // namespace

class TestTagCopier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void copiesEveryFrameAndTheId3v1Tag();
    void keepsVersion24();
    void sourceWithoutTagsLeavesTheResultAsWritten();
    void corruptTagSizeNeverFailsOrCorruptsTheAudio();
    void conversionOverTheOriginalKeepsItsTags_data();
    void conversionOverTheOriginalKeepsItsTags();

private:
    // A VBR source and its CBR conversion, both made by sox.
    void makePair(const QString& source, const QString& result);
    // The direct cases keep their pairs here under distinct names, so no case overwrites another's
    // files.
    QTemporaryDir m_dir;
};

void TestTagCopier::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// The source is a two-second 440 Hz sine at 44.1 kHz stereo, encoded with -C -4.2; every tag sox
// wrote is then stripped so each case starts from a bare file, and the result is encoded at 128
// kbps from that stripped source.
void TestTagCopier::makePair(const QString& source, const QString& result)
{
    sox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
         QStringLiteral("2"), QStringLiteral("-C"), QStringLiteral("-4.2"), source, QStringLiteral("synth"),
         QStringLiteral("2"), QStringLiteral("sine"), QStringLiteral("440")});
    {
        // The block closes the TagLib handle before sox reads the source again.
        TagLib::MPEG::File f(QFile::encodeName(source).constData(), false);
        f.strip(TagLib::MPEG::File::AllTags);
    }
    sox({source, QStringLiteral("-C"), QStringLiteral("128"), result});
}

void TestTagCopier::copiesEveryFrameAndTheId3v1Tag()
{
    const QString source = m_dir.filePath(QStringLiteral("tagged.mp3"));
    const QString result = m_dir.filePath(QStringLiteral("tagged-out.mp3"));
    makePair(source, result);
    const QByteArray cover = jpegCover();
    {
        // Fills the source with a varied tag: non-Latin text, number fields, a cover picture,
        // UTF-16 lyrics and comment, and a user text frame.
        TagLib::MPEG::File f(QFile::encodeName(source).constData(), false);
        TagLib::ID3v2::Tag* tag = f.ID3v2Tag(true);
        tag->setTitle(text(QStringLiteral("Café – 音楽 ünïcödé")));
        tag->setArtist(text(QStringLiteral("Ærøskøbing Ensemble")));
        tag->setAlbum(text(QStringLiteral("Ελληνικά")));
        tag->setYear(2021);
        tag->setTrack(7);
        auto* picture = new TagLib::ID3v2::AttachedPictureFrame;
        picture->setMimeType("image/jpeg");
        picture->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        picture->setPicture(TagLib::ByteVector(cover.constData(), static_cast<unsigned>(cover.size())));
        tag->addFrame(picture);
        auto* lyrics = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF16);
        lyrics->setLanguage("eng");
        lyrics->setText(text(QStringLiteral("La la la\nSecond line – ü")));
        tag->addFrame(lyrics);
        auto* comment = new TagLib::ID3v2::CommentsFrame(TagLib::String::UTF16);
        comment->setLanguage("eng");
        comment->setText(text(QStringLiteral("A comment ✓")));
        tag->addFrame(comment);
        auto* user = new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String::UTF16);
        user->setDescription("REPLAYGAIN_TRACK_GAIN");
        user->setText("-6.20 dB");
        tag->addFrame(user);
        // A size frame describes the old file and must not travel.
        tag->addFrame(new TagLib::ID3v2::TextIdentificationFrame("TSIZ", TagLib::String::Latin1));
        // The size frame is found again through the frame map to set its text.
        static_cast<TagLib::ID3v2::TextIdentificationFrame*>(tag->frameListMap()["TSIZ"].front())
            ->setText("12345");
        TagLib::ID3v1::Tag* v1 = f.ID3v1Tag(true);
        v1->setTitle("Cafe v1");
        v1->setArtist("Artist v1");
        v1->setYear(1999);
        // Saved as ID3v2.3 alongside an ID3v1 tag, with any other tag kinds stripped.
        QVERIFY(f.save(TagLib::MPEG::File::ID3v1 | TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers,
                       TagLib::ID3v2::v3));
    }
    // Taken before the copy, so any change CopyTags makes to the audio bytes shows up in the
    // comparison.
    const QByteArray audioBefore = audioOf(readAll(result));
    QVERIFY(!audioBefore.isEmpty());

    QVERIFY(CopyTags(source, result, resultAudio(result)));

    // The audio is untouched, byte for byte.
    QCOMPARE(audioOf(readAll(result)), audioBefore);
    // The ID3v1 tag is the source's, byte for byte.
    const QByteArray sourceBytes = readAll(source);
    // ID3v1 is the final 128 bytes, so comparing the tails compares the two tags whole.
    QCOMPARE(readAll(result).right(128), sourceBytes.right(128));

    TagLib::MPEG::File out(QFile::encodeName(result).constData(), false);
    QVERIFY(out.hasID3v2Tag());
    TagLib::ID3v2::Tag* tag = out.ID3v2Tag();
    // The copied tag keeps the source's version 3.
    QCOMPARE(int(tag->header()->majorVersion()), 3);
    QCOMPARE(qt(tag->title()), QStringLiteral("Café – 音楽 ünïcödé"));
    QCOMPARE(qt(tag->artist()), QStringLiteral("Ærøskøbing Ensemble"));
    QCOMPARE(qt(tag->album()), QStringLiteral("Ελληνικά"));
    QCOMPARE(tag->year(), 2021u);
    QCOMPARE(tag->track(), 7u);
    const auto pictures = tag->frameListMap()["APIC"];
    QCOMPARE(pictures.size(), 1u);
    auto* picture = static_cast<TagLib::ID3v2::AttachedPictureFrame*>(pictures.front());
    QCOMPARE(picture->type(), TagLib::ID3v2::AttachedPictureFrame::FrontCover);
    QCOMPARE(QByteArray(picture->picture().data(), picture->picture().size()), cover);
    QCOMPARE(qt(tag->frameListMap()["USLT"].front()->toString()),
             QStringLiteral("La la la\nSecond line – ü"));
    QCOMPARE(qt(tag->comment()), QStringLiteral("A comment ✓"));
    auto* user = TagLib::ID3v2::UserTextIdentificationFrame::find(tag, "REPLAYGAIN_TRACK_GAIN");
    QVERIFY(user);
    QCOMPARE(qt(user->fieldList().back()), QStringLiteral("-6.20 dB"));
    // The size frame is left out of the result.
    QVERIFY(tag->frameListMap()["TSIZ"].isEmpty());
    // Nothing of the encoder's own tag is left beside the copied one.
    QVERIFY(!readAll(result).mid(10).contains("ID3\x03"));
    QCOMPARE(qt(out.ID3v1Tag()->title()), QStringLiteral("Cafe v1"));
}

// A source tagged only with ID3v2.4 must give a result in version 4 with the same title and no
// ID3v1 tag.
void TestTagCopier::keepsVersion24()
{
    const QString source = m_dir.filePath(QStringLiteral("v24.mp3"));
    const QString result = m_dir.filePath(QStringLiteral("v24-out.mp3"));
    makePair(source, result);
    {
        TagLib::MPEG::File f(QFile::encodeName(source).constData(), false);
        f.ID3v2Tag(true)->setTitle(text(QStringLiteral("Vier – 四")));
        QVERIFY(f.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v4));
    }
    QVERIFY(CopyTags(source, result, resultAudio(result)));
    TagLib::MPEG::File out(QFile::encodeName(result).constData(), false);
    QCOMPARE(int(out.ID3v2Tag()->header()->majorVersion()), 4);
    QCOMPARE(qt(out.ID3v2Tag()->title()), QStringLiteral("Vier – 四"));
    QVERIFY(!out.hasID3v1Tag());
}

// With no tags in the source, CopyTags returns false and must leave the result's bytes exactly as
// sox wrote them.
void TestTagCopier::sourceWithoutTagsLeavesTheResultAsWritten()
{
    const QString source = m_dir.filePath(QStringLiteral("bare.mp3"));
    const QString result = m_dir.filePath(QStringLiteral("bare-out.mp3"));
    makePair(source, result);
    const QByteArray before = readAll(result);
    QVERIFY(!CopyTags(source, result, resultAudio(result)));
    QCOMPARE(readAll(result), before);
}

// Sets all four size bytes to 0x7f, the largest syncsafe size (2^28 − 1 = 268,435,455 bytes), far
// beyond the file; only the result's audio is checked, not the return value.
void TestTagCopier::corruptTagSizeNeverFailsOrCorruptsTheAudio()
{
    const QString source = m_dir.filePath(QStringLiteral("corrupt.mp3"));
    const QString result = m_dir.filePath(QStringLiteral("corrupt-out.mp3"));
    makePair(source, result);
    {
        TagLib::MPEG::File f(QFile::encodeName(source).constData(), false);
        f.ID3v2Tag(true)->setTitle("Broken");
        QVERIFY(f.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v3));
    }
    QByteArray bytes = readAll(source);
    for (int i = 6; i < 10; ++i)
        bytes[i] = 0x7f; // a tag size far beyond the file
    {
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QByteArray audioBefore = audioOf(readAll(result));
    CopyTags(source, result, resultAudio(result)); // copied as far as it reads, or not at all
    QCOMPARE(audioOf(readAll(result)), audioBefore);
}

// Runs the end-to-end case once with an intact tag and once with a tag size past the end of the
// file.
void TestTagCopier::conversionOverTheOriginalKeepsItsTags_data()
{
    QTest::addColumn<bool>("corruptSize");
    QTest::newRow("tagged") << false;
    QTest::newRow("corrupt tag size") << true;
}

void TestTagCopier::conversionOverTheOriginalKeepsItsTags()
{
    QFETCH(bool, corruptSize);
    Mp3Fixtures::OwnTempFolder temp;
    QTemporaryDir work;
    const QString song = work.filePath(QStringLiteral("song.mp3"));
    QVERIFY(Mp3Fixtures::MakeVbrMp3(song));
    const QByteArray cover = jpegCover();
    {
        TagLib::MPEG::File f(QFile::encodeName(song).constData(), false);
        // Strips first so the only tag in the file is the one written here.
        f.strip(TagLib::MPEG::File::AllTags);
        TagLib::ID3v2::Tag* tag = f.ID3v2Tag(true);
        tag->setTitle(text(QStringLiteral("Über – 歌")));
        auto* picture = new TagLib::ID3v2::AttachedPictureFrame;
        picture->setMimeType("image/jpeg");
        picture->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        picture->setPicture(TagLib::ByteVector(cover.constData(), static_cast<unsigned>(cover.size())));
        tag->addFrame(picture);
        QVERIFY(f.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v3));
    }
    if (corruptSize) {
        QByteArray bytes = readAll(song);
        for (int i = 6; i < 10; ++i)
            bytes[i] = 0x7f;
        QVERIFY(Mp3Fixtures::WriteAll(song, bytes));
    }

    TestWindow w;
    // Sets up the window to convert to 128 kbps, saving beside the original; the result lands at
    // the original path and replaces it.
    w->m_bitRateBox->addItem(QStringLiteral("128 kbps"));
    w->m_bitRateBox->setCurrentText(QStringLiteral("128 kbps"));
    w->m_outputFolderEdit->setText(work.path());
    w->m_saveBesideOriginalOption->setChecked(true);
    w->fileList()->AddFileRow(song);
    w->m_startButton->click();
    // Waits up to a minute for the run to finish.
    QTRY_VERIFY_WITH_TIMEOUT(!w->isConverting(), 60000);

    // The window reports completion once, with its two lines split by a carriage return.
    QCOMPARE(w.dialogs.messages(), QStringList{QStringLiteral("Done.\r1 of 1 files converted.")});
    const Mp3Scan scan = ReadMp3Frames(song);
    QVERIFY(scan.valid);
    // The file at the original path is now 128 kbps throughout, so the conversion really replaced
    // it.
    QCOMPARE(scan.bitRates, QList<int>{128});
    TagLib::MPEG::File out(QFile::encodeName(song).constData(), false);
    if (corruptSize)
        return; // converted all the same; what of the tag reads is not promised
    QVERIFY(out.hasID3v2Tag());
    QCOMPARE(qt(out.ID3v2Tag()->title()), QStringLiteral("Über – 歌"));
    const auto pictures = out.ID3v2Tag()->frameListMap()["APIC"];
    QCOMPARE(pictures.size(), 1u);
    const auto* picture = static_cast<TagLib::ID3v2::AttachedPictureFrame*>(pictures.front());
    // The cover survives the conversion byte for byte.
    QCOMPARE(QByteArray(picture->picture().data(), picture->picture().size()), cover);
}

// A full application object, since the case drives a window with widgets.
QTEST_MAIN(TestTagCopier)
#include "tst_tagcopier.moc"
