/*
 * Draws toasts. `standardToastIcon` paints the built-in icons in a unit square. `ToastBubble` lays
 * out an icon, an optional bold title and the text, and paints its own rounded translucent
 * background with an optional style stripe. `ToastOverlay` is a click-through child of a content
 * view that stacks bubbles, sizes itself to them and centres itself below the centre's top offset.
 * Dark, vibrant and offset settings are read from `Toasts::shared()` whenever a bubble is added or
 * `restyle` runs. The overlay watches its view for resizes and new children, and on destruction
 * notifies the centre.
 */
#include "platform/dialog/ToastOverlay.h"

#include "platform/dialog/Toasts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace platform {
namespace {

// The accent stripe of each style number; style 0 (and any negative number) has none.
QColor styleAccent(int style)
{
    // There are five entries, and index 0 is an invalid colour, meaning no stripe.
    static const QColor accents[] = {QColor(), QColor(0x3d, 0x8b, 0xfd), QColor(0x37, 0xb2, 0x4d),
                                     QColor(0x9c, 0x6a, 0xde), QColor(0xf5, 0x9f, 0x00)};
    if (style <= 0)
        return QColor();
    // For example, style 5 maps to index 0 and gets no stripe, while style 7 maps to index 2, the
    // same stripe as style 2.
    return accents[style % 5];
}

// Plain text shows markup in toast text literally, and no focus keeps toasts from taking keyboard
// input.
QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

} // namespace

QPixmap standardToastIcon(int number, int size, qreal devicePixelRatio)
{
    // The pixmap is sized in device pixels. For example, size 32 at ratio 2 gives 64×64 pixels,
    // drawn at 32 logical pixels.
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // After scaling, coordinates run from 0 to 1, so a pen width of 0.11 is about 3.5 pixels at
    // size 32.
    p.scale(size, size); // draw in a unit square

    // Numbers other than Failure and Completed keep this circle colour and draw the information
    // glyph below.
    QColor circle(0x2f, 0x80, 0xed);
    if (number == ToastIcon::Failure)
        circle = QColor(0xe0, 0x31, 0x31);
    else if (number == ToastIcon::Completed)
        circle = QColor(0x2f, 0x9e, 0x44);
    p.setPen(Qt::NoPen);
    p.setBrush(circle);
    // The 0.02 inset keeps the antialiased edge inside the pixmap.
    p.drawEllipse(QRectF(0.02, 0.02, 0.96, 0.96));

    QPen glyph(Qt::white, 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (number == ToastIcon::Failure) {
        p.setPen(glyph);
        p.drawLine(QPointF(0.34, 0.34), QPointF(0.66, 0.66));
        p.drawLine(QPointF(0.66, 0.34), QPointF(0.34, 0.66));
    } else if (number == ToastIcon::Completed) {
        p.setPen(glyph);
        const QPointF check[] = {{0.28, 0.52}, {0.44, 0.68}, {0.72, 0.36}};
        p.drawPolyline(check, 3);
    } else {
        // The dot is filled with the brush while the pen is still `NoPen`; the stem then uses the
        // glyph pen.
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(0.5, 0.28), 0.07, 0.07);
        p.setPen(glyph);
        p.drawLine(QPointF(0.5, 0.45), QPointF(0.5, 0.74));
    }
    return pixmap;
}

