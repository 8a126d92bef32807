#pragma once
// The browser's preset window sizes of phones, tablets and screens, and the "Browser Size" menu
// that offers them. The menu lives in the program (the main menu's Browser menu builds it before
// any browser exists); its items send their actions along the responder chain to the key
// browser.
#include <QString>
#include <optional>

namespace platform {
class MenuItem;
}

enum class PredefinedSizes {
    iphone = 0,
    iphone_landscape = 1,
    iphone47 = 2,
    iphone47_landscape = 3,
    iphone55 = 4,
    iphone55_landscape = 5,
    ipad_landscape = 6,
    ipad = 7,
    ipadpro_landscape = 8,
    ipadpro = 9,
    screen800 = 10,
    screen600 = 11,
    screen1366 = 12,
    screen1920 = 13,
    count = 14,
};

namespace browser {

struct PresetSize {
    double width = 0;
    double height = 0;
};

// The case of a raw value 0 to 14; none for any other.
std::optional<PredefinedSizes> predefinedSizeFromRaw(int raw);
// The menu title: a name, and for the rotated and screen cases a tab and a note in brackets.
QString predefinedSizeTitle(PredefinedSizes size);
PresetSize predefinedSizeValue(PredefinedSizes size);
// The title, " - " and the size as "(<width>, <height>)" with one decimal each.
QString predefinedSizeToolTip(PredefinedSizes size);

// The "Browser Size" item whose submenu holds the first fourteen sizes (the rotated ones as
// Alt alternates of the case before them), "Rotate Browser" and "Resize Browser to 16/9".
platform::MenuItem* makePredefinedSizeMenu();

} // namespace browser
