#include "grid/AppCollectionView.h"

#include "collection/ViewController.h"
#include "platform/menu/Menu.h"

AppCollectionView::AppCollectionView(QWidget* parent)
    : platform::CollectionView(parent)
{
}

ViewController* AppCollectionView::viewcontroller() const
{
    return qobject_cast<ViewController*>(m_viewcontroller.data());
}

void AppCollectionView::setViewcontroller(ViewController* controller)
{
    m_viewcontroller = controller;
}

void AppCollectionView::selectItemAt(int index, platform::ScrollPositions position)
{
    if (index < 0 || index >= numberOfItems())
        return;
    selectItems({index}, position);
}

void AppCollectionView::selectNextAppWithReverse(bool reverse, bool centered)
{
    const int count = numberOfItems();
    if (count == 0)
        return;
    const QList<int> selection = selectionIndexPaths();
    int target = -1;
    if (!selection.isEmpty()) {
        target = selection.first() + (reverse ? -1 : 1);
    } else {
        const QList<int> visible = indexPathsForVisibleItems();
        if (!visible.isEmpty())
            target = visible.first();
    }
    if (target < 0)
        target = count - 1;
    else if (target >= count)
        target = 0;
    using platform::ScrollPosition;
    const platform::ScrollPositions position =
        centered ? (ScrollPosition::CenteredVertically | ScrollPosition::CenteredHorizontally)
                 : (ScrollPosition::NearestVerticalEdge | ScrollPosition::NearestHorizontalEdge);
    selectItemAsUser(target, position);
}

platform::Menu* AppCollectionView::menuAddTo()
{
    if (!m_menuAddTo)
        m_menuAddTo = new platform::Menu(QString(), this);
    return m_menuAddTo;
}

platform::Menu* AppCollectionView::menuMoveTo()
{
    if (!m_menuMoveTo)
        m_menuMoveTo = new platform::Menu(QString(), this);
    return m_menuMoveTo;
}
