/*
 * Shows the engine's developer tools for one inspected page: the tools page lives in a view inside
 * this window and is registered with the inspected page. The window title follows the inspected
 * page's title, and the destructor undoes the registration.
 */
#include "browser/DevToolsWindow.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
const QSize DefaultSize(960, 640);
}

DevToolsWindow::DevToolsWindow(QWebEnginePage* inspected)
    : QWidget(nullptr, Qt::Window)
    , m_inspected(inspected)
{
    setObjectName(QStringLiteral("DevToolsWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebEngineView(this);
    auto* tools = new QWebEnginePage(inspected->profile(), m_view);
    m_view->setPage(tools);
    layout->addWidget(m_view);
    // Pairs the two pages, so that the view shows the tools for `inspected`.
    inspected->setDevToolsPage(tools);
    resize(DefaultSize);
    connect(inspected, &QWebEnginePage::titleChanged, this, [this] { updateTitle(); });
    updateTitle();
}

DevToolsWindow::~DevToolsWindow()
{
    // m_inspected is a QPointer, so when the inspected page has gone first it reads null and
    // nothing is undone.
    if (m_inspected)
        m_inspected->setDevToolsPage(nullptr);
}

void DevToolsWindow::inspectElement()
{
    if (m_inspected)
        m_inspected->triggerAction(QWebEnginePage::InspectElement);
}

void DevToolsWindow::updateTitle()
{
    const QString page = m_inspected ? m_inspected->title() : QString();
    // Plain text in a window title needs no escaping.
    setWindowTitle(page.isEmpty() ? QStringLiteral("Web Inspector") : QStringLiteral("Web Inspector \u2014 ") + page);
}
