#pragma once
// The apps grid of a collection window: a collection view that knows the window's controller,
// holds the grid-wide settings its items read (icon-size step, label font size, search mode,
// the running-applications view, edit mode) and is where the person selects and opens an app.
//
// Its operations live in two files:
//   AppCollectionView.cpp         state, selection and navigation, opening the selected app
//   AppCollectionView_Events.cpp  keys, typed text, clicks, modifier keys and edit mode, Esc,
//                                 menu validation, copy and paste
//   AppCollectionView_DragDrop.cpp    what a drag entering the grid carries
//   AppCollectionView_ContextMenu.cpp the item context menu, "Open With" for web apps, sharing,
//                                     the selected app for the Services interface
//
// The grid holds one selected item at a time. Selections the grid makes for the program
// (`selectItemAt`) reach the window's controller, its delegate, one event-loop pass later;
// selections by clicks and the platform's own arrow handling reach it at once.
//
// Main thread only.
#include "kit/Constants.h"
#include "platform/collectionview/CollectionView.h"

#include <QFont>
#include <QPointer>
#include <QUrl>
#include <memory>
#include <optional>

class App;
class AppCollectionViewItem;
class QMimeData;
class ViewController;
namespace platform {
class Menu;
class MenuItem;
class RunningApplication;
class Timer;
class Toast;
} // namespace platform

class AppCollectionView : public platform::CollectionView {
    Q_OBJECT
public:
    explicit AppCollectionView(QWidget* parent = nullptr);

    // --- state
    ViewController* viewcontroller() const;
    void setViewcontroller(ViewController* controller);
    // What a drag over the grid carries.
    PasteboardContentType pasteboardContent() const { return m_pasteboardContent; }
    void setPasteboardContent(PasteboardContentType content) { m_pasteboardContent = content; }
    int appIconSize() const { return m_appIconSize; }
    void setAppIconSize(int step) { m_appIconSize = step; }
    double appIconFontSize() const { return m_appIconFontSize; }
    void setAppIconFontSize(double points) { m_appIconFontSize = points; }
    // `base` at `points`, one font for all the items' titles: a font made anew for each item
    // would look up its font engine again (in fontconfig) before its first measurement.
    QFont titleFont(const QFont& base, double points) const;
    // The grid shows search results.
    bool isSearching() const { return m_isSearching; }
    void setIsSearching(bool on) { m_isSearching = on; }
    bool runningAppCategory() const { return m_runningAppCategory; }
    void setRunningAppCategory(bool on) { m_runningAppCategory = on; }
    // Edit mode: the items show their delete buttons. Either value dismisses the toast that
    // announced edit mode.
    bool editMode() const { return m_editMode; }
    void setEditMode(bool on);
    // Alt and Shift are held: removing an app deletes it from the collection, and the button
    // of a running application starts it again.
    bool completelyRemove() const { return m_completelyRemove; }
    void setCompletelyRemove(bool on);
    // Esc presses counted toward the double Esc that hides the collection windows.
    int cancelTimes() const { return m_cancelTimes; }
    void setCancelTimes(int n) { m_cancelTimes = n; }
    // The pending start of edit mode, while Alt is held alone.
    platform::Timer* editModeTimer() const;
    // The toast shown when edit mode starts, while it is on screen.
    platform::Toast* deleteInfoMessage() const;

    // Item animations are allowed. The window turns them off while it changes its layout
    // (and during a search) so items jump instead of gliding across a resizing grid; deletions
    // and moves asked of the grid itself then place the items at once (the collection view's
    // own functions, reached through a base-class pointer, do not look at the flag).
    bool canAnimate() const { return m_canAnimate; }
    void setCanAnimate(bool on) { m_canAnimate = on; }
    void deleteItems(const QList<int>& indexes, bool animated = true)
    {
        platform::CollectionView::deleteItems(indexes, animated && m_canAnimate);
    }
    void moveItem(int from, int to, bool animated = true)
    {
        platform::CollectionView::moveItem(from, to, animated && m_canAnimate);
    }

    // The "Add To" and "Move To" menus of the selected app: one item per category, rebuilt by
    // the window's controller. Created empty on first use; owned by the grid.
    platform::Menu* menuAddTo();
    platform::Menu* menuMoveTo();
    // The applications that open web addresses, as an "Open With" menu for web apps; none when
    // no application handles "http", and until the look-up the grid starts once it has first
    // painted has come back (reading every desktop entry takes longer than a person waits for
    // the first window, so it runs off the main thread and after that window). The menu itself,
    // with the handlers' icons, is made when first asked for.
    platform::Menu* webAppOpenWithMenu();

    // The grid's own menu, shown by a secondary click beside the items: the window's quick menu.
    // Owned by the grid.
    platform::Menu* menu() const;
    void setMenu(platform::Menu* menu);

    // --- scroll positions, by dock mode: the row scrolls sideways, the grid up and down
    static platform::ScrollPositions CollectionViewScrollPositionCentered();
    static platform::ScrollPositions CollectionViewScrollPositionNearestEdge();

