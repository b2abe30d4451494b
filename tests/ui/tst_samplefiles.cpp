// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestWindow.h"
#include "app/SampleFiles.h"
#include "filelist/FileListModel.h"
#include "ui/ObjectNames.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

using namespace quillmoor;

namespace {

// Creates or empties the file and writes three bytes so it is not empty. On a failed open, QVERIFY
// records the failure and returns from this helper only, so the calling test goes on.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("ID3");
}

// An application folder of its own with a Samples folder holding the given names.
QString makeApplicationFolder(const QTemporaryDir& root, const QString& name, const QStringList& samples)
{
    // The returned path has no trailing separator, so callers append "/Samples/..." themselves.
    // mkpath also makes any missing parent folders.
    QString app = root.filePath(name);
    QDir().mkpath(app + QStringLiteral("/Samples"));
    for (const QString& sample : samples)
        touch(app + QStringLiteral("/Samples/") + sample);
    return app;
}

} // namespace

// Each test builds a throwaway application folder under a QTemporaryDir, so nothing is shared
// between tests except through a settings file handed on explicitly.
class TestSampleFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scrambleRoundTrip_data();
    void scrambleRoundTrip();
    void scrambleIsByteWiseWithTheKey();
    void loadAddsRecordedFilesOnceAndAsks();
    void deletedAndHiddenSamplesAreSkipped();
    void filesAddedLaterAreNotLoaded();
    void afterTheProgramMovedNothingIsAddedButYesOpensTheCurrentFolder();
    void emptyOrMissingFolderStoresEmptyList();
    void samePathInOtherCaseIsAddedAgain();
    void theWindowGetsATurnPerFile();
    void secondPressWhileAddingDoesNothing();
};

// The rows reach each UTF-8 length: ASCII with the '|' between paths, two-byte Latin-1 and
// Cyrillic letters, three-byte CJK, a four-byte emoji that is a surrogate pair in QString, and
// bytes close to the top of the range.
void TestSampleFiles::scrambleRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii list") << QStringLiteral("/opt/q/Samples/a.mp3|/opt/q/Samples/b.mp3");
    QTest::newRow("latin-1") << QStringLiteral("/home/zoë/Música/canción.mp3");
    QTest::newRow("non-latin") << QStringLiteral("/home/user/音楽/Песня|/tmp/αβγ.mp3");
    QTest::newRow("emoji") << QStringLiteral("/x/\U0001F3B5.mp3");
    QTest::newRow("high bytes near wrap") << QStringLiteral("\u00ff\u00fe\u0080~");
}

void TestSampleFiles::scrambleRoundTrip()
{
    QFETCH(QString, text);
    const QString scrambled = SampleFiles::scrambleText(text, SampleFiles::ScramblingKey);
    // Scrambling works on the UTF-8 bytes and gives one QChar per byte. So "é" (two bytes)
    // scrambles to two characters, and the emoji (one code point, two QChars) scrambles to four.
    QCOMPARE(scrambled.size(), text.toUtf8().size());
    // Every scrambled character lies in 1..255, so the result never holds a zero character and
    // stays in Latin-1 range.
    for (QChar c : scrambled)
        QVERIFY(c.unicode() >= 1 && c.unicode() <= 255);
    QCOMPARE(SampleFiles::unscrambleText(scrambled, SampleFiles::ScramblingKey), text);
}

void TestSampleFiles::scrambleIsByteWiseWithTheKey()
{
    // 'a' (97) + 'v' (118) = 215.
    QCOMPARE(SampleFiles::scrambleText(QStringLiteral("a"), QStringLiteral("v")), QString(QChar(215)));
    // "é" is C3 A9 in UTF-8: 195 + 118 = 313 - 255 = 58; 169 + 101 = 270 - 255 = 15; the key wraps.
    QCOMPARE(SampleFiles::scrambleText(QStringLiteral("é"), QStringLiteral("ve")),
             QString::fromLatin1("\x3a\x0f"));
    // 'a' + 'a' = 97 + 97 = 194 (C2), then 'a' + 'b' = 97 + 98 = 195 (C3). The two-letter key then
    // starts over at 'a', giving 194 again.
    QCOMPARE(SampleFiles::scrambleText(QStringLiteral("aaa"), QStringLiteral("ab")),
             QString::fromLatin1("\xc2\xc3\xc2"));
}

