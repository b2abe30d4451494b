// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Fixtures.h"
#include "filelist/FileListModel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace quillmoor;
using namespace Mp3Fixtures;

// The list's Source column: facts read in the background, kept per file until it changes.
class TestSourceFactsReader : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_vbr, m_cbr;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    static bool waitUntilAllRead(FileListModel& list)
    {
        QSignalSpy done(&list.sourceFactsReader(), &SourceFactsReader::allRead);
        return list.sourceFactsReader().pendingCount() == 0 || done.wait(60000);
    }
    static QString sourceText(const FileListModel& list, int position)
    {
        return list.data(list.index(position, FileListModel::SourceColumn), Qt::DisplayRole).toString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_vbr = path(QStringLiteral("vbr.mp3"));
        m_cbr = path(QStringLiteral("cbr.mp3"));
        QVERIFY(makeVbrMp3(m_vbr));
        QVERIFY(makeCbrMp3(m_cbr, 128));
    }

    // A file changed after it was read shows its new facts once it is looked at again.
    void changedFileShowsNewFacts()
    {
        const QString file = path(QStringLiteral("changing.mp3"));
        QVERIFY(QFile::copy(m_cbr, file));
        FileListModel list;
        list.addFileRow(file);
        QCOMPARE(sourceText(list, 0), QString()); // nothing is read while the row is added
        QVERIFY(waitUntilAllRead(list));
        QCOMPARE(sourceText(list, 0), QStringLiteral("CBR 128 kbps, 0:03"));

        QVERIFY(writeAll(file, readAll(m_vbr)));
        list.readSourcesAgain();
        QVERIFY(waitUntilAllRead(list));
        QVERIFY2(sourceText(list, 0).startsWith(QStringLiteral("VBR, about ")),
                 qPrintable(sourceText(list, 0)));
        QVERIFY(list.constantBitRateRows().isEmpty());
    }

    // A file added again, under its own name or another (a hard link), is not read again.
    void fileAddedAgainIsNotReadAgain()
    {
        const QString link = path(QStringLiteral("link.mp3"));
        QCOMPARE(::link(QFile::encodeName(m_vbr).constData(), QFile::encodeName(link).constData()), 0);
        FileListModel list;
        list.addFileRow(m_vbr);
        QVERIFY(waitUntilAllRead(list));
        const qint64 read = list.sourceFactsReader().filesRead();
        QCOMPARE(read, 1);

        list.addFileRow(m_vbr);
        QCOMPARE(sourceText(list, 1), sourceText(list, 0)); // at once
        list.addFileRow(link);
        QVERIFY(waitUntilAllRead(list));
        QCOMPARE(sourceText(list, 2), sourceText(list, 0));
        QCOMPARE(list.sourceFactsReader().filesRead(), read);
    }

    // Clear List drops the files still waiting to be read; Undo Remove asks for them again.
    void clearedRowsAreNotReadUntilTheyComeBack()
    {
        FileListModel list;
        QStringList paths;
        for (int i = 0; i < 50; ++i) {
            paths.append(path(QStringLiteral("many%1.mp3").arg(i)));
            QFile::remove(paths.last());
            QVERIFY(QFile::copy(m_vbr, paths.last()));
            list.addFileRow(paths.last());
        }
        // The reader starts from the event loop: nothing was taken up yet.
        list.removeAllRows();
        QCOMPARE(list.sourceFactsReader().pendingCount(), 0);
        QVERIFY(waitUntilAllRead(list));
        QCOMPARE(list.restoreRemovedRows().size(), 50);
        QVERIFY(waitUntilAllRead(list));
        for (int p = 0; p < 50; ++p)
            QVERIFY(sourceText(list, p).startsWith(QStringLiteral("VBR, about ")));
    }

    // The list's totals and its constant-rate rows, once every file is read.
    void totalsAndConstantRows()
    {
        const QString text = path(QStringLiteral("notes.mp3"));
        QVERIFY(writeAll(text, "no music here"));
        FileListModel list;
        for (const QString& file : {m_vbr, m_cbr, text, m_cbr})
            list.addFileRow(file);
        QVERIFY(waitUntilAllRead(list));
        QCOMPARE(list.constantBitRateRows(), (QList<int>{1, 3}));
        QCOMPARE(sourceText(list, 2), QStringLiteral("Not an MP3 file"));
        const FileListModel::SourceTotals totals = list.sourceTotals(128);
        QCOMPARE(totals.files, 4);
        QCOMPARE(totals.read, 4);
        QCOMPARE(totals.variable, 1);
        QCOMPARE(totals.constant, 2);
        QCOMPARE(totals.bytesNow, QFileInfo(m_vbr).size() + 2 * QFileInfo(m_cbr).size() + 13);
        QVERIFY(qAbs(totals.seconds - 9.0) < 0.2);
        // The CBR files at 128 kbps are copied as they are.
        QVERIFY(totals.estimatedBytes > 2 * QFileInfo(m_cbr).size());

        list.setChosenBitRate(128);
        const QString tip =
            list.headerData(FileListModel::SourceColumn, Qt::Horizontal, Qt::ToolTipRole).toString();
        QVERIFY2(
            tip.startsWith(QStringLiteral("4 files: 1 VBR, 2 CBR\nTotal length: 0:09\nTotal size now: ")),
            qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral("\nResults at 128 kbps: about ")), qPrintable(tip));
    }
};

QTEST_GUILESS_MAIN(TestSourceFactsReader)
#include "tst_sourcefactsreader.moc"