    // --- selection
    // The selected index; -1 without a selection.
    int selectedAppIndex() const;
    std::optional<int> selectedAppIndexPath() const;
    // The shown item at the selected index; none without a selection or while it is not shown.
    AppCollectionViewItem* selectedItem() const;
    // Selects one item, scrolled to `position`, and tells the window's controller one pass
    // later. Below 0 means the last item, at or past the end the first. An empty grid: nothing.
    void selectItemAt(int index, platform::ScrollPositions position);
    // Selects the item whose view holds `sender` (a delete button) without telling the
    // controller; the item's index, or none for another sender or a button of no shown item.
    std::optional<int> selectItemBy(QObject* sender);
    // Shows the item at `index` again from the data source; an index the grid no longer has is
    // ignored (a delayed reload may meet a shorter list).
    void reloadItemAt(int index, bool animated);
    // The next app (or the previous one with `reverse`), wrapping at the ends; without a
    // selection the first visible app itself (the last app when none is visible).
    void selectNextAppWithReverse(bool reverse, bool centered);
    void selectPreviousApp();
    // Space: the next app centred, the previous one with Shift.
    void moveWithSpaceBar(bool shift);
    // Home and End: the first or the last app; false (nothing selected) with fewer than 3 apps.
    bool moveToBeginningOrEnd(bool toBeginning);

    // Typed text that starts or extends type-to-search: letters, marks and digits of any
    // script, or "#" (ratings), "@" (tags) or "$" alone.
    static bool startsTypeToSearch(const QString& text);

    // --- actions
    // Opens the selected app: a running application is brought forward (outside search mode),
    // any other app is launched. Success deselects it; failure shows it again 0.3 s later.
    Q_INVOKABLE void openApp(QObject* sender);
    // The timer's end: edit mode starts, with a toast that says what the delete buttons do.
    void activateEditMode();
    Q_INVOKABLE void copy(QObject* sender);
    Q_INVOKABLE void paste(QObject* sender);
    Q_INVOKABLE bool validateMenuItem(platform::MenuItem* item);

    // --- context menu, sharing and Services (AppCollectionView_ContextMenu.cpp)
    // The context menu of the item under a viewport point, adapted to what it shows, with that
    // item selected; the grid's own menu between items; none for an item without menu.
    platform::Menu* menuForEvent(const QPoint& viewportPoint);
    // A menu item whose represented object is an application's file URL opens the selected web
    // app with that application; the collection windows hide 0.3 s later. Failures are silent.
    Q_INVOKABLE void handleURLWithSelectedApplication(QObject* sender);
    // The "Sharing" menu for `url` (the caller owns it); none when nothing can share it.
    platform::Menu* makeSharingMenuFor(const QUrl& url);
    // A sharing menu item shares the selected app's URL.
    Q_INVOKABLE void performSharingServiceAction(QObject* sender);
    // Whether the selected app is served for `type` (see AppPasteboard::servesType).
    bool validRequestorForSendType(const QString& type) const;
    // The selected app in the Services form; false without a selected app or when nothing fitted.
    bool writeSelectionToPasteboard(QMimeData* data, const QStringList& types) const;

protected:
    void moveUp() override;
    void moveDown() override;
    void moveLeft() override;
    void moveRight() override;
    void moveLeftAndModifySelection() override;
    void moveRightAndModifySelection() override;
    void cancelOperation() override;
    bool insertText(const QString& text) override;
    void flagsChanged(Qt::KeyboardModifiers modifiers) override;
    void chordPressed(Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // A drag entering the grid sets `pasteboardContent`; leaving or ending sets it back.
    platform::DragOperation draggingEntered(const platform::DraggingInfo& info) override;
    void draggingExited(const platform::DraggingInfo& info) override;
    void draggingEnded(const platform::DraggingInfo& info) override;

private:
    // Looks up the applications that open web addresses and builds `webAppOpenWithMenu`.
    void lookUpWebAppHandlers();
    // The running application shown at `index` in the running-applications view.
    std::shared_ptr<platform::RunningApplication> runningApplicationAt(int index) const;
    App* selectedServiceApp() const;
    // The window of the grid is the key window and visible.
    bool isInKeyWindow() const;
    void dismissDeleteInfoMessage();

    QPointer<QObject> m_viewcontroller;
    PasteboardContentType m_pasteboardContent = PasteboardContentType::undefined;
    platform::Menu* m_menuAddTo = nullptr;
    platform::Menu* m_menuMoveTo = nullptr;
    QList<QUrl> m_webAppHandlers;
    platform::Menu* m_webAppOpenWithMenu = nullptr;
    bool m_webAppHandlersAsked = false;
    QPointer<platform::Menu> m_menu;
    QPointer<platform::Timer> m_editModeTimer;
    QPointer<platform::Toast> m_deleteInfoMessage;
    uint64_t m_cancelTimesReset = 0;
    int m_appIconSize = 2;
    double m_appIconFontSize = 11;
    mutable QFont m_titleFontBase;
    mutable QFont m_titleFont;
    mutable double m_titleFontPoints = -1;
    int m_cancelTimes = 0;
    bool m_isSearching = false;
    bool m_runningAppCategory = false;
    bool m_editMode = false;
    bool m_completelyRemove = false;
    bool m_canAnimate = true;
};
