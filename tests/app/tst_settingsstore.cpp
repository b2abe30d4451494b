// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/SettingsStore.h"
#include "engine/QuillmoorError.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmoor;

class TestSettingsStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void realStoreIsTheMarrowbyIniFile();
    void storedValueIsOnDiskAtOnce();
    void missingKeyGivesDefaultAndEmptyValueIsKept();
    void fileThatIsNoSettingsIsKeptAside();
    void textToTruth_data();
    void textToTruth();
};

// The real store (no file name given) lives in $XDG_CONFIG_HOME, which CTest points at the test's
// own folder: the real user's file is never touched.
void TestSettingsStore::realStoreIsTheMarrowbyIniFile()
{
    // Checked before anything is written: a run without its own config folder fails here, before
    // the store can touch a real user's file.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QVERIFY2(config.contains(QStringLiteral("test-home")), "tests must run with their own config folder");
    SettingsStore store;
    // With no file name given, the store uses a fixed file name in the config folder.
    QCOMPARE(store.fileName(), config + QStringLiteral("/Marrowby.conf"));
    // storeSetting writes at once, so the raw file read just below already holds the key.
    store.storeSetting(QStringLiteral("kbps"), QStringLiteral("128 kbps"));

    QFile file(store.fileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    // Keys are kept under the [Quillmoor] group, read elsewhere as "Quillmoor/<key>".
    QVERIFY(content.contains("[Quillmoor]"));
    QVERIFY(content.contains("kbps=128 kbps"));
}

void TestSettingsStore::storedValueIsOnDiskAtOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Marrowby.conf"));
    SettingsStore store(path);
    store.storeSetting(QStringLiteral("Text1"), QStringLiteral("/music/out/"));
    // Another reader sees it before the store is destroyed or synced again.
    QSettings reader(path, QSettings::IniFormat);
    // The separate QSettings reader sees the value while the store still exists, so nothing waits
    // in memory.
    QCOMPARE(reader.value(QStringLiteral("Quillmoor/Text1")).toString(), QStringLiteral("/music/out/"));
}

void TestSettingsStore::missingKeyGivesDefaultAndEmptyValueIsKept()
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("s.conf")));
    // A missing key gives back the default that was passed in.
    QCOMPARE(store.loadSetting(QStringLiteral("Extension"), QStringLiteral("mp3")), QStringLiteral("mp3"));
    store.storeSetting(QStringLiteral("Extension"), QString());
    // A stored empty text is returned as empty; it is not replaced by the default.
    QCOMPARE(store.loadSetting(QStringLiteral("Extension"), QStringLiteral("mp3")), QString());
    // Texts that look like other types stay texts; control and non-Latin characters survive.
    const QString odd = QStringLiteral("1, 2 ; \"quoted\" \x01\xe9\x0100 é 音楽");
    store.storeSetting(QStringLiteral("Snapshot"), odd);
    // A second store on the same file reads the value back from disk, not from the first store's
    // memory.
    SettingsStore again(dir.filePath(QStringLiteral("s.conf")));
    QCOMPARE(again.loadSetting(QStringLiteral("Snapshot"), QString()), odd);
}

void TestSettingsStore::fileThatIsNoSettingsIsKeptAside()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Marrowby.conf"));
    auto write = [](const QString& file, const QByteArray& bytes) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    // Gives "<missing>" when the file cannot be opened, so a lost file never matches real
    // contents.
    auto contents = [](const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    };
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(static_cast<char>((i * 7919 + i / 13) & 0xff));
    write(path, junk);
    // A .broken file already exists, so the store must choose another name for the unreadable file
    // instead of writing over it.
    write(path + QStringLiteral(".broken"), "kept from an earlier start");

    SettingsStore store(path);
    // Said as what it is, and nothing of either file is lost.
    QVERIFY2(store.loadProblem().contains(QStringLiteral("could not be read as settings")),
             qPrintable(store.loadProblem()));
    // The next free name, .2.broken, holds the unreadable file, and loadProblem names that path.
    const QString aside = path + QStringLiteral(".2.broken");
    QVERIFY2(store.loadProblem().contains(aside), qPrintable(store.loadProblem()));
    QVERIFY(!store.loadProblem().contains(QStringLiteral("written")));
    // Moved byte for byte, not rewritten.
    QCOMPARE(contents(aside), junk);
    QCOMPARE(contents(path + QStringLiteral(".broken")), QByteArray("kept from an earlier start"));

    // The store starts empty and works.
    QCOMPARE(store.loadSetting(QStringLiteral("kbps"), QStringLiteral("256 kbps")),
             QStringLiteral("256 kbps"));
    // After the move, storing creates a new readable file at the original path, while the moved
    // file stays unchanged.
    store.storeSetting(QStringLiteral("kbps"), QStringLiteral("128 kbps"));
    QSettings reader(path, QSettings::IniFormat);
    QCOMPARE(reader.value(QStringLiteral("Quillmoor/kbps")).toString(), QStringLiteral("128 kbps"));
    QCOMPARE(contents(aside), junk);

    // A readable file is no problem and stays where it is.
    SettingsStore again(path);
    // A store opened on a readable file reports no problem and finds the stored value.
    QCOMPARE(again.loadProblem(), QString());
    QCOMPARE(again.loadSetting(QStringLiteral("kbps"), {}), QStringLiteral("128 kbps"));
}

void TestSettingsStore::textToTruth_data()
{
    QTest::addColumn<QString>("text");
    // -1 means textToTruth must throw instead of returning a value.
    QTest::addColumn<int>("expected"); // 1 true, 0 false, -1 fails
    QTest::newRow("True") << "True" << 1;
    QTest::newRow("false any case") << "fAlSe" << 0;
    QTest::newRow("one") << "1" << 1;
    QTest::newRow("zero") << "0" << 0;
    // "-1" reads as true and "0.0" as false, so a numeric text counts by whether it is zero, not
    // by its exact spelling.
    QTest::newRow("minus one") << "-1" << 1;
    QTest::newRow("decimal zero") << "0.0" << 0;
    QTest::newRow("junk") << "maybe" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestSettingsStore::textToTruth()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    if (expected < 0) {
        // textToTruth must throw a QuillmoorError numbered TypeMismatch; QFAIL is reached only if
        // it returns.
        try {
            SettingsStore::textToTruth(text);
            QFAIL("junk must not read as a truth value");
        } catch (const QuillmoorError& e) {
            QCOMPARE(e.number(), ErrorNumber::TypeMismatch);
        }
    } else {
        QCOMPARE(SettingsStore::textToTruth(text), expected == 1);
    }
}

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
