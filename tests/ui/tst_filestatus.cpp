// SPDX-License-Identifier: GPL-3.0-or-later
// The list's status column, the second Start's question, the context menu and the end message's
// details, with the real encoder and the real window.
#include "Mp3Fixtures.h"
#include "TestWindow.h"
#include "filelist/FileListModel.h"
#include "ui/FileListView.h"
#include "ui/ObjectNames.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

using namespace quillmoor;
using namespace Mp3Fixtures;

namespace {

// Reads the status column's display text straight from the model, which is what the list shows. A
// row that has no status yet reads as an empty string.
QString statusOf(TestWindow& w, int row)
{
    return w->fileList()
        ->data(w->fileList()->index(row, FileListModel::StatusColumn), Qt::DisplayRole)
        .toString();
}

// Returns one status per row in row order. Fresh rows give empty strings, so five unconverted rows
// equal QStringList(5).
QStringList statuses(TestWindow& w)
{
    QStringList out;
    for (int row = 0; row < w->fileList()->count(); ++row)
        out << statusOf(w, row);
    return out;
}

// The Menu key asks the focused list for its context menu. The menu is then looked up by object
// name among the window's children, so a null result means no menu was made.
QMenu* openMenu(TestWindow& w)
{
    QTest::keyClick(w.control<FileListView>(ObjectName::FileList), Qt::Key_Menu);
    return w->findChild<QMenu*>(ObjectName::FileListMenu);
}

// Matches the exact action text. A missing entry gives nullptr, which tests use to show that an
// entry is not offered at all.
QAction* menuAction(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Chooses an entry as a click on it does: the entry acts and the menu closes.
void choose(TestWindow& w, QMenu* menu, const QString& text)
{
    // QVERIFY2 on failure returns from choose only; the calling test goes on and fails at its next
    // check.
    QAction* action = menuAction(menu, text);
    QVERIFY2(action, qPrintable(text));
    action->trigger();
    menu->close();
    // Waits until no menu with that object name remains under the window. Otherwise the next
    // openMenu could find the old, closed menu.
    QTRY_VERIFY(!w->findChild<QMenu*>(ObjectName::FileListMenu));
}

} // namespace

class TestFileStatus : public QObject {
    Q_OBJECT

private:
    // Holds the generated MP3 fixtures, made once in initTestCase and copied by every test.
    QTemporaryDir m_fixtures;
    QString m_vbr;
    // A longer fixture, used where a test must act while a conversion is still running.
    QString m_longVbr;
    // Recreated in init and dropped in cleanup, so each test runs with a fresh temporary folder.
    std::unique_ptr<OwnTempFolder> m_temp;
    // The per-test work folder. It holds copied inputs, the out/ folder, scripts and the run log.
    std::unique_ptr<QTemporaryDir> m_work;

    // Builds a path inside the current test's work folder; only valid between init and cleanup.
    QString work(const QString& name) const { return m_work->filePath(name); }
    QString out() const { return work(QStringLiteral("out")); }

    // Copies of the fixture (or of `from`) listed in the window, results into out/, `jobs` at once.
    void prepare(TestWindow& w, const QStringList& names, int jobs = 2, const QString& from = QString())
    {
        for (const QString& name : names) {
            // A QVERIFY failure here returns only from prepare, not from the test that called it.
            QVERIFY(QFile::copy(from.isEmpty() ? m_vbr : from, work(name)));
            w->fileList()->addFileRow(work(name));
        }
        QVERIFY(QDir().mkpath(out()));
        w.chooseBitRate(QStringLiteral("128 kbps"));
        w.control<QRadioButton>(ObjectName::SaveToFolderOption)->setChecked(true);
        w.control<QLineEdit>(ObjectName::OutputFolderEdit)->setText(out());
        // The "Jobs" setting is the number of files converted at once. With 1, files go one at a
        // time in list order.
        w.settings->storeSetting(QStringLiteral("Jobs"), QString::number(jobs));
    }
    // The real sox, counting its starts in a log.
    QString countEncoderRuns()
    {
        const QString script = work(QStringLiteral("sox-counting.sh"));
        const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
        if (!writeScript(script, QStringLiteral("echo run >> '%1'\nexec '%2' \"$@\"")
                                     .arg(work(QStringLiteral("runs.log")), sox)))
            return {};
        qputenv("QUILLMOOR_SOX", QFile::encodeName(script));
        return work(QStringLiteral("runs.log"));
    }
    // Each encoder start appends one line, so the newline count is the number of starts.
    int encoderRuns() const { return int(readAll(work(QStringLiteral("runs.log"))).count('\n')); }

