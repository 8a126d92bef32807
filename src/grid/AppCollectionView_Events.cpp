// What the grid does with the keys and clicks that reach it: moving the selection, opening the
// selected app, type-to-search, edit mode while Alt is held alone, the order of things Esc
// closes (ending with hiding every collection window on a second Esc), and the menu items it
// answers for.
#include "grid/AppCollectionView.h"

#include "collection/CollectionPanels.h"
#include "collection/ViewController.h"
#include "inspectors/InfoPanelViewController.h"
#include "kit/Utility.h"
#include "platform/core/Application.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Timer.h"
#include "platform/dialog/Toasts.h"
#include "platform/menu/Menu.h"
#include "platform/window/Window.h"
#include "shell/AppDelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace {

constexpr double editModeDelay = 0.3;     // Alt held this long alone starts edit mode
constexpr double editModeToastTime = 3.0; // how long the edit-mode toast stays
constexpr double doubleEscapeTime = 1.0;  // a second Esc within this hides the windows

// Letters, marks and digits of any script, as a person types them to search.
bool isAlphanumeric(const QString& text)
{
    const QList<uint> codePoints = text.toUcs4();
    return std::all_of(codePoints.begin(), codePoints.end(),
                       [](uint c) { return QChar::isLetterOrNumber(char32_t(c)) || QChar::isMark(char32_t(c)); });
}

} // namespace

// --- keys

void AppCollectionView::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool command = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!command) {
        switch (event->key()) {
        case Qt::Key_Space:
            moveWithSpaceBar(modifiers & Qt::ShiftModifier);
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            openApp(nullptr);
            event->accept();
            return;
        case Qt::Key_Home:
        case Qt::Key_End:
            // A grid of one or two apps scrolls as every view does.
            if (numberOfItems() > 2) {
                moveToBeginningOrEnd(event->key() == Qt::Key_Home);
                event->accept();
                return;
            }
            break;
        default:
            break;
        }
    }
    platform::CollectionView::keyPressEvent(event);
}

bool AppCollectionView::startsTypeToSearch(const QString& text)
{
    return (!text.isEmpty() && isAlphanumeric(text)) || text == QLatin1String("#") || text == QLatin1String("@")
           || text == QLatin1String("$");
}

bool AppCollectionView::insertText(const QString& text)
{
    // Other text is dropped here rather than passed on.
    if (startsTypeToSearch(text)) {
        if (ViewController* vc = viewcontroller())
            vc->searchAddString(text);
    }
    return true;
}

// --- clicks

void AppCollectionView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The first click of the pair has normally selected the item under the pointer already.
    if (event->button() == Qt::LeftButton) {
        const std::optional<int> index = indexPathForItem(event->position().toPoint());
        if (!index) {
            if (allowsEmptySelection())
                deselectAllAsUser();
        } else {
            if (!isSelected(*index))
                selectItemAsUser(*index, platform::ScrollPosition::None);
            openApp(nullptr);
        }
        event->accept();
        return;
    }
    platform::CollectionView::mouseDoubleClickEvent(event);
}

// --- modifier keys and edit mode

bool AppCollectionView::isInKeyWindow() const
{
    const auto* window = qobject_cast<const platform::Window*>(this->window());
    return window && window->isVisible() && window->isKeyWindow();
}

void AppCollectionView::flagsChanged(Qt::KeyboardModifiers modifiers)
{
    if (Utility::shared().browsingVersions())
        return;
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (held == Qt::KeyboardModifiers(Qt::AltModifier)) {
        setCompletelyRemove(false);
        if (m_editModeTimer)
            m_editModeTimer->stop();
        setEditMode(false);
        if (isInKeyWindow()) {
            delete m_editModeTimer.data();
            m_editModeTimer = platform::Timer::scheduled(editModeDelay, false, this, [this] { activateEditMode(); });
        }
    } else if (held == (Qt::AltModifier | Qt::ShiftModifier)) {
        dismissDeleteInfoMessage();
        setCompletelyRemove(true);
    } else {
        dismissDeleteInfoMessage();
        if (m_editModeTimer)
            m_editModeTimer->stop();
        setEditMode(false);
        setCompletelyRemove(false);
    }
}

