#pragma once
// Shows the typed search text above the grid, upper-cased, as plain text, with a thin bar under
// it that tells how the typed search goes: its state 1 (typing) draws it green, -1 (nothing
// found) red, any other state draws none.
#include <QColor>
#include <QFont>
#include <QLineEdit>

#include <optional>

class SearchTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit SearchTextField(QWidget* parent = nullptr);

    // Shown only while there is text to show.
    void showText(const QString& text);
    // The font the text is shown in. While the field is hidden the font waits for the next text:
    // a font of its own costs a font engine, which a window that is never searched never needs.
    void setShownFont(const QFont& font);

    // The text's colour, the theme's (a style sheet draws the field: its palette is not read).
    void setTextColor(const QColor& color);

    // Takes the state and redraws the bar at once.
    void setState(int state);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The bar's colour for a state (transparent for none).
    static QColor barColor(int state);
    // Where the bar goes in a field of `size`: 2 points high along the bottom edge, 2 points
    // short of each side.
    static QRectF barRect(const QSizeF& size);

    int m_state = 0;
    std::optional<QFont> m_shownFont; // for the next text, while hidden
};
