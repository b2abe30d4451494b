// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Translations.h"
#include "engine/RunReport.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace quillmoor::Translations {

QStringList searchFolders(const QString& applicationFolder)
{
    return {applicationFolder + QStringLiteral("/translations"),
            QDir::cleanPath(applicationFolder + QStringLiteral("/../../share/quillmoor/translations"))};
}

QString install(QCoreApplication& application, const QString& applicationFolder, const QLocale& locale)
{
    const QStringList folders = searchFolders(applicationFolder);
    const QString namePrefix = QStringLiteral("quillmoor_");
    for (const QString& language : locale.uiLanguages()) {
        // English is the source language; C and POSIX mean no language at all.
        if (language.startsWith(QLatin1String("en")) || language == QLatin1String("C") ||
            language == QLatin1String("POSIX"))
            return {};
        // "de-DE" is looked up as quillmoor_de_DE.qm, then as quillmoor_de.qm.
        const QLocale wanted(language);
        auto program = std::make_unique<QTranslator>();
        for (const QString& folder : folders) {
            if (!program->load(wanted, QStringLiteral("quillmoor"), QStringLiteral("_"), folder))
                continue;
            QString found = QFileInfo(program->filePath()).completeBaseName().mid(namePrefix.size());
            program->setParent(&application);
            application.installTranslator(program.release());
            // Numbers inside the translated texts are written as the language writes them.
            setNumberLocale(wanted);
            // Qt's own texts, where the system has them; without them its buttons stay English.
            auto qt = std::make_unique<QTranslator>();
            if (qt->load(wanted, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
                qt->setParent(&application);
                application.installTranslator(qt.release());
            }
            return found;
        }
    }
    return {};
}

} // namespace quillmoor::Translations
