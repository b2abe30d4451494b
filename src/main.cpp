#include "app/BatchConversion.h"
#include "app/CommandLine.h"
#include "app/SettingsStore.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "ui/MainWindow.h"
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

using quillmoor::CommandLineRequest;
using quillmoor::SingleInstance;

void bringToFront(QWidget& window)
{
    if (window.isMinimized())
        window.showNormal();
    window.raise();
    window.activateWindow();
}

// Batch mode needs no display: a QCoreApplication, and no settings.
int runBatch(char* programName, const CommandLineRequest& request)
{
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    QCoreApplication app(qtArgc, qtArgv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmoor"));

    quillmoor::BatchConversion::Output output;
    output.errIsTerminal = ::isatty(STDERR_FILENO) == 1;
    quillmoor::BatchConversion batch(request, output);
    quillmoor::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &quillmoor::TerminationSignals::received, &batch,
                     &quillmoor::BatchConversion::interrupt);
    QObject::connect(&batch, &quillmoor::BatchConversion::finished, &app, &QCoreApplication::exit);
    QTimer::singleShot(0, &batch, &quillmoor::BatchConversion::start);
    return app.exec();
}

int runWindow(char* programName, const CommandLineRequest& request)
{
    // Files handed over to a window that is already open need no display of this start's own.
    SingleInstance instance(SingleInstance::locateFromEnvironment());
    const SingleInstance::Start start = instance.begin(request.paths, request.newWindow);
    if (start == SingleInstance::Start::Delivered)
        return 0;
    if (start == SingleInstance::Start::Failed) {
        std::fprintf(stderr, "quillmoor: %s\n", qPrintable(instance.problem()));
        return 1;
    }
    if (start == SingleInstance::Start::Alone && !instance.problem().isEmpty())
        std::fprintf(stderr, "quillmoor: %s; later starts will open windows of their own.\n",
                     qPrintable(instance.problem()));

    // Qt sees only the program's name: the file names are ours, and none is taken for a Qt option.
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("Quillmoor"));
    QApplication::setDesktopFileName(QStringLiteral("quillmoor"));

    quillmoor::SettingsStore settings;
    quillmoor::QtDialogs dialogs;
    QRandomGenerator random(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));

    quillmoor::MainWindow::Dependencies deps;
    deps.dialogs = &dialogs;
    deps.settings = &settings;
    deps.applicationFolder = QCoreApplication::applicationDirPath();
    deps.random100 = [&random] {
        return static_cast<int>(random.bounded(1, 101));
    };
    deps.endProgram = [&instance] {
        // Settings are already on disk; end without destructors, after the socket has gone so that
        // the next start opens a window of its own at once.
        instance.close();
        std::fflush(nullptr);
        std::_Exit(0);
    };

    quillmoor::MainWindow window(deps);
    dialogs.setParentWidget(&window);
    window.startUp();
    if (QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();

    instance.setOpenHandler([&window](const QStringList& paths) {
        bringToFront(window);
        window.AddCommandLinePaths(paths);
    });
    // Later starts are taken only now that the window is ready; until then they wait for the start
    // lock. This start's own files come first, then theirs, each request after the one before.
    if (start == SingleInstance::Start::Listen && !instance.listen())
        std::fprintf(stderr, "quillmoor: %s; later starts will open windows of their own.\n",
                     qPrintable(instance.problem()));
    if (!request.paths.isEmpty())
        QTimer::singleShot(0, &instance, [&instance, paths = request.paths] { instance.open(paths); });
    return app.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    // Decided before any application object exists: help, version and usage errors need no display.
    const CommandLineRequest request = quillmoor::CommandLine::parse(argc, argv, QDir::currentPath());
    switch (request.mode) {
    case CommandLineRequest::Mode::Help:
    case CommandLineRequest::Mode::Version:
        std::fputs(request.message.toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLineRequest::Mode::UsageError:
        std::fputs(request.message.toLocal8Bit().constData(), stderr);
        return quillmoor::CommandLine::UsageErrorStatus;
    case CommandLineRequest::Mode::Convert:
        return runBatch(argv[0], request);
    case CommandLineRequest::Mode::Window:
        std::fputs(request.message.toLocal8Bit().constData(), stderr);
        break;
    }
    return runWindow(argv[0], request);
}
