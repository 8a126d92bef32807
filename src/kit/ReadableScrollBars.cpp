/*
 * Styles the two scroll bars of a scroll area with a sheet that gives a handle coloured by
 * readableOn and hides the groove, arrows and pages.
 */
#include "kit/ReadableScrollBars.h"

#include "kit/ReadableColors.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace kit {

void setReadableScrollBars(QAbstractScrollArea* area, const platform::Color& tint, const platform::Color& background)
{
    // A null area is ignored.
    if (!area)
        return;
    // A little above 3:1, so that the handle's antialiased edge still reaches it.
    const QColor handle = readableOn(tint, 1.0, background, 3.3).toQColor();
    // The style's own extent keeps the bars as wide as the desktop's.
    const int extent = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Arrow buttons get zero size and the pages no background, so only the handle is seen. name()
    // writes #rrggbb, dropping any alpha.
    const QString sheet = QStringLiteral(
        "QScrollBar { background: transparent; border: none; margin: 0; }"
        "QScrollBar:vertical { width: %1px; } QScrollBar:horizontal { height: %1px; }"
        "QScrollBar::handle { background: %2; border-radius: 4px; }"
        "QScrollBar::handle:vertical { min-height: 30px; margin: 2px 3px; }"
        "QScrollBar::handle:horizontal { min-width: 30px; margin: 3px 2px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }")
                              .arg(extent)
                              .arg(handle.name());
    // The sheet goes on each bar, not on the area, so other children of the area keep their look.
    area->verticalScrollBar()->setStyleSheet(sheet);
    area->horizontalScrollBar()->setStyleSheet(sheet);
}

} // namespace kit
