// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestWindow.h"
#include "engine/FileHelpers.h"
#include "filelist/FileListModel.h"
#include "ui/FileListView.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillmoor;

namespace {

const QString Unset = QStringLiteral("<unset>");

// Creates each entry as an empty file below root, making its parent folders first; entries are
// relative paths with '/' separators. QVERIFY returns only from this helper, so a failure is
// recorded while the calling test keeps running.
void makeTree(const QString& root, const QStringList& entries)
{
    QDir dir(root);
    for (const QString& entry : entries) {
        // For a top-level entry QFileInfo gives "." as its path, which mkpath accepts because that
        // folder already exists.
        QVERIFY(dir.mkpath(QFileInfo(entry).path()));
        QFile file(dir.filePath(entry));
        // Opening for writing creates the file empty; the QFile closes it when it leaves scope at
        // the end of each iteration.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

// Qt cannot give names that are not UTF-8 back to the system to remove them.
void removeTree(const QString& root)
{
    // Runs rm with the raw path; "--" keeps a root starting with '-' from being read as an option.
    // The exit code is ignored, so a failed removal leaves files behind without failing the test.
    QProcess::execute(QStringLiteral("rm"), {"-rf", "--", root});
}

// Files and folders whose names are bytes of the system (not necessarily UTF-8), below root.
void makeRawTree(const QString& root, const QList<QByteArray>& entries)
{
    // encodeName turns the root into the system's bytes, so the raw entry bytes can be appended
    // without being encoded again.
    const QByteArray base = QFile::encodeName(root) + '/';
    for (const QByteArray& entry : entries) {
        // A trailing '/' marks a folder. mkdir makes one level only, so a folder must come before
        // anything inside it in the list. Files are made empty by open with O_CREAT and closed at
        // once, through the C calls so the bytes reach the filesystem as they are.
        if (entry.endsWith('/'))
            QVERIFY(::mkdir((base + entry).constData(), 0755) == 0);
        else
            QVERIFY(::close(::open((base + entry).constData(), O_CREAT | O_WRONLY, 0644)) == 0);
    }
}

// The list's rows as text, in the order they are shown.
QStringList rowsOf(const TestWindow& w)
{
    return w->fileList()->rows();
}

// One file URL per path, in order, duplicates kept. The returned pointer owns the data, which must
// outlive every event that points to it.
std::unique_ptr<QMimeData> fileDrop(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Drag events go to the window, as the system delivers them; the window passes them to the
// widget under the point that takes drops.
void showWindow(TestWindow& w)
{
    w->show();
    // Events go to the native window, so it must exist and be exposed before any drag or drop is
    // sent.
    QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
}

QPoint pointOnList(TestWindow& w)
{
    // A point 10 pixels inside the list's viewport, mapped to form coordinates so the window
    // routes the event to the list.
    return w.control<FileListView>(ObjectName::FileList)->viewport()->mapTo(w.form.get(), QPoint(10, 10));
}

// Drags data over the list: true when the list takes it and leaves the proposed action alone,
// false when it shows that nothing can be dropped.
bool dragOverAccepted(TestWindow& w, const QMimeData* data)
{
    // windowHandle exists only once the window is shown, which showWindow ensures.
    QWindow* window = w->windowHandle();
    const QPoint at = pointOnList(w);
    // Offering both copy and move means a list that accepts but forces another action can be told
    // apart from one that takes the proposal.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    // Moved 2 pixels so the list sees a real move after the enter.
    QDragMoveEvent move(at + QPoint(2, 2), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                        Qt::NoModifier);
    // Read before sending, because a handler may change the action on the event.
    const Qt::DropAction proposed = move.proposedAction();
    QCoreApplication::sendEvent(window, &move);
    // Leave ends the drag, so a later drag on the same window starts clean.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(window, &leave);
    // All three must hold: accepting the enter but refusing the move, or switching the action,
    // counts as refused.
    return enter.isAccepted() && move.isAccepted() && move.dropAction() == proposed;
}

void dropOn(TestWindow& w, const QMimeData* data)
{
    // Sends enter then drop at one point, offering copy only; no leave follows, as the drop ends
    // the drag. Acceptance is not checked here; tests read the rows and dialogs afterwards.
    QWindow* window = w->windowHandle();
    const QPoint at = pointOnList(w);
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
}

// A selection of files in /music whose returned text (folder, then names, each with a separator)
// is exactly `length` characters long.
QStringList selectionOfLength(int length)
{
    const QString folder = QStringLiteral("/music");
    QStringList paths;
    // The folder and one separator are counted once, since the text holds the folder only at its
    // start.
    int used = static_cast<int>(folder.size()) + 1;
    int i = 0;
    // Stops with between 101 and 200 characters left, so the last name always fits. For 30000:
    // used starts at 7, 298 names bring it to 29807, and 193 remain.
    while (length - used > 200) {
        // 95 zero-padded digits plus ".mp3" make 99 characters, 100 with the separator; the
        // counter keeps every name distinct.
        const QString name = QStringLiteral("%1").arg(i++, 95, 10, QLatin1Char('0')) + QStringLiteral(".mp3");
        paths.append(folder + QLatin1Char('/') + name);
        used += static_cast<int>(name.size()) + 1;
    }
    // Fills the rest exactly: one separator and the 4 characters of ".mp3" come off. For 30000
    // that is 193 - 5 = 188 'z's, giving 299 paths in all.
    const int last = length - used - 1 - 4;
    paths.append(folder + QLatin1Char('/') + QString(last, QLatin1Char('z')) + QStringLiteral(".mp3"));
    return paths;
}

} // namespace

// Tests how files reach the list: the Add Files dialog, the output folder browser, the Add All
// folder scan, and drag and drop. Each test builds its own TestWindow, whose fake dialogs answer
// from queues and record what was shown.
class TestGathering : public QObject {
    Q_OBJECT

private slots:
    void addFilesDialog_data();
    void addFilesDialog();
    void tooManyFiles_data();
    void tooManyFiles();
    void addFilesStartFolder_data();
    void addFilesStartFolder();

    void outputFolderButton_data();
    void outputFolderButton();

    void addAllStopsEarly_data();
    void addAllStopsEarly();
    void addAllScansTheChosenFolder();
    void addAllTellsOfNamesNotUtf8();

    void dragOver_data();
    void dragOver();
    void dropFilesAndFolders();
    void dropWithoutFilesAddsNothing();
    void dropTellsOfNamesNotUtf8();
};

// The rows show that paths are kept as the dialog returns them for one file (doubled separator
// kept), that several files have their separators collapsed, that any extension is taken, and that
// duplicates of listed rows are added again.
void TestGathering::addFilesDialog_data()
{
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("added");
    QTest::newRow("cancel") << QStringList{} << QStringList{};
    QTest::newRow("one file, exactly as returned")
        << QStringList{"/music//a.mp3"} << QStringList{"/music//a.mp3"};
    QTest::newRow("one file of another kind")
        << QStringList{"/music/notes.txt"} << QStringList{"/music/notes.txt"};
    QTest::newRow("several in the root")
        << QStringList{"/a.mp3", "/b.mp3"} << QStringList{"/a.mp3", "/b.mp3"};
    QTest::newRow("several, separators collapsed")
        << QStringList{"/music//a.mp3", "/music//b.mp3"} << QStringList{"/music/a.mp3", "/music/b.mp3"};
    QTest::newRow("already listed, added again")
        << QStringList{"/old.mp3", "/old.mp3"} << QStringList{"/old.mp3", "/old.mp3"};
}

void TestGathering::addFilesDialog()
{
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, added);
    TestWindow w;
    // A row listed beforehand shows that new files are appended after it rather than replacing the
    // list.
    w->fileList()->addFileRow(QStringLiteral("/old.mp3"));
    // The fake answers the next Open Files request with this list; an empty list stands for
    // cancel.
    w.dialogs.openFilesAnswers.enqueue(chosen);

    w.control<QPushButton>(ObjectName::AddFilesButton)->click();

    QCOMPARE(rowsOf(w), QStringList{"/old.mp3"} + added);
    // One dialog is shown even on cancel, and no message follows it.
    QCOMPARE(w.dialogs.shown.size(), 1);
    const FakeDialogs::Shown dialog = w.dialogs.shown.first();
    QCOMPARE(dialog.kind, FakeDialogs::Shown::OpenFiles);
    QCOMPARE(dialog.title, QStringLiteral("Add File(s) - Hold Ctrl or Shift to select multiple files"));
    QCOMPARE(dialog.extra, QStringLiteral("MP3 Files (*.mp3)"));
}

// The limit applies to the length of the dialog's returned text: 30000 characters pass and one
// more fails.
void TestGathering::tooManyFiles_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("tooMany");
    QTest::newRow("exactly 30000 characters") << 30000 << false;
    QTest::newRow("30001 characters") << 30001 << true;
    QTest::newRow("far too many") << 500000 << true;
}

void TestGathering::tooManyFiles()
{
    QFETCH(int, length);
    QFETCH(bool, tooMany);
    TestWindow w;
    w->fileList()->addFileRow(QStringLiteral("/old.mp3"));
    const QStringList chosen = selectionOfLength(length);
    w.dialogs.openFilesAnswers.enqueue(chosen);

    // Calls addFiles directly, without the button, so only the length check is under test.
    w->addFiles();

    if (tooMany) {
        // Over the limit nothing at all is added, not even part of the selection.
        QCOMPARE(rowsOf(w), QStringList{"/old.mp3"});
        QCOMPARE(w.dialogs.messages(),
                 QStringList{"You've selected too many files to add.\r\rPlease try adding via "
                             "the \"Add All\" button."});
        // The message is shown under the application title.
        QCOMPARE(w.dialogs.shown.last().title, w->applicationTitle());
    } else {
        QCOMPARE(rowsOf(w), QStringList{"/old.mp3"} + chosen);
        QVERIFY(w.dialogs.messages().isEmpty());
    }
    // Neither outcome may file an error report.
    QVERIFY(w.dialogs.errorReports().isEmpty());
}

void TestGathering::addFilesStartFolder_data()
{
    // "<tmp>" stands for an existing folder, "<gone>" for one that no longer exists.
    QTest::addColumn<QString>("stored"); // LastAddFolder before the click
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QString>("opensIn");
    QTest::addColumn<QString>("storedAfter");

    const QString home = QStringLiteral("<home>");
    QTest::newRow("first time: home") << Unset << QStringList{} << home << Unset;
    QTest::newRow("the folder last added from") << "<tmp>" << QStringList{} << "<tmp>"
                                                << "<tmp>";
    QTest::newRow("that folder is gone: home") << "<gone>" << QStringList{} << home << "<gone>";
    // A missing stored folder falls back to home but is not cleared; after any accepted selection,
    // of one file or several, LastAddFolder holds the folder of the chosen files.
    QTest::newRow("one file: its folder is kept") << Unset << QStringList{"<tmp>/a.mp3"} << home << "<tmp>";
    QTest::newRow("several files replace the folder")
        << "/" << QStringList{"<tmp>/a.mp3", "<tmp>/b.mp3"} << "/"
        << "<tmp>";
    // The root is stored as "/" alone, not as an empty string.
    QTest::newRow("a file in the root") << "<tmp>" << QStringList{"/a.mp3"} << "<tmp>"
                                        << "/";
    // A selection refused for its length leaves the stored folder as it was.
    QTest::newRow("too many files: nothing added, nothing kept")
        << "<tmp>" << selectionOfLength(30001) << "<tmp>"
        << "<tmp>";
}

void TestGathering::addFilesStartFolder()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, chosen);
    QFETCH(QString, opensIn);
    QFETCH(QString, storedAfter);

    // A real folder, because where the dialog opens depends on whether the stored folder exists.
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // Turns the placeholders into real paths; the "<gone>" path lies inside tmp and is never
    // created.
    auto resolve = [&](QString text) {
        text.replace(QLatin1String("<tmp>"), tmp.path());
        text.replace(QLatin1String("<gone>"), tmp.filePath(QStringLiteral("gone")));
        text.replace(QLatin1String("<home>"), QDir::homePath());
        return text;
    };
    TestWindow w;
    // Unset rows store nothing, so the first-time case meets a setting that was never written.
    if (stored != Unset)
        w.settings->storeSetting(QStringLiteral("LastAddFolder"), resolve(stored));
    QStringList answer;
    for (const QString& path : std::as_const(chosen))
        answer.append(resolve(path));
    w.dialogs.openFilesAnswers.enqueue(answer);

    w.control<QPushButton>(ObjectName::AddFilesButton)->click();

    // openFilesFolders records each folder the dialog was asked to open in; one click gives
    // exactly one entry.
    QCOMPARE(w.dialogs.openFilesFolders, QStringList{resolve(opensIn)});
    QCOMPARE(w.settings->loadSetting(QStringLiteral("LastAddFolder"), Unset), resolve(storedAfter));
    QVERIFY(w.dialogs.errorReports().isEmpty());
}

