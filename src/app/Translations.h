// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace quillmoor::Translations {

// The folders searched for the program's translations (quillmoor_<language>.qm), first one first:
// "translations" beside the program (the build tree, an installed application folder), then the
// shared data folder of an installation (<prefix>/share/quillmoor/translations, the program being
// in <prefix>/lib/quillmoor).
QStringList searchFolders(const QString& applicationFolder);

// Installs the program's translation and Qt's own (qtbase: standard buttons, file dialog) for the
// first of the locale's user-interface languages that the program is translated into, and returns
// that language ("de", "fr", ...). English, or a language without a translation before any that has
// one, installs nothing and returns an empty text: the source texts are the English ones.
QString install(QCoreApplication& application, const QString& applicationFolder,
                const QLocale& locale = QLocale::system());

} // namespace quillmoor::Translations
