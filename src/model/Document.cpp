/*
 * Runs one collection. It opens the collection's store with the shared model, makes and styles the
 * main window, and carries the placement commands: centring, docking at an edge and restoring the
 * floating frame. The view controller is reached by meta-method name, and each call is made only
 * when the controller declares that method. One MyUndoManager is shared by the context, the
 * document, the window and the view controller, and it is handed to any context that replaces the
 * current one. Notifications about key-window changes and the version browser adjust the window
 * level, dock mode and the remembered current collection.
 */
#include "model/Document.h"

#include "collection/FirstScreenIcons.h"
#include "collection/ViewController.h"
#include "kit/CenterTitleButton.h"
#include "kit/Constants.h"
#include "kit/StyledView.h"
#include "kit/Utility.h"
#include "model/CollectionModel.h"
#include "model/DockStripReservation.h"
#include "model/MainWindow.h"
#include "model/MainWindowController.h"
#include "model/MyUndoManager.h"
#include "platform/window/Animator.h"
#include "platform/core/Application.h"
#include "platform/window/Binding.h"
#include "platform/window/Storyboard.h"
#include "platform/window/TitleBar.h"
#include "platform/window/ViewController.h"
#include "platform/window/WindowController.h"
#include "platform/graphics/Color.h"
#include "platform/core/Dispatch.h"
#include "platform/dialog/Toasts.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/menu/Menu.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/window/Window.h"
#include "shell/AppDelegate.h"

#include <QFileInfo>
#include <QPalette>
#include <QWindow>

using platform::Notification;
using platform::NotificationCenter;
using platform::Window;

namespace {

// A container of the given size holding `child` at `origin`, for the title bar.
QWidget* accessoryView(QWidget* child, QSize size, QPoint origin)
{
    auto* view = new QWidget;
    view->setFixedSize(size);
    // The container owns the child from here on, so deleting the container would delete the child;
    // close() takes both children out first.
    child->setParent(view);
    child->move(origin);
    child->show();
    return view;
}

// The collection window's controller answers these once it has them; until then nothing runs.
bool hasMethod(QObject* object, const char* signature)
{
    // indexOfMethod needs the normalised signature, for example "setCategoryInTitleBar(bool)"; a
    // null object answers false.
    return object && object->metaObject()->indexOfMethod(signature) >= 0;
}

// The visible panels kept above `owner` (the tags and information panels, a form), where they
// stand now: they go along when the window is centred, as they stand beside it.
struct PanelsAbove {
    // An entry becomes null when its panel is destroyed, and moveBy skips it.
    QList<QPointer<Window>> windows;
    QList<platform::Point> origins;

    // A panel counts when its window handle is transient for the owner's. Origins come from target
    // frames, so a panel still gliding is counted from where it will end.
    explicit PanelsAbove(Window* owner)
    {
        if (platform::Application* app = platform::Application::existing())
            for (Window* w : app->windows())
                if (w != owner && w->isVisible() && w->windowHandle() && owner->windowHandle()
                    && w->windowHandle()->transientParent() == owner->windowHandle()) {
                    windows << w;
                    origins << w->targetFrame().origin;
                }
    }
    // Offsets are added to the origins recorded at construction, not to current positions, so
    // repeated calls with a growing t do not accumulate.
    void moveBy(double dx, double dy) const
    {
        for (qsizetype i = 0; i < windows.size(); ++i)
            if (windows.at(i))
                windows.at(i)->setFrameOrigin(platform::Point{origins.at(i).x + dx, origins.at(i).y + dy});
    }
};

} // namespace

Document::Document(QObject* parent)
    : platform::PersistentDocument(CollectionModel::shared(), parent)
{
}

Document::~Document()
{
    // Observers are removed first so no notification reaches a document being destroyed.
    NotificationCenter::defaultCenter().removeObservers(this);
    // After close() these widgets have no parent, so the document deletes them. QPointer reads
    // null for any widget already deleted with the title bar.
    delete m_editedIndicator.data();
    delete m_centerTitleButton.data();
}

platform::Window* Document::defaultWindow() const
{
    return m_defaultWindow;
}