// text1 is the folder box after the click: a chosen folder gets one trailing separator, the root
// stays "/", and cancel leaves the old text. LastFolderDot takes the chosen folder without a
// trailing separator, and cancel stores nothing.
void TestGathering::outputFolderButton_data()
{
    QTest::addColumn<QString>("lastFolder");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("lastFolderDot");
    QTest::newRow("folder") << "/scan/here"
                            << "/music"
                            << "/music/"
                            << "/music";
    QTest::newRow("root") << "/scan/here"
                          << "/"
                          << "/"
                          << "/";
    QTest::newRow("browser gave a trailing separator") << "/scan/here"
                                                       << "/music/"
                                                       << "/music/"
                                                       << "/music";
    QTest::newRow("cancel") << "/scan/here"
                            << ""
                            << "/old/" << Unset;
    // An empty lastFolder means the setting is never stored; the browser is then asked to open at
    // an empty path.
    QTest::newRow("no folder remembered") << ""
                                          << ""
                                          << "/old/" << Unset;
}

void TestGathering::outputFolderButton()
{
    QFETCH(QString, lastFolder);
    QFETCH(QString, chosen);
    QFETCH(QString, text1);
    QFETCH(QString, lastFolderDot);
    TestWindow w;
    if (!lastFolder.isEmpty())
        w.settings->storeSetting(QStringLiteral("LastFolder"), lastFolder);
    // Text that a cancel must leave untouched.
    w.control<QLineEdit>(ObjectName::OutputFolderEdit)->setText(QStringLiteral("/old/"));
    w.dialogs.folderAnswers.enqueue(chosen);

    w.control<QPushButton>(ObjectName::OutputFolderButton)->click();

    QCOMPARE(w.dialogs.shown.size(), 1);
    QCOMPARE(w.dialogs.shown.first().kind, FakeDialogs::Shown::BrowseFolder);
    QCOMPARE(w.dialogs.shown.first().title, QStringLiteral("Please select folder:"));
    // It opens where the last folder scan was made, not at the output folder.
    QCOMPARE(w.dialogs.shown.first().extra, lastFolder);
    QCOMPARE(w.control<QLineEdit>(ObjectName::OutputFolderEdit)->text(), text1);
    QCOMPARE(w.settings->loadSetting(QStringLiteral("LastFolderDot"), Unset), lastFolderDot);
    // Browsing for the output folder leaves LastFolder as it was, and does not create it when it
    // was never stored.
    QCOMPARE(w.settings->loadSetting(QStringLiteral("LastFolder"), Unset),
             lastFolder.isEmpty() ? Unset : lastFolder);
    QVERIFY(w.dialogs.errorReports().isEmpty());
}

