/*
 * Fixed string identifiers for the touch bars, their items and the scrubbers' reusable item views.
 * They are declared `inline` so that every translation unit including this header shares one
 * definition of each constant. Each name is a plain string value, and nothing here checks that the
 * names are unique.
 */
#pragma once
// The identifiers of the program's touch bars and their items. Every item identifier begins
// with "io.brelmot.mavu.touchbarItem.".
#include <QString>

namespace touchbarids {

// The identifier of the bar itself, so it does not carry the item prefix.
inline const QString CollectionBar = QStringLiteral("io.brelmot.mavu.touchBar");
// The items of the collection window's bar follow.
inline const QString Scrubber = QStringLiteral("io.brelmot.mavu.touchbarItem.scrubber");
inline const QString Info = QStringLiteral("io.brelmot.mavu.touchbarItem.info");
inline const QString Popover = QStringLiteral("io.brelmot.mavu.touchbarItem.popover");
inline const QString SizeSlider = QStringLiteral("io.brelmot.mavu.touchbarItem.sizeSlider");
inline const QString FiltersPopover = QStringLiteral("io.brelmot.mavu.touchbarItem.filtersPopover");
inline const QString Dock = QStringLiteral("io.brelmot.mavu.touchbarItem.dock");
inline const QString Categories = QStringLiteral("io.brelmot.mavu.touchbarItem.categories");
inline const QString Filters = QStringLiteral("io.brelmot.mavu.touchbarItem.filters");
inline const QString Edit = QStringLiteral("io.brelmot.mavu.touchbarItem.edit");
inline const QString Close = QStringLiteral("io.brelmot.mavu.touchbarItem.close");
// The browser window's items follow.
inline const QString BrowserBack = QStringLiteral("io.brelmot.mavu.touchbarItem.browserBack");
inline const QString BrowserForward = QStringLiteral("io.brelmot.mavu.touchbarItem.browserForward");
inline const QString BrowserReload = QStringLiteral("io.brelmot.mavu.touchbarItem.browserReload");
inline const QString BrowserTitleVisibility = QStringLiteral("io.brelmot.mavu.touchbarItem.browserTitleVisibility");
inline const QString BrowserFloatOnTop = QStringLiteral("io.brelmot.mavu.touchbarItem.browserFloatOnTop");

// Reuse identifiers of the scrubbers' item views.
inline const QString ScrubberImageItemView = QStringLiteral("ScrubberImageItemView");
// These reuse identifiers have no prefix and name item views, not bar items.
inline const QString ScrubberTextItemView = QStringLiteral("ScrubberTextItemView");

} // namespace touchbarids
