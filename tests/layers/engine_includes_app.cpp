// SPDX-License-Identifier: GPL-3.0-or-later
// Built only by the layers test, which expects it not to compile: the engine sees nothing of the
// program's front ends (command line, watch, settings).
#include "app/CommandLine.h"
#include "engine/ConversionRun.h"