void TestSampleFiles::loadAddsRecordedFilesOnceAndAsks()
{
    QTemporaryDir root;
    const QString app = makeApplicationFolder(root, QStringLiteral("app"),
                                              {QStringLiteral("one.mp3"), QStringLiteral("two.mp3")});
    TestWindow w(app);
    w->startUp();
    // Start-up stores the list of files found in Samples, scrambled, under the Snapshot key;
    // loadSamples works from that stored list.
    QVERIFY(!w.settings->loadSetting(SettingsKeys::Snapshot, QString()).isEmpty());

    // The answers are used in order: the first press's question gets no, the second press's gets
    // yes.
    w.dialogs.yesNoAnswers << false << true;
    w->loadSamples();
    QStringList rows = w->fileList()->rows();
    // Sorted so the check does not depend on the order in which the folder was listed.
    rows.sort();
    QCOMPARE(rows, QStringList(
                       {app + QStringLiteral("/Samples/one.mp3"), app + QStringLiteral("/Samples/two.mp3")}));
    w->loadSamples(); // the second press adds nothing and asks again
    QCOMPARE(w->fileList()->count(), 2);
    const QStringList questions = w.dialogs.texts(FakeDialogs::Shown::Question);
    // Each press asks the same question once, whether or not it added anything.
    QCOMPARE(questions, QStringList({SampleFiles::Question, SampleFiles::Question}));
    QCOMPARE(w.dialogs.shown.last().title, QStringLiteral("Quillmoor"));
    // Only the yes answer opens the folder, so there is one URL, and it ends in a separator.
    QCOMPARE(w.dialogs.openedUrls, QList<QUrl>({QUrl::fromLocalFile(app + QStringLiteral("/Samples/"))}));
    QVERIFY(w.dialogs.errorReports().isEmpty());
}

void TestSampleFiles::deletedAndHiddenSamplesAreSkipped()
{
    QTemporaryDir root;
    const QString app = makeApplicationFolder(
        root, QStringLiteral("app"),
        {QStringLiteral("keep.mp3"), QStringLiteral("gone.mp3"), QStringLiteral(".hidden.mp3")});
    TestWindow w(app);
    w->startUp();
    // The hidden file is recorded but never added.
    const QString recorded = SampleFiles::unscrambleText(w.settings->loadSetting(SettingsKeys::Snapshot, {}),
                                                         SampleFiles::ScramblingKey);
    // Recording keeps hidden names; they are left out only when the recorded files are added.
    QVERIFY(recorded.contains(QStringLiteral(".hidden.mp3")));
    // The file is removed after recording, so the stored list names a file that is gone.
    QVERIFY(QFile::remove(app + QStringLiteral("/Samples/gone.mp3")));
    w->loadSamples();
    // Only keep.mp3 is added: the deleted file and the hidden one are both skipped.
    QCOMPARE(w->fileList()->rows(), QStringList({app + QStringLiteral("/Samples/keep.mp3")}));
}

void TestSampleFiles::filesAddedLaterAreNotLoaded()
{
    QTemporaryDir root;
    const QString app = makeApplicationFolder(root, QStringLiteral("app"), {QStringLiteral("first.mp3")});
    TestWindow w(app);
    w->startUp();
    // This file appears after the first start has already recorded the folder.
    touch(app + QStringLiteral("/Samples/later.mp3"));
    TestWindow next(app, w.settingsFile()); // a later start records nothing new
    next->startUp();
    next->loadSamples();
    // The second window shares the settings file, so it adds only what the first start recorded.
    QCOMPARE(next->fileList()->rows(), QStringList({app + QStringLiteral("/Samples/first.mp3")}));
}

void TestSampleFiles::afterTheProgramMovedNothingIsAddedButYesOpensTheCurrentFolder()
{
    QTemporaryDir root;
    const QString oldApp = makeApplicationFolder(root, QStringLiteral("old"), {QStringLiteral("a.mp3")});
    TestWindow first(oldApp);
    first->startUp();
    // After the rename every recorded path points into a folder that no longer exists.
    QVERIFY(QDir(oldApp).rename(oldApp, root.filePath(QStringLiteral("new"))));
    const QString newApp = root.filePath(QStringLiteral("new"));

    TestWindow moved(newApp, first.settingsFile());
    moved->startUp();
    moved.dialogs.yesNoAnswers << true;
    moved->loadSamples();
    // None of the recorded paths exists any more, so nothing is added.
    QCOMPARE(moved->fileList()->count(), 0);
    // Yes opens the Samples folder under the folder the window was started with, not the recorded
    // one.
    QCOMPARE(moved.dialogs.openedUrls,
             QList<QUrl>({QUrl::fromLocalFile(newApp + QStringLiteral("/Samples/"))}));
}

