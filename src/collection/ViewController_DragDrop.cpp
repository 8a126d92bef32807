// The collection window as its grid's drag delegate: an app dragged within the grid changes its
// place in the current category (the grid moves it live under the pointer; the model follows
// on the drop, as one "Move App" step); an app dragged out leaves as its file or web address;
// applications dragged in are imported at the drop position; documents dropped onto an app open
// with it. What an incoming drag carries is the grid's `pasteboardContent`.
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "grid/AppPasteboard.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "platform/core/Bundle.h"
#include "platform/dialog/Toasts.h"
#include "platform/window/Animator.h"

#include <QMimeData>
#include <QPainter>

namespace {

constexpr int dragRefusalIdentifier = 666;
constexpr int dragImageMargin = 20; // points around the icon in the picture under the pointer

void showRefusal(const QString& title, const QString& text)
{
    auto& toasts = platform::Toasts::shared();
    if (toasts.find(dragRefusalIdentifier))
        return;
    if (auto toast = toasts.send(text, title, platform::ToastIcon(platform::ToastIcon::Failure)))
        toast->setIdentifier(dragRefusalIdentifier);
}

// The grid's own move, which places the item at once while its animations are off.
void moveGridItem(platform::CollectionView* view, int from, int to)
{
    if (auto* grid = qobject_cast<AppCollectionView*>(view))
        grid->moveItem(from, to, true);
    else
        view->moveItem(from, to, true);
}

} // namespace

bool ViewController::canDragItems(platform::CollectionView* view, const QList<int>& indexes, const QMouseEvent*)
{
    const bool searching = m_appCollectionView && m_appCollectionView->isSearching();
    if (searching || isRunningAppsCategory() || Utility::shared().browsingVersions()) {
        showRefusal(searching ? QStringLiteral("Search Mode") : QStringLiteral("Apps Ordering"),
            QStringLiteral("Ordering apps is not possible in %1.")
                .arg(searching ? QStringLiteral("search mode") : QStringLiteral("this category")));
        return false;
    }
    if (!indexes.isEmpty()) {
        // Its place looks empty while the app travels.
        if (platform::CollectionViewItem* item = view->itemAtIndex(indexes.first()))
            platform::setAlphaValue(item, 0.0);
    }
    return true;
}

void ViewController::draggingSessionWillBegin(platform::CollectionView* view, QPoint, const QList<int>&)
{
    const QList<int> selection = view->selectionIndexPaths();
    if (selection.isEmpty())
        return;
    m_draggedItem = qobject_cast<AppCollectionViewItem*>(view->itemAtIndex(selection.first()));
    m_draggedItemInitialPath = selection.first();
    m_draggedItemDropped = false;
}

QPixmap ViewController::draggingImage(platform::CollectionView* view, const QList<int>&, QPoint*)
{
    const QList<int> selection = view->selectionIndexPaths();
    auto* item
        = selection.isEmpty() ? nullptr : qobject_cast<AppCollectionViewItem*>(view->itemAtIndex(selection.first()));
    if (!item || item->shownIcon().isNull()) {
        const QSize size
            = item ? item->iconRect().size() + QSize(2 * dragImageMargin, 2 * dragImageMargin) : QSize(64, 64);
        return QPixmap::fromImage(platform::Bundle::main().image(QStringLiteral("DefaultAppIcon")).toQImage(size));
    }
    const QSize size = item->iconRect().size() + QSize(2 * dragImageMargin, 2 * dragImageMargin);
    const QImage icon = item->shownIcon().scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (item->badge() != AppCollectionViewItem::Badge::WebApp)
        return QPixmap::fromImage(icon);
    // A web app: the icon a little smaller, its badge centred along the bottom edge.
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(5, 0, size.width() - 10, size.height() - 12), icon);
    const platform::Image badgeImage = httpLabelImage();
    const QSize badgeSize = badgeImage.size().toSize();
    if (!badgeImage.isNull() && !badgeSize.isEmpty()) {
        const QImage badge = badgeImage.toQImage(badgeSize);
        painter.drawImage(QPoint((size.width() - badgeSize.width()) / 2, size.height() - badgeSize.height()), badge);
    }
    painter.end();
    return QPixmap::fromImage(picture);
}

