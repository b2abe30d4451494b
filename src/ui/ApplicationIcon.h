// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace quillmoor {

// The program's icon: the desktop theme's "quillmoor" where one is installed, else the sizes built
// into the program, so that a window manager reading the window's icon always finds one.
QIcon applicationIcon();

} // namespace quillmoor
