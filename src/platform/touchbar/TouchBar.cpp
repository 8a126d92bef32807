/*
 * Implements touch bar items and the bar that builds them on demand. A bar's identifier list is
 * its defaults or, when the bar is customizable, the stored choice filtered to the allowed
 * identifiers. itemForIdentifier hands out only listed items, and makeItem asks the delegate,
 * caches the result and gives it a parent. Items own their view; the popover item's button tells a
 * tap from a press and hold with a main-thread timer, and the slider item maps doubles to integer
 * steps by Scale and calls its target's action by name.
 */
#include "platform/touchbar/TouchBar.h"

#include "platform/core/Dispatch.h"
#include "platform/core/UserDefaults.h"

#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>
#include <cmath>

namespace platform {

namespace {

constexpr double pressAndHoldTime = 0.5;

QString customizationKey(const QString& identifier)
{
    // Each customizable bar keeps its choice under its own key, for example "TouchBar main" for
    // the customization identifier "main".
    return QStringLiteral("TouchBar ") + identifier;
}

// The collapsed button of a popover item: a tap or, held down, a press and hold.
class CollapsedButton : public QToolButton {
public:
    explicit CollapsedButton(PopoverTouchBarItem* item) : m_item(item) { setToolButtonStyle(Qt::ToolButtonTextBesideIcon); }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // Each press starts a fresh hold: the earlier timer is cancelled and the held flag is
        // cleared.
        QToolButton::mousePressEvent(event);
        m_held = false;
        Dispatch::cancel(m_holdTimer);
        m_holdTimer = Dispatch::mainAfter(pressAndHoldTime, this, [this] {
            // Once the timer has fired, the release that follows must not also count as a tap; a
            // hold passes true and a tap passes false.
            m_holdTimer = 0;
            m_held = true;
            if (m_item)
                Q_EMIT m_item->showPopoverRequested(true);
        });
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QToolButton::mouseReleaseEvent(event);
        Dispatch::cancel(m_holdTimer);
        m_holdTimer = 0;
        // A tap needs a release before the hold time and inside the button; a release outside does
        // nothing.
        if (!m_held && m_item && rect().contains(event->position().toPoint()))
            Q_EMIT m_item->showPopoverRequested(false);
        m_held = false;
    }

private:
    // With QPointer, a button that outlives its item emits nothing.
    QPointer<PopoverTouchBarItem> m_item;
    uint64_t m_holdTimer = 0;
    bool m_held = false;
};

} // namespace

bool TouchBarItemIdentifier::isSystemItem(const QString& identifier)
{
    return identifier == OtherItemsProxy || identifier == CharacterPicker || identifier == FlexibleSpace
           || identifier == FixedSpaceSmall || identifier == FixedSpaceLarge;
}

// --- items

TouchBarItem::TouchBarItem(const QString& identifier, QObject* parent)
    : QObject(parent)
    , m_identifier(identifier)
{
}

// The item deletes its view whether or not the view has a Qt parent; for a view already gone,
// QPointer makes this a no-op.
TouchBarItem::~TouchBarItem()
{
    delete m_view.data();
}

void TouchBarItem::setItemView(QWidget* view)
{
    // Setting the same view again must not delete it.
    if (m_view == view)
        return;
    delete m_view.data();
    m_view = view;
}

PopoverTouchBarItem::PopoverTouchBarItem(const QString& identifier, QObject* parent)
    : TouchBarItem(identifier, parent)
{
    setItemView(new CollapsedButton(this));
}

PopoverTouchBarItem::~PopoverTouchBarItem() = default;

void PopoverTouchBarItem::setCollapsedRepresentationImage(const Image& image)
{
    m_image = image;
    updateButton();
}

void PopoverTouchBarItem::setCollapsedRepresentationLabel(const QString& label)
{
    m_label = label;
    updateButton();
}

void PopoverTouchBarItem::setCollapsedRepresentationWidth(std::optional<int> width)
{
    m_width = width;
    updateButton();
}

void PopoverTouchBarItem::setPopoverTouchBar(TouchBar* bar)
{
    // A bar with no Qt parent becomes owned by this item; a bar that has a parent keeps it.
    if (bar && !bar->parent())
        bar->setParent(this);
    m_popoverBar = bar;
}

void PopoverTouchBarItem::setPressAndHoldTouchBar(TouchBar* bar)
{
    if (bar && !bar->parent())
        bar->setParent(this);
    m_pressAndHoldBar = bar;
}

