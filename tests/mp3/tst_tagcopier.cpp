// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "TagFixtures.h"
#include "mp3/ExactLength.h"
#include "mp3/Mp3FrameReader.h"
#include "mp3/TagCopier.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <taglib/attachedpictureframe.h>
#include <taglib/commentsframe.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/unsynchronizedlyricsframe.h>

using namespace quillmoor;
using namespace TagFixtures;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // Returns an empty array if the file cannot be opened, and the later comparisons then fail on
    // the mismatch.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void sox(const QStringList& args)
{
    // Gives sox up to 60 s to finish and fails the test on a nonzero exit, showing sox's error
    // output.
    QProcess p;
    p.start(QStringLiteral("sox"), args);
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
}

// Bytes of a hand-made ID3v2 tag, in each version's own form.
QByteArray bigEndian(quint32 value, int n)
{
    // Writes n bytes, most significant first; for example, bigEndian(6, 4) is 00 00 00 06. It is
    // used for 2.2 and 2.3 frame sizes and the 2.3 extended header size.
    QByteArray bytes;
    for (int i = n - 1; i >= 0; --i)
        bytes += char((value >> (8 * i)) & 0xff);
    return bytes;
}

QByteArray unsynchronised(const QByteArray& data)
{
    // Applies ID3v2 unsynchronisation: a zero byte goes after every 0xFF that ends the data or is
    // followed by 0x00 or by a byte with its top three bits set. For example, FF E0 becomes FF 00
    // E0.
    QByteArray out;
    for (qsizetype i = 0; i < data.size(); ++i) {
        out += data[i];
        if (uchar(data[i]) == 0xff &&
            (i + 1 == data.size() || data[i + 1] == 0 || (uchar(data[i + 1]) & 0xe0) == 0xe0))
            out += '\0';
    }
    return out;
}

// A frame of the version; `unsync` marks a 2.4 frame unsynchronised, `plainSize` writes a 2.4
// size the way some writers wrongly do.
QByteArray frame(int version, const QByteArray& id, const QByteArray& content, bool unsync = false,
                 bool plainSize = false)
{
    // A 2.2 frame is a three-character id, a 3-byte size and the content, with no flags.
    if (version == 2)
        return id + bigEndian(quint32(content.size()), 3) + content;
    // A 2.3 frame has a 4-byte plain size and two zero flag bytes.
    if (version == 3)
        return id + bigEndian(quint32(content.size()), 4) + QByteArray(2, '\0') + content;
    // In 2.4 the size counts the stored bytes, after unsynchronisation, and the 0x02 bit of the
    // second flag byte marks the frame unsynchronised. Sync-safe sizes use 7 bits per byte, so 200
    // is 00 00 01 48, while the plain form is 00 00 00 C8.
    const QByteArray data = unsync ? unsynchronised(content) : content;
    return id + (plainSize ? bigEndian(quint32(data.size()), 4) : syncSafe(quint32(data.size()))) + '\0' +
           char(unsync ? 0x02 : 0) + data;
}

// What the tag copy is told of a result whose music length is not known.
ResultAudio resultAudio(const QString& result)
{
    // Without a music length, the copy takes the length from the frames and leaves out the gapless
    // comment, as rewritesLengthAndGaplessComment checks.
    return ResultAudio::of(readMp3Frames(result), std::nullopt);
}

} // namespace

// Each slot makes a source and result pair in the shared directory, tags the source, runs copyTags
// and reads the result back with TagLib.
class TestTagCopier : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void copiesEveryFrameAndTheId3v1Tag();
    void keepsVersion24();
    void sourceWithoutTagsLeavesTheResultAsWritten();
    void corruptTagSizeNeverFailsOrCorruptsTheAudio();
    void rewritesLengthAndGaplessComment_data();
    void rewritesLengthAndGaplessComment();
    void copiesEveryVersionAndForm_data();
    void copiesEveryVersionAndForm();

private:
    // A VBR source and its CBR conversion, both made by sox.
    void makePair(const QString& source, const QString& result);
    QTemporaryDir m_dir;
};

