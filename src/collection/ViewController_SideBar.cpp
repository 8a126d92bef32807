// The side bar under the grid (it holds the app editor) and the window's own title label.
#include "collection/ViewController.h"

#include "grid/AppCollectionView.h"
#include "collection/CollectionSegues.h"
#include "inspectors/EditorViewController.h"
#include "inspectors/InspectorPanels.h"
#include "kit/Utility.h"
#include "model/MainWindow.h"
#include "platform/window/Animator.h"
#include "platform/menu/Menu.h"
#include "platform/core/UserDefaults.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QSplitter>

#include "collection/CategoryLabelTextField.h"

namespace {

const QString showTitleKey = QStringLiteral("ShowTitle");

// The side bar is lower in dock mode than the editor's rows at their usual spacing need: they
// close up, so that the side bar keeps its height and the splitter takes nothing from the row
// of icons above it. Nor does the divider, which cannot be dragged in dock mode.
void fitEditorToSideBar(EditorViewController* controller, QSplitter* split, QWidget* bar, double height)
{
    const bool compact = Utility::shared().isDockMode();
    if (split)
        split->setHandleWidth(compact ? 0 : 4);
    QWidget* editor = controller && controller->isViewLoaded() ? controller->view() : nullptr;
    auto* rows = editor ? qobject_cast<QGridLayout*>(editor->layout()) : nullptr;
    if (!rows)
        return;
    QMargins margins = rows->contentsMargins();
    margins.setTop(compact ? 4 : 8);
    margins.setBottom(compact ? 4 : 8);
    rows->setContentsMargins(margins);
    rows->setVerticalSpacing(compact ? 2 : -1);
    if (bar)
        bar->setMinimumHeight(compact ? qMin(int(height), editor->minimumSizeHint().height()) : 0);
}

} // namespace

QWidget* ViewController::sideBar() const
{
    return m_splitView && m_splitView->count() > 1 ? m_splitView->widget(1) : nullptr;
}

double ViewController::sideBarHeight() const
{
    return Utility::shared().isDockMode() ? 140 : 170;
}

void ViewController::loadEditor()
{
    if (m_editorController || !isViewLoaded())
        return;
    performSegue(collectionsegues::EditorContainerSegue, nullptr); // from the storyboard's scene
    if (!m_editorController)
        InspectorPanels::embedEditor(this, sideBar()); // a controller outside the storyboard
    else
        m_editorController->configureViewWithDarkTheme(Utility::shared().isDarkTheme());
}

bool ViewController::isSidebarCollapsed() const
{
    QWidget* bar = sideBar();
    return !bar || bar->isHidden();
}

void ViewController::openSideBar()
{
    QWidget* bar = sideBar();
    if (!bar)
        return;
    loadEditor();
    const double height = sideBarHeight();
    // In dock mode the docked window grows by the side bar.
    if (Utility::shared().isDockMode())
        scrollingDockWithAdd(height, false);
    if (m_appCollectionView)
        m_appCollectionView->setAllowsEmptySelection(false);
    // The editor shows the app selected now: the selection may have changed while it was closed.
    if (m_editorController && m_editorController->app() != selectedApp()) {
        m_editorController->setViewcontroller(this);
        m_editorController->setManagedObjectContext(managedObjectContext());
        m_editorController->setApp(selectedApp());
    }
    fitEditorToSideBar(m_editorController, m_splitView, bar, height);
    const int total = m_splitView->height();
    bar->show();
    m_splitView->setSizes({qMax(0, total - int(height)), int(height)});
}

void ViewController::closeSideBar()
{
    if (isSidebarCollapsed())
        return;
    makeCollectionViewTheFirstResponder();
    sideBar()->hide();
    if (Utility::shared().isDockMode())
        scrollingDockWithAdd(0, false);
    if (m_appCollectionView)
        m_appCollectionView->setAllowsEmptySelection(true);
}

void ViewController::toggleSideBar()
{
    if (isSidebarCollapsed())
        openSideBar();
    else
        closeSideBar();
}

int ViewController::constrainSplitPosition(int proposed) const
{
    if (!m_splitView)
        return proposed;
    const int total = m_splitView->height();
    if (isSidebarCollapsed())
        return total;
    if (Utility::shared().isDockMode())
        return total - int(sideBarHeight()); // the side bar cannot be resized in dock mode
    return qMax(proposed, 0);
}

void ViewController::editSelectedApp()
{
    if (!isSidebarCollapsed()) {
        closeSideBar();
        return;
    }
    App* app = selectedApp();
    if (!app)
        return;
    loadEditor();
    if (!m_editorController)
        return;
    m_editorController->setApp(app);
    m_editorController->setViewcontroller(this);
    m_editorController->setManagedObjectContext(managedObjectContext());
    openSideBar();
}

void ViewController::makeCollectionViewTheFirstResponder()
{
    if (theWindow() && m_appCollectionView)
        m_appCollectionView->setFocus(Qt::OtherFocusReason);
}

double ViewController::windowTitleAlphaValue() const
{
    return Utility::shared().isDarkTheme() ? 0.6 : 0.9;
}

double ViewController::categoryLabelAlphaValue() const
{
    return Utility::shared().isDarkTheme() ? 0.6 : 0.9;
}

bool ViewController::isTitleVisible() const
{
    return m_windowTitle && !m_windowTitle->isHidden();
}

void ViewController::toggleTitleShown(QObject* sender)
{
    auto& defaults = platform::UserDefaults::standard();
    const QVariant stored = defaults.object(showTitleKey);
    const bool shown = stored.metaType().id() == QMetaType::Bool ? stored.toBool() : true;
    bool show = shown;
    if (qobject_cast<platform::MenuItem*>(sender)) {
        defaults.set(showTitleKey, !shown);
        show = !shown;
    }
    if (!m_windowTitle)
        return;
    // A docked strip shows its category in the title bar, and no room for the title.
    if (isCategoryInTitleBar())
        show = false;
    if (show) {
        platform::Animator::animateAlpha(m_windowTitle, windowTitleAlphaValue(), 0.25);
        m_windowTitle->show();
    } else {
        QPointer<QLabel> label = m_windowTitle;
        platform::Animator::animateAlpha(m_windowTitle, 0, 0.25, [label] {
            if (label)
                label->hide();
        });
    }
}

CategoryLabelTextField* ViewController::categoryLabel() const
{
    return m_categoryLabel.data();
}

QSplitter* ViewController::splitView() const
{
    return m_splitView.data();
}

QAbstractButton* ViewController::prefsButton() const
{
    return m_prefsButton.data();
}
