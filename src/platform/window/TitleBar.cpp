/*
 * Builds a custom title bar: three painted window buttons placed in a horizontal row according to
 * a button layout, left and right accessory sub-layouts with a stretch between them, and a title
 * label and optional centre widget that stay outside the layout and are positioned by hand.
 * placeTitle recomputes the free middle span from the placed buttons and accessories, and reruns
 * after each layout pass, resize, title change and accessory change. Button clicks call the
 * attached Window's perform methods through member pointers. Presses on the bar itself feed a
 * WindowDrag, and a double click zooms.
 */
#include "platform/window/TitleBar.h"

#include "platform/window/Window.h"
#include "platform/window/WindowButtonIcons.h"
#include "platform/window/WindowDrag.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace platform {

static constexpr int BarHeight = 28;
// Upper bound for the square buttons; resizeEvent shrinks them to the bar's height when the bar is
// lower.
static constexpr int ButtonSize = 24;
// The icon is centred in the button, so a 24-pixel button leaves a 4-pixel margin on each side.
static constexpr int IconSize = 16;

namespace {

// One of the three window buttons: the theme's icon (a symbolic one takes the bar's text colour)
// or a drawn sign, on a round backdrop while hovered or pressed.
class WindowControl : public QAbstractButton {
public:
    // No focus, so clicking a button leaves keyboard focus in the window's content. WA_Hover makes
    // Qt send the HoverEnter and HoverLeave events that event() turns into repaints. The explicit
    // arrow cursor keeps the button from taking a cursor set on a widget above it.
    WindowControl(WindowButton kind, WindowButtonIcons& icons, QWidget* parent)
        : QAbstractButton(parent), m_kind(kind), m_icons(icons)
    {
        setFixedSize(ButtonSize, ButtonSize);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        const QColor ink = palette().color(QPalette::WindowText);
        // The backdrop is the text colour at reduced opacity: 16 percent while hovered and 32
        // percent while pressed. It is inset by one pixel so the antialiased circle is not cut by
        // the widget edge.
        if (isDown() || underMouse()) {
            QColor backdrop = ink;
            backdrop.setAlphaF(isDown() ? 0.32 : 0.16);
            p.setPen(Qt::NoPen);
            p.setBrush(backdrop);
            p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        // With a 24-pixel button this is (4, 4, 16, 16); after resizeEvent shrinks the button to
        // 20 pixels it becomes (2, 2, 16, 16).
        const QRect iconRect((width() - IconSize) / 2, (height() - IconSize) / 2, IconSize, IconSize);
        // The drawn sign is used whenever the icon source gives back a null image.
        if (!drawThemeIcon(p, iconRect, ink))
            drawSign(p, iconRect, ink);
    }

    bool event(QEvent* event) override
    {
        // Painting depends on underMouse(), so each hover change needs a repaint.
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
            update();
        // The Zoom tooltip is set just before the base class shows it, so it matches the current
        // maximized state.
        if (event->type() == QEvent::ToolTip && m_kind == WindowButton::Zoom)
            setToolTip(window()->isMaximized() ? QStringLiteral("Restore") : QStringLiteral("Maximize"));
        return QAbstractButton::event(event);
    }

private:
    QString iconName() const
    {
        switch (m_kind) {
        case WindowButton::Close: return QStringLiteral("window-close");
        case WindowButton::Miniaturize: return QStringLiteral("window-minimize");
        case WindowButton::Zoom:
            return window()->isMaximized() ? QStringLiteral("window-restore") : QStringLiteral("window-maximize");
        }
        return {};
    }

    // Asks for the image in device pixels, then marks it with the same ratio so drawImage maps it
    // back onto the logical target; at a ratio of 2 a 16-pixel target requests a 32 by 32 image.
    // The text colour goes along with the request.
    bool drawThemeIcon(QPainter& p, const QRect& target, const QColor& ink) const
    {
        const qreal ratio = devicePixelRatioF();
        QImage picture = m_icons.picture(iconName(), (QSizeF(target.size()) * ratio).toSize(), ink);
        if (picture.isNull())
            return false;
        picture.setDevicePixelRatio(ratio);
        p.drawImage(target, picture);
        return true;
    }

    void drawSign(QPainter& p, const QRect& box, const QColor& ink) const
    {
        QPen pen(ink, 1.5);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Insetting a 16-pixel box by 3.5 on each side leaves a 9 by 9 square for the sign.
        const QRectF r = QRectF(box).adjusted(3.5, 3.5, -3.5, -3.5);
        switch (m_kind) {
        case WindowButton::Close:
            p.drawLine(r.topLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomLeft());
            break;
        case WindowButton::Miniaturize:
            p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));
            break;
        case WindowButton::Zoom:
            // While maximized, the sign shows two overlapping windows. The front one is a 6 by 6
            // square at the lower left, and the polyline traces the visible top and right edges of
            // a second 6 by 6 square shifted 3 up and 3 right.
            if (window()->isMaximized()) {
                p.drawRect(r.adjusted(0, 3, -3, 0));
                p.drawPolyline(QPolygonF{QPointF(r.left() + 3, r.top() + 3), QPointF(r.left() + 3, r.top()),
                                         r.topRight(), QPointF(r.right(), r.bottom() - 3),
                                         QPointF(r.right() - 3, r.bottom() - 3)});
            } else {
                p.drawRect(r);
            }
            break;
        }
    }