void TestTagCopier::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestTagCopier::makePair(const QString& source, const QString& result)
{
    // The source is a 2 s 440 Hz stereo tone at 44.1 kHz, encoded with -C -4.2.
    sox({QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
         QStringLiteral("2"), QStringLiteral("-C"), QStringLiteral("-4.2"), source, QStringLiteral("synth"),
         QStringLiteral("2"), QStringLiteral("sine"), QStringLiteral("440")});
    {
        // Strips whatever tags sox wrote, so the source starts bare. The scope closes the file
        // before sox reads it to make the 128 kbps result.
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
    // The cover's bytes must come back unchanged in the result.
    const QByteArray cover = jpegCover();
    {
        TagLib::MPEG::File f(QFile::encodeName(source).constData(), false);
        // addFrame hands each new frame to the tag, which owns it from then on.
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
        // TSIZ was created empty, so its text is set through the frame map.
        static_cast<TagLib::ID3v2::TextIdentificationFrame*>(tag->frameListMap()["TSIZ"].front())
            ->setText("12345");
        TagLib::ID3v1::Tag* v1 = f.ID3v1Tag(true);
        v1->setTitle("Cafe v1");
        v1->setArtist("Artist v1");
        v1->setYear(1999);
        // Saves ID3v1 and ID3v2.3 and strips any other tag kinds.
        QVERIFY(f.save(TagLib::MPEG::File::ID3v1 | TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers,
                       TagLib::ID3v2::v3));
    }
    // audioOf gives the result's audio without tags. It is taken before the copy so the check
    // afterwards shows the copy left the audio alone.
    const QByteArray audioBefore = audioOf(readAll(result));
    QVERIFY(!audioBefore.isEmpty());

    QVERIFY(copyTags(source, result, resultAudio(result)));

    // The audio is untouched, byte for byte.
    QCOMPARE(audioOf(readAll(result)), audioBefore);
    // The ID3v1 tag is the source's, byte for byte.
    const QByteArray sourceBytes = readAll(source);
    // An ID3v1 tag is always the last 128 bytes of a file.
    QCOMPARE(readAll(result).right(128), sourceBytes.right(128));

    TagLib::MPEG::File out(QFile::encodeName(result).constData(), false);
    QVERIFY(out.hasID3v2Tag());
    TagLib::ID3v2::Tag* tag = out.ID3v2Tag();
    // The copy keeps the source tag's version 2.3.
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
    // TSIZ states the old file's size, so it is dropped.
    QVERIFY(tag->frameListMap()["TSIZ"].isEmpty());
    // Nothing of the encoder's own tag is left beside the copied one.
    QVERIFY(!readAll(result).mid(10).contains("ID3\x03"));
    QCOMPARE(qt(out.ID3v1Tag()->title()), QStringLiteral("Cafe v1"));
}

void TestTagCopier::keepsVersion24()
{
    const QString source = m_dir.filePath(QStringLiteral("v24.mp3"));
    const QString result = m_dir.filePath(QStringLiteral("v24-out.mp3"));
    makePair(source, result);
    {
        TagLib::MPEG::File f(QFile::encodeName(source).constData(), false);
        f.ID3v2Tag(true)->setTitle(text(QStringLiteral("Vier – 四")));
        // StripOthers also removes ID3v1, so the result must not gain one.
        QVERIFY(f.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers, TagLib::ID3v2::v4));
    }
    QVERIFY(copyTags(source, result, resultAudio(result)));
    TagLib::MPEG::File out(QFile::encodeName(result).constData(), false);
    // The copy keeps version 2.4 rather than converting it.
    QCOMPARE(int(out.ID3v2Tag()->header()->majorVersion()), 4);
    QCOMPARE(qt(out.ID3v2Tag()->title()), QStringLiteral("Vier – 四"));
    QVERIFY(!out.hasID3v1Tag());
}

void TestTagCopier::sourceWithoutTagsLeavesTheResultAsWritten()
{
    const QString source = m_dir.filePath(QStringLiteral("bare.mp3"));
    const QString result = m_dir.filePath(QStringLiteral("bare-out.mp3"));
    makePair(source, result);
    // makePair left the source with no tags at all. copyTags must return false and leave the
    // result byte for byte as sox wrote it.
    const QByteArray before = readAll(result);
    QVERIFY(!copyTags(source, result, resultAudio(result)));
    QCOMPARE(readAll(result), before);
}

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
    // Bytes 6 to 9 are the tag's sync-safe size, and 0x7f in all four gives the largest, 2^28 − 1
    // bytes, far past this file.
    for (int i = 6; i < 10; ++i)
        bytes[i] = 0x7f; // a tag size far beyond the file
    {
        // WriteOnly truncates, so the file becomes exactly the edited bytes, and the scope closes
        // it before copyTags reads it.
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    const QByteArray audioBefore = audioOf(readAll(result));
    // The return value is not checked: a partial copy and no copy are both allowed, but the audio
    // must survive.
    copyTags(source, result, resultAudio(result)); // copied as far as it reads, or not at all
    QCOMPARE(audioOf(readAll(result)), audioBefore);
}

