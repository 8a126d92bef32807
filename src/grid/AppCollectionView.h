#pragma once
// The apps grid of a collection window: a collection view that knows the window's controller and
// the grid-wide settings its items read (icon-size step, label font size, search mode and the
// running-applications view).
#include "platform/collectionview/CollectionView.h"

#include <QPointer>

class ViewController;
namespace platform {
class Menu;
}

class AppCollectionView : public platform::CollectionView {
    Q_OBJECT
public:
    explicit AppCollectionView(QWidget* parent = nullptr);

    ViewController* viewcontroller() const;
    void setViewcontroller(ViewController* controller);

    int appIconSize() const { return m_appIconSize; }
    void setAppIconSize(int step) { m_appIconSize = step; }
    double appIconFontSize() const { return m_appIconFontSize; }
    void setAppIconFontSize(double points) { m_appIconFontSize = points; }
    // The grid shows search results.
    bool isSearching() const { return m_isSearching; }
    void setIsSearching(bool on) { m_isSearching = on; }
    bool runningAppCategory() const { return m_runningAppCategory; }
    void setRunningAppCategory(bool on) { m_runningAppCategory = on; }
    bool editMode() const { return m_editMode; }
    void setEditMode(bool on) { m_editMode = on; }
    bool allowsEmptySelection() const { return m_allowsEmptySelection; }
    void setAllowsEmptySelection(bool on) { m_allowsEmptySelection = on; }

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

    // Selects the item at `index`, scrolled into view; an index outside the grid (a delayed
    // re-selection may meet an emptied grid) is ignored.
    void selectItemAt(int index, platform::ScrollPositions position);

    // The next item (or the previous one with `reverse`) becomes selected as if the person chose
    // it, scrolled to the centre (`centered`) or the nearest edge; past the last item comes the
    // first and before the first the last. Without a selection the first visible item is
    // chosen. An empty grid: nothing.
    void selectNextAppWithReverse(bool reverse, bool centered);

    // The "Add To" and "Move To" menus of the selected app: one item per category, rebuilt by
    // the window's controller. Created empty on first use; owned by the grid.
    platform::Menu* menuAddTo();
    platform::Menu* menuMoveTo();

private:
    QPointer<QObject> m_viewcontroller;
    platform::Menu* m_menuAddTo = nullptr;
    platform::Menu* m_menuMoveTo = nullptr;
    int m_appIconSize = 2;
    double m_appIconFontSize = 11;
    bool m_isSearching = false;
    bool m_runningAppCategory = false;
    bool m_editMode = false;
    bool m_allowsEmptySelection = true;
    bool m_canAnimate = true;
};
