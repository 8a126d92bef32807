#pragma once
// The controller of a collection window: one per open collection. It holds the state of the
// window (the categories, the current category, the apps the grid shows, the flags of the long
// operations) and carries the window's operations, which live in part files beside this header
// (ViewController_<Topic>.cpp). Topics with state of their own are helper classes it holds and
// forwards to: CollectionSearch (search), DockLayoutSwitch (the dock-mode switch),
// RunningAppsView (the running applications) and BatchLaunch (Launch All and its abort).
//
//   ViewController_Categories.cpp      loading, choosing, creating, renaming, deleting categories
//   ViewController_Data.cpp            adding, placing, removing apps; tags; book-keeping
//   ViewController_Refresh.cpp         refreshing after undo, redo, saves and a restored version
//   ViewController_Lifecycle.cpp       its views, first appearance, observers, the grid
//                                      following the shown apps, Refresh
//   ViewController_Layout.cpp          icon sizes, zoom, flow layout, theme
//   ViewController_SideBar.cpp         side bar and title label
//   ViewController_CategoryMenus.cpp   the Categories, Add To and Move To menus
//   ViewController_CategoryActions.cpp switching, Next and Previous, editing the category
//                                      label, deleting, converting, the fade
//   ViewController_MenuValidation.cpp  enabling and titling menu items
//   ViewController_DockSwitch.cpp      the switch between normal and dock layout (DockLayoutSwitch)
//   ViewController_GridDataSource.cpp  the grid's items, and what a change of its selection or
//                                      highlight sets going (panel, editor, drop-target hover)
//   ViewController_Selection.cpp       the selected app, its path and URL, the panels opened for
//                                      it, its links in the default browser, the category
//                                      icon gallery
//   ViewController_Segues.cpp          the segues to panels, popovers and the side-bar editor
//   ViewController_Preview.cpp         the preview window of the selected app
//   ViewController_TouchBar.cpp        the touch bar (its items: CollectionTouchBar) and its strip
//   ViewController_RunningApps.cpp     the running applications: listing, activating, quitting
//                                      (RunningAppsView), and the quick menu
//   ViewController_Launching.cpp       launching one app, and every app of a category in turn
//                                      (BatchLaunch)
//   ViewController_AppActions.cpp      removing, deleting, adding to and moving to a category,
//                                      showing the file; the availability check
//   ViewController_Import.cpp          importing applications (the run itself: AppImport)
//   ViewController_Search.cpp          searches, search mode, typing to search (CollectionSearch),
//                                      the search mini view's toggle
//   ViewController_DragDrop.cpp        the grid's drags: reordering, dragging out, drops in
//   ViewController_Pasteboard.cpp      copying and pasting the selected app's location
//   ViewController_Speech.cpp          the spoken summary of what the window shows
//   ViewController_StatusBarMenu.cpp   the program's status-bar menu, built from this window
//
// Its view lifecycle (view did load, will and did appear) comes from the platform's view
// controller. The points where the grid, the touch bar or the running-applications view must
// follow a change are announced as signals (see Q_SIGNALS below); the view connects the grid to
// them when it loads, so the data operations also work with a context and an undo manager
// alone, without a view.
//
// Main thread only.
#include "collection/RunningAppsView.h"
#include "kit/Constants.h"
#include "model/ShownApps.h"
#include "platform/collectionview/CollectionViewDataSource.h"
#include "platform/collectionview/CollectionViewFlowLayout.h"
#include "platform/graphics/Image.h"
#include "platform/store/Predicate.h"
#include "platform/window/ViewController.h"

#include <QList>
#include <functional>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

class App;
class AppCollectionView;
class AppCollectionViewItem;
class BatchLaunch;
class Category;
class CategoryLabelTextField;
class CategorySelectorWindowController;
class CollectionSearch;
class CollectionTouchBar;
class DockLayoutSwitch;
class Document;
class EditorViewController;
class SearchMiniView;
class SearchTextField;
class StyledView;
class Tag;
class TemplateImageView;
class QAbstractButton;
class QLabel;
class FittingImageLabel;
class QSplitter;
class QWidget;

namespace platform {
class ManagedObjectContext;
class Menu;
class MenuItem;
class MetadataQuery;
class PreviewPanel;
class RunningApplication;
class Timer;
class TouchBar;
class TouchBarStrip;
class UndoManager;
class WorkItem;
struct Notification;
} // namespace platform

class MainWindow;

