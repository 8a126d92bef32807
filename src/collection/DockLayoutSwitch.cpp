// The switch between a collection window's two layouts: the large, vertically scrolling grid of
// normal mode and the low strip with one horizontal row of icons of dock mode ("ScrollingDock"),
// which may also be docked at the top or bottom edge of the screen. The switch never chooses
// the mode; it only puts the setting back when the window's state forbids the mode asked for.
#include "collection/DockLayoutSwitch.h"

#include "collection/CategoryLabelTextField.h"
#include "collection/SearchTextField.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "kit/PlatformExtensions.h"
#include "kit/StyledView.h"
#include "kit/Utility.h"
#include "model/DockStripReservation.h"
#include "model/Document.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/dialog/Toasts.h"
#include "platform/window/Screen.h"
#include "platform/window/TitleBar.h"
#include "platform/window/Window.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <cmath>

namespace {

// The window height of normal mode, one value for every collection window.
const QString normalModeHeightKey = QStringLiteral("CollectionNormalModeHeight");
constexpr double defaultNormalModeHeight = 800;
// Heights up to this are a dock strip or a squeezed window, not a normal-mode height to keep.
constexpr double largestUnkeptHeight = 700;
// A window without a screen lays itself out against a visible frame this large.
const platform::Rect fallbackVisibleFrame(0, 0, 5200, 3000);
// The inter-item spacing while a dock-mode frame glides: items of one line this far apart keep
// a grid that is still tall from stacking them into a column (our flow layout keeps a horizontal
// row to one line anyway). The dock-mode spacing comes back when the glide is over.
constexpr double glidingItemSpacing = 500;
// Item animations come back this long after a switch.
constexpr double animationsOffTime = 1.0;

// Fonts and margins of the title area and the bottom bar in one mode.
struct TitleArea {
    double categoryFontSize; // the category label, in the title-bar font
    double categoryTopMargin; // space above the category row
    double searchFontSize; // the search label, in the system font
    int bottomBarHeight;
};
constexpr TitleArea dockTitleArea { 15, 0, 15, 25 };
constexpr TitleArea normalTitleArea { 18, 5, 17, 38 };

// The normal-mode height as stored: any number (also one written as an integer); anything else,
// a missing key or a value that is not a finite positive number gives 800.
double storedNormalModeHeight()
{
    const QVariant value = platform::UserDefaults::standard().object(normalModeHeightKey);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const double height = value.toDouble();
        return std::isfinite(height) && height > 0 ? height : defaultNormalModeHeight;
    }
    default:
        return defaultNormalModeHeight;
    }
}

// The title-bar font is the application's font in bold; the system font is the application's.
void applyTitleArea(ViewController& controller, DockLayoutSwitch& dockSwitch, const TitleArea& area)
{
    if (QWidget* label = controller.categoryLabel()) {
        QFont font = QApplication::font();
        font.setBold(true);
        font.setPointSizeF(area.categoryFontSize);
        label->setFont(font);
    }
    dockSwitch.setCategoryLabelTopConstraint(area.categoryTopMargin);
    if (SearchTextField* search = controller.searchLabel()) {
        QFont font = QApplication::font();
        font.setPointSizeF(area.searchFontSize);
        search->setShownFont(font);
    }
    if (StyledView* bar = controller.bottomBar())
        bar->setFixedHeight(area.bottomBarHeight);
}

// The dock height is the room of the grid and the bottom bar: on a window whose see-through
// title bar is drawn over its content, the title bar and the category label need none of it.
// Our windows stack their bars above the grid instead (own title bar, menu bar, title and
// category labels) and may have a border below it and the window manager's decorations around
// it, so the strip grows by all of these and the grid keeps the room the dock height gives it.
struct BarsAroundGrid {
    double inContent = 0; // inside the window, around the split view and the bottom bar
    double decorations = 0; // the window manager's, outside the content
};