    // Clicks Start and waits up to a minute for the run to end. Any question the run asks is
    // answered from the fake dialogs' queues.
    static void convert(TestWindow& w)
    {
        w.control<QPushButton>(ObjectName::StartButton)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w->isConverting(), 60000);
    }

private slots:
    // Both fixtures are generated once for the whole test case; tests only ever use copies of
    // them.
    void initTestCase()
    {
        m_vbr = m_fixtures.filePath(QStringLiteral("vbr.mp3"));
        m_longVbr = m_fixtures.filePath(QStringLiteral("long.mp3"));
        QVERIFY(makeVbrMp3(m_vbr));
        QVERIFY(makeVbrMp3(m_longVbr, 44100, 2, 240.0));
    }
    void init()
    {
        // The variable is cleared before and after each test, so a counting script from
        // secondStartAsks never carries into another test.
        qunsetenv("QUILLMOOR_SOX");
        m_temp = std::make_unique<OwnTempFolder>();
        m_work = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        qunsetenv("QUILLMOOR_SOX");
        m_work.reset();
        m_temp.reset();
    }

    // Converted, saved under another name, not an MP3 file, stopped; rows added later stay empty,
    // and statuses follow their rows when rows are dragged.
    void statusesAfterAMixedRun()
    {
        TestWindow w;
        // One job, so a and b are converted first, in list order, before the long files.
        prepare(w, {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}, 1);
        // c is plain text under an .mp3 name; its row should end as not an MP3 file.
        QVERIFY(
            writeAll(work(QStringLiteral("c.mp3")), QByteArray("this is text, not audio\n").repeated(100)));
        w->fileList()->addFileRow(work(QStringLiteral("c.mp3")));
        // d and e are long, so the run is still busy with them when the stopper fires.
        for (const char* name : {"d.mp3", "e.mp3"}) {
            QVERIFY(QFile::copy(m_longVbr, work(QLatin1String(name))));
            w->fileList()->addFileRow(work(QLatin1String(name)));
        }
        // out/ already holds b.mp3, so b's result must take the next free name, "b (2).mp3".
        QVERIFY(QFile::copy(m_vbr, out() + QStringLiteral("/b.mp3"))); // b's name is taken
        // Five fresh rows, each with an empty status.
        QCOMPARE(statuses(w), QStringList(5));

        // Stop once b is done and the long file is being converted.
        bool stopped = false;
        // When row 1 reads Converted and row 3 (d) reads Converting, Start is clicked once; during
        // a run it acts as Stop. The click is queued, so it runs after the model's dataChanged
        // emission has returned rather than inside it. The `stopped` flag keeps it to one click.
        QMetaObject::Connection stopper =
            connect(w->fileList(), &QAbstractItemModel::dataChanged, this, [&](const QModelIndex&) {
                if (!stopped && statusOf(w, 1).startsWith(QStringLiteral("Converted")) &&
                    statusOf(w, 3).startsWith(QStringLiteral("Converting"))) {
                    stopped = true;
                    QMetaObject::invokeMethod(w.control<QPushButton>(ObjectName::StartButton),
                                              &QPushButton::click, Qt::QueuedConnection);
                }
            });
        QStringList seen;
        // Records every status row 0 passes through, so the test can show that a progress state
        // appeared before the final one.
        QMetaObject::Connection watcher =
            connect(w->fileList(), &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& changed) {
                if (changed.row() == 0)
                    seen << statusOf(w, 0);
            });
        w->show();
        w.control<QPushButton>(ObjectName::StartButton)->click();
        // Right after Start, every row of the run reads Waiting, before any encoder has reported.
        QCOMPARE(statuses(w), QStringList(5, QStringLiteral("Waiting")));
        // A row added during the run is not part of it. Its status stays empty, as the last
        // expected entry shows.
        w->fileList()->addFileRow(work(QStringLiteral("late.mp3")));
        QTRY_VERIFY_WITH_TIMEOUT(!w->isConverting(), 60000);
        // Both handlers are disconnected, so later model changes, such as the drag below, trigger
        // neither of them.
        disconnect(stopper);
        disconnect(watcher);

