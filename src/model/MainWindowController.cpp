#include "model/MainWindowController.h"

#include "model/MainWindow.h"
#include "platform/window/Binding.h"
#include "platform/window/ViewController.h"

#include <QWidget>

MainWindowController::MainWindowController(QObject* parent) : platform::WindowController(nullptr, parent) {}

// The title label and the grid are bound to the window and to the defaults; their bindings go
// before the window does, so nothing is written to a view on its way out.
MainWindowController::~MainWindowController()
{
    platform::ViewController* content = contentViewController();
    if (!content || !content->isViewLoaded())
        return;
    QWidget* view = content->view();
    platform::Binding::unbindAll(view);
    for (QWidget* child : view->findChildren<QWidget*>())
        platform::Binding::unbindAll(child);
}

QString MainWindowController::titleForDocumentDisplayName(const QString& displayName)
{
    QString title = displayName;
    title.remove(QStringLiteral(".mavulibrary"), Qt::CaseSensitive);
    title.replace(QStringLiteral(".mavuxmllibrary"), QStringLiteral(" (XML)"), Qt::CaseSensitive);
    return title;
}

QString MainWindowController::windowTitleForDocumentDisplayName(const QString& displayName)
{
    return titleForDocumentDisplayName(displayName);
}

void MainWindowController::loadWindow()
{
    setWindow(new MainWindow);
}
