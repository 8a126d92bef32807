#pragma once
// One round colour spot of the tag palette. Its `tag` is the palette index it stands for; the
// spot of index 0 (no colour) carries a faint ring and, when the spot acts, an "X".
#include "platform/graphics/Color.h"

#include <QAbstractButton>

class TagColorButton : public QAbstractButton {
    Q_OBJECT
    // Read by name by the actions a spot sends (searching by colour, tagging by colour).
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit TagColorButton(QWidget* parent = nullptr);

    // Filled with this colour (the palette's no-colour grey until set). Setting only stores it.
    platform::Color color() const { return m_color; }
    void setColor(const platform::Color& color) { m_color = color; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // Whether a click does something: the clear spot shows its "X" only then.
    void setHasAction(bool on) { m_hasAction = on; }

    // The circle drawn inside `frame`: inset by 2 points on every side.
    static QRectF spotRect(const QRectF& frame);
    // The text the spot shows (the clear spot's "X" when it acts; else none) and where.
    QString shownText() const;
    QRect textRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont textFont() const;

    platform::Color m_color;
    int m_tag = 0;
    bool m_hasAction = false;
};
