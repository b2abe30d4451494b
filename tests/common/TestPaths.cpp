// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestPaths.h"

namespace TestPaths {

QString appDir()
{
    // Each folder comes from a macro given when this unit is compiled, so no other test source
    // holds a path.
    return QStringLiteral(QUILLMOOR_TEST_APP_DIR);
}

QString program()
{
    return appDir() + QStringLiteral("/quillmoor");
}

QString sourceDir()
{
    return QStringLiteral(QUILLMOOR_TEST_SOURCE_DIR);
}

QString noModesShim()
{
    return QStringLiteral(QUILLMOOR_TEST_SHIM_NO_MODES);
}

QString oneFolderWatchShim()
{
    return QStringLiteral(QUILLMOOR_TEST_SHIM_ONE_FOLDER_WATCH);
}

} // namespace TestPaths