void TestSampleFiles::emptyOrMissingFolderStoresEmptyList()
{
    QTemporaryDir root;
    const QString app = root.filePath(QStringLiteral("bare"));
    // The folder has no Samples subfolder at all.
    QDir().mkpath(app);
    TestWindow w(app);
    w->startUp();
    // The "unset" default would come back if no key were stored; an empty string shows start-up
    // stored an empty list.
    QCOMPARE(w.settings->loadSetting(SettingsKeys::Snapshot, QStringLiteral("unset")), QString());
    w->loadSamples();
    QCOMPARE(w->fileList()->count(), 0);
    // Even with nothing to add, the press still asks its question once.
    QCOMPARE(w.dialogs.texts(FakeDialogs::Shown::Question).size(), 1);
    QVERIFY(w.dialogs.errorReports().isEmpty());
}

void TestSampleFiles::samePathInOtherCaseIsAddedAgain()
{
    QTemporaryDir root;
    const QString app = makeApplicationFolder(root, QStringLiteral("app"), {QStringLiteral("s.mp3")});
    TestWindow w(app);
    w->startUp();
    const QString path = app + QStringLiteral("/Samples/s.mp3");
    // The upper-case spelling of the sample's path is already in the list before loading.
    w->fileList()->addFileRow(path.toUpper());
    w->loadSamples();
    // Duplicates are matched case-sensitively, so the lower-case path is appended after the
    // upper-case row rather than skipped.
    QCOMPARE(w->fileList()->rows(), QStringList({path.toUpper(), path}));
}

void TestSampleFiles::theWindowGetsATurnPerFile()
{
    QTemporaryDir root;
    const QString app =
        makeApplicationFolder(root, QStringLiteral("app"),
                              {QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")});
    TestWindow w(app);
    int pumps = 0;
    // Called directly, without startUp: the callback runs once per file recorded, three times for
    // three files.
    SampleFiles::recordSampleList(app, *w.settings, [&] { ++pumps; });
    QCOMPARE(pumps, 3);
    pumps = 0;
    // addRecordedSamples returns how many rows it added and also calls the callback once per file.
    QCOMPARE(SampleFiles::addRecordedSamples(*w.settings, *w->fileList(), [&] { ++pumps; }), 3);
    QCOMPARE(pumps, 3);
}

// A press of the button that arrives while the samples of the first are being added adds nothing
// and asks nothing.
void TestSampleFiles::secondPressWhileAddingDoesNothing()
{
    QTemporaryDir root;
    const QString app = makeApplicationFolder(root, QStringLiteral("app"),
                                              {QStringLiteral("one.mp3"), QStringLiteral("two.mp3")});
    TestWindow w(app);
    w->startUp();
    auto* button = w->findChild<QPushButton*>(ObjectName::SamplesButton);
    QVERIFY(button);
    int presses = 0;
    // Counts clicked signals, so the test can tell the queued press was delivered.
    connect(button, &QPushButton::clicked, this, [&] { ++presses; });
    // A queued click is delivered only when events are processed, which here happens during the
    // per-file turns inside loadSamples.
    QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
    w->loadSamples();
    QCOMPARE(presses, 1); // the second press came while the first added the samples
    QStringList rows = w->fileList()->rows();
    rows.sort();
    QCOMPARE(rows, QStringList(
                       {app + QStringLiteral("/Samples/one.mp3"), app + QStringLiteral("/Samples/two.mp3")}));
    // Only the first press asked; the press that arrived while adding shows no question.
    QCOMPARE(w.dialogs.texts(FakeDialogs::Shown::Question), QStringList{SampleFiles::Question});
    QVERIFY(w.dialogs.errorReports().isEmpty());
}

QTEST_MAIN(TestSampleFiles)
#include "tst_samplefiles.moc"