// Add All asks for an extension, then for a folder. Cancelling either adds nothing and keeps
// LastFolder; a cancelled input keeps the stored extension, but an extension answered before the
// browser was cancelled is already stored.
void TestGathering::addAllStopsEarly_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("browserShown");
    QTest::addColumn<QString>("extension");
    QTest::newRow("input box cancelled") << "" << false << "wav";
    QTest::newRow("folder browser cancelled") << "txt" << true << "txt";
}

void TestGathering::addAllStopsEarly()
{
    QFETCH(QString, answer);
    QFETCH(bool, browserShown);
    QFETCH(QString, extension);
    TestWindow w;
    w.settings->storeSetting(QStringLiteral("Extension"), QStringLiteral("wav"));
    w.settings->storeSetting(QStringLiteral("LastFolder"), QStringLiteral("/before"));
    w.dialogs.inputAnswers.enqueue(answer);

    w.control<QPushButton>(ObjectName::AddFolderButton)->click();

    QCOMPARE(w.dialogs.shown.first().extra, QStringLiteral("wav")); // the stored extension is offered
    // texts(kind) lists what was shown of one kind, so its size counts the folder browsers shown.
    QCOMPARE(w.dialogs.texts(FakeDialogs::Shown::BrowseFolder).size(), browserShown ? 1 : 0);
    QCOMPARE(w.settings->loadSetting(QStringLiteral("Extension"), Unset), extension);
    QCOMPARE(w.settings->loadSetting(QStringLiteral("LastFolder"), Unset), QStringLiteral("/before"));
    QVERIFY(rowsOf(w).isEmpty());
    // After an early stop the pointer must be back to normal, not left busy.
    QCOMPARE(w->pointer(), MainWindow::Pointer::Default);
}