StyledView* Document::editedIndicator()
{
    // The indicator is made on first request and starts hidden.
    if (!m_editedIndicator) {
        m_editedIndicator = new StyledView;
        m_editedIndicator->setGeometry(0, 5, 12, 12);
        m_editedIndicator->setBackgroundColor(platform::Color::white(1.0, 0.1));
        m_editedIndicator->setBorderRadius(8);
        m_editedIndicator->setBorderWidth(1);
        m_editedIndicator->setPaddingX(1);
        m_editedIndicator->setPaddingY(1);
        m_editedIndicator->setBorderColor(platform::Color::white(1.0, 0.15));
        m_editedIndicator->setToolTip(QStringLiteral("Collection has unsaved changes."));
        m_editedIndicator->setHidden(true);
    }
    return m_editedIndicator;
}

CenterTitleButton* Document::centerTitleButton()
{
    if (!m_centerTitleButton)
        m_centerTitleButton = new CenterTitleButton;
    return m_centerTitleButton;
}

platform::StoreType Document::storeTypeForFileType(const QString& type) const
{
    // Only the XML type gives an XML store; every other type, the binary one included, is SQLite.
    return type == XmlLibraryType ? platform::StoreType::Xml : platform::StoreType::Sqlite;
}

// --- the window

void Document::makeWindowControllers()
{
    // The first screen's icons decode while the window is made.
    if (platform::ManagedObjectContext* context = managedObjectContext())
        decodeFirstScreenIconsAhead(*context);
    auto& storyboard = platform::Storyboard::main();
    // The scene is registered once, and later documents reuse the same factory.
    if (!storyboard.hasScene(MainWindowController::SceneIdentifier))
        storyboard.registerScene(MainWindowController::SceneIdentifier, [] {
            auto* made = new MainWindowController;
            made->setContentViewController(new ViewController(made));
            return made;
        });
    auto* controller = storyboard.instantiateController<platform::WindowController>(MainWindowController::SceneIdentifier);
    if (!controller)
        return;
    controller->setParent(this); // the document owns its window controller
    controller->setShouldCloseDocument(true);
    // A collection window opens at the saved frame (or centred) and steps aside by itself from
    // a collection window it would cover (MainWindow::showEvent): no cascade of the controller's.
    controller->setShouldCascadeWindows(false);
    controller->setDocument(this);
    Window* window = controller->window();
    addWindow(window);
    // The window title follows the file when the file URL changes.
    connect(this, &platform::Document::fileURLChanged, controller,
            &platform::WindowController::synchronizeWindowTitleWithDocumentName);
    // This is null when the storyboard's window is not a MainWindow; every later step that needs
    // it checks for that.
    m_defaultWindow = qobject_cast<MainWindow*>(window);
    window = m_defaultWindow;
    if (window) {
        // The first theme colour, if there is one, becomes the window background.
        const auto& themes = ThemeColors();
        if (!themes.isEmpty()) {
            QPalette palette = window->palette();
            palette.setColor(QPalette::Window, themes.first().toQColor());
            window->setPalette(palette);
        }
    }
    QObject* content = controller->contentViewController();
    // The content controller is kept only when it is a ViewController; otherwise it stays null and
    // every later use skips it.
    m_viewcontroller = content && content->inherits("ViewController") ? content : nullptr;
    configureWindow();

    auto& center = NotificationCenter::defaultCenter();
    if (window) {
        // The window's hidesOnDeactivate follows the user default as it changes.
        platform::Binding::bind(window, QStringLiteral("hidesOnDeactivate"), &platform::UserDefaults::standard(),
                                HidesOnDeactivateKey());
        center.addObserver(this, platform::Application::WindowDidBecomeKeyNotification, window,
                           [this](const Notification& n) { windowBecomeOrResignKey(n); });
        center.addObserver(this, platform::Application::WindowDidResignKeyNotification, window,
                           [this](const Notification& n) { windowBecomeOrResignKey(n); });
    }
    // With no sender given, this document reacts to the version browser of any document.
    center.addObserver(this, platform::Document::WillEnterVersionBrowserNotification, nullptr,
                       [this](const Notification& n) { willBeginBrowsingVersions(n); });
    center.addObserver(this, platform::Document::DidExitVersionBrowserNotification, nullptr,
                       [this](const Notification& n) { didEndBrowsingVersions(n); });

    // One context per collection and no other writer, so no merge conflicts can arise.
    auto* undo = new MyUndoManager(this);
    // The context, the document, the window and the collection view all get the same manager, so
    // undo from any of them walks one history.
    managedObjectContext()->setUndoManager(undo);
    setUndoManager(undo);
    if (window)
        window->setUndoManager(undo);
    if (auto* collection = qobject_cast<ViewController*>(m_viewcontroller.data())) {
        collection->setDocument(this);
        collection->setManagedObjectContext(managedObjectContext());
        collection->setUndoManager(undo);
    }
    QPointer<QObject> shown = m_viewcontroller;
    // A replacing context gets the same undo manager, and the view, held weakly, is shown the new
    // context; the connection ends with the document.
    connect(this, &platform::PersistentDocument::contextReplaced, this,
            [undo, shown](platform::ManagedObjectContext* context) {
                context->setUndoManager(undo);
                if (auto* collection = qobject_cast<ViewController*>(shown.data()))
                    collection->showReplacedCollection(context);
            });
}

