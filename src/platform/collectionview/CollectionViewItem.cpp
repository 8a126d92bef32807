/*
 * Keeps an item's link to its view, its selection flag and its highlight state. The two setters
 * only store the value. The destructor tells a still-existing view (the QPointer is null
 * otherwise) to forget this item.
 */
#include "platform/collectionview/CollectionViewItem.h"

#include "platform/collectionview/CollectionView.h"

namespace platform {

CollectionViewItem::CollectionViewItem(QWidget* parent)
    : QWidget(parent)
{
}

CollectionViewItem::~CollectionViewItem()
{
    if (m_view)
        m_view->forgetItem(this);
}

CollectionView* CollectionViewItem::collectionView() const
{
    return m_view;
}

void CollectionViewItem::setSelected(bool selected)
{
    m_selected = selected;
}

void CollectionViewItem::setHighlightState(HighlightState state)
{
    m_highlightState = state;
}

} // namespace platform