void TestGathering::addAllScansTheChosenFolder()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // The tree covers each filter of the scan: a '~' prefix, another extension, an upper-case
    // extension, nested folders and a hidden file.
    makeTree(root, {"top.mp3", "~skip.mp3", "cover.jpg", "a/x.MP3", "a/b/y.mp3", ".hidden.mp3"});
    TestWindow w;
    w.settings->storeSetting(QStringLiteral("LastFolder"), QStringLiteral("/previous"));
    w.dialogs.inputAnswers.enqueue(QStringLiteral("mp3"));
    // A trailing separator on the answer, which LastFolder later holds without.
    w.dialogs.folderAnswers.enqueue(root + QLatin1Char('/'));
    // Runs at the scan's first pause for events.
    bool busyDuringScan = false;
    // The flag starts false, so the check fails if the scan never lets events run, as well as if
    // the window is not busy by then.
    QTimer::singleShot(0, w.form.get(), [&] { busyDuringScan = w->isBusy(); });

    w.control<QPushButton>(ObjectName::AddFolderButton)->click();

    const FakeDialogs::Shown input = w.dialogs.shown.at(0);
    QCOMPARE(input.kind, FakeDialogs::Shown::Input);
    QCOMPARE(input.text,
             QStringLiteral("Enter file extension to load:\r\r(* for all files, txt for all txt files, "
                            "doc for all doc files, etc.)"));
    QCOMPARE(input.title, w->applicationTitle());
    QCOMPARE(input.extra, QStringLiteral("mp3")); // the default extension
    const FakeDialogs::Shown browser = w.dialogs.shown.at(1);
    QCOMPARE(browser.title, QStringLiteral("Please select folder:"));
    // The browser opens at the folder of the previous scan.
    QCOMPARE(browser.extra, QStringLiteral("/previous"));

    // The extension matches regardless of case, subfolders are entered, names starting with '~' or
    // '.' are left out, and files of a folder come before those of its subfolders.
    QCOMPARE(rowsOf(w), (QStringList{root + "/top.mp3", root + "/a/x.MP3", root + "/a/b/y.mp3"}));
    QCOMPARE(w.settings->loadSetting(QStringLiteral("Extension"), Unset), QStringLiteral("mp3"));
    QCOMPARE(w.settings->loadSetting(QStringLiteral("LastFolder"), Unset), root);
    QVERIFY(busyDuringScan);
    QCOMPARE(w->pointer(), MainWindow::Pointer::Default);
    // Exactly two dialogs: no message follows a clean scan.
    QCOMPARE(w.dialogs.shown.size(), 2);
}