bool Document::restoreVersion(const platform::DocumentVersion& version, QString* error)
{
    // A version restore is refused while an import runs, with a message the caller can show.
    if (m_importInProgress) {
        if (error)
            *error = QStringLiteral("Applications are being imported into the collection. Restore the version once "
                                    "the import has ended.");
        return false;
    }
    return PersistentDocument::restoreVersion(version, error);
}

void Document::configureWindow()
{
    Window* window = m_defaultWindow;
    if (!window)
        return;
    // The level is reapplied on every call; the version browser lowers it and
    // didEndBrowsingVersions raises it again.
    window->setLevel(Utility::shared().floatWindowLevel());
    platform::TitleBar* bar = window->titleBar();
    if (bar) {
        bar->setAppearsTransparent(true);
        bar->setTitleVisible(false);
    }
    window->setMovableByWindowBackground(true);
    // The button and indicator are built and added once. Later calls, such as the one
    // restoreWindowPosition makes, only reapply the level and the title-bar style.
    if (!m_windowInitialized) {
        m_windowInitialized = true;
        CenterTitleButton* button = centerTitleButton();
        button->setFixedSize(14, 14);
        button->setText(QString());
        button->setAction(QStringLiteral("centerWindowOnScreen"));
        button->setToolTip(QStringLiteral("Center the window on the screen (Ctrl+click: Dock Mode)"));
        button->setTarget(nullptr); // the responder chain leads it here
        if (m_viewcontroller) {
            button->setAlternateAction(QStringLiteral("scrollingDockUpdated"));
            if (auto* label = m_viewcontroller->property("windowTitle").value<QObject*>())
                platform::Binding::bind(label, QStringLiteral("text"), window, QStringLiteral("windowTitle"));
        }
        StyledView* indicator = editedIndicator();
        indicator->setFixedSize(12, 12);
        if (bar) {
            // Each control sits in a fixed 30×22 or 20×22 container at its offset.
            bar->addAccessory(accessoryView(button, QSize(30, 22), QPoint(0, 4)), platform::TitleBar::Side::Left);
            bar->addAccessory(accessoryView(indicator, QSize(20, 22), QPoint(0, 5)), platform::TitleBar::Side::Right);
            // The indicator is shown at once if the collection already has unautosaved changes.
            indicator->setHidden(!hasUnautosavedChanges());
        }
    }
}

// --- placement

std::optional<platform::Rect> Document::visibleFrame() const
{
    // None without a window or a screen; callers then skip docking or pass none on to placement.
    if (!m_defaultWindow)
        return std::nullopt;
    const auto screen = m_defaultWindow->screen();
    if (!screen)
        return std::nullopt;
    return screen->visibleFrame();
}

platform::Point Document::snapPoint(const std::optional<platform::Rect>& frame) const
{
    if (!m_defaultWindow)
        return {};
    // Without a given frame the window's current frame is used; only its size goes to
    // placement::snapPoint.
    const platform::Rect f = frame ? *frame : m_defaultWindow->frame();
    return placement::snapPoint(f.size, visibleFrame());
}

bool Document::isWindowCentered() const
{
    // Origins are compared exactly, so a window one point off the snap point does not count as
    // centred.
    return m_defaultWindow && m_defaultWindow->frame().origin == snapPoint();
}

