// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPaths.h"
#include "TestWindow.h"
#include "ui/CursorFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmoor;

namespace {

// Builds the path of a file in the source tree's resources folder, which the tests treat as the
// reference copy.
QString sourceResource(const QString& name)
{
    return TestPaths::sourceDir() + QStringLiteral("/resources/") + name;
}

// A file that cannot be opened reads as an empty array rather than failing the call.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opens and every byte is written.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestCursorFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shippedPointers_data();
    void shippedPointers();
    void handKeepsItsSizeOnDenserScreens_data();
    void handKeepsItsSizeOnDenserScreens();
    void windowDrawsTheHandForItsScreen();
    void hotspotOutsideThePictureStaysOnIt();
    void unreadableFileGivesTheFallback_data();
    void unreadableFileGivesTheFallback();
    void drawingToolReproducesTheShippedFiles();
};

void TestCursorFile::shippedPointers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("hotspot");
    // The hand's hotspot sits at column 11, row 1 of its 32 by 32 picture.
    QTest::newRow("hand, pointing with the fingertip") << "HAND-M.CUR" << QPoint(11, 1);
    QTest::newRow("drag icon, pointing with its corner") << "drag.ico" << QPoint(0, 0);
}

void TestCursorFile::shippedPointers()
{
    QFETCH(QString, name);
    QFETCH(QPoint, hotspot);

    // Qt's own reader takes both, and the build puts the same bytes beside the program.
    QImageReader reader(sourceResource(name));
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), QSize(32, 32));
    // The copy that the build placed in the application folder must match the source resource byte
    // for byte.
    QCOMPARE(readAll(buildApplicationFolder() + QLatin1Char('/') + name), readAll(sourceResource(name)));

    const std::optional<QCursor> cursor = readCursorFile(sourceResource(name));
    QVERIFY(cursor);
    QCOMPARE(cursor->shape(), Qt::BitmapCursor);
    QCOMPARE(cursor->hotSpot(), hotspot);
    const QImage shown = cursor->pixmap().toImage();
    QCOMPARE(shown.size(), QSize(32, 32));
    QCOMPARE(qAlpha(shown.pixel(hotspot)), 255); // the hotspot is on the drawing, not beside it
    QCOMPARE(qAlpha(shown.pixel(31, 0)), 0);     // and the rest shows through
}

void TestCursorFile::handKeepsItsSizeOnDenserScreens_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("scale 1") << 1.0;
    QTest::newRow("scale 1.5") << 1.5;
    QTest::newRow("scale 2") << 2.0;
    QTest::newRow("scale 3") << 3.0;
}

void TestCursorFile::handKeepsItsSizeOnDenserScreens()
{
    QFETCH(qreal, ratio);

    // The second argument is the device pixel ratio the cursor is drawn for.
    const std::optional<QCursor> cursor = readCursorFile(sourceResource(QStringLiteral("HAND-M.CUR")), ratio);
    QVERIFY(cursor);
    const QPixmap pixmap = cursor->pixmap();
    // 32 logical pixels whatever the screen, drawn with its device pixels.
    QCOMPARE(pixmap.devicePixelRatio(), ratio);
    // For example, at ratio 1.5 the pixmap is 48 by 48 device pixels and still 32 by 32 logical
    // ones.
    QCOMPARE(pixmap.size(), QSize(qRound(32 * ratio), qRound(32 * ratio)));
    QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(32, 32));
    // The fingertip still points: the hotspot in logical pixels, on the drawing in device pixels.
    QCOMPARE(cursor->hotSpot(), QPoint(11, 1));
    const QImage shown = pixmap.toImage();
    // The middle of logical pixel (11, 1) lies at (11.5, 1.5); at ratio 1.5 that is qRound(17.25),
    // qRound(2.25) = (17, 2), and at ratio 3 it is (35, 5).
    const QPoint tip(qRound(11.5 * ratio), qRound(1.5 * ratio));
    QCOMPARE(qAlpha(shown.pixel(tip.x(), tip.y())), 255);
    // The top-right device pixel must stay transparent at every ratio.
    QCOMPARE(qAlpha(shown.pixel(shown.width() - 1, 0)), 0);
}

