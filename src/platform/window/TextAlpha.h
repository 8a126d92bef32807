#pragma once
// The alpha value of a widget whose visible content is its text (a label, a borderless field
// over its parent's background), carried by the text colours of its palette. The widget paints
// straight into the window: an opacity effect (platform::setAlphaValue's way for other widgets)
// would paint it offscreen first and, on the window's first paint, send every hidden widget of
// the window its pending resize, which makes each menu of the menu bar lay out all its items.
//
// The widget declares `Q_PROPERTY(double alphaValue ...)` (so platform::alphaValue and the
// Animator find it), keeps a TextAlpha and forwards its QEvent::PaletteChange to
// `paletteChanged()`. Text colours set from outside afterwards (a theme's) are taken as the
// opaque ones and shown at the alpha value.
#include <QColor>
#include <QPalette>

#include <array>

class QWidget;

namespace platform {

class TextAlpha {
public:
    explicit TextAlpha(QWidget& widget) : m_widget(widget) {}

    double value() const { return m_alpha; }
    void setValue(double alpha);
    void paletteChanged();

private:
    // One colour of the palette the alpha value is carried by: as set from outside, and as shown.
    struct Slot {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        QColor opaque;
        QColor shown;
    };
    static std::array<Slot, 12> textSlots();

    void apply();

    QWidget& m_widget;
    double m_alpha = 1.0;
    bool m_applying = false;
    bool m_applied = false; // the slots' `shown` colours are the palette's
    std::array<Slot, 12> m_slots = textSlots();
};

} // namespace platform