void TestGathering::addAllTellsOfNamesNotUtf8()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // The guard is destroyed before dir, which was made first, so the raw names are gone before
    // QTemporaryDir tries its own removal; it runs even after a failed check.
    auto remove = qScopeGuard([&] { removeTree(root); });
    makeTree(root, {"top.mp3", "a/ok.mp3"});
    // Two matching names that are not UTF-8; one of another extension and one beginning with "~",
    // which the scan leaves out anyway.
    makeRawTree(root, {"caf\xe9.mp3", "a/\xff\xfe.mp3", "a/bad\xe9.txt", "~\xe9.mp3"});
    TestWindow w;
    w.dialogs.inputAnswers.enqueue(QStringLiteral("mp3"));
    w.dialogs.folderAnswers.enqueue(root);

    w.control<QPushButton>(ObjectName::AddFolderButton)->click();

    // Only names that are valid UTF-8 are listed; the others are counted, not shown.
    QCOMPARE(rowsOf(w), (QStringList{root + "/top.mp3", root + "/a/ok.mp3"}));
    // The count is 2, not 4: the other-extension file and the '~' file are filtered before
    // counting.
    QCOMPARE(w.dialogs.messages(),
             QStringList{QStringLiteral("2 files with names that are not valid UTF-8 were not added.")});
    QCOMPARE(w.dialogs.shown.last().title, w->applicationTitle());
    // Names that are not UTF-8 give a message, never an error report.
    QCOMPARE(w.dialogs.errorReports(), QStringList());
}