void TestCursorFile::windowDrawsTheHandForItsScreen()
{
    TestWindow w; // the build's application folder ships HAND-M.CUR
    w->startUp();
    QCOMPARE(w->handCursor().shape(), Qt::BitmapCursor);
    // The window picks the ratio of the screen it is on, not a fixed one.
    QCOMPARE(w->handCursor().pixmap().devicePixelRatio(), w->screen()->devicePixelRatio());
}

void TestCursorFile::hotspotOutsideThePictureStaysOnIt()
{
    QTemporaryDir dir;
    QByteArray bytes = readAll(sourceResource(QStringLiteral("HAND-M.CUR")));
    // The file must hold at least the 6-byte header and the whole first 16-byte directory entry.
    QVERIFY(bytes.size() > 22);
    // In a cursor file, the first entry's fields at entry offsets 4 and 6 hold the hotspot x and
    // y; here only x's low byte is changed, and y becomes 0x012c.
    bytes[10] = char(200); // hotspot x, little-endian 16 bits at 10 and 11
    bytes[12] = char(0x2c);
    bytes[13] = char(0x01); // hotspot y = 300
    const QString path = dir.filePath(QStringLiteral("far.cur"));
    QVERIFY(writeAll(path, bytes));
    const std::optional<QCursor> cursor = readCursorFile(path);
    QVERIFY(cursor);
    // Both coordinates are clamped to the last pixel of the 32 by 32 picture.
    QCOMPARE(cursor->hotSpot(), QPoint(31, 31));
}

void TestCursorFile::unreadableFileGivesTheFallback_data()
{
    // The damaged rows below are built by cutting or patching these bytes.
    const QByteArray cur = readAll(sourceResource(QStringLiteral("HAND-M.CUR")));
    QImage png(32, 32, QImage::Format_ARGB32);
    png.fill(Qt::red);
    QByteArray pngBytes;
    {
        QBuffer buffer(&pngBytes);
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG");
    }

    QTest::addColumn<QByteArray>("bytes"); // empty with "missing": no file at all
    QTest::addColumn<bool>("missing");
    QTest::newRow("no file") << QByteArray() << true;
    QTest::newRow("empty file") << QByteArray() << false;
    // Ten bytes stop inside the first directory entry, which ends at byte 22.
    QTest::newRow("directory cut short") << cur.left(10) << false;
    // 200 bytes keep the header and directory whole but cut off the picture data.
    QTest::newRow("picture cut short") << cur.left(200) << false;
    // Keeps type 2, a cursor, but sets the image count at bytes 4 and 5 to zero.
    QTest::newRow("no images listed") << QByteArray("\x00\x00\x02\x00\x00\x00", 6) + cur.mid(6) << false;
    // Type 3 is neither 1 (icon) nor 2 (cursor).
    QTest::newRow("neither icon nor cursor") << QByteArray("\x00\x00\x03\x00", 4) + cur.mid(4) << false;
    // A valid picture, but with no icon or cursor header.
    QTest::newRow("a PNG picture") << pngBytes << false;
}

void TestCursorFile::unreadableFileGivesTheFallback()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, missing);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pointer.ico"));
    // The "no file" row writes nothing, so the path does not exist.
    if (!missing)
        QVERIFY(writeAll(path, bytes));
    QVERIFY(!readCursorFile(path));
    // loadCursorFile hands back the given fallback whenever readCursorFile gives nothing.
    QCOMPARE(loadCursorFile(path, QCursor(Qt::CrossCursor)).shape(), Qt::CrossCursor);
}

void TestCursorFile::drawingToolReproducesTheShippedFiles()
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // The check needs the tool's interpreter, so the test is skipped where python3 is absent.
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    QTemporaryDir out;
    QProcess tool;
    tool.start(python, {TestPaths::sourceDir() + QStringLiteral("/tools/make-pointers.py"), out.path()});
    // The tool gets up to 120 seconds to write both files into the temporary folder.
    QVERIFY(tool.waitForFinished(120000));
    QCOMPARE(tool.exitCode(), 0);
    // Each file the tool writes must equal the shipped resource byte for byte.
    for (const char* name : {"HAND-M.CUR", "drag.ico"})
        QCOMPARE(readAll(out.filePath(name)), readAll(sourceResource(QString::fromLatin1(name))));
}

QTEST_MAIN(TestCursorFile)
#include "tst_cursorfile.moc"
