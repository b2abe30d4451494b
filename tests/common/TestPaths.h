// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the built program and the project's files are. Only this unit knows the folders, so that a
// test's own compilation is the same in every checkout and a compiler cache filled by one serves all.
namespace TestPaths {

QString appDir();             // the folder of the built program and its fixed files
QString program();            // the built program itself
QString sourceDir();          // the project's root
QString noModesShim();        // the preloaded stand-in for a file system without modes
QString oneFolderWatchShim(); // the preloaded stand-in for a limit of one watched folder

} // namespace TestPaths
