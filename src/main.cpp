// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BatchConversion.h"
#include "app/CommandLine.h"
#include "app/FolderWatch.h"
#include "app/LibraryInfo.h"
#include "app/SettingsStore.h"
#include "app/SingleInstance.h"
#include "app/TerminationSignals.h"
#include "app/Translations.h"
#include "engine/EncoderStaging.h"
#include "ui/ApplicationIcon.h"
#include "ui/MainWindow.h"
#include "ui/QtDialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

using quillmoor::CommandLineRequest;
using quillmoor::SingleInstance;

// Said when there is no display, in the user's language; set while the first application object
// (which holds the translators) exists, since it is also said from inside Qt's failing start.
QByteArray noDisplayMessage;

QString noDisplayText()
{
    return QCoreApplication::translate("main",
                                       "quillmoor: cannot open a window: no display. To convert without a "
                                       "window: quillmoor --convert ... (see --help).\n");
}

QString laterStartsText(const QString& problem)
{
    return QCoreApplication::translate("main",
                                       "quillmoor: %1; later starts will open windows of their own.\n")
        .arg(problem);
}

void printText(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// The application folder, where the translations are looked for first.
void installTranslations(QCoreApplication& app)
{
    quillmoor::Translations::install(app, QCoreApplication::applicationDirPath());
}

// True when Qt would look for a display and there is none to look for. A platform chosen by name
// (offscreen, vnc, ...) draws without one.
bool noDisplayToOpen()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return false;
    return qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Qt ends the program with a core dump when the display it was given cannot be opened. While the
// application object is made, its messages are held back: a fatal one becomes the plain message
// above; otherwise they are passed on once the display is open.
struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};
QList<HeldMessage> heldMessages;
QtMessageHandler passOnTo = nullptr;

void holdWhileOpeningDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fputs(noDisplayMessage.constData(), stderr);
        std::_Exit(1);
    }
    heldMessages.append({type, QByteArray(context.category ? context.category : "default"), text});
}

void passOnHeldMessages()
{
    qInstallMessageHandler(passOnTo);
    for (const HeldMessage& held : std::as_const(heldMessages)) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        if (passOnTo)
            passOnTo(held.type, context, held.text);
        else
            std::fprintf(stderr, "%s\n", qPrintable(held.text));
    }
    heldMessages.clear();
}

void bringToFront(QWidget& window)
{
    if (window.isMinimized())
        window.showNormal();
    window.raise();
    window.activateWindow();
}

// Batch mode needs no display: the QCoreApplication that read the command line, and no settings.
int runBatch(QCoreApplication& app, const CommandLineRequest& request)
{
    QCoreApplication::setApplicationName(QStringLiteral("Quillmoor"));
    // What an earlier run that was killed left behind goes first, wherever it is; a dry run changes
    // nothing, not even that.
    if (!request.dryRun)
        quillmoor::removeAbandonedRunFolders();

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

// Watch mode, like batch mode, needs no display and no settings; it ends only on a signal.
int runWatch(QCoreApplication& app, const CommandLineRequest& request)
{
    QCoreApplication::setApplicationName(QStringLiteral("Quillmoor"));
    quillmoor::removeAbandonedRunFolders();
    quillmoor::FolderWatch watch(request, quillmoor::FolderWatch::Output{});
    quillmoor::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &quillmoor::TerminationSignals::received, &watch,
                     &quillmoor::FolderWatch::interrupt);
    QObject::connect(&watch, &quillmoor::FolderWatch::finished, &app, &QCoreApplication::exit);
    QTimer::singleShot(0, &watch, &quillmoor::FolderWatch::start);
    return app.exec();
}

// The window needs a QApplication, made once the first application object has been used for what
// comes before the display: the open window's hand-over and the messages about it.
int runWindow(char* programName, std::unique_ptr<QCoreApplication> early, const CommandLineRequest& request)
{
    noDisplayMessage = noDisplayText().toLocal8Bit();
    if (noDisplayToOpen()) {
        std::fputs(noDisplayMessage.constData(), stderr);
        return 1;
    }
    // Files handed over to a window that is already open need no display of this start's own.
    SingleInstance instance(SingleInstance::locateFromEnvironment());
    const SingleInstance::Start start = instance.begin(request.paths, request.newWindow);
    if (start == SingleInstance::Start::Delivered)
        return 0;
    if (start == SingleInstance::Start::Failed) {
        std::fprintf(stderr, "quillmoor: %s\n", qPrintable(instance.problem()));
        return 1;
    }
    const QString aloneProblem = start == SingleInstance::Start::Alone && !instance.problem().isEmpty()
                                     ? laterStartsText(instance.problem())
                                     : QString();
    early.reset();

    // Qt sees only the program's name: the file names are ours, and none is taken for a Qt option.
    int qtArgc = 1;
    char* qtArgv[] = {programName, nullptr};
    passOnTo = qInstallMessageHandler(holdWhileOpeningDisplay);
    QApplication app(qtArgc, qtArgv);
    passOnHeldMessages();
    installTranslations(app);
    // Said once the window can open, so that a start without a display says only that.
    printText(stderr, aloneProblem);
    QApplication::setApplicationName(QStringLiteral("Quillmoor"));
    QApplication::setDesktopFileName(QStringLiteral("quillmoor"));
    // Every window of the program, message boxes too, carries the program's icon.
    QApplication::setWindowIcon(quillmoor::applicationIcon());
    // Logging out or `kill` closes the window as its close button does; nothing half-done stays.
    quillmoor::TerminationSignals terminationSignals;
    // What an earlier run that was killed left behind goes, off the window's thread.
    QThreadPool::globalInstance()->start([] { quillmoor::removeAbandonedRunFolders(); });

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
    QObject::connect(&terminationSignals, &quillmoor::TerminationSignals::received, &window,
                     [&window] { window.handleCloseRequest(); });
    window.startUp();
    window.placeOnScreen();
    window.show();

    instance.setOpenHandler([&window](const QStringList& paths) {
        bringToFront(window);
        window.addCommandLinePaths(paths);
    });
    // Later starts are taken only now that the window is ready; until then they wait for the start
    // lock. This start's own files come first, then theirs, each request after the one before.
    if (start == SingleInstance::Start::Listen && !instance.listen())
        printText(stderr, laterStartsText(instance.problem()));
    if (!request.paths.isEmpty())
        QTimer::singleShot(0, &instance, [&instance, paths = request.paths] { instance.open(paths); });
    return app.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    // Help, version and usage errors need no display: a QCoreApplication holds the translators that
    // the command line's texts are read in; the window replaces it with a QApplication.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    auto early = std::make_unique<QCoreApplication>(qtArgc, qtArgv);
    installTranslations(*early);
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
        return runBatch(*early, request);
    case CommandLineRequest::Mode::Watch:
        return runWatch(*early, request);
    case CommandLineRequest::Mode::Info: {
        // Names left out as not UTF-8 were said in the message; they count as files not read.
        std::fputs(request.message.toLocal8Bit().constData(), stderr);
        const int status = quillmoor::printLibraryInfo(request.paths, stdout, stderr);
        return request.message.isEmpty() ? status : 1;
    }
    case CommandLineRequest::Mode::Window:
        std::fputs(request.message.toLocal8Bit().constData(), stderr);
        break;
    }
    return runWindow(argv[0], std::move(early), request);
}