bool ViewController::writeItems(platform::CollectionView*, const QList<int>&, QMimeData* data)
{
    App* app = selectedApp();
    if (app && AppPasteboard::writeDrag(app->path(), data))
        return true;
    // No drag starts: the app's place shows it again.
    if (m_appCollectionView) {
        if (AppCollectionViewItem* item = m_appCollectionView->selectedItem())
            platform::setAlphaValue(item, 1.0);
    }
    return false;
}

platform::DragOperation ViewController::validateDrop(
    platform::CollectionView* view, const platform::DraggingInfo& info, int* index, platform::DropOperation* operation)
{
    using platform::DragOperation;
    const PasteboardContentType content
        = m_appCollectionView ? m_appCollectionView->pasteboardContent() : PasteboardContentType::undefined;
    const bool searching = m_appCollectionView && m_appCollectionView->isSearching();
    if ((searching && content != PasteboardContentType::files) || isRunningAppsCategory() || !m_apps)
        return DragOperation::None;
    const int count = m_apps->count();

    if (info.isFrom(view)) {
        if (count > 0 && *index > count - 1)
            *index = count - 1;
        *operation = platform::DropOperation::On;
        if (m_draggedItem) {
            const std::optional<int> current = view->indexPathForItem(m_draggedItem);
            if (current && *current != *index) {
                // The grid follows the pointer; the model moves on the drop.
                moveGridItem(view, *current, *index);
                platform::setAlphaValue(m_draggedItem, 0.0);
            }
        }
        return DragOperation::Move;
    }

    if (count > 0 && *index > count)
        *index = count;
    switch (content) {
    case PasteboardContentType::executables:
        *operation = platform::DropOperation::Before;
        return DragOperation::Copy;
    case PasteboardContentType::files:
        // Documents go onto an app, never between two.
        return *operation == platform::DropOperation::Before ? DragOperation::None : DragOperation::Generic;
    case PasteboardContentType::undefined:
        break;
    }
    return DragOperation::None; // nothing this grid could use
}

bool ViewController::acceptDrop(
    platform::CollectionView* view, const platform::DraggingInfo& info, int index, platform::DropOperation)
{
    if (info.isFrom(view)) {
        m_draggedItemDropped = true;
        App* app = m_apps && m_draggedItemInitialPath ? m_apps->at(*m_draggedItemInitialPath) : nullptr;
        if (app)
            insertApps({ app }, index);
        return true;
    }
    if (!info.mimeData || !info.mimeData->hasUrls())
        return false;
    const QList<QUrl> urls = info.mimeData->urls();
    const PasteboardContentType content
        = m_appCollectionView ? m_appCollectionView->pasteboardContent() : PasteboardContentType::undefined;
    if (content == PasteboardContentType::files && !selectedApp()) {
        platform::Toasts::shared().send(
            QStringLiteral("Drop documents onto an app and wait a moment to open them with it."),
            QStringLiteral("Open Documents"), platform::ToastIcon(platform::ToastIcon::Failure));
        return false;
    }
    importApps(urls, index);
    return true;
}

void ViewController::draggingSessionEnded(platform::CollectionView* view, QPoint, platform::DragOperation)
{
    // Whatever the other program reported, a drag this grid did not complete leaves the model as
    // it was, so the grid shows the model's order again.
    if (!m_draggedItemDropped && m_draggedItem && m_draggedItemInitialPath) {
        const std::optional<int> current = view->indexPathForItem(m_draggedItem);
        if (current && *current != *m_draggedItemInitialPath)
            moveGridItem(view, *current, *m_draggedItemInitialPath);
    }
    if (m_draggedItem)
        platform::Animator::animateAlpha(m_draggedItem, 1.0, 0.25);
    view->deselectAll();
    m_draggedItemInitialPath.reset();
    m_draggedItem = nullptr;
    m_draggedItemDropped = false;
}