    WindowButton m_kind;
    // Shared by all three buttons and owned by the TitleBar through its unique_ptr.
    WindowButtonIcons& m_icons;
};

} // namespace

TitleBar::TitleBar(QWidget* parent, std::optional<WindowButtonLayout> layout)
    : QWidget(parent), m_icons(std::make_unique<WindowButtonIcons>())
{
    setObjectName(QStringLiteral("titleBar"));
    setFixedHeight(BarHeight);
    setAutoFillBackground(true);

    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(6, 0, 6, 0);
    m_row->setSpacing(4);

    struct Spec {
        const char* name;
        const char* tip;
        void (Window::*action)(QObject*);
    };
    // Spec i gives the name, tooltip and action of the button made as WindowButton(i), and
    // m_buttons is later indexed by int(kind), so this order is tied to WindowButton's numeric
    // values.
    const Spec specs[3] = {
        { "closeButton", "Close", &Window::performClose },
        { "miniaturizeButton", "Minimize", &Window::performMiniaturize },
        { "zoomButton", "Maximize", &Window::performZoom },
    };
    for (int i = 0; i < 3; ++i) {
        auto* button = new WindowControl(WindowButton(i), *m_icons, this);
        button->setObjectName(QString::fromLatin1(specs[i].name));
        button->setToolTip(QString::fromLatin1(specs[i].tip));
        const auto action = specs[i].action;
        // m_window is checked at click time because the bar can exist before setWindow is called,
        // and the QPointer reads null once the window is destroyed.
        connect(button, &QAbstractButton::clicked, this, [this, action, button] {
            if (m_window)
                (m_window->*action)(button);
        });
        // Every button is created even if the layout omits it; omitted ones stay hidden, and
        // placeTitle skips hidden buttons.
        m_buttons[i] = button;
        button->hide(); // shown where the layout places it
    }
    // Left-side buttons go into the row before the left accessory layout, and right-side buttons
    // go after the right one, so accessories always sit between the buttons and the stretch.
    const WindowButtonLayout buttons = layout.value_or(desktopButtonLayout());
    for (WindowButton kind : buttons.left) {
        m_row->addWidget(m_buttons[int(kind)]);
        m_buttons[int(kind)]->show();
    }
    m_left = new QHBoxLayout;
    m_left->setContentsMargins(0, 0, 0, 0);
    m_left->setSpacing(0);
    m_row->addLayout(m_left);
    // The stretch takes all free width, pushing the right accessories and buttons to the right
    // edge.
    m_row->addStretch(1);
    m_right = new QHBoxLayout;
    m_right->setContentsMargins(0, 0, 0, 0);
    m_right->setSpacing(0);
    m_row->addLayout(m_right);
    for (WindowButton kind : buttons.right) {
        m_row->addWidget(m_buttons[int(kind)]);
        m_buttons[int(kind)]->show();
    }

    // The title sits over the row, centred on the whole bar rather than on the space left.
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    // The label is in no layout; placeTitle sets its geometry. Because it ignores the mouse,
    // presses on the title reach the bar and can start a drag or a double-click zoom.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
}

TitleBar::~TitleBar()
{
    delete m_drag;
}

void TitleBar::setWindow(Window* window)
{
    // Drops every connection from the previous window to this bar, so that window's title changes
    // no longer arrive. The title is refreshed even when the new window is null, which clears the
    // text.
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (window)
        connect(window, &QWidget::windowTitleChanged, this, [this] { updateTitle(); });
    updateTitle();
}

QAbstractButton* TitleBar::standardWindowButton(ButtonKind kind) const
{
    return m_buttons[int(kind)];
}

QString TitleBar::title() const
{
    return m_window ? m_window->title() : QString();
}

void TitleBar::setTitleVisible(bool visible)
{
    m_titleVisible = visible;
    updateTitle();
}

void TitleBar::setAppearsTransparent(bool transparent)
{
    m_transparent = transparent;
    // Without auto fill the widget paints no background, so whatever lies beneath shows through.
    setAutoFillBackground(!transparent);
    update();
}

void TitleBar::addAccessory(QWidget* accessory, Side side)
{
    if (!accessory)
        return;
    // Removing first makes re-adding an accessory move it, possibly to the other side, instead of
    // listing it twice. Removal only acts on widgets already parented to this bar.
    removeAccessory(accessory);
    accessory->setParent(this);
    if (side == Side::Left) {
        m_left->addWidget(accessory);
        m_leftAccessories << accessory;
    } else {
        m_right->insertWidget(m_right->count(), accessory);
        m_rightAccessories << accessory;
    }
    accessory->show();
    // The label is raised so it stays stacked above the newly shown accessory.
    m_title->raise();
    placeTitle();
}

