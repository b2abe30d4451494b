#include "app/SettingsStore.h"
#include "ui/Form1.h"
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillmoor"));
    QApplication::setDesktopFileName(QStringLiteral("quillmoor"));

    quillmoor::SettingsStore settings;
    quillmoor::QtDialogs dialogs;
    QRandomGenerator random(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));

    quillmoor::Form1::Dependencies deps;
    deps.dialogs = &dialogs;
    deps.settings = &settings;
    deps.applicationFolder = QCoreApplication::applicationDirPath();
    deps.random100 = [&random] {
        return static_cast<int>(random.bounded(1, 101));
    };
    deps.endProgram = [] {
        // Settings are already on disk; end without destructors so a running encoder is left alone.
        std::fflush(nullptr);
        std::_Exit(0);
    };

    quillmoor::Form1 window(deps);
    dialogs.setParentWidget(&window);
    window.Form_Load();
    if (QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