void TestTagCopier::rewritesLengthAndGaplessComment_data()
{
    // 2.3 rows use the encodings 2.3 defines, Latin-1 and UTF-16, and 2.4 rows use UTF-8 and
    // UTF-16BE, which only 2.4 allows. The last row passes no music length.
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<bool>("lengthKnown");
    QTest::newRow("2.3 Latin-1") << 3 << int(TagLib::String::Latin1) << true;
    QTest::newRow("2.3 UTF-16") << 3 << int(TagLib::String::UTF16) << true;
    QTest::newRow("2.4 UTF-8") << 4 << int(TagLib::String::UTF8) << true;
    QTest::newRow("2.4 UTF-16BE") << 4 << int(TagLib::String::UTF16BE) << true;
    QTest::newRow("music length unknown") << 3 << int(TagLib::String::Latin1) << false;
}

void TestTagCopier::rewritesLengthAndGaplessComment()
{
    QFETCH(int, version);
    QFETCH(int, encoding);
    QFETCH(bool, lengthKnown);
    // Every text frame written uses the row's encoding, and the rewritten TLEN and gapless comment
    // must keep it.
    const auto type = TagLib::String::Type(encoding);
    const QString source = m_dir.filePath(QStringLiteral("gapless.mp3"));
    const QString result = m_dir.filePath(QStringLiteral("gapless-out.mp3"));
    makePair(source, result);
    {
        TagLib::MPEG::File f(QFile::encodeName(source).constData(), false);
        TagLib::ID3v2::Tag* tag = f.ID3v2Tag(true);
        tag->setTitle(text(QStringLiteral("Länge")));
        // 987654 is a stale length and the iTunSMPB comment holds stale numbers, so both must be
        // replaced. The plain comment and the ReplayGain peak must pass unchanged.
        auto* length = new TagLib::ID3v2::TextIdentificationFrame("TLEN", type);
        length->setText("987654");
        tag->addFrame(length);
        auto* gapless = new TagLib::ID3v2::CommentsFrame(type);
        gapless->setLanguage("eng");
        gapless->setDescription("iTunSMPB");
        gapless->setText(text(gaplessText(2112, 1344, 5000000)));
        tag->addFrame(gapless);
        auto* comment = new TagLib::ID3v2::CommentsFrame(type);
        comment->setLanguage("eng");
        comment->setText(text(QStringLiteral("kept ✓")));
        tag->addFrame(comment);
        auto* peak = new TagLib::ID3v2::UserTextIdentificationFrame(type);
        peak->setDescription("REPLAYGAIN_TRACK_PEAK");
        peak->setText("0.988547");
        tag->addFrame(peak);
        QVERIFY(f.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers,
                       version == 4 ? TagLib::ID3v2::v4 : TagLib::ID3v2::v3));
    }
    const Mp3Scan scan = readMp3Frames(result);
    QVERIFY(scan.hasAudio());
    // Counts samples before trimming, at 1152 per MPEG-1 frame; for example, 100 frames give
    // 115200.
    const qint64 decoded = scan.frameCount * 1152;
    const qint64 padding = 700; // within what the encoder pads
    // music is the length the test gives the copier: the decoded samples less both delays and a
    // chosen padding of 700.
    const qint64 music = decoded - LameEncoderDelay - Mp3DecoderDelay - padding;
    const QByteArray audioBefore = audioOf(readAll(result));
    QVERIFY(copyTags(source, result,
                     ResultAudio::of(scan, lengthKnown ? std::optional<qint64>(music) : std::nullopt)));
    QCOMPARE(audioOf(readAll(result)), audioBefore);

    TagLib::MPEG::File out(QFile::encodeName(result).constData(), false);
    TagLib::ID3v2::Tag* tag = out.ID3v2Tag();
    QVERIFY(tag);
    QCOMPARE(int(tag->header()->majorVersion()), version);
    QCOMPARE(qt(tag->title()), QStringLiteral("Länge"));
    const auto lengths = tag->frameListMap()["TLEN"];
    QCOMPARE(lengths.size(), 1u);
    auto* length = static_cast<TagLib::ID3v2::TextIdentificationFrame*>(lengths.front());
    // Without a music length, TLEN comes from decoded minus 1105. For 100 frames that is 114095
    // samples, about 2587 ms at 44.1 kHz.
    const qint64 expectedMs = milliseconds(lengthKnown ? music : decoded - 1105, 44100);
    QCOMPARE(qt(length->toString()), QString::number(expectedMs));
    // The rewritten TLEN keeps the source frame's encoding.
    QCOMPARE(int(length->textEncoding()), encoding);
    // The other comment and the ReplayGain values stay as they were.
    QCOMPARE(tag->frameListMap()["COMM"].size(), lengthKnown ? 2u : 1u);
    auto* peak = TagLib::ID3v2::UserTextIdentificationFrame::find(tag, "REPLAYGAIN_TRACK_PEAK");
    QVERIFY(peak);
    QCOMPARE(qt(peak->fieldList().back()), QStringLiteral("0.988547"));
    bool commentKept = false;
    for (TagLib::ID3v2::Frame* frame : tag->frameListMap()["COMM"])
        commentKept = commentKept || qt(frame->toString()) == QStringLiteral("kept ✓");
    QVERIFY(commentKept);
    auto* gapless = gaplessComment(tag);
    if (!lengthKnown) {
        QVERIFY(!gapless); // left out rather than wrong
        return;
    }
    QVERIFY(gapless);
    // The expected text carries delay 1105, the padding of 700 and the music length given.
    QCOMPARE(qt(gapless->text()), gaplessText(1105, padding, music));
    QCOMPARE(int(gapless->textEncoding()), encoding);
    QCOMPARE(QByteArray(gapless->language().data(), 3), QByteArray("eng"));
}