void PopoverTouchBarItem::updateButton()
{
    auto* button = static_cast<QToolButton*>(view());
    if (!button)
        return;
    button->setText(m_label);
    // With an empty label the button shows only its icon.
    button->setToolButtonStyle(m_label.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    button->setIcon(m_image.isNull() ? QIcon() : m_image.toIcon());
    if (m_width)
        button->setFixedWidth(*m_width);
}

SliderTouchBarItem::SliderTouchBarItem(const QString& identifier, QObject* parent)
    : TouchBarItem(identifier, parent)
{
    auto* slider = new QSlider(Qt::Horizontal);
    m_slider = slider;
    setItemView(slider);
    // A drag reports each move, and the action runs at once; doubleValue reads sliderPosition so
    // the action sees the dragged step.
    QObject::connect(slider, &QSlider::sliderMoved, this, [this](int) {
        if (m_target && !m_action.isEmpty())
            QMetaObject::invokeMethod(m_target, m_action.toUtf8().constData(), Q_ARG(QObject*, this));
    });
    QObject::connect(slider, &QSlider::actionTriggered, this, [this](int action) {
        // Clicks and keys move the slider without a drag: their value is set after this signal.
        if (action == QAbstractSlider::SliderMove)
            return;
        // Deferring the call past the current event lets the slider set its value before the
        // action reads it.
        Dispatch::mainAsync(this, [this] {
            if (m_target && !m_action.isEmpty())
                QMetaObject::invokeMethod(m_target, m_action.toUtf8().constData(), Q_ARG(QObject*, this));
        });
    });
}

QString SliderTouchBarItem::label() const
{
    return m_slider ? m_slider->toolTip() : QString();
}

void SliderTouchBarItem::setLabel(const QString& label)
{
    if (m_slider) {
        m_slider->setToolTip(label);
        m_slider->setAccessibleName(label);
    }
}

void SliderTouchBarItem::setRange(double minimum, double maximum)
{
    if (m_slider)
        m_slider->setRange(int(std::lround(minimum * Scale)), int(std::lround(maximum * Scale)));
}

double SliderTouchBarItem::doubleValue() const
{
    // Where the knob is: during a drag the slider tells of a move before its value follows, and
    // the action must see the step the person dragged to.
    return m_slider ? double(m_slider->sliderPosition()) / Scale : 0;
}

void SliderTouchBarItem::setDoubleValue(double value)
{
    if (m_slider)
        m_slider->setValue(int(std::lround(value * Scale)));
}

int SliderTouchBarItem::integerValue() const
{
    // Floor rounds negative values down, so -0.5 gives -1.
    return int(std::floor(doubleValue()));
}

void SliderTouchBarItem::setTarget(QObject* target, const QString& action)
{
    m_target = target;
    m_action = action;
}

// --- bar

TouchBar::TouchBar(QObject* parent)
    : QObject(parent)
{
}

TouchBar::~TouchBar()
{
    // The bar deletes each item it cached, even one with another Qt parent; items already deleted
    // are skipped through QPointer.
    for (const QPointer<TouchBarItem>& item : std::as_const(m_items))
        delete item.data();
}

void TouchBar::setDefaultItemIdentifiers(const QStringList& identifiers)
{
    m_defaults = identifiers;
    Q_EMIT itemIdentifiersChanged();
}

QStringList TouchBar::itemIdentifiers() const
{
    if (!isCustomizable())
        return m_defaults;
    const QVariant stored = UserDefaults::standard().object(customizationKey(m_customizationIdentifier));
    // Only a stored list counts; any other stored type, or nothing stored, falls back to the
    // defaults.
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return m_defaults;
    QStringList chosen;
    // Identifiers that are not allowed are dropped, and duplicates are kept once in first order:
    // stored [a, x, a, b] with allowed {a, b} gives [a, b]. If nothing is left, the defaults are
    // used.
    for (const QString& identifier : stored.toStringList())
        if (m_allowed.contains(identifier) && !chosen.contains(identifier))
            chosen.append(identifier);
    return chosen.isEmpty() ? m_defaults : chosen;
}

void TouchBar::setCustomizedItemIdentifiers(const QStringList& identifiers)
{
    if (!isCustomizable())
        return;
    const QString key = customizationKey(m_customizationIdentifier);
    // An empty choice removes the key, which brings back the defaults instead of storing an empty
    // bar.
    if (identifiers.isEmpty())
        UserDefaults::standard().remove(key);
    else
        UserDefaults::standard().set(key, QVariant(identifiers));
    Q_EMIT itemIdentifiersChanged();
}

TouchBarItem* TouchBar::itemForIdentifier(const QString& identifier)
{
    // A cached item is returned even when its identifier is no longer listed.
    if (m_items.value(identifier))
        return m_items.value(identifier);
    if (!itemIdentifiers().contains(identifier))
        return nullptr;
    return makeItem(identifier);
}

TouchBarItem* TouchBar::makeItem(const QString& identifier)
{
    if (TouchBarItem* made = m_items.value(identifier))
        return made;
    // System identifiers are never passed to the delegate. m_asked marks identifiers being asked
    // or answered with null, so a nested request during the delegate's call, and any request after
    // a null answer, gets null without asking again.
    if (m_asked.value(identifier) || !m_delegate || TouchBarItemIdentifier::isSystemItem(identifier))
        return nullptr;
    m_asked.insert(identifier, true);
    TouchBarItem* item = m_delegate->makeItemForIdentifier(this, identifier);
    if (!item)
        return nullptr;
    // An item without a Qt parent becomes the bar's child.
    if (!item->parent())
        item->setParent(this);
    m_items.insert(identifier, item);
    // The mark is removed only on success; after a null answer it stays.
    m_asked.remove(identifier);
    return item;
}

} // namespace platform
