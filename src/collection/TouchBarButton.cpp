/*
 * A push button that never takes keyboard focus and draws its bezel colour through a style sheet.
 */
#include "collection/TouchBarButton.h"

TouchBarButton::TouchBarButton(QWidget* parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus); // touching the bar leaves the keyboard where it was
}

TouchBarButton::TouchBarButton(const QString& title, QWidget* parent)
    : TouchBarButton(parent)
{
    setText(title);
}

void TouchBarButton::setBezelColor(const QColor& color)
{
    m_bezelColor = color;
    // The sheet replaces any earlier one, with white text always; the colour keeps its alpha
    // through `HexArgb`.
    setStyleSheet(QStringLiteral("TouchBarButton { background: %1; color: white; border: none; border-radius: 6px;"
                                 " padding: 4px 12px; }")
                      .arg(color.name(QColor::HexArgb)));
}
