// Mavu's entry point.
#include "platform/core/Dispatch.h"
#include "platform/core/FileNames.h"
#include "platform/core/Memory.h"
#include "platform/core/Termination.h"
#include "platform/core/TerminationSignals.h"
#include "platform/core/SingleInstance.h"
#include "platform/store/SqliteStore.h"
#include "platform/window/WindowUpload.h"
#include "shell/CommandLine.h"
#include "shell/FirstPaintReport.h"
#include "shell/ProgramStart.h"
#include "shell/ResourceCheck.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The command line first, before the display: `mavu --help` works on a console.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    const shell::CommandLine command = shell::parseCommandLine(arguments, platform::currentFolderPath());
    if (const int status = shell::answerCommandLine(command); status >= 0)
        return status;

    // How the launcher asked for the focus; Qt takes it out of the environment.
    const QVariantMap platformData = platform::SingleInstance::launchPlatformData();

    // Opening a large collection makes tens of thousands of small objects before the first
    // window shows; page by page, the heap's growth would cost a page fault per 4 KiB.
    platform::setUpProcessHeap();
    shell::ProgramStart::nameApplication();
    // Qt::AA_ShareOpenGLContexts is not set here: it would load the OpenGL driver at start for
    // windows that draw without it. The web engine, loaded later with the first browser, shares
    // the context the browser module's loader makes just before it (platform::prepareSharedGLContext).
    platform::chooseWindowUpload();
    QApplication qtApp(argc, argv);
    platform::windowUploadChosen();
    shell::reportFirstPaintIfAsked();

    // Files named on the command line, as absolute URLs, and links, as written (a running Mavu
    // may get them). "mavu --toggle" shows or hides the collection windows: the command to bind
    // to a key where the program cannot have a global hot key of its own.
    const QString launchAction = command.toggle ? QStringLiteral("toggle") : QString();
    shell::ProgramStart program;
    const shell::ProgramStart::Outcome outcome = program.start(command.launchURLs, launchAction, platformData);
    // A collection read ahead that the start did not open is dropped, with its file's lock.
    platform::SqliteStore::cancelReadAhead();
    switch (outcome) {
    case shell::ProgramStart::Outcome::Running:
        break;
    case shell::ProgramStart::Outcome::Forwarded:
        return 0;
    case shell::ProgramStart::Outcome::NoAnswer:
        return 1;
    }
    shell::tellWhenResourcesAreMissing();
    platform::Dispatch::mainAfter(5.0, [] { platform::endStartUpHeap(); });
    // A termination signal during start-up (a dialog's loop took it) is acted on now.
    QMetaObject::invokeMethod(
        &qtApp,
        [] {
            if (platform::terminationSignalReceived())
                platform::terminateFor(platform::TerminationReason::Signal);
        },
        Qt::QueuedConnection);
    return qtApp.exec();
}
