#include "grid/AppCollectionView.h"

#include "collection/ViewController.h"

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
