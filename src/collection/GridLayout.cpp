/*
 * Turns stored settings into a grid item size and sets the flow layout's insets, spacing and
 * scroll direction. `storedIconSize` reads the step under the mode's key and the "ShowNames" flag,
 * `storedStep` keeps only integer values, and `iconSizeFor` maps the step onto the `AppIconSizes`
 * and `AppIconFontSizes` tables, falling back to entry 2. `configure` works from the step in use
 * alone and leaves the item size to the caller.
 */
#include "collection/GridLayout.h"

#include "kit/Constants.h"
#include "platform/core/UserDefaults.h"

namespace gridlayout {

QString iconSizeKey(bool docked)
{
    return docked ? QStringLiteral("AppIconsSizeDocked") : QStringLiteral("AppIconsSize");
}

std::optional<int> storedStep(const QVariant& value, bool dock)
{
    const auto type = value.metaType().id();
    // Only integer types count: a stored string or double gives no step in normal mode and step 0
    // in dock mode.
    const bool integer = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
                      || type == QMetaType::ULongLong;
    if (integer)
        return int(qBound(qint64(-1), value.toLongLong(), qint64(1000)));
    return dock ? std::optional<int>(0) : std::nullopt;
}

IconSize iconSizeFor(std::optional<int> step, std::optional<bool> showNames)
{
    const auto& sizes = AppIconSizes();
    const auto& fonts = AppIconFontSizes();
    IconSize result;
    // Negative steps, including the clamped -1, and steps past the table's end take the fallback
    // below.
    if (step && *step >= 0 && *step < sizes.size()) {
        result.step = *step;
        result.valid = true;
        const QSize size = sizes.at(*step);
        // Without names the item becomes a square built from the width alone, so a 100-wide size
        // gives 92 x 92.
        result.itemSize = showNames.value_or(true) ? QSizeF(size) : QSizeF(size.width() - 8, size.width() - 8);
        result.fontSize = fonts.at(*step);
        return result;
    }
    // The fallback leaves `valid` false and needs the tables to hold at least three entries.
    result.step = 2;
    result.itemSize = QSizeF(sizes.at(2));
    result.fontSize = fonts.at(2);
    return result;
}

IconSize storedIconSize(const platform::UserDefaults& defaults, bool dock)
{
    const auto step = storedStep(defaults.object(iconSizeKey(dock)), dock);
    const QVariant names = defaults.object(QStringLiteral("ShowNames"));
    const auto showNames = names.metaType().id() == QMetaType::Bool ? std::optional<bool>(names.toBool()) : std::nullopt;
    return iconSizeFor(step, showNames);
}

void configure(platform::CollectionViewFlowLayout& layout, bool dock, int u, bool fullscreen)
{
    using Direction = platform::CollectionViewFlowLayout::ScrollDirection;
    if (dock) {
        // In full screen the top inset shrinks from 18 to 5.
        layout.setSectionInset({fullscreen ? 5.0 : 18.0, 20, 2, 20});
        layout.setScrollDirection(Direction::Horizontal);
        layout.setMinimumInteritemSpacing(0);
        layout.setMinimumLineSpacing(5);
        return;
    }
    // Larger steps give narrower margins and tighter spacing. With step 2 the side is 100, so the
    // inset is 80 top, 100 left and right, and 30 bottom. With four sizes the spacing is (4 - 2) *
    // 10 + 10 = 30, and the line spacing is 33.
    const qreal side = 110 - 5 * u;
    layout.setSectionInset({side - 20, side, 30, side});
    layout.setScrollDirection(Direction::Vertical);
    const qreal spacing = (AppIconSizes().size() - u) * 10 + 10;
    layout.setMinimumInteritemSpacing(spacing);
    layout.setMinimumLineSpacing(1.1 * spacing);
}

} // namespace gridlayout