        // d was interrupted and e never started, yet both read Stopped.
        QCOMPARE(statuses(w),
                 (QStringList{QStringLiteral("Converted"), QStringLiteral("Converted as b (2).mp3"),
                              QStringLiteral("Not converted: not an MP3 file"), QStringLiteral("Stopped"),
                              QStringLiteral("Stopped"), QString()}));
        QVERIFY2(seen.contains(QStringLiteral("Converting 0%")), qPrintable(seen.join(QLatin1Char('|'))));
        // The final status row 0 passed through was Converted, so no later change overwrote it.
        QCOMPARE(seen.last(), QStringLiteral("Converted"));
        // The reason is the end message's; the detail is the tooltip.
        const QModelIndex failed = w->fileList()->index(2, FileListModel::StatusColumn);
        QVERIFY(!w->fileList()->data(failed, Qt::ToolTipRole).toString().isEmpty());
        // The end message names only the file after a bare CR. The details text, in `extra`, holds
        // the full path with the full status.
        QVERIFY(w.dialogs.messages().last().contains(QStringLiteral("\rc.mp3: not an MP3 file")));
        QVERIFY(w.dialogs.shown.last().extra.contains(work(QStringLiteral("c.mp3")) +
                                                      QStringLiteral(": Not converted: not an MP3 file")));
        // Screen readers read both cells.
        QCOMPARE(w->fileList()->data(failed, Qt::AccessibleTextRole).toString(), statusOf(w, 2));

