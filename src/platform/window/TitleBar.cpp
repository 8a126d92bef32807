#include "platform/window/TitleBar.h"

#include "platform/window/Window.h"
#include "platform/window/WindowDrag.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

namespace platform {

static constexpr int BarHeight = 28;

TitleBar::TitleBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("titleBar"));
    setFixedHeight(BarHeight);
    setAutoFillBackground(true);

    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(6, 0, 6, 0);
    m_row->setSpacing(2);

    struct Spec {
        const char* name;
        QStyle::StandardPixmap icon;
        const char* tip;
        void (Window::*action)(QObject*);
    };
    const Spec specs[3] = {
        { "closeButton", QStyle::SP_TitleBarCloseButton, "Close", &Window::performClose },
        { "miniaturizeButton", QStyle::SP_TitleBarMinButton, "Minimise", &Window::performMiniaturize },
        { "zoomButton", QStyle::SP_TitleBarMaxButton, "Zoom", &Window::performZoom },
    };
    for (int i = 0; i < 3; ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(specs[i].name));
        button->setIcon(style()->standardIcon(specs[i].icon, nullptr, this));
        button->setToolTip(QString::fromLatin1(specs[i].tip));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        const auto action = specs[i].action;
        connect(button, &QToolButton::clicked, this, [this, action, button] {
            if (m_window)
                (m_window->*action)(button);
        });
        m_buttons[i] = button;
        m_row->addWidget(button);
    }
    m_left = new QHBoxLayout;
    m_left->setContentsMargins(0, 0, 0, 0);
    m_left->setSpacing(0);
    m_row->addLayout(m_left);
    m_row->addStretch(1);
    m_right = new QHBoxLayout;
    m_right->setContentsMargins(0, 0, 0, 0);
    m_right->setSpacing(0);
    m_row->addLayout(m_right);

    // The title sits over the row, centred on the whole bar rather than on the space left.
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
}

TitleBar::~TitleBar()
{
    delete m_drag;
}

void TitleBar::setWindow(Window* window)
{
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
    setAutoFillBackground(!transparent);
    update();
}

void TitleBar::addAccessory(QWidget* accessory, Side side)
{
    if (!accessory)
        return;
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
    m_title->raise();
    placeTitle();
}

void TitleBar::removeAccessory(QWidget* accessory)
{
    if (!accessory || accessory->parentWidget() != this)
        return;
    m_left->removeWidget(accessory);
    m_right->removeWidget(accessory);
    m_leftAccessories.removeAll(accessory);
    m_rightAccessories.removeAll(accessory);
    accessory->hide();
    accessory->setParent(nullptr);
    placeTitle();
}

QList<QWidget*> TitleBar::accessories(Side side) const
{
    QList<QWidget*> result;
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
    for (QAbstractButton* b : m_buttons)
        leftEdge = std::max(leftEdge, b->geometry().right() + 1);
    for (QWidget* w : accessories(Side::Left))
        leftEdge = std::max(leftEdge, w->geometry().right() + 1);
    for (QWidget* w : accessories(Side::Right))
        rightEdge = std::min(rightEdge, w->geometry().left());
    const int half = std::max(0, std::min(width() / 2 - leftEdge, rightEdge - width() / 2) - 4);
    const QRect area(width() / 2 - half, 0, 2 * half, height());
    m_title->setGeometry(area);
    m_title->setText(m_title->fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
    m_title->setToolTip(text);
}

bool TitleBar::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        placeTitle(); // the row has placed its widgets
    return handled;
}

void TitleBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTitle();
}

void TitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (!m_drag)
        m_drag = new WindowDrag(this);
    m_drag->begin(event->globalPosition().toPoint());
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

void TitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_drag && m_drag->isDragging()) {
        m_drag->end();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

} // namespace platform
