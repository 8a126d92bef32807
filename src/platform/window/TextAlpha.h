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
    static constexpr std::array<QPalette::ColorRole, 4> Roles{QPalette::WindowText, QPalette::Text,
                                                              QPalette::ButtonText, QPalette::PlaceholderText};
    static constexpr std::array<QPalette::ColorGroup, 3> Groups{QPalette::Active, QPalette::Inactive,
                                                               QPalette::Disabled};
    using Colors = std::array<std::array<QColor, Roles.size()>, Groups.size()>;

    void apply();

    QWidget& m_widget;
    double m_alpha = 1.0;
    bool m_applying = false;
    bool m_applied = false; // m_shown holds what apply() gave the palette
    Colors m_opaque;
    Colors m_shown;
};

} // namespace platform