        // A status follows its row through a drag.
        QTest::mousePress(
            w.control<FileListView>(ObjectName::FileList)->viewport(), Qt::LeftButton, {},
            w.control<FileListView>(ObjectName::FileList)->visualRect(w->fileList()->index(0)).center());
        // The move event is built by hand so that it carries the held left button, which a drag
        // needs. It is sent to the viewport like the press and the release.
        const QPoint second =
            w.control<FileListView>(ObjectName::FileList)->visualRect(w->fileList()->index(1)).center();
        QMouseEvent move(QEvent::MouseMove, second,
                         w.control<FileListView>(ObjectName::FileList)->viewport()->mapToGlobal(second),
                         Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w.control<FileListView>(ObjectName::FileList)->viewport(), &move);
        QTest::mouseRelease(w.control<FileListView>(ObjectName::FileList)->viewport(), Qt::LeftButton, {},
                            second);
        QCOMPARE(w->fileList()->rowText(2), work(QStringLiteral("a.mp3")));
        QCOMPARE(statusOf(w, 0), QStringLiteral("Converted as b (2).mp3"));
        QCOMPARE(statusOf(w, 1), QStringLiteral("Converted"));
    }

    // A row removed while the run goes changes nothing in the run; its file is still converted.
    void removingARowMidRunChangesNothingInTheRun()
    {
        TestWindow w;
        // a comes from the long fixture and runs with one job, so a is still converting while the
        // other rows wait.
        prepare(w, {QStringLiteral("a.mp3")}, 1, m_longVbr);
        prepare(w, {QStringLiteral("b.mp3"), QStringLiteral("c.mp3")}, 1);
        w.control<QPushButton>(ObjectName::StartButton)->click();
        QTRY_VERIFY_WITH_TIMEOUT(statusOf(w, 0).startsWith(QStringLiteral("Converting")), 120000);
        w->fileList()->removeFileRow(2); // b goes from the list
        QTRY_VERIFY_WITH_TIMEOUT(!w->isConverting(), 60000);
        // Only two rows remain, but the run keeps every file it started with. The end message
        // still counts 3 of 3, and b's result is written.
        QCOMPARE(statuses(w), (QStringList{QStringLiteral("Converted"), QStringLiteral("Converted")}));
        QVERIFY(QFile::exists(out() + QStringLiteral("/b.mp3")));
        QVERIFY(w.dialogs.messages().last().startsWith(QStringLiteral("Done.\r3 of 3 files converted.")));
    }

    void secondStartAsks_data()
    {
        // The fake dialog answers the second Start's question with this button index.
        QTest::addColumn<int>("answer"); // 0 Convert Again, 1 Skip Them, 2 Cancel
        QTest::addColumn<bool>("laterRow");
        QTest::addColumn<int>("runs"); // encoder runs of the second Start
        QTest::addColumn<QStringList>("messages");
        // With a third, unconverted row, Convert Again encodes all three files, Skip Them encodes
        // only c, and Cancel encodes nothing and shows no end message.
        QTest::newRow("Convert Again")
            << 0 << true << 3 << QStringList{QStringLiteral("Done.\r3 of 3 files converted.")};
        QTest::newRow("Skip Them") << 1 << true << 1
                                   << QStringList{QStringLiteral("Done.\r1 of 1 files converted.")};
        QTest::newRow("Cancel") << 2 << true << 0 << QStringList{};
        // With nothing unconverted, Skip Them leaves nothing to do. No encoder runs, and a message
        // says every file is already converted.
        QTest::newRow("Skip Them with nothing else")
            << 1 << false << 0
            << QStringList{QStringLiteral("All 2 files in the list are already converted.")};
    }
    void secondStartAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, laterRow);
        QFETCH(int, runs);
        QFETCH(QStringList, messages);

        // From here every encoder start is logged, so after the first run the count is 2, one per
        // file.
        QVERIFY(!countEncoderRuns().isEmpty());
        TestWindow w;
        prepare(w, {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
        convert(w);
        QCOMPARE(encoderRuns(), 2);
        if (laterRow) {
            QVERIFY(QFile::copy(m_vbr, work(QStringLiteral("c.mp3"))));
            w->fileList()->addFileRow(work(QStringLiteral("c.mp3")));
        }
        w.dialogs.shown.clear();
        // Queued before the second Start; the question about already-converted files takes it.
        w.dialogs.choiceAnswers.enqueue(answer);
        convert(w);

        // The question counts all listed rows; the already-converted part is always a and b, which
        // makes 2.
        const int listed = laterRow ? 3 : 2;
        const QStringList questions = w.dialogs.texts(FakeDialogs::Shown::Question);
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.first().startsWith(
                     QStringLiteral("2 of the %1 files in the list have already been "
                                    "converted.\n\nConvert them again? Results of earlier "
                                    "runs in the output folder are replaced where they "
                                    "are unchanged.\n\nConverting them again makes about ")
                         .arg(listed)),
                 qPrintable(questions.first()));
        // What the results will weigh, as far as the files have been read.
        QVERIFY2(
            QRegularExpression(QStringLiteral(" of results; skipping them, about [0-9.]+ (kB|bytes)\\.( \\d "
                                              "files? still being read (is|are) not counted\\.)?$"))
                .match(questions.first())
                .hasMatch(),
            qPrintable(questions.first()));
        // `extra` holds the button labels joined by '|', with the default button in brackets: Skip
        // Them.
        QCOMPARE(w.dialogs.shown.first().extra, QStringLiteral("Convert Again|[Skip Them]|Cancel"));
        QCOMPARE(w.dialogs.shown.first().title, QStringLiteral("Quillmoor"));
        QCOMPARE(encoderRuns(), 2 + runs);
        QCOMPARE(w.dialogs.messages().size(), messages.size());
        if (!messages.isEmpty()) // the second copies are saved under other names
            QVERIFY(w.dialogs.messages().first().startsWith(messages.first()));
        QVERIFY(!w->isConverting());
        // After the question, whatever was answered, the run is over and the pointer is back to
        // Default.
        QCOMPARE(w->pointer(), MainWindow::Pointer::Default);
        // Convert Again replaced its own results: no second set of copies in the folder.
        QVERIFY(QFile::exists(out() + QStringLiteral("/a.mp3")));
        QVERIFY(!QFile::exists(out() + QStringLiteral("/a (2).mp3")));
    }

    // Convert Again replaces the result it made only while that is still the same file, unchanged;
    // anything else at its name stays, and the new result takes the next free name.
    void convertAgainReplacesOnlyItsOwnUnchangedResult_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("replaced");
        // "nothing" leaves the first result alone, so Convert Again may replace it.
        QTest::newRow("unchanged") << "nothing" << true;
        QTest::newRow("written to since") << "append" << false;
        QTest::newRow("another file at its name") << "another" << false;
        QTest::newRow("removed") << "remove" << false;
    }
    void convertAgainReplacesOnlyItsOwnUnchangedResult()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, replaced);
        TestWindow w;
        prepare(w, {QStringLiteral("a.mp3")});
        convert(w);
        const QString result = out() + QStringLiteral("/a.mp3");
        QVERIFY(QFile::exists(result));
        const QByteArray firstBytes = readAll(result);
        // Appending one byte changes the file's content in place.
        if (meanwhile == QLatin1String("append")) {
            QFile file(result);
            QVERIFY(file.open(QIODevice::Append));
            QVERIFY(file.write("x") == 1);
        } else if (meanwhile == QLatin1String("another")) {
            // Removing the file and writing a new one puts another file at the same name.
            QVERIFY(QFile::remove(result));
            QVERIFY(writeAll(result, QByteArray("someone else's file\n")));
        } else if (meanwhile == QLatin1String("remove")) {
            QVERIFY(QFile::remove(result));
        }
        const QByteArray before = readAll(result);
        // The first result's inode is recorded. A different inode later shows that a new file took
        // the name, not that the old one was rewritten in place.
        struct stat first {};
        const bool existed = ::stat(QFile::encodeName(result).constData(), &first) == 0;

        // Index 0 answers the second Start's question with Convert Again.
        w.dialogs.choiceAnswers.enqueue(0); // Convert Again
        convert(w);
        QVERIFY2(w.dialogs.shown.last().text.startsWith(QStringLiteral("Done.\r1 of 1 files converted.")),
                 qPrintable(w.dialogs.shown.last().text));
        const QString second = out() + QStringLiteral("/a (2).mp3");
        if (replaced) {
            QVERIFY(!QFile::exists(second));
            struct stat now {};
            QCOMPARE(::stat(QFile::encodeName(result).constData(), &now), 0);
            // `existed` shows that the first stat succeeded. A new inode means the old result was
            // replaced by a newly made file.
            QVERIFY(existed && now.st_ino != first.st_ino); // a new file took the name
            // The same input and settings give a result of the same size as the first one.
            QCOMPARE(readAll(result).size(), firstBytes.size());
            // The row's status now records the replaced path as its result.
            QCOMPARE(w->fileList()->status(0).resultPath, result);
        } else if (meanwhile == QLatin1String("remove")) {
            // The name is free again: the result takes it, nothing is replaced.
            QVERIFY(QFile::exists(result));
            QVERIFY(!QFile::exists(second));
        } else {
            // A changed or foreign file is left byte for byte as it was. The new result goes to "a
            // (2).mp3", and the row's result path points there.
            QCOMPARE(readAll(result), before); // left exactly as it was
            QVERIFY(QFile::exists(second));
            QCOMPARE(w->fileList()->status(0).resultPath, second);
        }
    }

    // The refusals come before the question.
    void refusalsComeFirst()
    {
        TestWindow w;
        prepare(w, {QStringLiteral("a.mp3")});
        convert(w);
        w.dialogs.shown.clear();
        // The output folder no longer exists, so Start must first ask about it.
        w.control<QLineEdit>(ObjectName::OutputFolderEdit)->setText(work(QStringLiteral("missing")));
        w.control<QPushButton>(ObjectName::StartButton)->click();
        // The folder's question (answered Cancel), not the second Start's.
        const QStringList questions = w.dialogs.texts(FakeDialogs::Shown::Question);
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.first().startsWith(QStringLiteral("Folder does not exist:")),
                 qPrintable(questions.first()));
        // No end message is shown, because the folder question ended the attempt before any run
        // began.
        QVERIFY(w.dialogs.messages().isEmpty());
    }

    // Every file of a run is in the details, however many the message leaves out.
    void detailsHoldEveryFile()
    {
        TestWindow w;
        // With no names, prepare only sets the bit rate, the output folder and the jobs; the rows
        // are added below.
        prepare(w, {});
        QStringList expected;
        for (int i = 1; i <= 25; ++i) {
            // Names are bad01 to bad25, zero-padded to two digits.
            const QString path = work(QStringLiteral("bad%1.mp3").arg(i, 2, 10, QLatin1Char('0')));
            QVERIFY(writeAll(path, QByteArray("no audio here\n").repeated(50)));
            w->fileList()->addFileRow(path);
            expected << path + QStringLiteral(": Not converted: not an MP3 file");
        }
        QVERIFY(QFile::copy(m_vbr, work(QStringLiteral("good.mp3"))));
        w->fileList()->addFileRow(work(QStringLiteral("good.mp3")));
        expected << work(QStringLiteral("good.mp3")) + QStringLiteral(": Converted");
        convert(w);

        const FakeDialogs::Shown& end = w.dialogs.shown.last();
        QCOMPARE(end.kind, FakeDialogs::Shown::Warning);
        // A run with failures ends in a Warning box. Its text counts converted files out of all
        // 26.
        QVERIFY(end.text.startsWith(QStringLiteral("Done.\r1 of 26 files converted.")));
        // With 25 failures and "22 more", the message names only three failed files and sums up
        // the rest.
        QVERIFY(end.text.endsWith(QStringLiteral("\rand 22 more.")));
        const QStringList lines = end.extra.split(QLatin1Char('\n'));
        // One details line per file, in list order, with good.mp3 last.
        QCOMPARE(lines.size(), 26);
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(lines[i].startsWith(expected[i]), qPrintable(lines[i]));
    }

    void contextMenu()
    {
        TestWindow w;
        prepare(w, {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
        // c sits in its own folder, so its containing folder differs from a's and b's.
        QVERIFY(QDir().mkpath(work(QStringLiteral("other"))));
        QVERIFY(writeAll(work(QStringLiteral("other/c.mp3")), QByteArray("text\n").repeated(100)));
        w->fileList()->addFileRow(work(QStringLiteral("other/c.mp3")));
        w->show();
        // The window must be exposed before focus and key presses reach the list.
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        w.control<FileListView>(ObjectName::FileList)->setFocus();
        w.control<FileListView>(ObjectName::FileList)
            ->selectionModel()
            ->setCurrentIndex(w->fileList()->index(0),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

        // Before any run: nothing converted.
        QMenu* menu = openMenu(w);
        QVERIFY(menu);
        // Before any run, Remove is on, Remove Converted Files is off, and Open Result's Folder is
        // not offered at all.
        QVERIFY(menuAction(menu, QStringLiteral("Remove"))->isEnabled());
        QVERIFY(!menuAction(menu, QStringLiteral("Remove Converted Files"))->isEnabled());
        QVERIFY(!menuAction(menu, QStringLiteral("Open Result's Folder")));
        choose(w, menu, QStringLiteral("Open Containing Folder"));
        // The fake records opened URLs instead of starting a program. a's containing folder is the
        // work folder.
        QCOMPARE(w.dialogs.openedUrls, QList<QUrl>{QUrl::fromLocalFile(m_work->path())});

        convert(w); // a and b converted, c not
        w.control<FileListView>(ObjectName::FileList)
            ->selectionModel()
            ->setCurrentIndex(w->fileList()->index(1),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        menu = openMenu(w);
        QVERIFY(menu);
        // b was converted into out/, so its result's folder is out/.
        choose(w, menu, QStringLiteral("Open Result's Folder"));
        QCOMPARE(w.dialogs.openedUrls.last(), QUrl::fromLocalFile(out()));

        // An unconverted row has no result to open.
        w.control<FileListView>(ObjectName::FileList)
            ->selectionModel()
            ->setCurrentIndex(w->fileList()->index(2),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        menu = openMenu(w);
        QVERIFY(!menuAction(menu, QStringLiteral("Open Result's Folder")));
        choose(w, menu, QStringLiteral("Open Containing Folder"));
        QCOMPARE(w.dialogs.openedUrls.last(), QUrl::fromLocalFile(work(QStringLiteral("other"))));

        menu = openMenu(w);
        // Removes every converted row; only c, which failed, remains.
        choose(w, menu, QStringLiteral("Remove Converted Files"));
        QCOMPARE(w->fileList()->rows(), QStringList{work(QStringLiteral("other/c.mp3"))});

        // During a run only the folders open (Shift+F10 opens the menu too).
        QVERIFY(QFile::copy(m_longVbr, work(QStringLiteral("long.mp3"))));
        w->fileList()->addFileRow(work(QStringLiteral("long.mp3")));
        w.control<QPushButton>(ObjectName::StartButton)->click();
        // Row 1 is now long.mp3, since c is row 0.
        QTRY_VERIFY_WITH_TIMEOUT(statusOf(w, 1).startsWith(QStringLiteral("Converting")), 120000);
        w.control<FileListView>(ObjectName::FileList)->selectAll();
        // Shift+F10 opens the same menu as the Menu key.
        QTest::keyClick(w.control<FileListView>(ObjectName::FileList), Qt::Key_F10, Qt::ShiftModifier);
        menu = w->findChild<QMenu*>(ObjectName::FileListMenu);
        QVERIFY(menu);
        QVERIFY(!menuAction(menu, QStringLiteral("Remove"))->isEnabled());
        QVERIFY(!menuAction(menu, QStringLiteral("Remove Converted Files"))->isEnabled());
        QVERIFY(menuAction(menu, QStringLiteral("Open Containing Folder"))->isEnabled());
        menu->close();
        // The Delete key removes nothing during a run either.
        QTest::keyClick(w.control<FileListView>(ObjectName::FileList), Qt::Key_Delete);
        QCOMPARE(w->fileList()->count(), 2);
        // Start during a run acts as Stop; the test then waits for the run to end.
        w.control<QPushButton>(ObjectName::StartButton)->click(); // Stop
        QTRY_VERIFY_WITH_TIMEOUT(!w->isConverting(), 120000);
    }

    // A folder that is gone, or that no program could be started for, is not opened in silence.
    void folderThatCannotBeOpenedIsReported_data()
    {
        QTest::addColumn<bool>("folderGone");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folder gone") << true << QStringLiteral("The folder \"%1\" does not exist any more.");
        QTest::newRow("no program for folders")
            << false << QStringLiteral("No program could be started to show the folder \"%1\".");
    }
    void folderThatCannotBeOpenedIsReported()
    {
        QFETCH(bool, folderGone);
        QFETCH(QString, expected);
        TestWindow w;
        const QString folder = work(QStringLiteral("inside"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeAll(folder + QStringLiteral("/a.mp3"), QByteArray("text\n")));
        w->fileList()->addFileRow(folder + QStringLiteral("/a.mp3"));
        // Either the folder is removed before the menu is used, or the fake's next openUrl call
        // reports that no program could be started.
        if (folderGone)
            QVERIFY(QDir(folder).removeRecursively());
        else
            w.dialogs.openUrlAnswers.enqueue(false);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        w.control<FileListView>(ObjectName::FileList)->setFocus();
        w.control<FileListView>(ObjectName::FileList)
            ->selectionModel()
            ->setCurrentIndex(w->fileList()->index(0),
                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

        QMenu* menu = openMenu(w);
        QVERIFY(menu);
        choose(w, menu, QStringLiteral("Open Containing Folder"));
        QCOMPARE(w.dialogs.shown.size(), 1);
        QCOMPARE(w.dialogs.shown.last().kind, FakeDialogs::Shown::Warning);
        QCOMPARE(w.dialogs.shown.last().text, expected.arg(folder));
        // A folder that is gone is reported without any attempt to open it. In the other case one
        // open was attempted and failed.
        QCOMPARE(w.dialogs.openedUrls.size(), folderGone ? 0 : 1);
    }

    // Results that went to one folder can be looked at from the end message, the same way
    // "Open Containing Folder" opens a folder.
    void endMessageOpensTheOutputFolder_data()
    {
        QTest::addColumn<bool>("pressed");
        QTest::newRow("Open Output Folder") << true;
        QTest::newRow("OK") << false;
    }
    void endMessageOpensTheOutputFolder()
    {
        QFETCH(bool, pressed);
        TestWindow w;
        prepare(w, {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
        // Whether the end message's extra button gets pressed instead of OK.
        w.dialogs.reportActionAnswers.enqueue(pressed);
        convert(w);
        // reportActions records the extra button label each end message offered, mnemonic
        // ampersand included.
        QCOMPARE(w.dialogs.reportActions, QStringList{QStringLiteral("&Open Output Folder")});
        QCOMPARE(w.dialogs.openedUrls, pressed ? QList<QUrl>{QUrl::fromLocalFile(out())} : QList<QUrl>());

        // Nothing converted: nothing to look at.
        QVERIFY(writeAll(work(QStringLiteral("bad.mp3")), QByteArray("text\n").repeated(100)));
        w->fileList()->removeAllRows();
        w->fileList()->addFileRow(work(QStringLiteral("bad.mp3")));
        convert(w);
        // A run that converted nothing records an empty label, meaning no extra button was
        // offered.
        QCOMPARE(w.dialogs.reportActions.size(), 2);
        QCOMPARE(w.dialogs.reportActions.last(), QString());

        // Results beside their originals in two folders: no one folder to open.
        w->fileList()->removeAllRows();
        for (const QString& name : {QStringLiteral("x/c.mp3"), QStringLiteral("y/d.mp3")}) {
            QVERIFY(QDir().mkpath(QFileInfo(work(name)).absolutePath()));
            QVERIFY(QFile::copy(m_vbr, work(name)));
            w->fileList()->addFileRow(work(name));
        }
        w.control<QRadioButton>(ObjectName::SaveBesideOriginalOption)->setChecked(true);
        // Saving beside the originals asks first; index 0 answers it with Replace Originals.
        w.dialogs.choiceAnswers.enqueue(0); // Replace Originals
        convert(w);
        QVERIFY(w.dialogs.shown.last().text.startsWith(QStringLiteral("Done.")));
        // Results in two different folders also leave the label empty, because there is no one
        // folder to open.
        QCOMPARE(w.dialogs.reportActions.size(), 3);
        QCOMPARE(w.dialogs.reportActions.last(), QString());
    }
};

// Creates the application object and runs every private slot, with init and cleanup around each
// test.
QTEST_MAIN(TestFileStatus)
#include "tst_filestatus.moc"
