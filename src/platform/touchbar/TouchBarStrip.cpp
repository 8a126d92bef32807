/*
 * Draws a TouchBar as a dark row of widgets. setTouchBar follows the bar's itemIdentifiersChanged,
 * and rebuild lays out each shown identifier: the space identifiers become stretches or gaps, and
 * every other item lends its view. The views stay owned by their items, so releaseItemViews hands
 * them back, hidden and unparented, before each rebuild and at destruction. A popover item's
 * request opens a nested TouchBarStrip in a Qt::Popup frame above this strip. closePopover must
 * run before the views are released so that the nested strip returns its own views too. The
 * customisation helpers list the allowed identifiers with labels and write the checked choice back
 * through setCustomizedItemIdentifiers.
 */
#include "platform/touchbar/TouchBarStrip.h"

#include "platform/window/Appearance.h"
#include "platform/touchbar/TouchBar.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform {

namespace {

constexpr int stripHeight = 40;
const QString stripStyle = QStringLiteral(
    "platform--TouchBarStrip { background: #1c1c1e; border-top: 1px solid #3a3a3c; }"
    "platform--TouchBarStrip QToolButton, platform--TouchBarStrip QPushButton { color: white; background: #333336;"
    " border: none; border-radius: 6px; padding: 4px 10px; }"
    "platform--TouchBarStrip QLabel { color: white; }");

// An empty result marks an identifier that is not one of these four, whose label then comes from
// its item.
QString systemItemLabel(const QString& identifier)
{
    using namespace TouchBarItemIdentifier;
    if (identifier == CharacterPicker)
        return QStringLiteral("Emoji & Symbols");
    if (identifier == FlexibleSpace)
        return QStringLiteral("Flexible Space");
    if (identifier == FixedSpaceSmall)
        return QStringLiteral("Space");
    if (identifier == FixedSpaceLarge)
        return QStringLiteral("Large Space");
    return QString();
}

} // namespace

TouchBarStrip::TouchBarStrip(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("touchBarStrip"));
    setStyleSheet(stripStyle);
    setFixedHeight(stripHeight);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(8, 3, 8, 3);
    m_row->setSpacing(8);
}

TouchBarStrip::~TouchBarStrip()
{
    // The popover goes first so its nested strip returns its views; then this strip's views leave
    // before the QFrame destructor deletes its children, which would include the items' widgets.
    closePopover();
    releaseItemViews();
}

void TouchBarStrip::setTouchBar(TouchBar* bar)
{
    // Only the old bar's connections to this strip are removed, so other receivers of that bar
    // keep theirs.
    if (m_bar)
        disconnect(m_bar, nullptr, this, nullptr);
    m_bar = bar;
    if (bar)
        connect(bar, &TouchBar::itemIdentifiersChanged, this, &TouchBarStrip::rebuild);
    rebuild();
}

void TouchBarStrip::releaseItemViews()
{
    // The views belong to their items: they leave the strip, they are not deleted with it.
    while (QLayoutItem* entry = m_row->takeAt(0)) {
        QWidget* widget = entry->widget();
        // Only widgets the strip did not borrow from an item are deleted; stretch and spacing
        // entries have no widget and only lose their layout entry.
        if (widget && !m_itemViews.contains(widget))
            delete widget;
        delete entry;
    }
    for (const QPointer<QWidget>& view : std::as_const(m_itemViews)) {
        // A view whose item already deleted it is skipped through the QPointer; unparenting keeps
        // this strip's destruction from deleting a live view.
        if (view) {
            view->hide();
            view->setParent(nullptr);
        }
    }
    m_itemViews.clear();
}

void TouchBarStrip::rebuild()
{
    // An open popover is closed, since the item that opened it may no longer be shown after the
    // rebuild.
    closePopover();
    releaseItemViews();
    if (!m_bar)
        return;
    using namespace TouchBarItemIdentifier;
    for (const QString& identifier : m_bar->itemIdentifiers()) {
        if (identifier == FlexibleSpace) {
            // Stretches share the free width: for [A, FlexibleSpace, B], the row is A, stretch, B,
            // then the trailing stretch, so the free width is split evenly between the gap and the
            // end.
            m_row->addStretch(1);
            continue;
        }
        if (identifier == FixedSpaceSmall || identifier == FixedSpaceLarge) {
            // Small is 16 px and large is 48 px, each with the row's 8 px spacing on both sides.
            m_row->addSpacing(identifier == FixedSpaceSmall ? 16 : 48);
            continue;
        }
        // The delegate makes the item on first use; an identifier it makes nothing for, or an item
        // without a view, leaves no trace in the row.
        TouchBarItem* item = m_bar->itemForIdentifier(identifier);
        QWidget* view = item ? item->view() : nullptr;
        if (!view)
            continue;
        if (auto* popover = qobject_cast<PopoverTouchBarItem*>(item)) {
            // Disconnecting first leaves exactly one connection from the item to this strip after
            // any number of rebuilds, so one press opens one popover.
            disconnect(popover, &PopoverTouchBarItem::showPopoverRequested, this, nullptr);
            connect(popover, &PopoverTouchBarItem::showPopoverRequested, this,
                    [this, popover](bool hold) { showPopover(popover, hold); });
        }
        m_row->addWidget(view);
        view->show();
        m_itemViews.append(view);
    }
    // This trailing stretch keeps the items packed to the left.
    m_row->addStretch(1);
}

