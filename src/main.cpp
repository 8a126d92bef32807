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
#include "shell/ExternalRequests.h"
#include "shell/FirstPaintReport.h"
#include "shell/MainMenu.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Opening a large collection makes tens of thousands of small objects before the first
    // window shows; page by page, the heap's growth would cost a page fault per 4 KiB.
    platform::setUpProcessHeap();
    QApplication::setApplicationName(QStringLiteral("Mavu"));
    QApplication::setOrganizationDomain(QStringLiteral("brelmot.io"));
    QApplication::setDesktopFileName(QStringLiteral("io.brelmot.mavu"));
    // Qt::AA_ShareOpenGLContexts is not set here: it would load the OpenGL driver at start for
    // windows that draw without it. The web engine, loaded later with the first browser, shares
    // the context the browser module's loader makes just before it (platform::prepareSharedGLContext).
    QApplication qtApp(argc, argv);
    shell::reportFirstPaintIfAsked();

    // Files named on the command line, as absolute URLs, and links, as written (a running Mavu
    // may get them). The names are taken as bytes: a file name need not be UTF-8.
    QStringList launchURLs;
    QString launchAction;
    const QString currentFolder = platform::currentFolderPath();
    for (int i = 1; i < argc; ++i) {
        // "mavu --toggle" shows or hides the collection windows: the command to bind to a key
        // where the program cannot have a global hot key of its own.
        if (QByteArray(argv[i]) == "--toggle") {
            launchAction = QStringLiteral("toggle");
            continue;
        }
        const QString argument = platform::decodeFileName(QByteArray(argv[i]));
        const QUrl url = platform::fileURLForArgument(argument, currentFolder);
        if (url.isLocalFile())
            launchURLs << url.toString(QUrl::FullyEncoded);
        else if (shell::isLinkArgument(argument))
            launchURLs << argument;
    }
    // One Mavu per session: a later launch hands its files to the running one and ends.
    platform::SingleInstance instance(QStringLiteral("io.brelmot.mavu"));
    if (!instance.claim()) {
        if (launchAction.isEmpty() ? instance.forward(launchURLs) : instance.forwardAction(launchAction))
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
    QObject::connect(&instance, &platform::SingleInstance::reopenRequested, &outside,
                     [&outside](const QStringList& arguments) { outside.handleLaunch(arguments, true); });
    QObject::connect(&instance, &platform::SingleInstance::actionRequested, &delegate,
                     [&delegate](const QString& name) { delegate.performLaunchAction(name); });
    delegate.applicationWillFinishLaunching();
    outside.handleLaunch(launchURLs, false);
    delegate.applicationDidFinishLaunching();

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
