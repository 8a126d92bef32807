// The life of a collection window's view: building and wiring it, its first appearance, the
// observers of its window and preferences, and how the grid follows the shown apps.
#include "collection/ViewController.h"

#include "collection/CategoryLabelTextField.h"
#include "collection/CollectionPanels.h"
#include "collection/DockLayoutSwitch.h"
#include "collection/SearchTextField.h"
#include "grid/SearchMiniView.h"
#include "inspectors/FloatingPanel.h"
#include "inspectors/TagsPanelViewController.h"
#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "inspectors/EditorViewController.h"
#include "inspectors/InspectorPanels.h"
#include "kit/FittingImageLabel.h"
#include "kit/StyledView.h"
#include "kit/TemplateImageView.h"
#include "kit/TranslucentLabel.h"
#include "kit/TranslucentToolButton.h"
#include "kit/Utility.h"
#include "model/Category.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/window/Animator.h"
#include "platform/core/Application.h"
#include "platform/core/Dispatch.h"
#include "platform/document/DocumentController.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/menu/Menu.h"
#include "platform/core/NotificationCenter.h"
#include "platform/dialog/Toasts.h"
#include "platform/document/UndoManager.h"
#include "platform/core/UserDefaults.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using platform::NotificationCenter;


// --- the view

namespace {

// The controls of the search mini view: the special searches and the way out of search mode.
void buildSearchMiniViewControls(SearchMiniView* panel, ViewController* controller)
{
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    struct Control {
        const char* title;
        const char* toolTip;
        void (ViewController::*action)(QObject*);
    };
    const Control controls[] = {
        {"Web", "Web Apps", &ViewController::searchForWebApps},
        {"Top", "Most Launched Apps", &ViewController::searchForMostLaunchedApps},
        {"New", "Last Added Apps", &ViewController::searchForLastAddedApps},
        {"Edited", "Last Modified Apps", &ViewController::searchForLastModifiedApps},
        {"No Category", "Apps without category", &ViewController::searchForOrphansApps},
        {"No Tag", "Apps without Tag", &ViewController::searchForAppsWithoutTags},
        {"Missing", "Apps not found", &ViewController::searchForAppsNotInstalled},
        {"Store", "Flatpak and Snap Apps", &ViewController::searchForMacAppStoreApps},
        {"\u2715", "Exit Search", &ViewController::exitSearchMode},
    };
    for (const Control& control : controls) {
        auto* button = new QToolButton(panel);
        button->setText(QString::fromUtf8(control.title));
        button->setToolTip(QString::fromUtf8(control.toolTip));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedHeight(20); // within the bottom bar
        const auto action = control.action;
        QObject::connect(button, &QToolButton::clicked, controller,
                         [controller, button, action] { (controller->*action)(button); });
        row->addWidget(button);
    }
    // The panel keeps the room of all its controls while they are hidden, so the pointer can
    // rest on it.
    panel->setFixedSize(row->sizeHint());
    for (QWidget* button : panel->findChildren<QToolButton*>())
        button->hide();
}

// The window's quick menu, shown by a secondary click beside the grid's items. `menuWillOpen`
// fills it as it opens: the way out of search mode (tag 6, with its separator tag 66) only in
// search mode, and the version and the collection's counts (tag 7).
platform::Menu* makeQuickMenu()
{
    auto* menu = new platform::Menu(QStringLiteral("SpeedMenu"));
    menu->addItem(QStringLiteral("Exit Search Mode"), QStringLiteral("exitSearchMode"))->setTag(6);
    menu->addSeparator()->setTag(66);
    menu->addItem(QStringLiteral("New Web App…"), QStringLiteral("openWebAppEditor"));
    menu->addItem(QStringLiteral("Import Apps…"), QStringLiteral("importApps"));
    menu->addItem(QStringLiteral("New Category"), QStringLiteral("createCategory"));
    menu->addItem(QStringLiteral("Tags"), QStringLiteral("openTagsPanel"));
    menu->addSeparator();
    menu->addItem(QStringLiteral("Mavu"))->setTag(7);
    return menu;
}

} // namespace

