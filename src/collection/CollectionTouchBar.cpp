/*
 * Builds and feeds the collection window's touch bar: a bar made on first use whose items are made
 * on demand from their identifiers, two scrubbers (applications and categories) answered from the
 * view controller's shown apps and categories, and a filters view of tag colour spots and five
 * rating stars. Every action is sent back to the view controller held in m_vc; that pointer may
 * become null, so most entry points check it first. Scrubbers are kept in m_scrubbers and told
 * apart by identifier. The size slider is kept in m_slider and follows the controller's icon size
 * through userIconSizeDidChange.
 */
#include "collection/CollectionTouchBar.h"

#include "collection/TouchBarButton.h"
#include "collection/TouchBarIdentifiers.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "inspectors/TagColorControlView.h"
#include "kit/Constants.h"
#include "kit/ImageExtensions.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Category.h"
#include "platform/core/Application.h"
#include "platform/core/Bundle.h"
#include "platform/core/Dispatch.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QSlider>

using namespace touchbarids;

namespace {

// Spot sizes of the filters strip's colour control.
constexpr int spotRadius = 25;
constexpr int spotSpacing = 8;
constexpr int spotInitialSpacing = 10;
constexpr int spotPadding = 2;
// Seconds from selecting an app in the apps scrubber to opening it (see didSelectItemAtIndex).
constexpr double launchDelay = 0.2;
// Dark grey bezel of the Info and Dock buttons; Edit and Close take the palette's highlight colour
// instead.
const QColor buttonBezel = QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1.0f);

// The bundled star template tinted opaque white, used for the filters popover's collapsed image
// and for each rating button.
platform::Image whiteStar()
{
    const platform::Image star = platform::Bundle::main().image(QStringLiteral("StarIconTemplate"));
    return kit::imageWithTintColor(star, platform::Color::white(1.0, 1.0));
}

// A system picture where the desktop's icon theme has one, else a short text.
void setPicture(QAbstractButton* button, const QString& themeIcon, const QString& fallback)
{
    const QIcon icon = QIcon::fromTheme(themeIcon);
    if (icon.isNull())
        button->setText(fallback);
    else
        button->setIcon(icon);
}

// Read from the active palette on each call, so buttons made after a palette change use the new
// highlight.
QColor selectedMenuItemColor()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

} // namespace

// Made a child of the view controller, so under Qt's ownership rules it is deleted along with it.
CollectionTouchBar::CollectionTouchBar(ViewController* vc)
    : QObject(vc)
    , m_vc(vc)
{
    // The slider shows the step in use, whatever changed it (the zoom items set it directly).
    connect(vc, &ViewController::userIconSizeDidChange, this, &CollectionTouchBar::syncSlider);
}

// By default the bar shows the apps scrubber followed by the other-items proxy. Customization also
// offers Popover, Info, Dock, Edit, the filters popover, the size slider and the system spacers.
// Categories and Filters appear only through the popovers' own bars, and Close is in neither list.
platform::TouchBar* CollectionTouchBar::makeTouchBar()
{
    auto* bar = new platform::TouchBar(this);
    bar->setDelegate(this);
    bar->setDefaultItemIdentifiers({touchbarids::Scrubber, platform::TouchBarItemIdentifier::OtherItemsProxy});
    bar->setCustomizationIdentifier(CollectionBar);
    bar->setCustomizationAllowedItemIdentifiers({Popover, Info, Dock, Edit, FiltersPopover, SizeSlider, touchbarids::Scrubber,
                                                 platform::TouchBarItemIdentifier::CharacterPicker,
                                                 platform::TouchBarItemIdentifier::FlexibleSpace,
                                                 platform::TouchBarItemIdentifier::FixedSpaceSmall,
                                                 platform::TouchBarItemIdentifier::FixedSpaceLarge});
    return bar;
}

// Made on the first call; every later call returns the same bar.
platform::TouchBar* CollectionTouchBar::touchBar()
{
    if (!m_bar)
        m_bar = makeTouchBar();
    return m_bar;
}

// Wraps any widget in a custom item under its customization label; buttons, scrubbers and the
// filters view all go through here.
platform::TouchBarItem* CollectionTouchBar::makeButtonItem(const QString& identifier, const QString& label, QWidget* button)
{
    auto* item = new platform::CustomTouchBarItem(identifier);
    item->setView(button);
    item->setCustomizationLabel(label);
    return item;
}

