// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "mp3/BrokenTagSearch.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace quillmoor;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The audio bytes of an MP3 file: what stands between its leading ID3v2 tags and a trailing ID3v1.
QByteArray audioOf(const QByteArray& data)
{
    qsizetype at = 0;
    while (data.mid(at, 3) == "ID3") {
        quint32 size = 0;
        for (int i = 6; i < 10; ++i)
            size = (size << 7) | (static_cast<unsigned char>(data[at + i]) & 0x7f);
        at += 10 + size + ((static_cast<unsigned char>(data[at + 5]) & 0x10) ? 10 : 0);
    }
    qsizetype end = data.size();
    if (end - at >= 128 && data.mid(end - 128, 3) == "TAG")
        end -= 128;
    return data.mid(at, end - at);
}

QByteArray syncSafe(quint32 value)
{
    QByteArray bytes;
    for (int i = 3; i >= 0; --i)
        bytes += char((value >> (7 * i)) & 0x7f);
    return bytes;
}

// Pseudo-random picture bytes, rich in what unsynchronisation changes (0xFF before 0x00 or 0xE0).
QByteArray pictureBytes(qsizetype size)
{
    QRandomGenerator random(7);
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i) {
        const quint32 r = random.generate();
        bytes[i] = (r & 7) == 0 ? '\xff' : (r & 7) == 1 ? '\0' : (r & 7) == 2 ? '\xe5' : char(r >> 8);
    }
    return bytes;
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
    QTest::newRow("audio after several read pieces") << 3'300'000 << true << true;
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
    QCOMPARE(*start, qint64(header.size() + tagData.size()));
}

QTEST_GUILESS_MAIN(TestBrokenTagSearch)
#include "tst_brokentagsearch.moc"