void ViewController::loadView()
{
    auto* root = new QWidget;
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_windowTitle = new TranslucentLabel(root);
    m_windowTitle->setObjectName(QStringLiteral("windowTitle"));
    m_windowTitle->setTextFormat(Qt::PlainText);
    m_windowTitle->setAlignment(Qt::AlignCenter);
    // The title sits in the window's title area: hiding it (the window resigned key, or the
    // person turned it off) leaves its room, so the grid and a dock strip keep their sizes.
    QSizePolicy titlePolicy = m_windowTitle->sizePolicy();
    titlePolicy.setRetainSizeWhenHidden(true);
    m_windowTitle->setSizePolicy(titlePolicy);
    column->addWidget(m_windowTitle);

    // In a widget of its own: a docked strip shows it in its title bar.
    auto* categoryRowView = new QWidget(root);
    categoryRowView->setObjectName(QStringLiteral("categoryRow"));
    auto* categoryRow = new QHBoxLayout(categoryRowView);
    categoryRow->setContentsMargins(8, 4, 8, 4);
    m_categoryIcon = new TemplateImageView(categoryRowView);
    m_categoryIcon->setFixedSize(20, 20);
    m_categoryLabel = new CategoryLabelTextField(categoryRowView);
    m_categoryLabel->setObjectName(QStringLiteral("categoryLabel"));
    categoryRow->addStretch();
    categoryRow->addWidget(m_categoryIcon);
    categoryRow->addWidget(m_categoryLabel);
    categoryRow->addStretch();
    column->addWidget(categoryRowView);
    m_dockSwitch->setCategoryRow(categoryRowView, categoryRow); // its top margin follows the dock mode
    m_searchLabel = new SearchTextField(root);
    m_searchLabel->setObjectName(QStringLiteral("searchLabel"));
    column->addWidget(m_searchLabel);

    m_splitView = new QSplitter(Qt::Vertical, root);
    m_splitView->setObjectName(QStringLiteral("splitView"));
    // The divider is never drawn, yet the user may drag it (within the controller's limits).
    m_splitView->setHandleWidth(4);
    m_appCollectionView = new AppCollectionView(m_splitView);
    m_appCollectionView->setObjectName(QStringLiteral("appCollectionView"));
    m_appCollectionView->registerItemFactory(AppCollectionViewItem::Identifier, [] { return new AppCollectionViewItem; });
    // The picture of an empty grid fills the grid's visible area, centred and scaled down to fit
    // a low dock strip, and lets the mouse through (drops on the empty grid still reach it).
    m_noAppImageView = new FittingImageLabel(m_appCollectionView->viewport());
    m_noAppImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    (new QVBoxLayout(m_appCollectionView->viewport()))->addWidget(m_noAppImageView);
    m_noAppImageView->hide();
    auto* sideBar = new QWidget(m_splitView);
    sideBar->setObjectName(QStringLiteral("EditorContainerSegue")); // holds the embedded editor
    sideBar->setLayout(new QVBoxLayout);
    sideBar->layout()->setContentsMargins(0, 0, 0, 0);
    m_splitView->addWidget(m_appCollectionView);
    m_splitView->addWidget(sideBar);
    m_splitView->setCollapsible(0, false);
    // Only the handle gets a style sheet: one on the split view would reach the grid's scroll
    // bars and draw them in the style sheet's own light look, whatever the window's theme.
    if (QSplitterHandle* handle = m_splitView->handle(1))
        handle->setStyleSheet(QStringLiteral("background: transparent;"));
    column->addWidget(m_splitView, 1);

    m_bottomBar = new StyledView(root);
    m_bottomBar->setFixedHeight(28);
    auto* bar = new QHBoxLayout(m_bottomBar);
    bar->setContentsMargins(8, 2, 8, 2);
    m_indicatorView = new QWidget(m_bottomBar);
    m_indicatorView->setFixedSize(8, 8);
    auto* prefs = new TranslucentToolButton(m_bottomBar);
    prefs->setObjectName(QStringLiteral("prefsButton"));
    prefs->setAutoRaise(true);
    m_prefsButton = prefs;
    connect(prefs, &QToolButton::clicked, this, [this, prefs] {
        if (!Utility::shared().browsingVersions())
            performSegue(QStringLiteral("PreferencesPopoverSegue"), prefs);
    });
    bar->addWidget(m_indicatorView);
    m_searchMiniView = new SearchMiniView(m_bottomBar);
    buildSearchMiniViewControls(m_searchMiniView, this);
    bar->addWidget(m_searchMiniView);
    bar->addStretch();
    bar->addWidget(m_prefsButton);
    column->addWidget(m_bottomBar);
    setView(root);
}

