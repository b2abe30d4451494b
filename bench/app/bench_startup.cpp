// SPDX-License-Identifier: GPL-3.0-or-later
// Time from process start to the main window being shown, as the program starts: Qt set-up, the
// settings store, the window, its start-up sequence and the first exposed frame (offscreen).
#include "TestWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Seconds since this process started, from /proc (the process start in clock ticks since boot).
double secondsSinceProcessStart()
{
    std::ifstream statFile("/proc/self/stat");
    std::string content((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    const auto close = content.rfind(')');
    std::istringstream rest(content.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22; ++i) {
        rest >> field;
        if (i == 22)
            startTicks = std::stoull(field);
    }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double uptime = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    return uptime - static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    TestWindow window; // the build's application folder, with skin, pointers and samples
    window->startUp();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.form.get()))
        return 1;
    const double shown = secondsSinceProcessStart();
    std::printf("startup: process start to window shown: %.0f ms (goal < 300 ms; clock tick %ld Hz)\n",
                shown * 1000.0, sysconf(_SC_CLK_TCK));
    return 0;
}
