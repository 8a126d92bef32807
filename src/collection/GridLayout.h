#pragma once
// The arithmetic of a collection window's grid: which item size an icon-size step gives and how
// the flow layout spaces the items, in the vertical grid of normal mode and in the single
// horizontal row of dock mode. Pure functions, so the numbers can be checked without windows.
#include "platform/collectionview/CollectionViewFlowLayout.h"

#include <QSizeF>
#include <QVariant>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace gridlayout {

// The setting that holds the icon-size step: "AppIconsSize", in dock mode "AppIconsSizeDocked".
QString iconSizeKey(bool docked);

// The icon-size step stored under `value` (read from `iconSizeKey`): an integer, else none in
// normal mode and 0 in dock mode.
std::optional<int> storedStep(const QVariant& value, bool dock);

// What a step gives: the step in use (2 for none or a step outside 0 to 3), the item size and
// the label font size. `showNames` is the stored "ShowNames" (none when missing): false gives a
// square item of the step's width minus 8; a fallback step never looks at it.
struct IconSize {
    int step = 2;
    bool valid = false; // the stored step was one of 0 to 3
    QSizeF itemSize;
    double fontSize = 11;
};
IconSize iconSizeFor(std::optional<int> step, std::optional<bool> showNames);

// The size the settings give: the step stored under `iconSizeKey(dock)` and "ShowNames".
IconSize storedIconSize(const platform::UserDefaults& defaults, bool dock);

// Insets, spacings and scroll direction for the step `u` in use. In dock mode a window in full
// screen (or docked at a screen edge) gets a smaller top inset. The item size is left alone.
void configure(platform::CollectionViewFlowLayout& layout, bool dock, int u, bool fullscreen);

} // namespace gridlayout