void ViewController::resolveDocument()
{
    if (!m_document) {
        if (platform::Window* window = viewWindow()) {
            if (auto* controller = qobject_cast<platform::WindowController*>(window->windowController()))
                m_document = qobject_cast<Document*>(controller->document());
        }
    }
    if (m_document) {
        if (!m_managedObjectContext)
            m_managedObjectContext = m_document->managedObjectContext();
        if (!m_undoManager)
            m_undoManager = m_document->undoManager();
    }
}

void ViewController::viewDidLoad()
{
    if (MainWindow* window = theWindow())
        window->setFrameAutosaveName(QString());
    if (m_searchMiniView)
        m_searchMiniView->setDelegate(this);
    if (m_appCollectionView) {
        m_appCollectionView->setViewcontroller(this);
        m_appCollectionView->setDataSource(this);
        m_appCollectionView->setDelegate(this);
        platform::Menu* quickMenu = makeQuickMenu();
        connect(quickMenu, &platform::Menu::menuWillOpen, this, &ViewController::menuWillOpen);
        m_appCollectionView->setMenu(quickMenu);
    }
    connect(this, &ViewController::appsDidChange, this, &ViewController::appsObserver, Qt::UniqueConnection);
    connect(this, &ViewController::currentCategoryDidChange, this, &ViewController::categoryObserver,
            Qt::UniqueConnection);
    connect(this, &ViewController::collectionViewReloadRequested, this, [this] {
        // The grid's count also shows or hides the picture of an empty grid.
        if (m_appCollectionView)
            m_appCollectionView->reloadData();
    });
    connect(this, &ViewController::runningAppsCategoryDidChange, this, [this](bool on) {
        if (m_appCollectionView)
            m_appCollectionView->setRunningAppCategory(on);
    });
    connect(this, &ViewController::editorRefreshRequested, this, [this] {
        if (m_editorController && !isSidebarCollapsed())
            m_editorController->configureEditor();
    });
    if (m_categoryLabel) {
        CategoryLabelTextField* label = m_categoryLabel;
        connect(label, &CategoryLabelTextField::textDidEndEditing, this, [this, label] { controlTextDidEndEditing(label); });
        connect(label, &CategoryLabelTextField::cancelOperation, this,
                [this, label] { control(label, nullptr, QStringLiteral("cancelOperation")); });
        // The selector opens for this window, whichever collection window is in front.
        connect(label, &CategoryLabelTextField::openCategorySelectorRequested, this,
                [this] { openCategorySelector(nullptr); });
    }
    if (m_splitView) {
        connect(m_splitView, &QSplitter::splitterMoved, this, [this](int position, int) {
            const int allowed = constrainSplitPosition(position);
            if (allowed != position)
                m_splitView->setSizes({allowed, qMax(0, m_splitView->height() - allowed)});
        });
    }
    configureDragAndDrop();
    closeSideBar();
    setIconsSizeWithRefreshDock(false);
    setSearch(QString());

    auto& center = NotificationCenter::defaultCenter();
    MainWindow* window = theWindow();
    center.addObserver(this, platform::Application::WindowDidBecomeKeyNotification, window,
                       [this](const platform::Notification& n) { windowBecomeKey(n); });
    center.addObserver(this, platform::Application::WindowDidResignKeyNotification, window,
                       [this](const platform::Notification& n) { windowResignKey(n); });
}

