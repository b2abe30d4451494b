// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Translations.h"
#include "engine/ConversionRequest.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace quillmoor::Translations {

QStringList searchFolders(const QString& applicationFolder)
{
    return {applicationFolder + QStringLiteral("/translations"),
            QDir::cleanPath(applicationFolder + QStringLiteral("/../../share/quillmoor/translations"))};
}

QString install(QCoreApplication& application, const QString& applicationFolder, const QLocale& locale)
{
    const QStringList folders = searchFolders(applicationFolder);
    for (QString language : locale.uiLanguages()) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        // English is the source language; C and POSIX mean no language at all.
        if (language.startsWith(QLatin1String("en")) || language == QLatin1String("C") ||
            language == QLatin1String("POSIX"))
            return {};
        // "de_DE" is looked up as quillmoor_de_DE.qm, then as quillmoor_de.qm, each by its full name.
        const QString base = language.section(QLatin1Char('_'), 0, 0);
        for (const QString& folder : folders) {
            for (const QString& candidate : {language, base}) {
                const QString file =
                    folder + QStringLiteral("/quillmoor_") + candidate + QStringLiteral(".qm");
                if (!QFileInfo(file).isFile())
                    continue;
                auto program = new QTranslator(&application);
                if (!program->load(file)) {
                    delete program;
                    continue;
                }
                application.installTranslator(program);
                // Numbers inside the translated texts are written as the language writes them.
                setNumberLocale(QLocale(language));
                // Qt's own texts, where the system has them; without them its buttons stay English.
                auto qt = new QTranslator(&application);
                if (qt->load(QStringLiteral("qtbase_") + language,
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                    application.installTranslator(qt);
                else
                    delete qt;
                return candidate;
            }
        }
    }
    return {};
}

} // namespace quillmoor::Translations
