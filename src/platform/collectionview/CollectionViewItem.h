#pragma once
// One cell of a collection view. Items exist only while they are visible: the view takes an
// item from its reuse pool (or makes one) when its index scrolls into view, and puts it back
// when the index leaves the view. Subclasses build their look in the constructor and refresh it
// from `setSelected`, `setHighlightState` and the life-cycle hooks.
#include "platform/collectionview/CollectionViewTypes.h"

#include <QPointer>
#include <QWidget>

namespace platform {

class CollectionView;

class CollectionViewItem : public QWidget {
    Q_OBJECT
public:
    explicit CollectionViewItem(QWidget* parent = nullptr);
    ~CollectionViewItem() override;

    // The view showing this item; none before it is first shown.
    CollectionView* collectionView() const;
    // The identifier under which the item is pooled for reuse (see `CollectionView::makeItem`).
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    HighlightState highlightState() const { return m_highlightState; }
    virtual void setHighlightState(HighlightState state);

protected:
    friend class CollectionView;
    // Called when the item leaves the reuse pool for another index, before the data source
    // configures it.
    virtual void prepareForReuse() {}
    // Called when the item is about to be shown for an index and once it is shown.
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    // Called when the item has been hidden and put into the reuse pool.
    virtual void viewDidDisappear() {}

private:
    QPointer<CollectionView> m_view;
    QString m_reuseIdentifier;
    bool m_selected = false;
    HighlightState m_highlightState = HighlightState::None;
};

} // namespace platform