// With categories set, the scrubber is fixed-mode with text items 8 points apart; otherwise it is
// free-mode with image items 15 points apart. Each scrubber is appended to m_scrubbers, which is
// how the reload methods find it again, and it is loaded at once.
platform::TouchBarItem* CollectionTouchBar::makeScrubberItem(const QString& identifier, bool categories)
{
    auto* scrubber = new platform::Scrubber;
    scrubber->setDelegate(this);
    scrubber->setDataSource(this);
    scrubber->setIdentifier(identifier);
    if (categories) {
        scrubber->setMode(platform::Scrubber::Mode::Fixed);
        scrubber->registerItemView(ScrubberTextItemView, platform::ScrubberItemView::Kind::Text);
        scrubber->setItemSpacing(8);
    } else {
        scrubber->setMode(platform::Scrubber::Mode::Free);
        scrubber->registerItemView(ScrubberImageItemView, platform::ScrubberItemView::Kind::Image);
        scrubber->setItemSpacing(15);
    }
    scrubber->setMinimumWidth(240);
    m_scrubbers.append(scrubber);
    auto* item = makeButtonItem(identifier, categories ? QStringLiteral("Categories") : QStringLiteral("Applications"),
                                scrubber);
    scrubber->reloadData();
    return item;
}

// Returns null for an identifier not handled below, or for any identifier once the view controller
// is gone.
platform::TouchBarItem* CollectionTouchBar::makeItemForIdentifier(platform::TouchBar*, const QString& identifier)
{
    ViewController* vc = m_vc;
    if (!vc)
        return nullptr;
    if (identifier == touchbarids::Scrubber)
        return makeScrubberItem(identifier, false);
    if (identifier == Popover) {
        auto* item = new platform::PopoverTouchBarItem(identifier);
        item->setCustomizationLabel(QStringLiteral("More"));
        const QIcon list = QIcon::fromTheme(QStringLiteral("view-list-symbolic"));
        if (list.isNull())
            item->setCollapsedRepresentationLabel(QStringLiteral("☰"));
        else
            item->setCollapsedRepresentationImage(platform::Image::fromIcon(list));
        // A tap opens a bar of Categories, Info and Dock; press and hold opens one holding only
        // the size slider. Both bars use this object as their delegate, so their items are made
        // through this same method.
        auto* more = new platform::TouchBar;
        more->setDelegate(this);
        more->setDefaultItemIdentifiers({Categories, Info, Dock});
        auto* hold = new platform::TouchBar;
        hold->setDelegate(this);
        hold->setDefaultItemIdentifiers({SizeSlider});
        item->setPopoverTouchBar(more);
        item->setPressAndHoldTouchBar(hold);
        return item;
    }
    if (identifier == Info) {
        auto* button = new TouchBarButton;
        setPicture(button, QStringLiteral("dialog-information-symbolic"), QStringLiteral("Info"));
        button->setBezelColor(buttonBezel);
        QObject::connect(button, &QPushButton::clicked, vc, [vc, button] { vc->openInfoPanel(button); });
        return makeButtonItem(identifier, QStringLiteral("Info"), button);
    }
    if (identifier == Dock) {
        auto* button = new TouchBarButton;
        setPicture(button, QStringLiteral("view-grid-symbolic"), QStringLiteral("Dock"));
        button->setBezelColor(buttonBezel);
        // No target: the action travels the responder chain to the application delegate.
        QObject::connect(button, &QPushButton::clicked, button, [button] {
            if (auto* application = platform::Application::existing())
                application->sendAction(QStringLiteral("scrollingDockUpdated"), nullptr, button);
        });
        return makeButtonItem(identifier, QStringLiteral("Dock"), button);
    }
    if (identifier == SizeSlider) {
        auto* item = new platform::SliderTouchBarItem(identifier);
        item->setCustomizationLabel(QStringLiteral("Icons Size"));
        item->setLabel(QStringLiteral("Size"));
        // Icon sizes from 0.5 to 3.0. The slider is stored before syncSlider runs, so the new item
        // starts at the controller's current size.
        item->setRange(0.5, 3.0);
        item->setTarget(vc, QStringLiteral("touchbarSliderValueUpdated"));
        item->slider()->setFixedWidth(190);
        // Only the latest slider item made is kept in step with the icon size.
        m_slider = item;
        syncSlider();
        return item;
    }
    if (identifier == Categories)
        return makeScrubberItem(identifier, true);
    if (identifier == FiltersPopover) {
        auto* item = new platform::PopoverTouchBarItem(identifier);
        item->setCustomizationLabel(QStringLiteral("Filters"));
        item->setCollapsedRepresentationImage(whiteStar());
        item->setCollapsedRepresentationLabel(QString());
        // An empty label with a fixed 60-point width leaves only the star image showing.
        item->setCollapsedRepresentationWidth(60);
        auto* filters = new platform::TouchBar;
        filters->setDelegate(this);
        filters->setDefaultItemIdentifiers({Filters});
        filters->setPrincipalItemIdentifier(Filters);
        item->setPopoverTouchBar(filters);
        // The same filters bar serves both a tap and press and hold.
        item->setPressAndHoldTouchBar(filters);
        return item;
    }
    if (identifier == Filters)
        return makeButtonItem(identifier, QStringLiteral("Filters"), makeFiltersView());
    if (identifier == Edit) {
        auto* button = new TouchBarButton(QStringLiteral("edit"));
        button->setBezelColor(selectedMenuItemColor());
        QObject::connect(button, &QPushButton::clicked, vc, [vc] { vc->editSelectedApp(); });
        platform::TouchBarItem* item = makeButtonItem(identifier, QStringLiteral("Edit"), button);
        // High priority keeps Edit among the items shown when the bar runs short of room.
        item->setVisibilityPriority(platform::TouchBarItem::VisibilityPriorityHigh);
        return item;
    }
    if (identifier == Close) {
        auto* button = new TouchBarButton(QStringLiteral("close"));
        button->setBezelColor(selectedMenuItemColor());
        QObject::connect(button, &QPushButton::clicked, vc, [vc] { vc->makeCollectionViewTheFirstResponder(); });
        return makeButtonItem(identifier, QStringLiteral("Close"), button);
    }
    return nullptr;
}

