/*
 * Lays out scrubber items as child labels of a plain widget inside a borderless scroll area
 * without scroll bars. reloadData deletes the previous views, asks the data source for each view
 * and the delegate for each size, and places the views left to right with the spacing between
 * them. The scrubber filters each item's mouse releases and turns a left click into a touch that
 * selects the item and tells the delegate. The kind registered under a reuse identifier decides
 * what makeItemWithIdentifier builds.
 */
#include "platform/touchbar/Scrubber.h"

#include <QEvent>
#include <QMouseEvent>
#include <cmath>

namespace platform {

// This is the item size when there is no delegate. The area and the content widget are 4 pixels
// taller, and items sit 2 pixels down, leaving 2 pixels above and below.
constexpr int scrubberHeight = 32;

ScrubberItemView::ScrubberItemView(Kind kind, QWidget* parent)
    : QLabel(parent)
    , m_kind(kind)
{
    setTextFormat(Qt::PlainText); // category names come from a collection file
    setAlignment(Qt::AlignCenter);
}

void ScrubberItemView::setImage(const Image& image)
{
    m_image = image;
    if (image.isNull()) {
        clear();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // The picture is rendered at 28 by 28 times the screen's ratio and then tagged with that
    // ratio: at ratio 2 a 56 by 56 image shows as 28 logical pixels, sharp on a dense screen.
    QPixmap pixmap = QPixmap::fromImage(image.toQImage(QSize(28, 28) * ratio));
    pixmap.setDevicePixelRatio(ratio);
    setPixmap(pixmap);
}

void ScrubberItemView::setBorder(const QColor& color, double width, double cornerRadius)
{
    // Width and radius are rounded to whole pixels, and the colour is written as #AARRGGBB so that
    // its alpha reaches the style sheet.
    setStyleSheet(QStringLiteral("QLabel { border: %1px solid %2; border-radius: %3px; padding: 0 4px; }")
                      .arg(std::lround(width))
                      .arg(color.name(QColor::HexArgb))
                      .arg(std::lround(cornerRadius)));
}

Scrubber::Scrubber(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(scrubberHeight + 4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setWidget(new QWidget);
    widget()->setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
}

void Scrubber::registerItemView(const QString& reuseIdentifier, ScrubberItemView::Kind kind)
{
    m_kinds.insert(reuseIdentifier, kind);
}

ScrubberItemView* Scrubber::makeItemWithIdentifier(const QString& reuseIdentifier)
{
    const auto it = m_kinds.constFind(reuseIdentifier);
    // The new view has no parent here; reloadData reparents whatever view the data source returns.
    return it == m_kinds.constEnd() ? nullptr : new ScrubberItemView(*it);
}

void Scrubber::reloadData()
{
    // QPointer turns null for views already deleted elsewhere, and deleting null does nothing.
    for (const QPointer<ScrubberItemView>& item : std::as_const(m_items))
        delete item.data();
    m_items.clear();
    const int count = m_dataSource ? m_dataSource->numberOfItemsForScrubber(this) : 0;
    int x = 0;
    for (int i = 0; i < count; ++i) {
        ScrubberItemView* item = m_dataSource->viewForItemAtIndex(this, i);
        if (!item)
            item = new ScrubberItemView(ScrubberItemView::Kind::Image);
        const QSize size = m_delegate ? m_delegate->sizeForItemAtIndex(this, i) : QSize(scrubberHeight, scrubberHeight);
        item->setParent(widget());
        item->setGeometry(x, 2, size.width(), size.height());
        item->installEventFilter(this);
        item->show();
        m_items.append(item);
        // Three items 32 wide with spacing 4.4 (rounded to 4) move x to 36, 72 and 108; the last
        // spacing is taken off below, giving a width of 104.
        x += size.width() + int(std::lround(m_spacing));
    }
    widget()->resize(qMax(0, x - int(std::lround(m_spacing))), scrubberHeight + 4);
    // A selection past the new count is cleared to -1; a selection still in range keeps its index.
    if (m_selectedIndex >= count)
        m_selectedIndex = -1;
}

ScrubberItemView* Scrubber::itemViewAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index).data() : nullptr;
}

void Scrubber::setSelectedIndex(int index)
{
    // Any out-of-range index, negative or too large, clears the selection.
    m_selectedIndex = index >= 0 && index < m_items.size() ? index : -1;
    for (int i = 0; i < m_items.size(); ++i) {
        if (ScrubberItemView* item = m_items.at(i))
            item->setFrameShape(i == m_selectedIndex ? QFrame::Box : QFrame::NoFrame); // the outline overlay
    }
}

void Scrubber::selectItemByTouch(int index)
{
    // An out-of-range touch neither changes the selection nor reaches the delegate.
    if (index < 0 || index >= m_items.size())
        return;
    setSelectedIndex(index);
    if (m_delegate)
        m_delegate->didSelectItemAtIndex(this, index);
}

bool Scrubber::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* item = qobject_cast<ScrubberItemView*>(watched);
        // Only a left-button release inside the item counts, so sliding off an item before letting
        // go selects nothing; a counted release is consumed.
        if (item && mouse->button() == Qt::LeftButton && item->rect().contains(mouse->position().toPoint())) {
            selectItemByTouch(int(m_items.indexOf(item)));
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace platform
