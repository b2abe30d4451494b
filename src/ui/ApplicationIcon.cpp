// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ApplicationIcon.h"

namespace quillmoor {

QIcon applicationIcon()
{
    QIcon builtIn;
    // Seven square sizes from 16 to 256 pixels, each registered for its own size so QIcon can pick
    // the closest file.
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        builtIn.addFile(QStringLiteral(":/icons/quillmoor-%1.png").arg(size), QSize(size, size));
    // The built-in set is returned only when the desktop theme has no icon of that name.
    return QIcon::fromTheme(QStringLiteral("quillmoor"), builtIn);
}

} // namespace quillmoor
