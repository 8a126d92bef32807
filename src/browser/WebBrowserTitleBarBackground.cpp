#include "browser/WebBrowserTitleBarBackground.h"

#include "browser/TitleBarColors.h"
#include "platform/window/Appearance.h"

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
    // The title over it takes the text colour that reads on it: dark on a light site colour,
    // light on a dark one.
    QWidget* bar = parentWidget();
    const platform::Color shown = shownColor();
    if (!bar || shown.alpha <= 0)
        return;
    // What the eye sees: the colour laid over the window's own, by its opacity.
    const platform::Color behind = platform::Color::fromQColor(bar->window()->palette().color(QPalette::Window));
    const QColor colour
        = behind.blended(shown.alpha, platform::Color::rgb(shown.red, shown.green, shown.blue, 1)).toQColor();
    platform::setAppearance(bar, platform::readableAppearanceOn(colour), colour);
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
