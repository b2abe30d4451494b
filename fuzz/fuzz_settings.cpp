// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file reader: any file must open as a store (or be set aside), never crash.
#include "FuzzSupport.h"

#include "app/SettingsStore.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_settings";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    const QString path = fuzz::writeScratch(QStringLiteral("Marrowby.conf"), fuzz::bytesOf(data, size));
    quillmoor::SettingsStore store(path);
    for (const char* key :
         {"kbps", "Text1", "Option1", "Option2", "Extension", "LastFolder", "Snapshot", "Jobs"})
        store.loadSetting(QString::fromLatin1(key), QString());
    return 0;
}