ToastBubble::ToastBubble(const Toast& toast, QWidget* parent)
    : QWidget(parent)
    , m_style(toast.style())
{
    setObjectName(QStringLiteral("ToastBubble"));
    setFocusPolicy(Qt::NoFocus);
    // A translucent background lets whatever lies outside the rounded corners show through.
    setAttribute(Qt::WA_TranslucentBackground);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);

    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("ToastIcon"));
    m_icon->setFixedSize(IconSize, IconSize);
    // The ratio is read once, at construction.
    const qreal dpr = devicePixelRatioF();
    const ToastIcon icon = toast.icon();
    if (icon.isImage()) {
        // The image is scaled to device pixels and tagged with the ratio so it stays sharp. Aspect
        // ratio is kept, so a non-square image fits within 32 pixels.
        QPixmap picture = QPixmap::fromImage(icon.image).scaled(QSize(IconSize, IconSize) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(dpr);
        m_icon->setPixmap(picture);
    } else {
        m_icon->setPixmap(standardToastIcon(icon.standard, IconSize, dpr));
    }
    m_icon->setAlignment(Qt::AlignCenter);
    row->addWidget(m_icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    row->addLayout(texts, 1);
    m_title = plainLabel(this);
    m_title->setObjectName(QStringLiteral("ToastTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setText(toast.title());
    // The title label is hidden when empty so it takes no space; `setText` only ever changes the
    // text label.
    m_title->setVisible(!toast.title().isEmpty());
    texts->addWidget(m_title);
    m_text = plainLabel(this);
    m_text->setObjectName(QStringLiteral("ToastText"));
    m_text->setText(toast.text());
    texts->addWidget(m_text);
}

// The text may wrap onto more lines, so `Toast::setText` relayouts the overlay after calling this.
void ToastBubble::setText(const QString& text)
{
    m_text->setText(text);
}

void ToastBubble::applyLook(bool dark, bool vibrant)
{
    // Vibrant toasts let more of the window shine through.
    const int alpha = vibrant ? 200 : 235;
    // Alpha is out of 255, so a vibrant toast is less opaque.
    m_background = dark ? QColor(32, 32, 36, alpha) : QColor(248, 248, 250, alpha);
    // A style sheet, so the look holds even under a content view with a style sheet of its own.
    setStyleSheet(dark ? QStringLiteral("QLabel { background: transparent; color: #ffffff; }")
                       : QStringLiteral("QLabel { background: transparent; color: #1c1c1e; }"));
    update();
}

void ToastBubble::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset keeps the antialiased outline inside the widget's rectangle.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillPath(shape, m_background);
    const QColor accent = styleAccent(m_style);
    if (accent.isValid()) {
        // Clipping to the shape makes the 4-pixel stripe follow the rounded left corners.
        p.setClipPath(shape);
        p.fillRect(QRectF(0, 0, 4, height()), accent);
    }
}

ToastOverlay::ToastOverlay(QWidget* view)
    : QWidget(view)
{
    setObjectName(QStringLiteral("ToastOverlay"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(6);
    // The filter on the view drives relayout on resize and raising when children are added.
    view->installEventFilter(this);
    // The overlay stays hidden until `relayout` finds a bubble in the stack.
    hide();
}

ToastOverlay::~ToastOverlay()
{
    // This runs before the `QWidget` destructor deletes the child bubbles, so the centre can
    // forget their toasts while those bubbles still exist.
    Toasts::shared().overlayDestroyed(this);
}

ToastBubble* ToastOverlay::addBubble(const Toast& toast)
{
    auto* bubble = new ToastBubble(toast, this);
    const Toasts& centre = Toasts::shared();
    // The look is read from the centre when the bubble is added; later changes arrive through
    // `restyle`.
    bubble->applyLook(centre.appearance() == Toasts::Appearance::Dark, centre.isVibrant());
    m_stack->addWidget(bubble);
    bubble->show(); // now, not after the pass, so the stack is laid out at once
    relayout();
    return bubble;
}

void ToastOverlay::removeBubble(ToastBubble* bubble)
{
    m_stack->removeWidget(bubble);
    // The bubble is deleted at once. If it was the last one, `relayout` hides the overlay.
    delete bubble;
    relayout();
}

void ToastOverlay::relayout()
{
    QWidget* view = parentWidget();
    if (!view)
        return;
    if (m_stack->isEmpty()) {
        hide();
        return;
    }
    // Width examples: a 1000-pixel view gives 420, a 300-pixel view gives 284, and a 100-pixel
    // view gives 84, raised to the minimum of 120.
    const int width = qMax(120, qMin(MaxWidth, view->width() - 2 * Margin));
    // Invalidating discards cached size hints, so changed texts are measured afresh.
    m_stack->invalidate();
    // Word-wrapped labels make height depend on width, so height-for-width is preferred when the
    // layout offers it.
    const int height = m_stack->hasHeightForWidth() ? m_stack->totalHeightForWidth(width)
                                                     : m_stack->totalSizeHint().height();
    const int top = int(Toasts::shared().topOffset()) + Margin;
    // For example, a view 1000 wide with a 420 stack and a top offset of 30 places the overlay at
    // (290, 38).
    setGeometry((view->width() - width) / 2, top, width, height);
    // The overlay belongs to no parent layout, so its own layout is given the geometry directly.
    m_stack->setGeometry(rect());
    show();
    raise();
}

void ToastOverlay::restyle()
{
    const Toasts& centre = Toasts::shared();
    // Only direct children are searched, which are exactly the bubbles.
    for (ToastBubble* bubble : findChildren<ToastBubble*>(Qt::FindDirectChildrenOnly))
        bubble->applyLook(centre.appearance() == Toasts::Appearance::Dark, centre.isVibrant());
    relayout();
}

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // Nothing is done while the overlay is empty and hidden.
    if (watched == parentWidget() && !m_stack->isEmpty()) {
        if (event->type() == QEvent::Resize)
            relayout();
        else if (event->type() == QEvent::ChildAdded)
            raise(); // a widget added later must not cover the toasts
    }
    // Events are always passed on, so the view still gets its resize and child events.
    return QWidget::eventFilter(watched, event);
}

} // namespace platform
