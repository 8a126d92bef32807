// What a drag over the grid carries: classified as it enters (see AppPasteboard::classify) and
// forgotten as it leaves or ends. The window's controller, the import and the drop-target hover
// read it.
#include "grid/AppCollectionView.h"
#include "grid/AppPasteboard.h"

platform::DragOperation AppCollectionView::draggingEntered(const platform::DraggingInfo& info)
{
    if (const std::optional<PasteboardContentType> content = AppPasteboard::classify(info.mimeData))
        m_pasteboardContent = *content;
    return platform::CollectionView::draggingEntered(info);
}

void AppCollectionView::draggingExited(const platform::DraggingInfo& info)
{
    m_pasteboardContent = PasteboardContentType::undefined;
    platform::CollectionView::draggingExited(info);
}

void AppCollectionView::draggingEnded(const platform::DraggingInfo& info)
{
    m_pasteboardContent = PasteboardContentType::undefined;
    platform::CollectionView::draggingEnded(info);
}