void Document::centerWindowOnScreen(QObject*)
{
    Window* window = m_defaultWindow;
    if (!window)
        return;
    // The placement logic gets the target frame, the screen area, and the fullscreen and
    // version-browsing states. It answers whether centring is refused, an optional frame to set
    // first, and either the platform's own centring or a target origin.
    const WindowPlacement::Centering centering = m_placement.center(
        window->targetFrame(), visibleFrame(), window->isFullscreen(), Utility::shared().browsingVersions());
    if (centering.refused)
        return;
    // The first frame is set before the panels and the start origin are recorded, so both start
    // from it.
    if (centering.frameFirst)
        window->setFrame(*centering.frameFirst, true);
    const PanelsAbove panels(window);
    const platform::Point from = window->frame().origin;
    if (centering.usePlatformCenter) {
        window->center();
        const platform::Point to = window->targetFrame().origin;
        // Panels move by the same offset the platform centring gave the window.
        panels.moveBy(to.x - from.x, to.y - from.y);
        return;
    }
    const platform::Point to = centering.origin;
    QPointer<Window> weak(window);
    // Over 0.25 s the origin moves linearly from start to target. From (100,50) to (300,250), at t
    // 0.5 the window is at (200,150) and the panels are shifted by (100,100).
    platform::Animator::run(window, 0.25, [weak, from, to, panels](double t) {
        // The window may close during the animation; the weak pointer ends each step then.
        if (!weak)
            return;
        const double dx = (to.x - from.x) * t, dy = (to.y - from.y) * t;
        weak->setFrameOrigin(platform::Point{from.x + dx, from.y + dy});
        panels.moveBy(dx, dy);
    });
}

void Document::makeDockeableWindow()
{
    if (!Utility::shared().isDockMode()) {
        // The preference change is posted only when dock mode turns on, so listeners hear of it
        // once.
        Utility::shared().setIsDockMode(true);
        NotificationCenter::defaultCenter().post(PreferencesUpdatedNotification(), nullptr,
                                                 {{PreferencesOptionKey(), QVariant::fromValue(PreferencesOptions::scrollingDock)}});
    }
    if (!m_defaultWindow) {
        // Without a window, any saved floating frame is dropped, so Restore stays disabled.
        m_placement.windowFrame.reset();
        return;
    }
    // The frame the dock layout glides to (a glide still running counts as done).
    m_placement.makeDockable(m_defaultWindow->targetFrame());
    // While isFullscreen answers true, validateMenuItem disables centring and docking, and
    // dockWindow returns early.
    m_defaultWindow->setFullscreenFlag(true);
}

// Docked, the strip is part of the desktop's edge: no menu bar inside it (the gear, the context
// menu and the keys reach every command; F10 opens the menus), and no entry in task bars and
// pagers. Its height is measured with the bars it keeps.
void Document::setDockedAppearance(bool docked)
{
    if (!m_defaultWindow)
        return;
    m_defaultWindow->setMenuBarVisible(!docked);
    m_defaultWindow->setSkipsTaskbar(docked);
    // Its size is the edge's and the dock height: no border to resize it by.
    const int border = docked ? 0 : Window::ResizeBorder;
    m_defaultWindow->setContentsMargins(border, border, border, border);
    // The view controller is called only when it declares this slot.
    if (hasMethod(m_viewcontroller, "setCategoryInTitleBar(bool)"))
        QMetaObject::invokeMethod(m_viewcontroller, "setCategoryInTitleBar", Q_ARG(bool, docked));
}

void Document::relayOutDockStrip()
{
    // Only in dock mode, and only when the view controller declares the slot.
    if (Utility::shared().isDockMode() && hasMethod(m_viewcontroller, "scrollingDockWithAdd(double,bool)"))
        QMetaObject::invokeMethod(m_viewcontroller, "scrollingDockWithAdd", Q_ARG(double, 0), Q_ARG(bool, false));
}

void Document::dockWindow(DocumentDocked edge)
{
    Window* window = m_defaultWindow;
    const auto visible = visibleFrame();
    // Nothing happens without a window or a screen area, or while the window is fullscreen.
    if (!window || !visible || window->isFullscreen())
        return;
    // Order matters here. The appearance changes first so the relayout measures without the menu
    // bar. makeDockeableWindow then records the floating target frame before setFrame replaces it
    // with the strip frame.
    setDockedAppearance(true);
    relayOutDockStrip(); // a strip already in dock mode loses the menu bar's height
    makeDockeableWindow();
    window->setFrame(m_placement.dock(edge, *visible, window->targetFrame()), false);
    // The reservation keeps the screen area from before docking, so the strip goes on placing
    // itself there after its strut shrinks the work area.
    DockStripReservation::reserve(window, edge, *visible);
    if (m_viewcontroller) {
        // The title label is hidden while docked; restoreWindowPosition later calls the view
        // controller's toggleTitleShown.
        if (auto* label = qobject_cast<QWidget*>(m_viewcontroller->property("windowTitle").value<QObject*>()))
            label->setHidden(true);
        if (hasMethod(m_viewcontroller, "configureFlowLayoutWithDockMode(bool)"))
            QMetaObject::invokeMethod(m_viewcontroller, "configureFlowLayoutWithDockMode", Q_ARG(bool, true));
    }
}

