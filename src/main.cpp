// Mavu's entry point.
#include "model/DocController.h"
#include "platform/Application.h"
#include "platform/Menu.h"
#include "platform/TerminationSignals.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("Mavu"));
    QApplication::setOrganizationDomain(QStringLiteral("brelmot.io"));
    QApplication::setDesktopFileName(QStringLiteral("io.brelmot.mavu"));
    QApplication qtApp(argc, argv);

    platform::Application* app = platform::Application::shared();
    platform::installTerminationSignalHandlers();
    buildMainMenu(app->mainMenu());

    // The delegate makes the document controller before anything else.
    AppDelegate delegate;
    if (platform::MenuItem* file = app->mainMenu()->itemWithTitle(QStringLiteral("File")))
        delegate.documentController()->installOpenRecentMenu(file->submenu());

    // Files named on the command line open; otherwise the reopen decision.
    bool opened = false;
    for (int i = 1; i < argc; ++i) {
        const QUrl url = QUrl::fromUserInput(QString::fromLocal8Bit(argv[i]), QDir::currentPath(), QUrl::AssumeLocalFile);
        if (!url.isLocalFile())
            continue;
        delegate.documentController()->openDocumentWithContentsOfURL(
            url, true, [&opened](platform::Document* d, bool, const QString&) { opened = opened || d; });
    }
    if (!opened)
        delegate.openAtLaunch();

    // Whatever ends the program, the collections are on disk first.
    QObject::connect(&qtApp, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.documentController()->autosaveAllDocuments(); });
    return qtApp.exec();
}