class ViewController : public platform::ViewController,
                       public platform::CollectionViewDataSource,
                       public platform::CollectionViewDelegate {
    Q_OBJECT
    // Reached by the document and the application delegate by name.
    Q_PROPERTY(QObject* windowTitle READ windowTitleObject)
    Q_PROPERTY(bool launchInProgress READ launchInProgress WRITE setLaunchInProgress)
    Q_PROPERTY(bool abortLaunch READ abortLaunch WRITE setAbortLaunch)
public:

    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // --- the collection shown
    // The collection document of this window. The undo manager below is the document's.
    Document* document() const { return m_document; }
    void setDocument(Document* document) { m_document = document; }
    // The document's undo manager (a MyUndoManager); undo action names are set on it and book-
    // keeping writes switch it off. None: the operations skip names and undo switches.
    platform::UndoManager* undoManager() const;
    void setUndoManager(platform::UndoManager* undoManager);
    // The context of every fetch and edit of this window.
    platform::ManagedObjectContext* managedObjectContext() const;
    void setManagedObjectContext(platform::ManagedObjectContext* context);
    // Takes the document from the window's controller when none is set, and the context and
    // undo manager from the document when those are not set.
    void resolveDocument();

    // The apps the grid shows: the current category's live apps or search results. Assigning
    // announces `appsDidChange`.
    const std::optional<ShownApps>& apps() const { return m_apps; }
    void setApps(const std::optional<ShownApps>& apps);
    // The category shown. Assigning announces `currentCategoryDidChange`.
    Category* currentCategory() const;
    void setCurrentCategory(Category* category);
    // The categories as last fetched, classic ones first.
    const std::optional<QList<Category*>>& categories() const { return m_categories; }
    void setCategories(const std::optional<QList<Category*>>& categories) { m_categories = categories; }

    // --- search state (CollectionSearch)
    QString search() const;
    // Assigning shows the text upper-cased in the search label.
    void setSearch(const QString& text);
    bool searchNoResult() const;
    int searchLastCount() const;
    void setSearchLastCount(int n);
    SearchMode searchCurrentMode() const;
    void setSearchCurrentMode(SearchMode mode);
    QList<platform::Predicate>& searchSubpredicates();

    // --- running applications, long operations, look
    // The window shows the running applications; assigning announces `runningAppsCategoryDidChange`.
    bool isRunningAppsCategory() const;
    void setIsRunningAppsCategory(bool on);
    // The running applications shown in that view, in display order (RunningAppsView).
    using RunningApps = RunningAppsView::RunningApps;
    const std::optional<RunningApps>& runningApps() const;
    void setRunningApps(const std::optional<RunningApps>& apps);
    bool reloadInProgress() const { return m_reloadInProgress; }
    void setReloadInProgress(bool on) { m_reloadInProgress = on; }
    // Launch All is asked to stop, and runs (BatchLaunch).
    bool abortLaunch() const;
    void setAbortLaunch(bool on);
    bool launchInProgress() const;
    void setLaunchInProgress(bool on);
    // The badge of web apps in the grid ("LabelWebApp"), read on first use.
    platform::Image httpLabelImage();
    void setHttpLabelImage(const platform::Image& image) { m_httpLabelImage = image; }
    // The grid's icon-size step; assigning announces `userIconSizeDidChange` when it changes.
    int userIconSize() const { return m_userIconSize; }
    void setUserIconSize(int step);
    bool initialized() const { return m_initialized; }
    void setInitialized(bool on) { m_initialized = on; }
    bool renamingCategory() const { return m_renamingCategory; }
    void setRenamingCategory(bool on) { m_renamingCategory = on; }
    bool displayDeleteAlertDialog() const { return m_displayDeleteAlertDialog; }
    void setDisplayDeleteAlertDialog(bool on) { m_displayDeleteAlertDialog = on; }
    platform::CollectionViewFlowLayout& flowLayout() { return m_flowLayout; }
    // Pending availability checks of the shown apps.
    QList<std::shared_ptr<platform::WorkItem>>& checkAppAvailabilityTasks() { return m_checkAppAvailabilityTasks; }
    // Cancels every scheduled or running availability check and forgets them.
    void cancelAppsAvailabilityCheckTasks();

    // --- categories (ViewController_Categories.cpp)
    // Loads the categories, restores the current one from "CategoryCurrent" (the first category
    // when it cannot be resolved) and shows its apps. An empty collection gets "My Collection"
    // and the special "RunningApps", with nothing to undo.
    void fetchCategories();
    void refreshAppsForCategory(Category* category);
    void refreshAppsForCurrentCategory();
    // A new category: a leading "@" makes it special and is dropped; an empty name gives
    // "Untitled Category". Not listed, made current or saved here.
    Category* newCategory(const QString& name);
    // Renames the current category; a leading "@" makes it special, none makes it classic. Name
    // and type undo together.
    void renameCategoryWith(const QString& name);
    void deleteCurrentCategory();
    // Remembers the category (by its object URI) under "CategoryCurrent"; none: nothing.
    void saveDefaultCategory(Category* category);

    // --- category menus and actions (ViewController_CategoryMenus.cpp, ...Actions.cpp)
    // Rebuilds the main menu's Categories menu and the grid's Add To and Move To menus from the
    // categories, shows the current category in the label and icon and gives the grid the
    // focus. Called whenever the categories or the current category may have changed.
    Q_INVOKABLE void configureCategoriesViews();
    // Makes entry `index` of the categories current (remembered, search mode left, its apps
    // shown, the label faded after 4 s). An index outside the list is ignored.
    void switchToCategoryWithId(int index);
    // A Categories menu item (tag 600 + index) chooses its category; ignored without a document
    // or while it imports applications.
    Q_INVOKABLE void selectCategory(QObject* sender);
    // Next (tag 500) and Previous (501) among the classic categories; with the side bar open they
    // move the grid's selection instead.
    Q_INVOKABLE void navigateIntoCategories(QObject* sender);
    // The category label becomes editable: "Untitled Category" to create a category, the current
    // name ("@name" for a special one, the name selected) to rename it. The edit ends in
    // `controlTextDidEndEditing`, Esc in `control`.
    Q_INVOKABLE void createCategory(QObject* sender);
    Q_INVOKABLE void renameCategory(QObject* sender);
    // Deletes the current category after a confirmation.
    Q_INVOKABLE void removeCategory(QObject* sender);
    // Flips the current category between classic and special.
    Q_INVOKABLE void toggleTypeOfCurrentCategory(QObject* sender);
    // Label and icon at full alpha now, faded to their resting alpha after `delay` seconds.
    void animateCategoryLabelWithDelay(double delay);
    // The label's edit ended (Return or focus moved away): creates or renames the category.
    // `object` is the field whose edit ended.
    void controlTextDidEndEditing(QObject* object);
    // A command of the label's edit; "cancelOperation" (Esc) abandons the edit and answers true.
    bool control(QObject* control, QObject* textView, const QString& doCommandBySelector);
    TemplateImageView* categoryIcon() const;

    // --- searching (ViewController_Search.cpp)
    // Runs a search over the whole collection and shows what it finds (see SearchQuery). A text
    // beginning with "@" searches tag names only, one beginning with "#" searches by rating
    // (0 to 5; anything else is refused with a toast); a tag's name searched by `byTag` is taken
    // as it is. The first search enters search mode.
    // A search that finds nothing leaves grid and label as they are and stops further typed
    // searching until the typed text is cleared. A typed search that finds the very apps the one
    // before showed leaves the grid as it is, and the next letter searches again.
    void performSearch(const QString& text, SearchMode mode);
    // Text typed into the grid: added to the typed text, searched from its third character (the
    // second after "#"), cleared after a pause (see `searchRetypeDelay`) that every letter,
    // searched or not, starts again.
    void searchAddString(const QString& string);
    // Clears the typed text and the typed search's state; the results stay.
    Q_INVOKABLE void clearSearch();
    // Leaves search mode; with `reload` the categories are fetched again, which shows the
    // current category's apps. The typed text stays.
    void cancelSearchWithReload(bool reload);
    Q_INVOKABLE void exitSearchMode(QObject* sender);
    // Shows the search mini view, or hides it when shown.
    Q_INVOKABLE void find(QObject* sender);
    // The pause after which typed text is cleared: "RetypeDelay" 1 gives 1.3 s, 2 gives 2.0 s,
    // anything else 0.8 s. Read once per search mode.
    double searchRetypeDelay();
    // The special searches; each does nothing when it is the search shown already (the last-
    // modified one runs again every time).
    Q_INVOKABLE void searchForOrphansApps(QObject* sender);
    Q_INVOKABLE void searchForAppsWithoutTags(QObject* sender);
    Q_INVOKABLE void searchForAppsNotInstalled(QObject* sender);
    Q_INVOKABLE void searchForMostLaunchedApps(QObject* sender);
    Q_INVOKABLE void searchForWebApps(QObject* sender);
    Q_INVOKABLE void searchForLastAddedApps(QObject* sender);
    Q_INVOKABLE void searchForLastModifiedApps(QObject* sender);
    // Finds the Flatpak and Snap applications installed (in the background), then searches the
    // collection for them.
    Q_INVOKABLE void searchForMacAppStoreApps(QObject* sender);
    // The query of store-installed applications, made on first use.
    platform::MetadataQuery* spotlight();
    // A tag colour button (its tag: an index of the tag palette) searches by colour; a level
    // indicator or slider (its value), or anything with a tag, by rating (a negative one does
    // nothing).
    Q_INVOKABLE void searchForColor(QObject* sender);
    Q_INVOKABLE void searchByRating(QObject* sender);
    SearchMiniView* searchMiniView() const;

    // --- apps and tags (ViewController_Data.cpp)
    // What a new app takes from its file, when worked out beforehand (off the main thread).
    struct AppFacts {
        QString title;
        QByteArray icon; // PNG data
        // The app already stored for the path, when the caller looked it up (a run of many).
        bool lookedUp = false;
        App* existing = nullptr;
    };
    // The app of the application at `url` (one per path): a found app becomes available again
    // and is touched; a new one gets title, icon and dates (from `facts` when given). In no
    // category yet.
    App* newAppAt(const QUrl& url, bool importing, const AppFacts* facts = nullptr);
    // A web app for `url` added to the current category. A null icon means "DefaultAppIcon".
    App* newWebappWith(const QString& name, const QString& url, const platform::Image& icon = {});
    void remove(App* app, Category* from);
    void deleteWithApp(App* app);
    // Puts the apps at `at` of the current category (negative: the end), in list order; apps
    // already there move.
    void insertApps(const QList<App*>& list, int at);
    // Appends the app to the category; false (and a toast) when it is there already.
    bool addApp(App* app, Category* to);
    // Gives the app a tag of each name of two or more characters: the collection's tag of that
    // name when there is one, else a new one.
    void insertTags(const QStringList& names, App* to);
    void renameApp(App* app, const QString& with);
    // A new tag; none for a name of fewer than two characters (as a person counts them).
    Tag* newTag(const QString& name);
    // Book-keeping writes: never an undo step of their own.
    void incrementLaunchCounterFor(App* app);
    void setLaunchCounterTo(qint32 value, App* app);
    void setAvailability(bool available, App* app);
    void updatedApp(App* app);
    void disableContextUndo();
    void enableContextUndo();
    int totalAppsCount() const;

    // --- refreshing (ViewController_Refresh.cpp)
    // The grid reloads its data, then the touch bar's apps scrubber.
    void refreshCollectionView();
    void refreshTouchBarCollectionScrubber();
    // After an undo or redo of the document's undo manager: category edits refetch the
    // categories, anything else reloads the grid; app edits refresh the open side-bar editor.
    void undoManagerNotification(const platform::Notification& notification);
    // After a save of the context: remembers the current category.
    void managedContextDidSave(const platform::Notification& notification);
    // The document's collection was replaced by another state of its file (an earlier version
    // restored): the window drops what it was doing with the old objects (a search, an edit of
    // the category label, edit mode, a drag, availability checks), takes the new context and
    // shows the collection as restored. The category and the app shown before stay current and
    // selected where the restored collection has them; this window's panels follow.
    void showReplacedCollection(platform::ManagedObjectContext* context);

    // --- icon size, theme and grid layout (ViewController_Layout.cpp)
    // Reads the icon-size step of the mode in use ("AppIconsSize", in dock mode
    // "AppIconsSizeDocked") and sizes the items; `refreshDock` also lays a docked window out again.
    void setIconsSizeWithRefreshDock(bool refreshDock);
    // Insets, spacings and direction of the flow layout, then hands it to the grid.
    Q_INVOKABLE void configureFlowLayoutWithDockMode(bool dock);
    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    Q_INVOKABLE void zoomImageToActualSize();
    // Applies the "AppTheme" theme to the window, its labels and bars and the side-bar editor.
    void appThemeUpdated();
    void configureDragAndDrop();

    // --- dock-mode layout switch (ViewController_DockSwitch.cpp)
    // Brings the window into the layout "ScrollingDock" asks for: the low one-row strip of dock
    // mode (`add` points taller, for a side bar about to open) or the large grid of normal mode;
    // size limits, frame (gliding when `animated`), fonts and margins of the title area, and the
    // flow layout. A window in real full screen refuses dock mode and a docked window (or one
    // without a document) refuses normal mode: the setting is put back instead. Item animations
    // are off during the switch and come back a second later, unless a search is shown.
    Q_INVOKABLE void scrollingDockWithAdd(double add, bool animated);
    // The space above the category label (the category row's top margin).
    double categoryLabelTopConstraint() const;
    // Docked at a screen edge, the category icon and label sit in the middle of the title bar
    // (as a see-through title bar shows them over the content) and the window title gives up its
    // room; the strip is then its title bar and the dock height. Off the edge, both come back.
    Q_INVOKABLE void setCategoryInTitleBar(bool inTitleBar);
    bool isCategoryInTitleBar() const;

    // --- showing the apps (ViewController_Lifecycle.cpp)
    // The selected item is redrawn and, a moment later, selected again.
    void refreshCollectionViewSelectedItem();
    // Refresh: reloads the grid (or repeats the search, or rebuilds the running applications),
    // then refuses further refreshes for 4 seconds. Refused too without a document or while it
    // imports applications.
    Q_INVOKABLE void reloadCollection();
    // Applies the changed preference named by the "option" of a "PreferencesUpdated".
    void preferencesUpdatedNotification(const platform::Notification& notification);
    void windowBecomeKey(const platform::Notification& notification);
    void windowResignKey(const platform::Notification& notification);
    void willEnterFullscreen(const platform::Notification& notification);
    void didExitFullscreen(const platform::Notification& notification);
    // Acknowledges a refresh (green) or a refusal (red); counted for the window's checks.
    void blinkIndicatorWithSuccess(bool success);
    // The preferences button's greeting when the window appears.
    void rotatePrefsButton();
    int indicatorBlinks(bool success) const { return success ? m_greenBlinks : m_redBlinks; }
    // The window when it is a collection window.
    MainWindow* theWindow() const;

    // --- side bar and title (ViewController_SideBar.cpp)
    void openSideBar();
    void closeSideBar();
    Q_INVOKABLE void toggleSideBar();
    bool isSidebarCollapsed() const;
    double sideBarHeight() const;
    Q_INVOKABLE void editSelectedApp();
    void makeCollectionViewTheFirstResponder();
    // A menu item as sender toggles "ShowTitle"; anything else applies it (missing: shown).
    Q_INVOKABLE void toggleTitleShown(QObject* sender);
    bool isTitleVisible() const;
    // How strongly the title label and the resting category label show over the theme colour:
    // faded, yet readable (4.5:1 at least) in the dark and the light themes.
    double windowTitleAlphaValue() const;
    double categoryLabelAlphaValue() const;
    // Where the divider may go for a proposed position.
    int constrainSplitPosition(int proposed) const;

    // --- menu validation (ViewController_MenuValidation.cpp)
    // Whether a menu item whose action reaches this window is enabled. The edit, show/hide
    // title, copy path and convert category items also get the title that fits the state.
    Q_INVOKABLE bool validateMenuItem(platform::MenuItem* item);

    // --- launching (ViewController_Launching.cpp)
    // Starts `app` (none: the selected app): a native app through the workspace (with `files`
    // to open, or in the `background`), a web app in a new browser window. True when the launch
    // was handed over. Success marks the app available and counts the launch (no undo step) and,
    // with `autoHide` in a window neither docked nor in full screen, hides the collection
    // windows 0.4 s later; a failure marks it unavailable and says so in a toast.
    bool launchApp(App* app = nullptr, const QList<QUrl>& files = {}, bool autoHide = true, bool background = false);
    // Launches every app of a category in turn, 3 s after the call and 0.6 s apart, in the
    // background; the abort command stops the sequence. The sender is a menu item: a tag of
    // 600 + index names a category, a lower tag the current one.
    Q_INVOKABLE void launchAllAppsInCategory(QObject* sender);
    Q_INVOKABLE void launchAllAppsInCurrentCategory(QObject* sender);

    // --- app actions and availability (ViewController_AppActions.cpp)
    // Takes the selected app out of the current category; in search mode (or with the grid's
    // delete modifier held) deletes it from the collection after a confirmation.
    Q_INVOKABLE void removeSelectedApp(QObject* sender);
    // Deletes the selected app from the collection after a confirmation the person may silence
    // until the window becomes key again, the category changes or search mode ends.
    Q_INVOKABLE void deleteSelectApp(QObject* sender);
    // A menu item of the Add To or Move To menu (tag 600 + index, titled by its category's
    // name) puts the selected app into that category, or moves it there from the current one.
    Q_INVOKABLE void addToCategory(QObject* sender);
    Q_INVOKABLE void moveToCategory(QObject* sender);
    // Shows the selected app's file in the file manager.
    Q_INVOKABLE void revealAppInFinder(QObject* sender);
    // Checks 1 s from now, in the background, whether the shown apps' files are still there and
    // marks them available or not; a new check or `cancelAppsAvailabilityCheckTasks` stops it.
    void checkAppsAvailability();

    // --- import (ViewController_Import.cpp)
    // Brings the applications among `urls` into the current category at `position` (negative:
    // the end) in the background, as one undo step, with toasts for progress and results;
    // documents dropped onto the grid open with the selected app instead. Refused with a toast
    // while another import of the collection runs.
    void importApps(const QList<QUrl>& urls, int position);
    // An open panel for applications, then their import at the end of the current category.
    Q_INVOKABLE void importApps(QObject* sender);

    // --- grid data source and delegate (ViewController_GridDataSource.cpp)
    // The grid shows the running applications in their view outside search mode, else `apps`.
    int numberOfItems(platform::CollectionView* view) override;
    platform::CollectionViewItem* itemForIndex(platform::CollectionView* view, int index) override;
    // A new selection is highlighted and followed by the visible information panel, the open
    // side-bar editor and the preview panel.
    void didSelectItems(platform::CollectionView* view, const QList<int>& indexes) override;
    void didDeselectItems(platform::CollectionView* view, const QList<int>& indexes) override;
    // A document dragged onto an app selects it after resting there 0.7 s, so that the drop
    // opens the document with it.
    void didChangeHighlightState(platform::CollectionView* view, const QList<int>& indexes,
                                 platform::HighlightState state) override;
    // The end of that rest: the item at `index` becomes the drop target and selected.
    void delayedItemSelect(int index);

    // --- drag and drop (ViewController_DragDrop.cpp)
    // Reordering is refused in search mode, in the running-applications view and while a
    // version browser is open (a toast, once while it shows). The dragged app leaves as its URL
    // and that URL's text.
    bool canDragItems(platform::CollectionView* view, const QList<int>& indexes, const QMouseEvent* event) override;
    bool writeItems(platform::CollectionView* view, const QList<int>& indexes, QMimeData* data) override;
    QPixmap draggingImage(platform::CollectionView* view, const QList<int>& indexes, QPoint* offset) override;
    void draggingSessionWillBegin(platform::CollectionView* view, QPoint point, const QList<int>& indexes) override;
    // A drag this grid did not complete puts the dragged item back at its first place.
    void draggingSessionEnded(platform::CollectionView* view, QPoint point, platform::DragOperation operation) override;
    // Reordering moves the item live (on an item, clamped to the last); applications are
    // imported between apps (clamped to the end); documents go onto an app only. Refused in the
    // running-applications view, in search mode (but for documents) and for content the grid
    // cannot use.
    platform::DragOperation validateDrop(platform::CollectionView* view, const platform::DraggingInfo& info,
                                         int* index, platform::DropOperation* operation) override;
    // Reordering moves the app in the model; other drops import their URLs at `index`. Documents
    // dropped with no app selected are refused with a toast.
    bool acceptDrop(platform::CollectionView* view, const platform::DraggingInfo& info, int index,
                    platform::DropOperation operation) override;

    // --- selection, panels and links (ViewController_Selection.cpp)
    // The app of the selected item; none without a selection or for a running application.
    App* selectedApp() const;
    // The running application of the selected item in the running-applications view.
    std::shared_ptr<platform::RunningApplication> selectedRunningApp() const;
    // An app's path (its web address for a web app), a running application's file; none
    // without a selection.
    std::optional<QString> selectedAppPath() const;
    // An app's web address or file URL, a running application's file URL.
    std::optional<QUrl> selectedAppURL() const;
    // Shows the selected item in the information panel: refilled when the panel is visible,
    // opened otherwise. Without a selection nothing happens.
    Q_INVOKABLE void openInfoPanel(QObject* sender);
    // Shows the tags panel; one already open comes forward and lists this collection's tags.
    Q_INVOKABLE void openTagsPanel(QObject* sender);
    Q_INVOKABLE void openWebAppEditor(QObject* sender);
    Q_INVOKABLE void openCategorySelector(QObject* sender);
    // Opens `text` in the default browser when it is an http or https address with a host;
    // anything else does nothing. Always false.
    bool openLinkInBrowser(const QString& text);
    Q_INVOKABLE void openWebsiteURL(QObject* sender);
    Q_INVOKABLE void openSupportURL(QObject* sender);
    // The gallery of category icons in a built-in browser window.
    Q_INVOKABLE void openCategoryIconSelector(QObject* sender);
    // Sizes the browser window of the gallery's document (630 x 800) and floats it.
    void configureCategoryIconBrowser(QObject* browserDocument);

    // --- the status-bar menu (ViewController_StatusBarMenu.cpp)
    // Builds or rebuilds the program's status item and its menu from this window when
    // "AppStatusBarMenu" is true (answers true); otherwise removes the item (answers false).
    bool configureStatusBarItemMenu();
    // An application started or ended: the menu follows, and so does a grid showing the
    // running applications.
    void workspaceRunningAppsDidChange();
    // An app item chosen: the app it carries is selected and opened in the grid when this
    // window shows it, else launched directly.
    Q_INVOKABLE void statusBarLauncher(QObject* sender);
    // A running application's item chosen: it comes to the front; one that has ended leaves
    // the menu.
    Q_INVOKABLE void statusBarRunningAppsActivator(QObject* sender);

    // --- running applications (ViewController_RunningApps.cpp)
    // Rebuilds `runningApps` from a list made off the main thread; with `refresh` the grid and
    // the touch bar's scrubber reload once it is in, otherwise the grid reloads only when the
    // list shown has changed.
    void updateRunningAppsWithRefresh(bool refresh);
    // The name and icon a running application is shown with, in the grid and in the tray menu
    // alike. Mavu itself shows as "Mavu" with its own icon, also when it runs from the build
    // tree (no desktop entry: the process is named after the program file) or its entry's
    // icon is not in the icon theme.
    struct RunningAppLook {
        QString name;
        platform::Image icon;
    };
    static RunningAppLook runningAppLook(const platform::RunningApplication& app);
    // Brings the selected running application to the front, or starts it again when it has
    // ended; the collection windows hide 0.3 s later either way. False without one.
    bool activateRunningApp();
    // Asks the application of the sender's item (else the selected one) to quit; a menu item
    // titled "Force Quit" kills it. The grid follows 0.5 s later. With the grid's delete
    // modifier held it relaunches instead.
    Q_INVOKABLE void quitApplication(QObject* sender);
    // Quits the application through the user's script and starts it again 2 s later.
    Q_INVOKABLE void reloadApplication(QObject* sender);
    // Fills the window's quick menu (the menu titled "SpeedMenu") as it opens: its search items
    // (tags 6 and 66) show only while the grid is searching, and item 7 tells the version and the
    // collection's counts. Any other menu is left alone.
    void menuWillOpen(platform::Menu* menu);

    // --- copy and paste (ViewController_Pasteboard.cpp)
    // The selected app's (or running application's) URL and its text onto the clipboard.
    Q_INVOKABLE void copyFilePath(QObject* sender);
    // Clipboard text that is a web address becomes a web app; otherwise its URLs are read: web
    // addresses become web apps, files are imported at the end of the current category.
    Q_INVOKABLE void pasteFilePath(QObject* sender);

    // --- spoken summary (ViewController_Speech.cpp)
    // Speaks `spokenSummary` with an English voice; without one a toast says so.
    Q_INVOKABLE void startSpeaking(QObject* sender);
    // The selected app, the category's most launched apps, the search or the running
    // applications, as one text.
    QString spokenSummary() const;
    // The speech engine used (tests name one that does not exist); empty: "flite".
    static void setSpeechEngine(const QString& engine);

    // --- segues (ViewController_Segues.cpp)
    // While a collection's versions are browsed the preferences popover and the web-app form
    // are refused; every other segue runs.
    bool shouldPerformSegue(const QString& identifier, QObject* sender) override;
    bool embedsWithView(const QString& identifier) const override;
    // Hands each destination this controller (and the selected app or the context it needs).
    void prepareForSegue(platform::Segue& segue, QObject* sender) override;
    // The category selector popup may open again (it refuses for a moment after it closed).
    bool categorySelectorCanOpen() const;
    CategorySelectorWindowController* categorySelectorWindowController() const;

    // --- preview (ViewController_Preview.cpp)
    // Shows the selected app in the preview window, or closes the window when it is shown.
    // Without a selection nothing happens.
    Q_INVOKABLE void showQuickLookPreview(QObject* sender);
    // Closes the preview window when it is shown; false when it was not.
    bool closeQuickLookPreviewPanel();
    // The shown preview window follows the selection; a hidden one is not made.
    void reloadQuickLookPreviewPanel();
    // The item previewed: a web app's address, an app's file, the collection file (or the
    // program) for a missing app, the applications folder without a selected app.
    QUrl previewItemURL() const;
    void beginPreviewPanelControl(platform::PreviewPanel* panel);
    void endPreviewPanelControl(platform::PreviewPanel* panel);

    // --- touch bar (ViewController_TouchBar.cpp, CollectionTouchBar)
    // The window's touch bar, made on first use; drawn as a strip when shown.
    platform::TouchBar* touchBar();
    CollectionTouchBar* touchBarController();
    platform::TouchBarStrip* touchBarStrip() const;
    // The icon-size slider moved: a new step is stored for the mode in use and announced.
    Q_INVOKABLE void touchbarSliderValueUpdated(QObject* sender);
    // Shows or hides the strip that draws the touch bar.
    Q_INVOKABLE void toggleTouchBarShown(QObject* sender);
    bool isTouchBarShown() const;
    // Lets the person choose the bar's items.
    Q_INVOKABLE void toggleTouchBarCustomizationPalette(QObject* sender);

    // --- views of the window
    CategoryLabelTextField* categoryLabel() const;
    QSplitter* splitView() const;
    QWidget* sideBar() const;
    QAbstractButton* prefsButton() const;
    SearchTextField* searchLabel() const;
    AppCollectionView* appCollectionView() const;
    void setAppCollectionView(AppCollectionView* view);
    QLabel* windowTitle() const;
    QObject* windowTitleObject() const;
    StyledView* bottomBar() const;
    // The app editor of the side bar. Made when the side bar first opens or when asked for here:
    // a window whose side bar stays closed never builds it.
    EditorViewController* editorController();
    void setEditorController(EditorViewController* editor);

Q_SIGNALS:
    // `apps` was assigned: the grid and the touch bar reload, availability is checked.
    void appsDidChange();
    // `currentCategory` was assigned: search mode ends, category menus and label follow.
    void currentCategoryDidChange();
    // The grid's running-applications flag follows this value.
    void runningAppsCategoryDidChange(bool on);
    // The list of running applications is to be rebuilt (and the grid reloaded when `refresh`).
    void runningAppsUpdateRequested(bool refresh);
    // The grid is to reload its data.
    void collectionViewReloadRequested();
    // The touch bar's apps scrubber is to reload its data.
    void touchBarScrubberReloadRequested();
    // The icon-size step changed, whatever changed it (zoom, preferences, the slider).
    void userIconSizeDidChange(int step);
    // The side-bar editor, when open, is to read its app again.
    void editorRefreshRequested();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;

private:
    // Registers the window's scenes and segues and makes this controller the collection scene's.
    void joinStoryboard();
    // Embeds the side bar's editor (once) and gives it the window's theme.
    void loadEditor();
    // Drops a fade of the category label that has not run yet (an inactive window stays dim).
    void cancelCategoryLabelFade();
    void appsObserver();
    void categoryObserver();
    void setUndoActionName(const QString& name);
    void showAlreadyExistsToast(App* app, Category* category);
    void removeOrDeleteSelectedApp(QObject* sender, bool deleting);
    // The category of an Add To or Move To item: entry tag - 600 (a lower tag: the first) whose
    // name is the item's title; none for any other sender.
    Category* categoryForMenuItem(QObject* sender) const;

    // Fields in the order of the window's state.
    QPointer<EditorViewController> m_editorController;
    QPointer<CategorySelectorWindowController> m_categorySelectorWindowController;
    QPointer<CollectionTouchBar> m_touchBar;
    QPointer<platform::TouchBarStrip> m_touchBarStrip;
    Document* m_document = nullptr;
    QPointer<platform::UndoManager> m_undoManager;
    QPointer<platform::ManagedObjectContext> m_managedObjectContext;
    std::optional<ShownApps> m_apps;
    QPointer<Category> m_currentCategory;
    std::optional<QList<Category*>> m_categories;
    QPointer<platform::Timer> m_selectDropTargetTimer;
    QPointer<AppCollectionViewItem> m_draggedItem;
    std::optional<int> m_draggedItemInitialPath;
    bool m_draggedItemDropped = false; // the dragged item was dropped on this grid
    bool m_reloadInProgress = false;
    std::optional<platform::Image> m_httpLabelImage;
    int m_userIconSize = 2;
    bool m_initialized = false;
    QList<std::shared_ptr<platform::WorkItem>> m_checkAppAvailabilityTasks;
    platform::CollectionViewFlowLayout m_flowLayout;
    bool m_renamingCategory = false;
    bool m_displayDeleteAlertDialog = true;

    // Views of the window, set when the window builds them.
    QPointer<AppCollectionView> m_appCollectionView;
    QPointer<CategoryLabelTextField> m_categoryLabel;
    QPointer<TemplateImageView> m_categoryIcon;
    QPointer<SearchTextField> m_searchLabel;
    QPointer<SearchMiniView> m_searchMiniView;
    QPointer<QSplitter> m_splitView;
    QPointer<FittingImageLabel> m_noAppImageView;
    QPointer<QAbstractButton> m_prefsButton;
    QPointer<QWidget> m_indicatorView;
    QPointer<StyledView> m_bottomBar;
    QPointer<QLabel> m_windowTitle;
    int m_greenBlinks = 0;
    int m_redBlinks = 0;

    // The topics with state of their own.
    std::unique_ptr<CollectionSearch> m_collectionSearch;
    std::unique_ptr<DockLayoutSwitch> m_dockSwitch;
    std::unique_ptr<RunningAppsView> m_runningAppsView;
    std::unique_ptr<BatchLaunch> m_batchLaunch;
};
