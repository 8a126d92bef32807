#include "platform/window/TextAlpha.h"

#include <QWidget>

namespace platform {

std::array<TextAlpha::Slot, 12> TextAlpha::textSlots()
{
    std::array<Slot, 12> made;
    size_t i = 0;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText})
            made[i++] = {group, role, {}, {}};
    return made;
}

void TextAlpha::setValue(double alpha)
{
    alpha = qBound(0.0, alpha, 1.0);
    if (alpha == m_alpha)
        return;
    if (!m_applied) {
        // The colours before the first change are the opaque ones.
        const QPalette palette = m_widget.palette();
        for (Slot& slot : m_slots)
            slot.opaque = palette.color(slot.group, slot.role);
    }
    m_alpha = alpha;
    apply();
}

void TextAlpha::paletteChanged()
{
    if (m_applying || !m_applied)
        return;
    // A colour that is not the one shown here was set from outside: it is the new opaque one.
    // The others keep theirs, so an alpha is never applied twice.
    const QPalette palette = m_widget.palette();
    bool changed = false;
    for (Slot& slot : m_slots) {
        const QColor now = palette.color(slot.group, slot.role);
        if (now != slot.shown) {
            slot.opaque = now;
            changed = true;
        }
    }
    if (changed)
        apply();
}

void TextAlpha::apply()
{
    QPalette palette = m_widget.palette();
    for (Slot& slot : m_slots) {
        slot.shown = slot.opaque;
        slot.shown.setAlphaF(float(slot.opaque.alphaF() * m_alpha));
        palette.setColor(slot.group, slot.role, slot.shown);
    }
    m_applied = true;
    m_applying = true;
    m_widget.setPalette(palette);
    m_applying = false;
}

} // namespace platform