void TouchBarStrip::showPopover(PopoverTouchBarItem* item, bool pressAndHold)
{
    closePopover();
    if (!item)
        return;
    // The press-and-hold bar is used only when one is asked for and set; otherwise the tap bar is
    // used.
    TouchBar* bar = pressAndHold && item->pressAndHoldTouchBar() ? item->pressAndHoldTouchBar() : item->popoverTouchBar();
    if (!bar)
        return;
    // A Qt::Popup frame closes on a click outside it; WA_DeleteOnClose then deletes it without
    // closePopover running, which is why the destroyed handler below clears the item's shown bar.
    auto* frame = new QFrame(window(), Qt::Popup);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* strip = new TouchBarStrip(frame);
    strip->setTouchBar(bar);
    row->addWidget(strip);
    auto* close = new QToolButton(frame);
    close->setText(QStringLiteral("✕"));
    close->setFixedHeight(stripHeight);
    close->setStyleSheet(QStringLiteral("QToolButton { color: white; background: #1c1c1e; border: none; padding: 0 10px; }"));
    row->addWidget(close);
    connect(close, &QToolButton::clicked, this, &TouchBarStrip::closePopover);
    connect(frame, &QObject::destroyed, this, [item] {
        if (item)
            item->setShownBar(nullptr);
    });
    m_popover = strip;
    m_popoverFrame = frame;
    m_popoverItem = item;
    item->setShownBar(bar);
    // The frame is sized to its content and then held at the strip height. Its bottom edge meets
    // this strip's top-left corner: a strip at global (100, 700) puts a 40 px frame at (100, 660).
    frame->adjustSize();
    frame->setFixedHeight(stripHeight);
    const QPoint anchor = mapToGlobal(QPoint(0, 0));
    frame->move(anchor.x(), anchor.y() - frame->height());
    frame->show();
}

void TouchBarStrip::closePopover()
{
    if (m_popoverItem)
        m_popoverItem->setShownBar(nullptr);
    // The nested strip's bar is cleared so its views go back to their items before the frame goes.
    // deleteLater is needed because this can run from the frame's own ✕ button click.
    if (m_popoverFrame) {
        QFrame* frame = m_popoverFrame;
        m_popoverFrame = nullptr;
        if (m_popover)
            m_popover->setTouchBar(nullptr); // the item views go back to their items
        frame->hide();
        frame->deleteLater();
    }
    m_popover = nullptr;
    m_popoverItem = nullptr;
}

// --- customisation

QList<QPair<QString, QString>> touchBarCustomizationEntries(TouchBar* bar)
{
    QList<QPair<QString, QString>> entries;
    // A null or non-customisable bar gets an empty list.
    if (!bar || !bar->isCustomizable())
        return entries;
    for (const QString& identifier : bar->customizationAllowedItemIdentifiers()) {
        QString label = systemItemLabel(identifier);
        if (label.isEmpty()) {
            // makeItem keeps the item in the bar; when the delegate makes none, the raw identifier
            // serves as the label.
            TouchBarItem* item = bar->makeItem(identifier);
            label = item ? item->customizationLabel() : identifier;
        }
        entries.append({identifier, label});
    }
    return entries;
}

void runTouchBarCustomization(TouchBar* bar, QWidget* parent)
{
    if (!bar || !bar->isCustomizable())
        return;
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Customize Toolbar"));
    followAppearanceOf(&dialog, parent);
    auto* column = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    // This snapshot of the bar's order, taken before the dialog, drives both the check marks and
    // the final ordering.
    const QStringList shown = bar->itemIdentifiers();
    for (const auto& [identifier, label] : touchBarCustomizationEntries(bar)) {
        auto* entry = new QListWidgetItem(label, list);
        entry->setData(Qt::UserRole, identifier);
        entry->setCheckState(shown.contains(identifier) ? Qt::Checked : Qt::Unchecked);
    }
    column->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults,
                                         &dialog);
    column->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Restore Defaults also accepts the dialog; the flag turns that into an empty customised list,
    // which sends the bar back to its defaults.
    bool restore = false;
    QObject::connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, &dialog,
                     [&] { restore = true; dialog.accept(); });
    if (dialog.exec() != QDialog::Accepted || !bar)
        return;
    if (restore) {
        bar->setCustomizedItemIdentifiers({});
        return;
    }
    // Chosen items keep the bar's order first, then the newly chosen ones in the allowed order.
    QStringList chosen;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            chosen.append(list->item(i)->data(Qt::UserRole).toString());
    // For example, with shown [C, A] and allowed [A, B, C, D], checking A, C and D gives chosen
    // [A, C, D], and ordered becomes [C, A] and then [C, A, D].
    QStringList ordered;
    for (const QString& identifier : shown)
        if (chosen.contains(identifier))
            ordered.append(identifier);
    for (const QString& identifier : chosen)
        if (!ordered.contains(identifier))
            ordered.append(identifier);
    bar->setCustomizedItemIdentifiers(ordered);
}

} // namespace platform
