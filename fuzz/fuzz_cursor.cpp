// SPDX-License-Identifier: GPL-3.0-or-later
// The cursor and icon file reader.
#include "FuzzSupport.h"

#include "ui/CursorFile.h"

#include <QGuiApplication>

// Writes each fuzz input to a scratch file named pointer.cur and hands that path to the cursor
// file reader. The static QGuiApplication is built once, on the first input, with the offscreen
// platform, and serves every later input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 3;
    static char name[] = "fuzz_cursor";
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argv[] = {name, platform, offscreen, nullptr};
    static QGuiApplication app(argc, argv);
    const QString path = fuzz::writeScratch(QStringLiteral("pointer.cur"), fuzz::bytesOf(data, size));
    quillmoor::readCursorFile(path);
    return 0;
}
