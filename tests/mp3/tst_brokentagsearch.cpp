// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "TagFixtures.h"
#include "mp3/BrokenTagSearch.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmoor;
using namespace TagFixtures;

namespace {

// Gives an empty array when the file cannot be opened, without reporting why.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestBrokenTagSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void findsAudioAfterABrokenTag_data();
    void findsAudioAfterABrokenTag();

private:
    QTemporaryDir m_dir;
};

void TestBrokenTagSearch::findsAudioAfterABrokenTag_data()
{
    QTest::addColumn<int>("tagBytes");
    QTest::addColumn<bool>("audio");
    QTest::addColumn<bool>("id3v1");
    QTest::newRow("audio after a small tag") << 300 << true << false;
    // The 3'300'000 tag bytes are meant to span several of the pieces the search reads. A trailing
    // ID3v1 tag checks that bytes after the audio don't move the start that is found.
    QTest::newRow("audio after several read pieces") << 3'300'000 << true << true;
    // A broken tag with nothing after it must give no start at all.
    QTest::newRow("no audio at all") << 2'500'000 << false << false;
}

// The audio after a tag whose size runs past the end of the file is found where it starts, also
// when the tag is larger than the pieces the file is read in.
void TestBrokenTagSearch::findsAudioAfterABrokenTag()
{
    QFETCH(int, tagBytes);
    QFETCH(bool, audio);
    QFETCH(bool, id3v1);
    const QString mp3 = m_dir.filePath(QStringLiteral("broken-audio.mp3"));
    QVERIFY(Mp3Fixtures::makeVbrMp3(mp3));
    const QByteArray frames = audioOf(readAll(mp3));
    QByteArray tagData = pictureBytes(tagBytes);
    // The explicit length 6 is needed because the bytes hold zeros, which would end a plain C
    // string early. The header has version 3, revision 0 and no flags, and it declares a size of
    // 0x0fffffff, far beyond any file built here.
    const QByteArray header = QByteArray("ID3\x03\0\0", 6) + syncSafe(0x0fffffff);
    const QByteArray bytes =
        header + tagData + (audio ? frames : QByteArray()) + (id3v1 ? Mp3Fixtures::id3v1Tag() : QByteArray());
    const QString broken = m_dir.filePath(QStringLiteral("broken.mp3"));
    QVERIFY(Mp3Fixtures::writeAll(broken, bytes));
    const std::optional<qint64> start = audioStartAfterBrokenTag(broken);
    if (!audio) {
        QVERIFY(!start);
        return;
    }
    QVERIFY(start);
    // The audio must be found right after the tag's bytes, not inside them and not at a later
    // frame.
    QCOMPARE(*start, qint64(header.size() + tagData.size()));
}

QTEST_GUILESS_MAIN(TestBrokenTagSearch)
#include "tst_brokentagsearch.moc"
