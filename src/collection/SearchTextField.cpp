/*
 * A read-only, unfocusable line edit that shows the typed search text and paints a status bar
 * under it. `showText` shows the field only for non-empty text. `setShownFont` holds a font back
 * while the field is hidden, and the next non-empty `showText` applies it. `paintEvent` fills the
 * bar and then lets `QLineEdit` draw on top.
 */
#include "collection/SearchTextField.h"

#include <QPainter>

SearchTextField::SearchTextField(QWidget* parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::NoFocus);
    // `setTextColor` replaces this whole sheet, so it repeats the transparent background.
    setStyleSheet(QStringLiteral("background: transparent;"));
    // The text keeps clear of the bar.
    setTextMargins(3, 4, 3, 4);
    setVisible(false);
}

void SearchTextField::showText(const QString& text)
{
    // A font waiting from `setShownFont` is applied only once there is text to show.
    if (!text.isEmpty() && m_shownFont) {
        setFont(*m_shownFont);
        m_shownFont.reset();
    }
    setText(text);
    setVisible(!text.isEmpty());
}

void SearchTextField::setShownFont(const QFont& font)
{
    if (isHidden()) {
        m_shownFont = font;
        return;
    }
    // Once visible, a font applies at once and drops any waiting one, so an older font cannot
    // overwrite it later.
    m_shownFont.reset();
    setFont(font);
}

void SearchTextField::setTextColor(const QColor& color)
{
    setStyleSheet(QStringLiteral("background: transparent; color: %1;").arg(color.name(QColor::HexArgb)));
}

void SearchTextField::setState(int state)
{
    m_state = state;
    update();
}

QColor SearchTextField::barColor(int state)
{
    if (state == 1)
        return QColor::fromRgbF(0.513f, 1.0f, 0.0f, 0.8f);
    if (state == -1)
        return QColor::fromRgbF(1.0f, 0.255f, 0.0f, 0.8f);
    return QColor(Qt::transparent);
}

QRectF SearchTextField::barRect(const QSizeF& size)
{
    // A 100 x 24 field gives the rect (2, 22, 96, 2); the width stops at 0 for fields narrower
    // than 4.
    return QRectF(2, size.height() - 2, qMax(0.0, size.width() - 4), 2);
}

void SearchTextField::paintEvent(QPaintEvent* event)
{
    const QColor color = barColor(m_state);
    // States other than 1 and -1 give a transparent colour, so nothing is painted.
    if (color.alpha() > 0) {
        QPainter painter(this);
        painter.fillRect(barRect(size()), color);
    }
    QLineEdit::paintEvent(event);
}