void ViewController::viewWillAppear()
{
    const bool firstAppearance = !m_initialized;
    if (!m_initialized) {
        resolveDocument();
        toggleTitleShown(nullptr);
        scrollingDockWithAdd(0, true);
        appThemeUpdated();
        // The categories and the apps only fill the window: they are fetched while the window
        // manager frames it, and the grid is laid out at once, so that the icons of its first
        // screen decode beside the rest of the start (on a first start, with no pictures kept
        // from an earlier run, their decoding would otherwise hold back the first paint).
        if (platform::Window* window = viewWindow())
            window->fillWhileShowing([self = QPointer<ViewController>(this)] {
                if (!self)
                    return;
                self->fetchCategories();
                if (AppCollectionView* grid = self->appCollectionView())
                    grid->layoutIfNeeded();
            });
        else
            fetchCategories();

        auto& center = NotificationCenter::defaultCenter();
        MainWindow* window = theWindow();
        center.addObserver(this, platform::Window::WillEnterFullScreenNotification, window,
                           [this](const platform::Notification& n) { willEnterFullscreen(n); });
        center.addObserver(this, platform::Window::DidExitFullScreenNotification, window,
                           [this](const platform::Notification& n) { didExitFullscreen(n); });
        center.addObserver(this, PreferencesUpdatedNotification(), nullptr,
                           [this](const platform::Notification& n) { preferencesUpdatedNotification(n); });
        // Without an undo manager or context these would hear every sender; they wait for one.
        if (m_undoManager) {
            center.addObserver(this, platform::UndoManager::DidRedoChangeNotification, m_undoManager,
                               [this](const platform::Notification& n) { undoManagerNotification(n); });
            center.addObserver(this, platform::UndoManager::DidUndoChangeNotification, m_undoManager,
                               [this](const platform::Notification& n) { undoManagerNotification(n); });
        }
        if (m_managedObjectContext)
            center.addObserver(this, platform::ManagedObjectContext::DidSaveNotification, m_managedObjectContext,
                               [this](const platform::Notification& n) { managedContextDidSave(n); });
        m_initialized = true;
    }
    if (MainWindow* window = theWindow()) {
        // Without a saved frame (the very first collection window) it opens centred.
        if (!window->setFrameUsingName(QStringLiteral("CollectionWindow")) && firstAppearance)
            window->center();
        // Never larger than the screen's free area, nor sticking out of it: every frame a
        // window is given is fitted (Window::constrainFrameRect).
        window->setFrameAutosaveName(QStringLiteral("CollectionWindow"));
    }
}

void ViewController::viewDidAppear()
{
    animateCategoryLabelWithDelay(0.3);
    rotatePrefsButton();
    // Once the window has painted, the texts typed search compares are made ready off the main
    // thread, so neither the first window nor the first keystroke waits for them: at once, for a
    // person who types as soon as the window shows (a keystroke meanwhile waits for what is
    // left rather than folding every text again); the values still kept in their rows half a
    // second later, when the window has settled.
    platform::Dispatch::mainAfter(0.05, this, [this] {
        if (m_managedObjectContext)
            m_managedObjectContext->prepareTextSearchInBackground();
    });
    platform::Dispatch::mainAfter(0.5, this, [this] {
        if (m_managedObjectContext)
            m_managedObjectContext->makeStoredValuesInTheBackground();
    });
}

void ViewController::rotatePrefsButton()
{
    QWidget* button = m_prefsButton;
    if (!button)
        return;
    // A fade from full to 0.2 over half a second, then the button's resting look again.
    const double resting = platform::alphaValue(button);
    QPointer<QWidget> guard = button;
    platform::Animator::run(
        button, 0.5,
        [guard](double t) {
            if (guard)
                platform::setAlphaValue(guard, 1.0 - 0.8 * t);
        },
        [guard, resting] {
            if (guard)
                platform::setAlphaValue(guard, resting);
        },
        QEasingCurve(QEasingCurve::Linear));
}

SearchTextField* ViewController::searchLabel() const
{
    return m_searchLabel.data();
}

MainWindow* ViewController::theWindow() const
{
    return qobject_cast<MainWindow*>(viewWindow());
}

// --- following the shown apps