// A drag is taken when at least one URL is a local file; plain text, or web addresses alone, are
// refused.
void TestGathering::dragOver_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("local files") << "files" << true;
    QTest::newRow("text") << "text" << false;
    QTest::newRow("web address") << "web" << false;
    QTest::newRow("web address and a local file") << "mixed" << true;
}

void TestGathering::dragOver()
{
    QFETCH(QString, kind);
    QFETCH(bool, accepted);
    TestWindow w;
    showWindow(w);
    QMimeData data;
    // Text holding a path is not a file, even though it reads like one.
    if (kind == QLatin1String("files"))
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.mp3"))});
    else if (kind == QLatin1String("text"))
        data.setText(QStringLiteral("/tmp/a.mp3"));
    else if (kind == QLatin1String("web"))
        data.setUrls({QUrl(QStringLiteral("https://www.marrowby.example/a.mp3"))});
    else
        data.setUrls({QUrl(QStringLiteral("https://www.marrowby.example/a.mp3")),
                      QUrl::fromLocalFile(QStringLiteral("/tmp/a.mp3"))});
    QCOMPARE(dragOverAccepted(w, &data), accepted);
}

void TestGathering::dropFilesAndFolders()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // A conversion's temporary results are never added, in a dropped folder or dropped themselves.
    makeTree(root, {"A/a1.mp3", "A/~skip.mp3", "A/.hidden.txt", "A/sub/notes.txt", "B/b.wav", "~loose.mp3",
                    "A/.a1.quillmoor-42-Ab12Cd.mp3", ".x.quillmoor-42-Ab12Cd.mp3"});
    QVERIFY(QFile::setPermissions(root + "/A/.a1.quillmoor-42-Ab12Cd.mp3", QFile::ReadOwner));
    const QString loose = root + QStringLiteral("/~loose.mp3");
    TestWindow w;
    showWindow(w);
    // The loose file is listed beforehand, so the drop shows that a file already listed is added
    // again.
    w->fileList()->addFileRow(loose);
    // Starts true, so the check passes only when the timer has run during the drop and found the
    // window not busy.
    bool busyDuringDrop = true;
    QTimer::singleShot(0, w.form.get(), [&] { busyDuringDrop = w->isBusy(); });

    const auto data = fileDrop(
        {loose, root + "/A/", root + "/B", root + "/gone.mp3", root + "/.x.quillmoor-42-Ab12Cd.mp3", loose});
    dropOn(w, data.get());

    // Rows follow the drop order after the row listed before it. A dropped folder expands in
    // place, with its own files before its subfolders' files, and takes any extension; inside
    // folders, names starting with '~' or '.' are left out, yet the '~' file dropped by itself is
    // added both times. The missing file and the temporary result add nothing.
    QCOMPARE(rowsOf(w), (QStringList{loose, loose, root + "/A/a1.mp3", root + "/A/sub/notes.txt",
                                     root + "/B/b.wav", loose}));
    QVERIFY(!busyDuringDrop);
    // The missing file raises no message either.
    QVERIFY(w.dialogs.shown.isEmpty());
}