BarsAroundGrid barsAroundGrid(ViewController& controller, platform::Window& window)
{
    BarsAroundGrid bars;
    bars.decorations = qMax(0.0, window.frame().height() - window.geometry().height());
    QWidget* split = controller.splitView();
    if (!split || !window.isAncestorOf(split))
        return bars;
    // Lay the window out now for the fonts and margins just set (a hidden window would wait):
    // the rows inside the content first (the category row's label has a new font), or the
    // content would stack them at the heights of the mode before.
    QWidget* content = window.contentView();
    if (content)
        for (QWidget* row : content->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (QLayout* inner = row->layout()) {
                inner->invalidate();
                inner->activate();
            }
    for (QLayout* layout : { window.layout(), content ? content->layout() : nullptr }) {
        if (layout) {
            layout->invalidate();
            layout->activate();
        }
    }
    // Everything but the grid and the bottom bar: the bars above, the window's border below.
    QWidget* bottom = controller.bottomBar();
    if (!bottom || !window.isAncestorOf(bottom))
        bottom = split;
    const int above = split->mapTo(&window, QPoint(0, 0)).y();
    const int below = window.height() - bottom->mapTo(&window, QPoint(0, bottom->height())).y();
    bars.inContent = qMax(0, above) + qMax(0, below);
    return bars;
}

// The limits of the content size (for the user's resizing), then the new frame.
void placeWindow(platform::Window& window, const platform::Rect& frame, bool animated, const platform::Size& minimum,
    const platform::Size& maximum)
{
    window.setContentMinSize(minimum);
    window.setContentMaxSize(maximum);
    window.setFrame(frame, false, animated);
}

// A refusal puts the setting back: the windows that already took the refused layout take the
// one the setting now says again. Refusals made while they do so put the setting back without
// asking once more, so two windows that refuse opposite modes cannot ask each other forever.
bool reapplyingStoredMode = false;

void putSettingBack(ViewController* refuser, bool dockMode)
{
    Utility::shared().setIsDockMode(dockMode);
    if (reapplyingStoredMode)
        return;
    reapplyingStoredMode = true;
    platform::NotificationCenter::defaultCenter().post(PreferencesUpdatedNotification(), refuser,
        { { PreferencesOptionKey(), QVariant::fromValue(PreferencesOptions::scrollingDock) } });
    reapplyingStoredMode = false;
}

// The strip is placed at a screen edge by the X11 window manager; a Wayland compositor decides
// where windows go itself. Said once per run.
void tellDockingNeedsX11()
{
    static bool told = false;
    if (told || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    told = true;
    platform::Toasts::shared().send(
        QStringLiteral("On this Wayland session the dock strip cannot be placed at a screen edge. Start Mavu on X11 or "
                       "XWayland (QT_QPA_PLATFORM=xcb) for that."),
        QStringLiteral("Dock Mode"), platform::ToastIcon(1));
}

} // namespace

DockLayoutSwitch::DockLayoutSwitch(ViewController& controller)
    : m_controller(controller)
{
}

void DockLayoutSwitch::setCategoryRow(QWidget* rowView, QBoxLayout* row)
{
    m_categoryRowView = rowView;
    m_categoryRow = row;
}

void DockLayoutSwitch::scrollingDockWithAdd(double add, bool animated)
{
    // Made with the controller's view, which is loaded whenever there is a window to lay out.
    const QPointer<AppCollectionView> grid = m_controller.appCollectionView();
    if (grid)
        grid->setCanAnimate(false);

    if (platform::Window* window = m_controller.viewWindow()) {
        m_controller.resolveDocument();
        Document* document = m_controller.document();
        Utility& utility = Utility::shared();
        const DocumentDocked docked = document ? document->docked() : DocumentDocked::none;
        // Real full screen (a docked window carries the full-screen flag too) has no dock strip.
        if (kit::isFullscreen(window) && document && docked == DocumentDocked::none) {
            if (utility.isDockMode())
                putSettingBack(&m_controller, false);
            return;
        }
        // A window docked at an edge stays a dock strip.
        if (!utility.isDockMode() && (docked != DocumentDocked::none || !document)) {
            putSettingBack(&m_controller, true);
            return;
        }

        // Where a running glide ends counts, not a frame half way there.
        const platform::Rect frame = window->targetFrame();
        const std::optional<platform::Screen> screen = window->screen();
        // A docked strip keeps its edge free for itself: it places itself in the free area it
        // docked in, which its own strip is not taken out of.
        const platform::Rect visible = DockStripReservation::visibleFrameWhileDocked(window).value_or(
            screen ? screen->visibleFrame() : fallbackVisibleFrame);
        if (frame.height() > largestUnkeptHeight)
            platform::UserDefaults::standard().set(normalModeHeightKey, frame.height());

        m_controller.setIconsSizeWithRefreshDock(false);
        if (utility.isDockMode()) {
            tellDockingNeedsX11();
            applyTitleArea(m_controller, *this, dockTitleArea);
            double dockHeight = m_controller.flowLayout().itemSize().height() + 50 + add;
            // The row scrolls sideways under its own scroll bar, which must not take the
            // titles' room; with the category in the title bar, the dock height has that room.
            if (grid && !m_categoryInTitleBar) {
                const QScrollBar* bar = grid->horizontalScrollBar();
                dockHeight += grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
            }
            if (!m_controller.isSidebarCollapsed())
                dockHeight += m_controller.sideBarHeight();
            const BarsAroundGrid bars = barsAroundGrid(m_controller, *window);
            const double contentHeight = dockHeight + bars.inContent;
            const double height = contentHeight + bars.decorations;
            // The strip keeps the frame's x and width, centred on its vertical middle, or sits
            // on the visible frame's edge it is docked at.
            platform::Point origin { frame.x(), frame.y() + (frame.height() - height) / 2 };
            if (docked == DocumentDocked::top)
                origin = platform::Point { visible.x(), visible.y() + visible.height() - height };
            else if (docked == DocumentDocked::bottom)
                origin = platform::Point { visible.x(), visible.y() };
            const platform::Rect target(origin, platform::Size { frame.width(), height });
            // Restoring the docked window later keeps the dock height.
            if (document && document->windowFrame()) {
                platform::Rect saved = *document->windowFrame();
                saved.size.height = height;
                document->setWindowFrame(saved);
            }
            double glide = 0;
            if (animated) {
                glide = window->animationResizeTime(target);
                m_controller.flowLayout().setMinimumInteritemSpacing(glidingItemSpacing);
                if (grid) {
                    grid->setCollectionViewLayout(m_controller.flowLayout());
                    grid->layoutIfNeeded();
                }
            }
            placeWindow(*window, target, animated, platform::Size { 900, contentHeight },
                platform::Size { visible.width(), contentHeight });
            // Weakly held: the controller's grid and layout go with it.
            // Skipped when a later switch has gone back to normal mode meanwhile.
            platform::Dispatch::mainAfter(glide, this, [this] {
                if (Utility::shared().isDockMode())
                    m_controller.configureFlowLayoutWithDockMode(true);
            });
        } else {
            m_controller.configureFlowLayoutWithDockMode(false);
            applyTitleArea(m_controller, *this, normalTitleArea);
            const double width = qMax(1200.0, frame.width());
            const double height = storedNormalModeHeight();
            platform::Rect target(frame.x(), frame.y() + (frame.height() - height) / 2, width, height);
            // Growing about its middle must not push the top edge, where the window is taken
            // to be moved, above the visible frame: it then hangs from the visible frame's top.
            if (target.maxY() > visible.maxY())
                target.origin.y = visible.maxY() - height;
            // Widening keeps the window on the screen too: it grows leftwards where it must.
            if (target.maxX() > visible.maxX())
                target.origin.x = qMax(visible.x(), visible.maxX() - width);
            placeWindow(*window, target, animated, platform::Size { 1000, 500 },
                platform::Size { visible.width(), visible.height() });
        }
    }

    // Leaving search mode turns animations back on; a search that begins before the delay is
    // over keeps them off as well.
    if (grid && grid->isSearching())
        return;
    platform::Dispatch::mainAfter(animationsOffTime, this, [this] {
        if (m_controller.appCollectionView() && !m_controller.appCollectionView()->isSearching())
            m_controller.appCollectionView()->setCanAnimate(true);
    });
}

void DockLayoutSwitch::setCategoryInTitleBar(bool inTitleBar)
{
    platform::Window* window = m_controller.viewWindow();
    platform::TitleBar* bar = window ? window->titleBar() : nullptr;
    auto* column = qobject_cast<QBoxLayout*>(m_controller.view() ? m_controller.view()->layout() : nullptr);
    if (!bar || !column || !m_categoryRowView || inTitleBar == m_categoryInTitleBar)
        return;
    m_categoryInTitleBar = inTitleBar;
    if (inTitleBar) {
        column->removeWidget(m_categoryRowView);
        bar->setCenterAccessory(m_categoryRowView);
    } else {
        bar->setCenterAccessory(nullptr);
        // Back below the window title.
        column->insertWidget(
            m_controller.windowTitle() ? column->indexOf(m_controller.windowTitle()) + 1 : 0, m_categoryRowView);
        m_categoryRowView->show();
    }
    if (QLabel* title = m_controller.windowTitle()) {
        QSizePolicy policy = title->sizePolicy();
        policy.setRetainSizeWhenHidden(!inTitleBar);
        title->setSizePolicy(policy);
        if (inTitleBar)
            title->hide();
    }
}

double DockLayoutSwitch::categoryLabelTopConstraint() const
{
    return m_categoryRow ? m_categoryRow->contentsMargins().top() : 0;
}

void DockLayoutSwitch::setCategoryLabelTopConstraint(double points)
{
    if (!m_categoryRow)
        return;
    QMargins margins = m_categoryRow->contentsMargins();
    margins.setTop(int(std::lround(points)));
    m_categoryRow->setContentsMargins(margins);
}
