// SPDX-License-Identifier: GPL-3.0-or-later
// Built only by the layers test, which expects it not to compile: the engine sees no window header.
#include "engine/ConversionRequest.h"
#include "ui/MainWindow.h"