void TitleBar::removeAccessory(QWidget* accessory)
{
    if (!accessory || accessory->parentWidget() != this)
        return;
    // The side is not recorded, so the widget is taken out of both layouts and both lists; taking
    // it from the one that does not hold it changes nothing.
    m_left->removeWidget(accessory);
    m_right->removeWidget(accessory);
    m_leftAccessories.removeAll(accessory);
    m_rightAccessories.removeAll(accessory);
    accessory->hide();
    accessory->setParent(nullptr);
    placeTitle();
}

void TitleBar::setCenterAccessory(QWidget* accessory)
{
    if (accessory == m_center)
        return;
    if (QWidget* former = m_center) {
        former->hide();
        former->setParent(nullptr);
    }
    // The centre widget is positioned by placeTitle, not by a layout, and is raised above the
    // title label.
    m_center = accessory;
    if (accessory) {
        accessory->setParent(this);
        accessory->show();
        accessory->raise();
    }
    placeTitle();
}

QList<QWidget*> TitleBar::accessories(Side side) const
{
    QList<QWidget*> result;
    // QPointer entries turn null when an accessory is deleted elsewhere; those are skipped here
    // rather than pruned from the lists.
    for (const QPointer<QWidget>& w : side == Side::Left ? m_leftAccessories : m_rightAccessories)
        if (w)
            result << w;
    return result;
}

void TitleBar::updateTitle()
{
    m_title->setVisible(m_titleVisible);
    placeTitle();
}

// Centred on the bar, kept clear of the buttons and accessories on either side.
void TitleBar::placeTitle()
{
    const QString text = title();
    int leftEdge = 0;
    int rightEdge = width();
    // A visible button counts toward the left edge when its centre lies left of the bar's
    // midpoint, and toward the right edge otherwise.
    for (QAbstractButton* b : m_buttons) {
        if (b->isHidden())
            continue;
        if (b->geometry().center().x() < width() / 2)
            leftEdge = std::max(leftEdge, b->geometry().right() + 1);
        else
            rightEdge = std::min(rightEdge, b->geometry().left());
    }
    for (QWidget* w : accessories(Side::Left))
        leftEdge = std::max(leftEdge, w->geometry().right() + 1);
    for (QWidget* w : accessories(Side::Right))
        rightEdge = std::min(rightEdge, w->geometry().left());
    // The half-width is the shorter distance from the midpoint to either obstacle, less a 4-pixel
    // gap, so the area stays symmetric about the bar's centre. For example, width 400, leftEdge 80
    // and rightEdge 300 give min(120, 100) - 4 = 96, an area from x 104 to 296. Obstacles that
    // reach past the midpoint give 0.
    const int half = std::max(0, std::min(width() / 2 - leftEdge, rightEdge - width() / 2) - 4);
    const QRect area(width() / 2 - half, 0, 2 * half, height());
    if (m_center) {
        QSize hint = m_center->sizeHint();
        // An invalid size hint falls back to the larger of the minimum and current size in each
        // dimension. The result is shrunk to the area and centred both ways.
        if (!hint.isValid())
            hint = m_center->minimumSize().expandedTo(m_center->size());
        const QSize wanted = hint.boundedTo(area.size());
        m_center->setGeometry(QRect(QPoint(area.center().x() - wanted.width() / 2, (height() - wanted.height()) / 2),
                                    wanted));
    }
    m_title->setGeometry(area);
    // The label shows the elided text, while its tooltip keeps the full title.
    m_title->setText(m_title->fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
    m_title->setToolTip(text);
}

bool TitleBar::event(QEvent* event)
{
    // The base class handles the event first, and its result is returned unchanged; this override
    // only adds work after it.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        placeTitle(); // the row has placed its widgets
    if (event->type() == QEvent::ThemeChange) {
        m_icons->refresh(); // the desktop's icon theme may be another one now
        for (QAbstractButton* button : m_buttons)
            button->update();
    }
    return handled;
}

void TitleBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A bar lower than the buttons (a browser's thin bar) gets smaller buttons, not clipped ones.
    const int side = std::min(ButtonSize, height());
    // A bar 20 pixels high gives 20 by 20 buttons, and bars of 24 or more keep 24. The size is
    // only set when it differs.
    for (QAbstractButton* button : m_buttons)
        if (button && button->width() != side)
            button->setFixedSize(side, side);
    placeTitle();
}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The drag helper is made on the first left press and reused afterwards; other mouse buttons
    // go to the base class.
    if (!m_drag)
        m_drag = new WindowDrag(this);
    m_drag->press(event->globalPosition().toPoint());
    event->accept();
}

void TitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag && m_drag->isDragging()) {
        m_drag->moveTo(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_window) {
        // A drag still running from the double click's first press is ended before zooming.
        if (m_drag && m_drag->isDragging())
            m_drag->end();
        m_window->performZoom(this);
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    // A release ends the drag only while one is in progress; otherwise the base class gets it.
    if (m_drag && m_drag->isDragging()) {
        m_drag->end();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace platform