void Document::dockWindowOnTop(QObject*)
{
    dockWindow(DocumentDocked::top);
}

void Document::dockWindowOnBottom(QObject*)
{
    dockWindow(DocumentDocked::bottom);
}

void Document::restoreWindowPosition(QObject*)
{
    // Nothing happens unless docking saved a floating frame.
    const std::optional<platform::Rect> saved = m_placement.restore();
    if (!saved)
        return;
    if (m_defaultWindow) {
        // The fullscreen flag and the strut are cleared before the frame comes back.
        m_defaultWindow->setFullscreenFlag(false);
        DockStripReservation::release(m_defaultWindow);
    }
    // Only the level and title-bar style are reapplied; the one-time setup does not run again.
    configureWindow();
    setDockedAppearance(false);
    if (m_defaultWindow)
        m_defaultWindow->setFrame(*saved, true);
    if (m_viewcontroller) {
        if (hasMethod(m_viewcontroller, "toggleTitleShown(QObject*)"))
            QMetaObject::invokeMethod(m_viewcontroller, "toggleTitleShown", Q_ARG(QObject*, nullptr));
        if (hasMethod(m_viewcontroller, "configureFlowLayoutWithDockMode(bool)"))
            QMetaObject::invokeMethod(m_viewcontroller, "configureFlowLayoutWithDockMode", Q_ARG(bool, true));
    }
    // The floating strip has its menu bar again: its height takes it in.
    relayOutDockStrip();
}

void Document::updateEditedIndicator()
{
    editedIndicator()->setHidden(!hasUnautosavedChanges());
}

void Document::updateChangeCount(platform::ChangeType change)
{
    // The indicator is refreshed after the base class records each change.
    platform::PersistentDocument::updateChangeCount(change);
    updateEditedIndicator();
}

void Document::didWrite(const QUrl&, platform::SaveOperation)
{
    // The indicator is refreshed one second after a write, not at once.
    platform::Dispatch::mainAfter(1.0, this, [this] { updateEditedIndicator(); });
}

void Document::presentSaveFailure(const QString& reason)
{
    // The indicator is refreshed before the failure toast is sent.
    updateEditedIndicator();
    platform::Toasts::shared().send(reason + QLatin1Char(' ') + retryNote(), QStringLiteral("Collection not saved"),
                                    platform::ToastIcon(platform::ToastIcon::Failure));
}

void Document::autosaveWithImplicitCancellability(bool implicitlyCancellable, std::function<void(bool)> completion)
{
    platform::PersistentDocument::autosaveWithImplicitCancellability(implicitlyCancellable, std::move(completion));
}

// --- closing

QString Document::collectionNameForDisplayName(const QString& displayName)
{
    // completeBaseName drops only the last suffix: "Games.old.xml" gives "Games.old". An empty
    // result becomes "Untitled".
    const QString name = QFileInfo(displayName).completeBaseName();
    return name.isEmpty() ? QStringLiteral("Untitled") : name;
}

void Document::canCloseDocument(std::function<void(bool)> reply)
{
    // While an import runs, the collection stays open and no question is asked.
    if (m_importInProgress) {
        reply(false);
        return;
    }
    const QString name = collectionNameForDisplayName(displayName());
    platform::Alert alert = Utility::shared().alert(
        QStringLiteral("Do you want to close the collection ") + name + QStringLiteral("?"),
        QStringLiteral("The last recent collection will reopen automatically when you start Mavu again, press its "
                       "hot key or return to Mavu."),
        platform::AlertStyle::Critical, {QStringLiteral("Hide"), QStringLiteral("Close"), QStringLiteral("Cancel")});
    const int answer = alert.runModal();
    // Hide keeps the document open and hides the collection windows. Close hands the decision to
    // the base class. Cancel, or any other answer, keeps the document open.
    if (answer == platform::Alert::FirstButtonReturn) {
        if (auto* app = platform::Application::existing())
            if (auto* delegate = qobject_cast<AppDelegate*>(app->delegate()))
                delegate->hideCollectionWindows();
        reply(false);
        return;
    }
    if (answer == platform::Alert::SecondButtonReturn) {
        platform::PersistentDocument::canCloseDocument(std::move(reply));
        return;
    }
    reply(false);
}