void ViewController::appsObserver()
{
    const int n = m_apps ? m_apps->count() : 0;
    refreshCollectionView();
    const bool searching = m_appCollectionView && m_appCollectionView->isSearching();
    if (!searching) {
        configureStatusBarItemMenu();
        if (n == 0)
            closeSideBar();
    } else if (n > 0) {
        m_appCollectionView->selectItemAt(0, platform::ScrollPosition::TrailingEdge);
    } else {
        closeSideBar();
    }
    // Availability checks start from the document's own edits, never from undo or redo.
    if (m_document && m_undoManager && !m_undoManager->isUndoing() && !m_undoManager->isRedoing())
        checkAppsAvailability();
}

void ViewController::categoryObserver()
{
    if (m_appCollectionView)
        m_appCollectionView->setIsSearching(false);
    configureCategoriesViews();
}

void ViewController::refreshCollectionViewSelectedItem()
{
    if (!m_appCollectionView)
        return;
    const QList<int> selection = m_appCollectionView->selectionIndexPaths();
    if (selection.isEmpty())
        return;
    const int index = selection.first();
    m_appCollectionView->reloadItems({index});
    refreshTouchBarCollectionScrubber();
    QPointer<AppCollectionView> grid = m_appCollectionView;
    platform::Dispatch::mainAfter(0.3, this, [grid, index] {
        // The list may have become shorter meanwhile: no other item is chosen then.
        if (grid && index < grid->numberOfItems())
            grid->selectItemAt(index, platform::ScrollPosition::TrailingEdge);
    });
}

void ViewController::blinkIndicatorWithSuccess(bool success)
{
    ++(success ? m_greenBlinks : m_redBlinks);
    QWidget* spot = m_indicatorView;
    if (!spot)
        return;
    // Clear, then green or red at 0.3 of the way, then clear again; the spot's own colour is
    // never changed, so it is clear afterwards.
    const QColor colour = success ? QColor(Qt::green) : QColor(Qt::red);
    QPointer<QWidget> guard = spot;
    const auto paint = [guard, colour](double alpha) {
        if (!guard)
            return;
        QColor shown = colour;
        shown.setAlphaF(float(qBound(0.0, alpha, 1.0)));
        guard->setStyleSheet(alpha > 0 ? QStringLiteral("background-color: %1; border-radius: 4px;").arg(shown.name(QColor::HexArgb))
                                       : QString());
    };
    platform::Animator::run(spot, 0.3, [paint](double t) { paint(t < 0.3 ? t / 0.3 : (1 - t) / 0.7); }, {},
                            QEasingCurve(QEasingCurve::Linear));
}

void ViewController::reloadCollection()
{
    if (m_reloadInProgress || !m_document || m_document->importInProgress()) {
        QApplication::beep();
        blinkIndicatorWithSuccess(false);
        return;
    }
    m_reloadInProgress = true;
    const bool searching = m_appCollectionView && m_appCollectionView->isSearching();
    if (searching && searchCurrentMode() != SearchMode::none) {
        performSearch(search(), searchCurrentMode());
    } else if (isRunningAppsCategory()) {
        refreshAppsForCurrentCategory();
    } else {
        refreshCollectionView();
    }
    blinkIndicatorWithSuccess(true);
    checkAppsAvailability();
    platform::Dispatch::mainAfter(4.0, this, [this] { m_reloadInProgress = false; });
}

void ViewController::preferencesUpdatedNotification(const platform::Notification& notification)
{
    // The option travels typed; anything else (a plain number too) is ignored.
    const QVariant value = notification.userInfo.value(PreferencesOptionKey());
    if (value.metaType() != QMetaType::fromType<PreferencesOptions>())
        return;
    const std::optional<PreferencesOptions> option = PreferencesOptionsFromRawValue(rawValue(value.value<PreferencesOptions>()));
    if (!option)
        return;
    switch (*option) {
    case PreferencesOptions::themeUpdated:
        appThemeUpdated();
        refreshCollectionView();
        break;
    case PreferencesOptions::iconsSize:
    case PreferencesOptions::showNames:
        setIconsSizeWithRefreshDock(true);
        refreshCollectionView();
        break;
    case PreferencesOptions::showTitle:
        toggleTitleShown(nullptr);
        break;
    case PreferencesOptions::scrollingDock:
        // A window that refused the mode asks the others to follow the setting it put back.
        if (notification.object == this)
            break;
        closeSideBar();
        scrollingDockWithAdd(0, true);
        break;
    case PreferencesOptions::showStatusBarMenu:
        configureStatusBarItemMenu();
        break;
    }
}

