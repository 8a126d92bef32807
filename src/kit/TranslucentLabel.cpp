/*
 * Passes palette changes on to the alpha helper after QLabel has handled them.
 */
#include "kit/TranslucentLabel.h"

#include <QEvent>

void TranslucentLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        m_alpha.paletteChanged();
}