void Document::close()
{
    // A second close returns at once, so unbinding and removing the status item happen once.
    if (isClosed())
        return;
    if (m_defaultWindow)
        platform::Binding::unbind(m_defaultWindow, QStringLiteral("hidesOnDeactivate"));
    // Taken out of the title bar; the document keeps them until it goes.
    if (m_centerTitleButton)
        m_centerTitleButton->setParent(nullptr);
    if (m_editedIndicator)
        m_editedIndicator->setParent(nullptr);
    if (auto* app = platform::Application::existing())
        if (auto* delegate = qobject_cast<AppDelegate*>(app->delegate()))
            delegate->removeStatusItem();
    platform::PersistentDocument::close();
}

// --- notifications

void Document::windowBecomeOrResignKey(const Notification&)
{
    if (m_centerTitleButton)
        m_centerTitleButton->update();
    // Only a key window with a saved file records itself as the current collection, and the URL is
    // stored normalised.
    if (m_defaultWindow && m_defaultWindow->isKeyWindow() && !fileURL().isEmpty())
        platform::UserDefaults::standard().set(CollectionCurrentKey(), fileURL().adjusted(QUrl::NormalizePathSegments));
}

void Document::willBeginBrowsingVersions(const Notification&)
{
    Utility::shared().setBrowsingVersions(true);
    if (!m_defaultWindow)
        return;
    // While versions are browsed the window drops to normal level and, unless it is key, goes
    // behind other windows.
    m_defaultWindow->setLevel(Utility::shared().normalWindowLevel());
    if (!m_defaultWindow->isKeyWindow())
        m_defaultWindow->orderBack();
    if (Utility::shared().isDockMode()) {
        // Dock mode is switched off and the strip is laid out again; nothing here turns it back on
        // when browsing ends.
        Utility::shared().setIsDockMode(false);
        if (hasMethod(m_viewcontroller, "scrollingDockWithAdd(double,bool)"))
            QMetaObject::invokeMethod(m_viewcontroller, "scrollingDockWithAdd", Q_ARG(double, 0.0), Q_ARG(bool, false));
    }
}

void Document::didEndBrowsingVersions(const Notification&)
{
    Utility::shared().setBrowsingVersions(false);
    // Held until then, so the window gets its level back even if the collection closes.
    QPointer<Window> window = m_defaultWindow;
    // The floating level returns after a one-second delay.
    platform::Dispatch::mainAfter(1.0, [window] {
        if (window)
            window->setLevel(Utility::shared().floatWindowLevel());
    });
}

// --- menus

bool Document::validateMenuItem(platform::MenuItem* item)
{
    const QString action = item->action();
    // Items without an action are enabled.
    if (action.isEmpty())
        return true;
    const bool browsing = Utility::shared().browsingVersions();
    // Restore is offered only while a floating frame is saved.
    if (action == QStringLiteral("restoreWindowPosition"))
        return m_placement.windowFrame.has_value();
    if (action == QStringLiteral("dockWindowOnTop") || action == QStringLiteral("dockWindowOnBottom")
        || action == QStringLiteral("centerWindowOnScreen")) {
        if (m_defaultWindow && m_defaultWindow->isFullscreen())
            return false;
        return !browsing;
    }
    // Printing and page layout are always disabled, and rename is hidden as well as disabled.
    if (action == QStringLiteral("printDocument") || action == QStringLiteral("runPageLayout"))
        return false;
    if (action == QStringLiteral("renameDocument")) {
        item->setHidden(true);
        return false;
    }
    // Saving, duplicating, moving and reverting are disabled while versions are browsed; every
    // other item goes to the base class.
    if (action == QStringLiteral("saveDocument") || action == QStringLiteral("duplicateDocument")
        || action == QStringLiteral("moveDocument") || action == QStringLiteral("revertDocumentToSaved"))
        return !browsing;
    return platform::PersistentDocument::validateMenuItem(item);
}