// The colour control sits at the left edge and the stars follow it: star i starts at the control's
// width plus StarStep times (i - 1), so star 1 begins right where the control ends.
QWidget* CollectionTouchBar::makeFiltersView()
{
    ViewController* vc = m_vc;
    auto* filters = new QWidget;
    filters->setObjectName(QStringLiteral("filtersView"));
    filters->setFixedHeight(FiltersHeight);
    filters->resize(FiltersWidth, FiltersHeight);
    // The tag colours, one spot per palette entry; a spot searches by its colour.
    auto* control = new TagColorControlView(filters, QPoint(0, 0));
    control->setObjectName(QStringLiteral("tagColorControl"));
    control->spotRadius = spotRadius;
    control->spotSpacing = spotSpacing;
    control->spotInitialSpacing = spotInitialSpacing;
    control->padding = spotPadding;
    control->setTarget(vc, QStringLiteral("searchForColor"));
    // Laid out before its size is read, because both the star positions and the minimum width
    // depend on that size.
    control->layout();
    const QSize controlSize = control->size();
    // Wide enough for the spots and all five stars, so no star ends under what follows the strip.
    filters->setMinimumWidth(qMax(470, controlSize.width() + StarStep * 4 + StarWidth));
    // Five stars, by rating.
    const platform::Image star = whiteStar();
    for (int i = 1; i <= 5; ++i) {
        auto* button = new QPushButton(filters);
        button->setObjectName(QStringLiteral("ratingButton%1").arg(i));
        // The rating comes from this tag property: the view controller's searchByRating reads it
        // back from the sender, so the stars search ratings 1 to 5.
        button->setProperty("tag", i);
        button->setIcon(star.toIcon());
        button->setGeometry(controlSize.width() + StarStep * (i - 1), 0, StarWidth, FiltersHeight);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QPushButton { background: #0d0d0d; border: none; border-radius: 6px; }"));
        QObject::connect(button, &QPushButton::clicked, vc, [vc, button] { vc->searchByRating(button); });
    }
    return filters;
}

// --- scrubbers

platform::Scrubber* CollectionTouchBar::appsScrubber() const
{
    // The scrubber with the Scrubber identifier is taken for the apps one, and any other is taken
    // for the categories one. Entries whose scrubber has been destroyed are null and are skipped.
    for (const auto& scrubber : m_scrubbers)
        if (scrubber && scrubber->identifier() == touchbarids::Scrubber)
            return scrubber;
    return nullptr;
}

platform::Scrubber* CollectionTouchBar::categoriesScrubber() const
{
    for (const auto& scrubber : m_scrubbers)
        if (scrubber && scrubber->identifier() != touchbarids::Scrubber)
            return scrubber;
    return nullptr;
}

void CollectionTouchBar::reloadAppsScrubber()
{
    if (platform::Scrubber* scrubber = appsScrubber())
        scrubber->reloadData();
}

void CollectionTouchBar::reloadCategoriesScrubber()
{
    if (platform::Scrubber* scrubber = categoriesScrubber()) {
        // Item widths follow the category names, so the layout is told the size may have changed
        // before the items are reloaded.
        scrubber->updateGeometry();
        scrubber->reloadData();
    }
}

int CollectionTouchBar::numberOfItemsForScrubber(platform::Scrubber* scrubber)
{
    ViewController* vc = m_vc;
    if (!vc)
        return 0;
    // In the running-apps category the apps scrubber stays empty unless a search is under way.
    // Otherwise it has one item per app the controller shows, or 0 when no list is shown.
    if (scrubber->identifier() == touchbarids::Scrubber) {
        const bool running = vc->isRunningAppsCategory()
                             && !(vc->appCollectionView() && vc->appCollectionView()->isSearching());
        return vc->apps() && !running ? vc->apps()->count() : 0;
    }
    return vc->categories() ? int(vc->categories()->size()) : 0;
}

platform::ScrubberItemView* CollectionTouchBar::viewForItemAtIndex(platform::Scrubber* scrubber, int index)
{
    ViewController* vc = m_vc;
    if (scrubber->identifier() == touchbarids::Scrubber) {
        platform::ScrubberItemView* view = scrubber->makeItemWithIdentifier(ScrubberImageItemView);
        if (vc && vc->apps()) {
            App* app = vc->apps()->at(index);
            // A null app, or icon data that gives no image, shows the bundled default icon.
            platform::Image icon = app ? platform::Image::fromData(app->icon()) : platform::Image();
            if (icon.isNull())
                icon = platform::Bundle::main().image(QStringLiteral("DefaultAppIcon"));
            view->setImage(icon);
        }
        return view;
    }
    platform::ScrubberItemView* view = scrubber->makeItemWithIdentifier(ScrubberTextItemView);
    view->setBorder(QColor::fromRgbF(0.1f, 0.1f, 0.1f, 1.0f), 2, 6);
    if (vc && vc->categories() && index >= 0 && index < vc->categories()->size()) {
        const QString name = vc->categories()->at(index)->name();
        if (!name.isEmpty())
            view->setTitle(name == QLatin1String("RunningApps") ? QStringLiteral("Running Apps") : name);
    }
    return view;
}

QSize CollectionTouchBar::sizeForItemAtIndex(platform::Scrubber* scrubber, int index)
{
    // App items are fixed 32 by 32 squares.
    if (scrubber->identifier() == touchbarids::Scrubber)
        return QSize(32, 32);
    ViewController* vc = m_vc;
    if (!vc || !vc->categories() || index < 0 || index >= vc->categories()->size())
        return QSize(50, 32);
    const QString name = vc->categories()->at(index)->name(); // the stored name is measured
    if (name.isEmpty())
        return QSize(50, 32);
    // The width is the name's advance in the application font plus 20, at a height of 32: a name
    // 80 pixels wide gives 100 by 32. An index outside the list or an empty name gets 50 by 32.
    return QSize(QFontMetrics(QApplication::font()).horizontalAdvance(name) + 20, 32);
}

void CollectionTouchBar::didSelectItemAtIndex(platform::Scrubber* scrubber, int index)
{
    ViewController* vc = m_vc;
    if (!vc)
        return;
    if (scrubber->identifier() == touchbarids::Scrubber) {
        // While versions are browsed, touching an app does nothing; this return also skips
        // clearing the scrubber's selection below.
        if (Utility::shared().browsingVersions())
            return;
        if (AppCollectionView* grid = vc->appCollectionView()) {
            // In dock mode the grid scrolls to centre the app horizontally, otherwise vertically.
            const auto position = Utility::shared().isDockMode() ? platform::ScrollPosition::CenteredHorizontally
                                                                 : platform::ScrollPosition::CenteredVertically;
            grid->selectItemAt(index, position);
            // The grid, now holding the touched app as its selection, opens it after launchDelay
            // (0.2 seconds).
            platform::Dispatch::mainAfter(launchDelay, grid, [grid] { grid->openApp(nullptr); });
        }
    } else {
        // The categories scrubber's index is passed as the category id.
        vc->switchToCategoryWithId(index);
    }
    scrubber->setSelectedIndex(-1); // the same item can be touched again
}

void CollectionTouchBar::syncSlider()
{
    // Does nothing before the slider item exists or once the view controller is gone.
    if (m_slider && m_vc)
        m_slider->setDoubleValue(m_vc->userIconSize());
}
