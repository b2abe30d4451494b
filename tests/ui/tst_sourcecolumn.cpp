// SPDX-License-Identifier: GPL-3.0-or-later
// The Source column: facts arrive while the window goes on answering, the rows in view first, and
// the context menu removes the constant-rate files.
#include "Mp3Fixtures.h"
#include "TestWindow.h"
#include "filelist/FileListModel.h"
#include "ui/FileListView.h"
#include "ui/ObjectNames.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <unistd.h>

using namespace quillmoor;
using namespace Mp3Fixtures;

class TestSourceColumn : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_vbr, m_cbr;

    static QString sourceText(const FileListModel& list, int row)
    {
        return list.data(list.index(row, FileListModel::SourceColumn), Qt::DisplayRole).toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_vbr = m_dir.filePath(QStringLiteral("vbr.mp3"));
        m_cbr = m_dir.filePath(QStringLiteral("cbr.mp3"));
        QVERIFY(makeVbrMp3(m_vbr, 44100, 2, 1.0));
        QVERIFY(makeCbrMp3(m_cbr, 128, 44100, 2, 1.0));
    }

    // 20,000 rows: a click made while their facts arrive is answered before they are all in, every
    // click is answered, and the rows in view are read before the others.
    void windowAnswersWhileTwentyThousandRowsAreRead()
    {
        constexpr int Rows = 20000;
        QTemporaryDir library;
        QStringList paths;
        for (int i = 0; i < Rows; ++i) {
            // Names of their own for one file: each path is a row of its own to read.
            paths.append(library.filePath(QStringLiteral("track%1.mp3").arg(i, 5, 10, QLatin1Char('0'))));
            QCOMPARE(::link(QFile::encodeName(i % 2 ? m_cbr : m_vbr).constData(),
                            QFile::encodeName(paths.last()).constData()),
                     0);
        }
        TestWindow w;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        FileListModel* list = w->fileList();
        SourceFactsReader& reader = list->sourceFactsReader();

        QStringList arrivalOrder;
        int clicksPosted = 0;
        int answeredWhileReading = 0;
        w.dialogs.onShow = [&](const FakeDialogs::Shown&) {
            if (reader.pendingCount() > 0)
                ++answeredWhileReading;
        };
        connect(&reader, &SourceFactsReader::factsArrived, this, [&](const QStringList& arrived) {
            arrivalOrder += arrived;
            // A click on Help, queued behind what is already waiting.
            QMetaObject::invokeMethod(w.control<QPushButton>(ObjectName::HelpButton), &QPushButton::click,
                                      Qt::QueuedConnection);
            ++clicksPosted;
        });
        QSignalSpy allRead(&reader, &SourceFactsReader::allRead);

        for (const QString& path : std::as_const(paths))
            list->addFileRow(path);
        QCOMPARE(sourceText(*list, 0), QString()); // the rows are in; their facts are not
        const int middle = Rows / 2;
        w.control<FileListView>(ObjectName::FileList)
            ->scrollTo(list->index(middle), QAbstractItemView::PositionAtTop);

        QVERIFY(allRead.wait(120000));
        QTRY_COMPARE(w.dialogs.messages().size(), clicksPosted);
        QVERIFY(clicksPosted > 1);         // the facts came in parts
        QVERIFY(answeredWhileReading > 0); // and the window answered between them
        QCOMPARE(arrivalOrder.size(), Rows);

        // The first file read is one in view.
        const int firstRead = int(paths.indexOf(arrivalOrder.first()));
        const QModelIndex top = w.control<FileListView>(ObjectName::FileList)->indexAt(QPoint(0, 0));
        QVERIFY(top.isValid());
        QVERIFY2(firstRead >= top.row() && firstRead < top.row() + 40,
                 qPrintable(QString::number(firstRead)));
        QVERIFY(sourceText(*list, middle)
                    .startsWith(middle % 2 ? QStringLiteral("CBR 128 kbps") : QStringLiteral("VBR, about ")));
    }

    // "Remove Constant Bit Rate Files" leaves the VBR files and those not read as MP3.
    void removesConstantBitRateFiles()
    {
        const QString text = m_dir.filePath(QStringLiteral("text.mp3"));
        QVERIFY(writeAll(text, "not music"));
        TestWindow w;
        w->startUp();
        w.control<QComboBox>(ObjectName::BitRateBox)->setCurrentText(QStringLiteral("128 kbps"));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        FileListModel* list = w->fileList();
        for (const QString& path : {m_cbr, m_vbr, text, m_cbr})
            list->addFileRow(path);
        QSignalSpy allRead(&list->sourceFactsReader(), &SourceFactsReader::allRead);
        QVERIFY(allRead.wait(60000));

        QTest::keyClick(w.control<FileListView>(ObjectName::FileList), Qt::Key_Menu);
        auto* menu = w->findChild<QMenu*>(ObjectName::FileListMenu);
        QVERIFY(menu);
        QAction* remove = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Remove Constant Bit Rate Files"))
                remove = action;
        QVERIFY(remove);
        QVERIFY(remove->isEnabled());
        remove->trigger();
        QCOMPARE(list->rows(), (QStringList{m_vbr, text}));
        menu->close();

        // The Source header's tooltip counts what is left.
        QHeaderView* header = w.control<FileListView>(ObjectName::FileList)->header();
        const QPoint onSource(header->sectionViewportPosition(FileListModel::SourceColumn) + 10,
                              header->height() / 2);
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, onSource, header->viewport()->mapToGlobal(onSource));
        QCoreApplication::sendEvent(header->viewport(), &help);
        QVERIFY(QToolTip::isVisible());
        const QString tip = QToolTip::text();
        QToolTip::hideText();
        QVERIFY2(tip.startsWith(QStringLiteral("2 files: 1 VBR, 0 CBR\n")), qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral("\nResults at 128 kbps: about ")), qPrintable(tip));
    }
};

QTEST_MAIN(TestSourceColumn)
#include "tst_sourcecolumn.moc"
