// SPDX-License-Identifier: GPL-3.0-or-later
#include "mp3/Id3v2Header.h"

#include <QTest>

using namespace quillmoor;

namespace {

// With a four-byte size this gives the ten header bytes: the identifier, version, revision and
// flags, then the size bytes exactly as given.
QByteArray header(const char* identifier, int version, int revision, int flags, QByteArray size)
{
    return QByteArray(identifier, 3) + char(version) + char(revision) + char(flags) + size;
}

// Lets rows write size bytes as numbers, 0x81 included, rather than as string literals.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int value : values)
        out += char(value);
    return out;
}

} // namespace

class TestId3v2Header : public QObject {
    Q_OBJECT

private slots:
    void headers_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("asFooter");
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("version");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("wellFormed");
        QTest::addColumn<bool>("footer");
        QTest::addColumn<bool>("extended");
        QTest::addColumn<bool>("unsynchronised");
        // For example, a 599-byte body plus the ten header bytes gives 609. A footer flag doesn't
        // change this.
        QTest::addColumn<qint64>("length"); // header and body, a footer not counted

        // Sync-safe size: each byte carries seven bits, so 4 × 128 + 0x57 (87) = 599.
        const QByteArray size599 = bytes({0, 0, 4, 0x57});
        QTest::newRow("version 2.3, seven bits of each size byte")
            << header("ID3", 3, 0, 0, size599) << false << true << 3 << qint64(599) << true << false << false
            << false << qint64(609);
        // Four bytes of 0x7f give 28 one-bits, which is 0x0fffffff.
        QTest::newRow("largest sync-safe size")
            << header("ID3", 4, 0, 0, bytes({0x7f, 0x7f, 0x7f, 0x7f})) << false << true << 4
            << qint64(0x0fffffff) << true << false << false << false << qint64(0x0fffffff + 10);
        // The top bit of 0x81 is left out of the size, leaving 1 × 128 = 128. The header is still
        // read, but it counts as not well formed.
        QTest::newRow("size byte with its top bit set")
            << header("ID3", 3, 0, 0, bytes({0, 0, 0x81, 0})) << false << true << 3 << qint64(128) << false
            << false << false << false << qint64(138);
        // Flag bits: 0x10 footer, 0x40 extended header, 0x80 unsynchronisation. Each row sets one
        // bit and expects only its own accessor to turn true.
        QTest::newRow("footer flag") << header("ID3", 4, 0, 0x10, size599) << false << true << 4
                                     << qint64(599) << true << true << false << false << qint64(609);
        QTest::newRow("extended header flag") << header("ID3", 3, 0, 0x40, size599) << false << true << 3
                                              << qint64(599) << true << false << true << false << qint64(609);
        QTest::newRow("unsynchronised") << header("ID3", 2, 0, 0x80, size599) << false << true << 2
                                        << qint64(599) << true << false << false << true << qint64(609);
        // A version or revision of 0xFF still reads with its size intact, but the header is not
        // well formed.
        QTest::newRow("version 0xFF") << header("ID3", 0xff, 0, 0, size599) << false << true << 0xff
                                      << qint64(599) << false << false << false << false << qint64(609);
        QTest::newRow("revision 0xFF") << header("ID3", 3, 0xff, 0, size599) << false << true << 3
                                       << qint64(599) << false << false << false << false << qint64(609);
        // Nine bytes are too few, so nothing is read and the remaining columns are never compared.
        QTest::newRow("header cut short") << header("ID3", 3, 0, 0, size599).left(9) << false << false << 0
                                          << qint64(0) << false << false << false << false << qint64(0);
        QTest::newRow("no tag") << header("ID2", 3, 0, 0, size599) << false << false << 0 << qint64(0)
                                << false << false << false << false << qint64(0);
        // A footer carries "3DI" and is read only by parseFooter. The two rows after this one
        // check that neither parser accepts the other's identifier.
        QTest::newRow("footer") << header("3DI", 4, 0, 0x10, size599) << true << true << 4 << qint64(599)
                                << true << true << false << false << qint64(609);
        QTest::newRow("a header is no footer") << header("ID3", 4, 0, 0x10, size599) << true << false << 0
                                               << qint64(0) << false << false << false << false << qint64(0);
        QTest::newRow("a footer is no header") << header("3DI", 4, 0, 0x10, size599) << false << false << 0
                                               << qint64(0) << false << false << false << false << qint64(0);
    }

    // The fields of a header or footer, read from the ten bytes and nothing after them.
    void headers()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, asFooter);
        QFETCH(bool, read);
        // Twenty 0x7f bytes follow the ten. Any of them taken into the size would change it, so
        // the second parse must give the same size.
        const QByteArray withMore = data + QByteArray(20, '\x7f');
        const std::optional<Id3v2Header> tag =
            asFooter ? Id3v2Header::parseFooter(data) : Id3v2Header::parse(data);
        QCOMPARE(tag.has_value(), read);
        // Rows that expect no tag stop here, which is why their zero columns don't matter.
        if (!tag)
            return;
        QFETCH(int, version);
        QFETCH(qint64, size);
        QFETCH(bool, wellFormed);
        QFETCH(bool, footer);
        QFETCH(bool, extended);
        QFETCH(bool, unsynchronised);
        QFETCH(qint64, length);
        QCOMPARE(tag->version, version);
        QCOMPARE(tag->size, size);
        QCOMPARE(tag->isWellFormed(), wellFormed);
        QCOMPARE(tag->hasFooter(), footer);
        QCOMPARE(tag->hasExtendedHeader(), extended);
        QCOMPARE(tag->unsynchronised(), unsynchronised);
        // The expected length here includes the ten header bytes on top of size.
        QCOMPARE(tag->lengthWithoutFooter(), length);
        const std::optional<Id3v2Header> again =
            asFooter ? Id3v2Header::parseFooter(withMore) : Id3v2Header::parse(withMore);
        QVERIFY(again);
        QCOMPARE(again->size, size);
    }
};

QTEST_GUILESS_MAIN(TestId3v2Header)
#include "tst_id3v2header.moc"