// Alt with a letter opens a menu of the bar (or chooses a shortcut): Alt was not held alone,
// so edit mode neither starts nor stays. The menu takes the key release, so the grid would
// otherwise hear of Alt let go only once the menu has closed.
void AppCollectionView::chordPressed(Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::AltModifier))
        return;
    dismissDeleteInfoMessage();
    if (m_editModeTimer)
        m_editModeTimer->stop();
    setEditMode(false);
    setCompletelyRemove(false);
}

void AppCollectionView::activateEditMode()
{
    // A menu open over the window has the keyboard: Alt is the menu's now.
    if (!isInKeyWindow() || QApplication::activePopupWidget())
        return;
    setEditMode(true);
    QString title;
    QString text;
    int icon = platform::ToastIcon::Information;
    if (m_isSearching) {
        title = QStringLiteral("Search Mode");
        text = QStringLiteral("Removing apps in Search Mode will delete them from the collection.");
        icon = platform::ToastIcon::Failure;
    } else if (m_runningAppCategory) {
        title = QStringLiteral("Running Applications");
        text = QStringLiteral("Click on the arrow to quit the active app. \nPress Alt + Shift to reload.");
        icon = platform::ToastIcon::Completed;
    } else {
        title = QStringLiteral("Delete Alternative");
        text = QStringLiteral("Press Alt + Shift to completely delete the app.");
    }
    m_deleteInfoMessage = platform::Toasts::shared().send(text, title, platform::ToastIcon(icon));
    if (m_deleteInfoMessage)
        m_deleteInfoMessage->setDuration(editModeToastTime);
}

// --- Esc

void AppCollectionView::cancelOperation()
{
    ViewController* vc = viewcontroller();
    if (vc && vc->closeQuickLookPreviewPanel())
        return;
    if (InfoPanelWindowController* info = collectionpanels::infoPanelWindowController()) {
        platform::Window* panel = info->window();
        if (panel && panel->isVisible()) {
            panel->orderOut(nullptr);
            return;
        }
    }
    if (vc && !vc->search().isEmpty()) {
        vc->clearSearch();
        return;
    }
    if (vc && !vc->isSidebarCollapsed()) {
        vc->closeSideBar();
        return;
    }
    // Deselecting counts toward the double Esc and goes on.
    if (!selectionIndexPaths().isEmpty())
        deselectAllAsUser();
    if (m_isSearching) {
        setIsSearching(false);
        if (vc)
            vc->cancelSearchWithReload(true);
        return;
    }
    platform::Dispatch::cancel(m_cancelTimesReset);
    m_cancelTimesReset = 0;
    if (m_cancelTimes == 1) {
        if (auto* app = platform::Application::existing()) {
            if (auto* delegate = qobject_cast<AppDelegate*>(app->delegate()))
                delegate->hideCollectionWindows();
        }
        m_cancelTimes = 0;
        return;
    }
    m_cancelTimes += 1;
    m_cancelTimesReset = platform::Dispatch::mainAfter(doubleEscapeTime, this, [this] {
        m_cancelTimes = 0;
        m_cancelTimesReset = 0;
    });
}

// --- menu items

bool AppCollectionView::validateMenuItem(platform::MenuItem* item)
{
    if (!item)
        return false;
    const QString action = item->action();
    if (action == QLatin1String("copy"))
        return !selectionIndexPaths().isEmpty();
    if (action == QLatin1String("paste")) {
        if (m_isSearching || m_runningAppCategory)
            return false;
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        return data && (data->hasUrls() || data->hasText());
    }
    if (action == QLatin1String("selectAll"))
        return false;
    if (action == QLatin1String("openApp"))
        return !Utility::shared().browsingVersions();
    return true;
}

void AppCollectionView::copy(QObject* sender)
{
    if (ViewController* vc = viewcontroller())
        vc->copyFilePath(sender);
}

void AppCollectionView::paste(QObject* sender)
{
    if (ViewController* vc = viewcontroller())
        vc->pasteFilePath(sender);
}
