#include "platform/window/TextAlpha.h"

#include <QWidget>

namespace platform {

void TextAlpha::setValue(double alpha)
{
    alpha = qBound(0.0, alpha, 1.0);
    if (alpha == m_alpha)
        return;
    if (!m_applied) {
        // The colours before the first change are the opaque ones.
        const QPalette palette = m_widget.palette();
        for (size_t g = 0; g < Groups.size(); ++g)
            for (size_t r = 0; r < Roles.size(); ++r)
                m_opaque[g][r] = palette.color(Groups[g], Roles[r]);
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
    for (size_t g = 0; g < Groups.size(); ++g) {
        for (size_t r = 0; r < Roles.size(); ++r) {
            const QColor now = palette.color(Groups[g], Roles[r]);
            if (now != m_shown[g][r]) {
                m_opaque[g][r] = now;
                changed = true;
            }
        }
    }
    if (changed)
        apply();
}

void TextAlpha::apply()
{
    QPalette palette = m_widget.palette();
    for (size_t g = 0; g < Groups.size(); ++g) {
        for (size_t r = 0; r < Roles.size(); ++r) {
            QColor color = m_opaque[g][r];
            color.setAlphaF(float(color.alphaF() * m_alpha));
            palette.setColor(Groups[g], Roles[r], color);
            m_shown[g][r] = color;
        }
    }
    m_applied = true;
    m_applying = true;
    m_widget.setPalette(palette);
    m_applying = false;
}

} // namespace platform