// --- the window's key state and full screen

void ViewController::windowBecomeKey(const platform::Notification& notification)
{
    MainWindow* window = theWindow();
    if (!window || notification.object != window)
        return;
    auto& toasts = platform::Toasts::shared();
    toasts.setContentView(window->contentView());
    toggleTitleShown(nullptr);
    if (m_prefsButton)
        m_prefsButton->show();
    animateCategoryLabelWithDelay(0.3);
    m_displayDeleteAlertDialog = true;
    Utility::shared().mainMenuCloseShortcut(false);

    // With several collections open, the shared tags panel follows the key one.
    int collections = 0;
    if (platform::DocumentController* controller = platform::DocumentController::shared()) {
        for (platform::Document* document : controller->documents())
            collections += qobject_cast<Document*>(document) ? 1 : 0;
    }
    // The main menu's Categories menu is shared: the key collection shows its own. It is also
    // filled again when a collection that closed left it saying "No Collection Open".
    if (collections >= 2 || MainWindow::isCategoriesMenuReset(platform::Application::shared()->mainMenu()))
        configureCategoriesViews();
    if (collections < 2)
        return;
    configureStatusBarItemMenu();
    auto& tagsWindow = collectionpanels::tagsPanelWindowController();
    auto& tags = collectionpanels::tagsPanelViewController();
    platform::Window* panel = tagsWindow ? tagsWindow->window() : nullptr;
    if (panel && panel->isVisible() && tags) {
        tags->setManagedObjectContext(managedObjectContext());
        tags->setViewcontroller(this);
        tags->fetchTags();
        keepAboveOwner(panel, view());
    }
}

void ViewController::windowResignKey(const platform::Notification& notification)
{
    platform::Window* key = platform::Application::shared()->keyWindow();
    if (key && key->windowType() == Qt::Tool) // a panel: the window keeps its look
        return;
    MainWindow* window = theWindow();
    if (!window || notification.object != window)
        return;
    if (m_windowTitle)
        m_windowTitle->hide();
    if (m_prefsButton)
        m_prefsButton->hide();
    cancelCategoryLabelFade();
    platform::setAlphaValue(m_categoryLabel.data(), 0.1);
    platform::setAlphaValue(m_categoryIcon.data(), 0.1);
    if (m_appCollectionView)
        m_appCollectionView->setEditMode(false);
    if (m_document && !m_document->importInProgress())
        m_document->autosaveWithImplicitCancellability(false, [](bool) {});
}

void ViewController::willEnterFullscreen(const platform::Notification&)
{
    Utility& utility = Utility::shared();
    if (utility.isDockMode() && m_document && m_document->docked() == DocumentDocked::none) {
        platform::UserDefaults::standard().set(QStringLiteral("ScrollingDock"), false);
        NotificationCenter::defaultCenter().post(
            PreferencesUpdatedNotification(), nullptr,
            {{PreferencesOptionKey(), QVariant::fromValue(PreferencesOptions::scrollingDock)}});
    }
    if (MainWindow* window = theWindow()) {
        window->setHidesOnDeactivate(false);
        window->setLevel(utility.normalWindowLevel());
    }
}

void ViewController::didExitFullscreen(const platform::Notification&)
{
    MainWindow* window = theWindow();
    if (!window)
        return;
    if (platform::UserDefaults::standard().boolForKey(QStringLiteral("HidesOnDeactivate"), false))
        window->setHidesOnDeactivate(true);
    window->setLevel(Utility::shared().floatWindowLevel());
    window->center();
    scrollingDockWithAdd(0, true);
}
