// Mavu's entry point.
#include "model/MyUndoManager.h"
#include "platform/Application.h"
#include "platform/Window.h"
#include "shell/MainMenu.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("Mavu"));
    QApplication::setOrganizationDomain(QStringLiteral("brelmot.io"));
    QApplication::setDesktopFileName(QStringLiteral("io.brelmot.mavu"));
    QApplication qtApp(argc, argv);

    platform::Application* app = platform::Application::shared();
    buildMainMenu(app->mainMenu());

    // Until collections open at start, the program shows one empty window with its menu bar.
    auto* window = new platform::Window;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setTitle(QStringLiteral("Mavu"));
    window->setUndoManager(new MyUndoManager(window));
    auto* placeholder = new QLabel(QStringLiteral("No collection is open."));
    placeholder->setTextFormat(Qt::PlainText);
    placeholder->setAlignment(Qt::AlignCenter);
    window->setContentView(placeholder);
    window->resize(640, 400);
    window->makeKeyAndOrderFront();

    return qtApp.exec();
}
