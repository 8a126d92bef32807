#include "browser/WebBrowserTitleBarBackground.h"

#include "browser/TitleBarColors.h"

#include <QEvent>
#include <QPainter>

WebBrowserTitleBarBackground::WebBrowserTitleBarBackground(QWidget* parent)
    : QWidget(parent)
    , m_color(browser::InitialTitleBarColor)
{
    setObjectName(QStringLiteral("titleBarBackground"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

void WebBrowserTitleBarBackground::setVisibility(int visibility)
{
    m_visibility = visibility;
    applyColor();
}

void WebBrowserTitleBarBackground::setColor(const platform::Color& color)
{
    m_color = color;
    applyColor();
}

platform::Color WebBrowserTitleBarBackground::shownColor() const
{
    return m_visibility == Visible ? m_color : clearColor();
}

void WebBrowserTitleBarBackground::applyColor()
{
    update();
}

bool WebBrowserTitleBarBackground::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void WebBrowserTitleBarBackground::paintEvent(QPaintEvent*)
{
    const platform::Color shown = shownColor();
    if (shown.alpha <= 0)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), shown.toQColor());
}
