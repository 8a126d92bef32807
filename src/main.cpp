// Mavu's entry point.
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "model/DocController.h"
#include "platform/core/Application.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileNames.h"
#include "platform/core/Memory.h"
#include "platform/menu/Menu.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Termination.h"
#include "platform/core/TerminationSignals.h"
#include "shell/AppDelegate.h"
#include "shell/CommandLine.h"
#include "shell/ExternalRequests.h"
#include "shell/FirstPaintReport.h"
#include "shell/MainMenu.h"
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

    platform::useOneMallocArena();
    // Opening a large collection makes tens of thousands of small objects before the first
    // window shows; page by page, the heap's growth would cost a page fault per 4 KiB.
    platform::reserveStartUpHeap(64 * 1024 * 1024);
    QApplication::setApplicationName(QStringLiteral("Mavu"));
    QApplication::setOrganizationDomain(QStringLiteral("brelmot.io"));
    QApplication::setDesktopFileName(QStringLiteral("io.brelmot.mavu"));
    // Qt::AA_ShareOpenGLContexts is not set here: it would load the OpenGL driver at start for
    // windows that draw without it. The web engine, loaded later with the first browser, shares
    // the context the browser module's loader makes just before it (platform::prepareSharedGLContext).
    QApplication qtApp(argc, argv);
    shell::reportFirstPaintIfAsked();

    // Files named on the command line, as absolute URLs, and links, as written (a running Mavu
    // may get them). "mavu --toggle" shows or hides the collection windows: the command to bind
    // to a key where the program cannot have a global hot key of its own.
    const QStringList launchURLs = command.launchURLs;
    const QString launchAction = command.toggle ? QStringLiteral("toggle") : QString();
    // One Mavu per session: a later launch hands its files to the running one and ends.
    platform::SingleInstance instance(QStringLiteral("io.brelmot.mavu"));
    if (!instance.claim()) {
        if (launchAction.isEmpty() ? instance.forward(launchURLs, platformData)
                                   : instance.forwardAction(launchAction, platformData))
            return 0;
        // The running one may just have quit and let the name go.
        if (!instance.claim()) {
            qCritical("Mavu is already running but does not answer; try again in a moment.");
            return 1;
        }
    }

    platform::Application* app = platform::Application::shared();
    platform::installTerminationSignalHandlers();
    shell::buildMainMenu(app->mainMenu());

    // The delegate makes the document controller before anything else.
    AppDelegate delegate;
    if (platform::MenuItem* file = app->mainMenu()->itemWithTitle(QStringLiteral("File")))
        delegate.documentController()->installOpenRecentMenu(file->submenu());

    // Files open as collections; links and the Services go to the shell's handlers.
    shell::ExternalRequests outside(delegate, &instance);
    // The selected app of the front-most collection window, for other programs of this user.
    if (shell::ServicesAdaptor* services = outside.servicesAdaptor())
        services->setSelectionSource([&delegate]() -> AppCollectionView* {
            auto* controller = qobject_cast<ViewController*>(delegate.collection());
            return controller ? controller->appCollectionView() : nullptr;
        });
    // A later launch's window takes the focus its launcher asked for.
    QObject::connect(&instance, &platform::SingleInstance::reopenRequested, &outside,
        [&outside, app](const QStringList& arguments, const QVariantMap& data) {
            app->setLaunchActivationToken(platform::SingleInstance::activationTokenOf(data));
            outside.handleLaunch(arguments, true);
        });
    QObject::connect(&instance, &platform::SingleInstance::actionRequested, &delegate,
        [&delegate, app](const QString& name, const QVariantMap& data) {
            app->setLaunchActivationToken(platform::SingleInstance::activationTokenOf(data));
            delegate.performLaunchAction(name);
        });
    delegate.applicationWillFinishLaunching();
    outside.handleLaunch(launchURLs, false);
    delegate.applicationDidFinishLaunching();
    shell::tellWhenResourcesAreMissing();

    // Whatever ends the program, the collections are on disk first; a launch meanwhile starts a
    // new Mavu rather than waiting for this one.
    QObject::connect(&qtApp, &QCoreApplication::aboutToQuit, &delegate, [&delegate, &instance] {
        instance.release();
        delegate.documentController()->autosaveAllDocuments();
    });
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
