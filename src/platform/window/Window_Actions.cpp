// The actions every window answers from the Edit and Window menus: undo and redo of its undo
// manager, minimise and zoom.
#include "platform/menu/Menu.h"
#include "platform/document/UndoManager.h"
#include "platform/window/Window.h"

namespace platform {

UndoManager* Window::undoManager() const
{
    return m_undoManager;
}

void Window::setUndoManager(UndoManager* manager)
{
    m_undoManager = manager;
}

// Does nothing when there is no manager or nothing to undo; the sender argument is not used.
void Window::undo(QObject*)
{
    if (m_undoManager && m_undoManager->canUndo())
        m_undoManager->undo();
}

void Window::redo(QObject*)
{
    if (m_undoManager && m_undoManager->canRedo())
        m_undoManager->redo();
}

void Window::performMiniaturize(QObject*)
{
    showMinimized();
}

// Toggles: a maximised window returns to its normal size, and any other window is maximised.
void Window::performZoom(QObject*)
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

// Undo and redo take the manager's titles, or plain "Undo" and "Redo" without a manager, and are
// enabled only when there is something to undo or redo. The zoom title follows the window state,
// and every other item, zoom included, stays enabled.
bool Window::validateMenuItem(MenuItem* item)
{
    const QString action = item->action();
    if (action == QLatin1String("undo")) {
        item->setTitle(m_undoManager ? m_undoManager->undoMenuItemTitle() : QStringLiteral("Undo"));
        return m_undoManager && m_undoManager->canUndo();
    }
    if (action == QLatin1String("redo")) {
        item->setTitle(m_undoManager ? m_undoManager->redoMenuItemTitle() : QStringLiteral("Redo"));
        return m_undoManager && m_undoManager->canRedo();
    }
    if (action == QLatin1String("performZoom"))
        item->setTitle(isMaximized() ? QStringLiteral("Restore") : QStringLiteral("Maximize"));
    return true;
}

} // namespace platform