void TestGathering::dropWithoutFilesAddsNothing()
{
    QTemporaryDir dir;
    makeTree(dir.path(), {"a.mp3"});
    TestWindow w;
    showWindow(w);
    // A local path as text and a web address as URL, but no local file URL.
    QMimeData data;
    data.setText(dir.path() + QStringLiteral("/a.mp3"));
    data.setUrls({QUrl(QStringLiteral("https://www.marrowby.example/a.mp3"))});
    dropOn(w, &data);
    // Also when the drop reaches the reaction itself.
    w->dropFiles(&data);
    // Neither path adds a row or shows a dialog.
    QVERIFY(rowsOf(w).isEmpty());
    QVERIFY(w.dialogs.shown.isEmpty());
}

void TestGathering::dropTellsOfNamesNotUtf8()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    auto remove = qScopeGuard([&] { removeTree(root); });
    // Valid names, one of them holding the replacement character U+FFFD.
    makeTree(root, {"ok.mp3", "F/fine.wav", QStringLiteral("gone\uFFFD.mp3")});
    // Raw names: a file at the top, a file in F, and a folder in F with a file inside; the folder
    // comes before its file so mkdir finds the parent.
    makeRawTree(root, {"caf\xe9.mp3", "F/\xff.wav", "F/\xe9sub/", "F/\xe9sub/deep.mp3"});
    TestWindow w;
    showWindow(w);
    // As a file manager sends them: percent-encoded bytes of the system's names. The file that is
    // gone since the drag began is not counted, and not mistaken for the file whose name is its text
    // (with U+FFFD); the folder whose name is not UTF-8 is skipped with its tree, as a scan skips it,
    // and said.
    const QByteArray base = QUrl::fromLocalFile(root).toEncoded();
    QMimeData data;
    // Each URL ends with CRLF as a uri-list does; "F/" drops the whole folder.
    data.setData(QStringLiteral("text/uri-list"), base + "/caf%E9.mp3\r\n" + base + "/ok.mp3\r\n" + base +
                                                      "/F/\r\n" + base + "/gone%E9.mp3\r\n");
    dropOn(w, &data);

    // Only valid names are listed; deep.mp3 is never reached because its folder is skipped.
    QCOMPARE(rowsOf(w), (QStringList{root + "/ok.mp3", root + "/F/fine.wav"}));
    // The 2 counts the raw file at the top and the raw file in F; both messages come from the one
    // drop, files first.
    QCOMPARE(
        w.dialogs.messages(),
        (QStringList{QStringLiteral("2 files with names that are not valid UTF-8 were not added."),
                     QStringLiteral("1 folder(s) could not be entered (a name that is not valid UTF-8, or a "
                                    "path longer than 4096 bytes), so their files were not added.")}));

    // One such file: said in the singular.
    QMimeData one;
    one.setData(QStringLiteral("text/uri-list"), base + "/caf%E9.mp3\r\n");
    // A second drop on the same window; messages pile up, so only the last is checked.
    dropOn(w, &one);
    QCOMPARE(w.dialogs.messages().last(),
             QStringLiteral("1 file with a name that is not valid UTF-8 was not added."));
}

QTEST_MAIN(TestGathering)
#include "tst_gathering.moc"
