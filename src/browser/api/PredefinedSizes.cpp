/*
 * Holds the preset browser sizes in one table indexed by the PredefinedSizes raw value, and
 * derives each size's title, width and height, tool tip and menu item from the same row. The menu
 * items carry the raw value as their tag and all send setPredefinedBrowserSize, so a receiver can
 * turn a tag back into a size with predefinedSizeFromRaw and read its value here.
 */
#include "browser/api/PredefinedSizes.h"

#include "platform/menu/Menu.h"

#include <array>

namespace browser {

namespace {

// The title may hold a tab before a note such as "(landscape)"; it is shown and tested as it
// stands.
struct Preset {
    const char* title;
    PresetSize size;
};

// Indexed by the raw value. A note is set off from its name by a tab (the menu shows it in the
// column at the right).
const std::array<Preset, 15> Presets = { {
    { "iPhone SE", { 320, 568 } },
    { "iPhone SE  \t(landscape)", { 568, 320 } },
    { "iPhone 4.7\"", { 375, 667 } },
    { "iPhone 4.7\" \t(landscape)", { 667, 375 } },
    { "iPhone Plus", { 414, 736 } },
    { "iPhone Plus \t(landscape)", { 736, 414 } },
    { "iPad Air 2", { 1024, 768 } },
    { "iPad Air 2 \t(portrait)", { 768, 1024 } },
    { "iPad Pro", { 1366, 1024 } },
    { "iPad Pro \t(portrait)", { 1024, 1366 } },
    { "800 x 600 \t(4/3)", { 800, 600 } },
    { "576 x 324 \t(16/9)", { 576, 324 } },
    { "1366 x 768 \t(16/9)", { 1366, 768 } },
    { "1920 x 1080 \t(16/9)", { 1920, 1080 } },
    { "Default", { 1366, 768 } },
} };

} // namespace

std::optional<PredefinedSizes> predefinedSizeFromRaw(int raw)
{
    if (raw < 0 || raw > int(PredefinedSizes::count))
        return std::nullopt;
    return PredefinedSizes(raw);
}

QString predefinedSizeTitle(PredefinedSizes size)
{
    // Indexes the table directly, so size must name one of its rows.
    return QString::fromUtf8(Presets[size_t(size)].title);
}

PresetSize predefinedSizeValue(PredefinedSizes size)
{
    return Presets[size_t(size)].size;
}

QString predefinedSizeToolTip(PredefinedSizes size)
{
    const PresetSize value = predefinedSizeValue(size);
    // One decimal per dimension: the first row gives "iPhone SE - (320.0, 568.0)".
    return QStringLiteral("%1 - (%2, %3)")
        .arg(predefinedSizeTitle(size), QString::number(value.width, 'f', 1), QString::number(value.height, 'f', 1));
}

platform::MenuItem* makePredefinedSizeMenu()
{
    auto* menu = new platform::Menu(QStringLiteral("Browser Size"));
    auto* result = new platform::MenuItem(QStringLiteral("Browser Size"));
    result->setSubmenu(menu);
    for (int raw = 0; raw < int(PredefinedSizes::count); ++raw) {
        // Separators start new groups just before these two raw values.
        if (raw == int(PredefinedSizes::ipad_landscape) || raw == int(PredefinedSizes::screen800))
            menu->addSeparator();
        const auto size = PredefinedSizes(raw);
        const QString title = predefinedSizeTitle(size);
        platform::MenuItem* item = menu->addItem(title, QStringLiteral("setPredefinedBrowserSize"));
        // The raw value as tag lets the receiver map the item back to its size.
        item->setTag(raw);
        item->setToolTip(predefinedSizeToolTip(size));
        // Chosen by the note in the title, so every landscape and portrait row becomes an
        // alternate item with Option as its modifier.
        if (title.contains(QLatin1String("landscape")) || title.contains(QLatin1String("portrait"))) {
            item->setAlternate(true);
            item->setKeyEquivalentModifierMask(platform::KeyModifier::Option);
        }
    }
    // Splits the size presets from the rotate and resize commands below.
    menu->addSeparator();
    // With Ctrl: a bare Shift+letter would be taken from what the person types into a page.
    menu->addItem(QStringLiteral("Rotate Browser"), QStringLiteral("rotateBrowser"), QStringLiteral("R"));
    menu->addItem(QStringLiteral("Resize Browser to 16/9"), QStringLiteral("resizeBrowserFrameLikeTV"),
                  QStringLiteral("V"));
    return result;
}

} // namespace browser