void TestTagCopier::copiesEveryVersionAndForm_data()
{
    // Rows cover 2.2, 2.3 with whole-tag unsynchronisation or an extended header, and 2.4 with
    // extended header and footer, per-frame unsynchronisation or plain frame sizes.
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("form");
    QTest::newRow("2.2") << 2 << QString();
    QTest::newRow("2.3 unsynchronised") << 3 << QStringLiteral("unsync");
    QTest::newRow("2.3 extended header") << 3 << QStringLiteral("extended");
    QTest::newRow("2.4 extended header and footer") << 4 << QStringLiteral("extended footer");
    QTest::newRow("2.4 unsynchronised frames") << 4 << QStringLiteral("unsync");
    QTest::newRow("2.4 plain sizes") << 4 << QStringLiteral("plain");
}

// Hand-made tags of each version and form, with a picture of several read pieces, pass whole: the
// stale size frame goes, the length and the gapless comment are the result's, the rest is kept.
void TestTagCopier::copiesEveryVersionAndForm()
{
    QFETCH(int, version);
    QFETCH(QString, form);
    const bool unsync = form.contains(QLatin1String("unsync"));
    const bool plain = form.contains(QLatin1String("plain"));
    const QString source = m_dir.filePath(QStringLiteral("forms.mp3"));
    const QString result = m_dir.filePath(QStringLiteral("forms-out.mp3"));
    makePair(source, result);
    // A 2.6 MB picture gives frame sizes far above 128, where plain and sync-safe sizes disagree.
    const QByteArray picture = pictureBytes(2'600'000);
    const bool v2 = version == 2;
    // Picks the three-letter 2.2 id or the four-letter later one. Per-frame unsync applies only to
    // 2.4, because 2.3 unsynchronises the whole body below.
    auto f = [&](const char* id22, const char* id, const QByteArray& content) {
        return frame(version, v2 ? id22 : id, content, version == 4 && unsync, plain);
    };
    // Encoding byte 0 is Latin-1 and 3 is UTF-8; the 2.2 title stays Latin-1.
    QByteArray frames = v2 ? frame(2, "TT2", QByteArray(1, '\0') + "Title")
                           : f("TT2", "TIT2", QByteArray(1, '\x03') + "Ünïcode title");
    frames += f("TLE", "TLEN", QByteArray(1, '\0') + "111111");
    frames += f("TSI", "TSIZ", QByteArray(1, '\0') + "4242");
    // A 2.2 PIC names a three-letter image format, while a later APIC gives a zero-ended MIME
    // type. Both then take picture type 3 (front cover), a zero-ended description and the data.
    const QByteArray pictureHead =
        v2 ? QByteArray(1, '\0') + "JPG" : QByteArray(1, '\0') + "image/jpeg" + '\0';
    frames += f("PIC", "APIC", pictureHead + '\x03' + "cover" + '\0' + picture);
    // A Latin-1 iTunSMPB comment with stale values for the copy to replace.
    frames += f("COM", "COMM",
                QByteArray(1, '\0') + "eng" + "iTunSMPB" + '\0' + gaplessText(2112, 900, 123456).toLatin1());
    QByteArray body;
    // In 2.3 the extended header size, 6, leaves out its own 4 bytes and is followed by 6 zero
    // bytes. In 2.4 the sync-safe size 6 counts the whole extended header, followed by a flag byte
    // count of 1 and zero flags.
    if (form.contains(QLatin1String("extended")))
        body += version == 3 ? bigEndian(6, 4) + QByteArray(6, '\0') : syncSafe(6) + '\x01' + '\0';
    // 100 zero bytes of padding close the tag.
    body += frames + QByteArray(100, '\0');
    quint8 flags = 0;
    // 0x80 marks unsynchronisation in the tag header. 2.3 applies it to the whole body, extended
    // header included, while 2.4 frames were already unsynchronised one by one.
    if (unsync) {
        flags |= 0x80;
        if (version == 3)
            body = unsynchronised(body);
    }
    // 0x40 marks an extended header, and 0x10 marks a 2.4 footer.
    if (form.contains(QLatin1String("extended")))
        flags |= 0x40;
    const bool footer = form.contains(QLatin1String("footer"));
    if (footer)
        flags |= 0x10;
    // The tag size is sync-safe and counts only the body, neither the 10-byte header nor the
    // footer.
    const QByteArray header =
        QByteArray("ID3") + char(version) + '\0' + char(flags) + syncSafe(quint32(body.size()));
    QByteArray tag = header + body;
    // The footer repeats the header with 3DI in place of ID3.
    if (footer)
        tag += QByteArray("3DI") + header.mid(3);
    // The source becomes the hand-made tag followed by its own tagless audio.
    QVERIFY(Mp3Fixtures::writeAll(source, tag + audioOf(readAll(source))));

    const Mp3Scan scan = readMp3Frames(result);
    // The music length assumes a padding of 600, which the gapless comment must then carry.
    const qint64 music = scan.frameCount * 1152 - 1105 - 600;
    const QByteArray audioBefore = audioOf(readAll(result));
    QVERIFY(copyTags(source, result, ResultAudio::of(scan, music)));
    const QByteArray after = readAll(result);
    QCOMPARE(audioOf(after), audioBefore);
    // Byte 3 is the major version, kept from the source.
    QCOMPARE(int(after[3]), version);
    QCOMPARE(uchar(after[5]) & 0x50, 0); // neither the extended header nor the footer stays
    // The rewritten result must still scan as a valid MP3.
    QVERIFY(readMp3Frames(result).valid);

    TagLib::MPEG::File out(QFile::encodeName(result).constData(), false);
    TagLib::ID3v2::Tag* copied = out.ID3v2Tag();
    QVERIFY(copied);
    QCOMPARE(qt(copied->title()), v2 ? QStringLiteral("Title") : QStringLiteral("Ünïcode title"));
    QVERIFY(copied->frameListMap()["TSIZ"].isEmpty());
    const auto pictures = copied->frameListMap()["APIC"];
    QCOMPARE(pictures.size(), 1u);
    const TagLib::ByteVector got =
        static_cast<TagLib::ID3v2::AttachedPictureFrame*>(pictures.front())->picture();
    QVERIFY(QByteArray(got.data(), got.size()) == picture);
    // TLEN is the given music length in milliseconds, not the source's 111111.
    QCOMPARE(qt(copied->frameListMap()["TLEN"].front()->toString()),
             QString::number(milliseconds(music, 44100)));
    auto* gapless = gaplessComment(copied);
    QVERIFY(gapless);
    QCOMPARE(qt(gapless->text()), gaplessText(1105, 600, music));
}

QTEST_MAIN(TestTagCopier)
#include "tst_tagcopier.moc"
