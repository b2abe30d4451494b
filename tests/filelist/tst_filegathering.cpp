// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/FileQueries.h"
#include "filelist/FileGathering.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmoor;

// Files and folders become rows with their base folder: found files keep the folder they were
// found in, files given by name (even gone ones) have none, and the folder left out stays out.
class TestFileGathering : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString path(const QString& relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    bool touch(const QString& relative) const
    {
        QFile file(path(relative));
        return QDir().mkpath(QFileInfo(file).absolutePath()) && file.open(QIODevice::WriteOnly);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        for (const char* name : {"Album/01 Intro.mp3", "Album/Disc 2/02 Song.mp3", "Album/notes.txt",
                                 "Album/out/old.mp3", "single.mp3"})
            QVERIFY(touch(QString::fromUtf8(name)));
    }

    void rowsAndBases()
    {
        QStringList rows;
        FileGathering gathering(
            {},
            [&](const QString& file, const QString& base) {
                rows.append(file + QStringLiteral(" | ") + base);
            },
            nullptr, QStringList{path(QStringLiteral("Album/out"))});
        const QString album = path(QStringLiteral("Album"));
        for (const QString& given : {album + QStringLiteral("//"), path(QStringLiteral("single.mp3")),
                                     path(QStringLiteral("gone.mp3"))})
            gathering.add(given, getAttributes(given), QStringLiteral("*.mp3"));
        const QStringList expected = {
            path(QStringLiteral("Album/01 Intro.mp3")) + QStringLiteral(" | ") + album,
            path(QStringLiteral("Album/Disc 2/02 Song.mp3")) + QStringLiteral(" | ") + album,
            path(QStringLiteral("single.mp3")) + QStringLiteral(" | "),
            path(QStringLiteral("gone.mp3")) + QStringLiteral(" | "),
        };
        QCOMPARE(rows, expected);
        QCOMPARE(gathering.namesNotUtf8(), 0);
    }

    // A second folder after a first: its files take its own name as base, not the first one's.
    void eachFolderItsOwnBase()
    {
        QStringList bases;
        FileGathering gathering(
            {}, [&](const QString&, const QString& base) { bases.append(base); }, nullptr);
        gathering.addFolder(path(QStringLiteral("Album/Disc 2")), QStringLiteral("*.mp3"));
        gathering.add(path(QStringLiteral("single.mp3")), getAttributes(path(QStringLiteral("single.mp3"))),
                      QStringLiteral("*.mp3"));
        gathering.addFolder(path(QStringLiteral("Album/out")), QStringLiteral("*.*"));
        QCOMPARE(bases, QStringList({path(QStringLiteral("Album/Disc 2")), QString(),
                                     path(QStringLiteral("Album/out"))}));
    }
};

QTEST_GUILESS_MAIN(TestFileGathering)
#include "tst_filegathering.moc"
