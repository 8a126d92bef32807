// Icons of files, apps and categories, and the theme colours.
#include "kit/Utility.h"

#include "kit/Constants.h"
#include "kit/ImageExtensions.h"
#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"
#include "platform/desktop/Workspace.h"

platform::Image Utility::iconForFile(const QUrl& fileURL) const
{
    const QString path = fileURL.toLocalFile();
    platform::Image icon;
    // An application gets its icon at 256 by 256, or "DefaultAppIcon" when there is none; any
    // other path gets the workspace's icon for the file.
    if (platform::Workspace::isApplication(path)) {
        icon = platform::Workspace::applicationIcon(path, QSize(256, 256));
        if (icon.isNull())
            icon = platform::Bundle::main().image(QStringLiteral("DefaultAppIcon"));
    } else {
        icon = platform::Workspace::iconForFile(path);
    }
    // Both kinds of icon end in the same drawing step.
    return iconDrawnForFile(icon);
}

platform::Image Utility::iconDrawnForFile(const platform::Image& found)
{
    platform::Image icon = found;
    // The one representation that serves 256 x 256 best, alone in a new image.
    const platform::ImageRep best = icon.bestRepresentation(QSize(256, 256));
    // An image with no usable representation is kept as it was found.
    if (!best.pixelSize.isEmpty())
        icon = platform::Image().withRepresentation(best);
    return kit::resizeImageWithWidth(icon, 256, 256, false);
}

platform::Image Utility::iconForApp(const QByteArray& iconData, bool forMenu) const
{
    if (!iconData.isEmpty()) {
        const platform::Image stored = platform::Image::fromData(iconData);
        // Data that does not decode falls back just as empty data does.
        if (!stored.isNull())
            return stored;
    }
    const platform::Image fallback = platform::Bundle::main().image(QStringLiteral("DefaultAppIcon"));
    // Only the fallback is scaled for a menu; a stored icon keeps its own size.
    return forMenu ? kit::resizeImageWithWidth(fallback, 52, 52, true) : fallback;
}

platform::Image Utility::iconForCat(const QByteArray& iconData, const QString& name, bool special) const
{
    if (!iconData.isEmpty()) {
        const platform::Image stored = platform::Image::fromData(iconData);
        if (!stored.isNull())
            return stored.withTemplate(true);
    }
    // The name is checked before the special flag, so a special category named "RunningApps" still
    // gets that picture.
    if (name == QLatin1String("RunningApps"))
        return platform::Bundle::main().image(QStringLiteral("CategoryRunningApps"));
    if (special)
        return platform::Bundle::main().image(QStringLiteral("CategorySpecial"));
    return platform::Bundle::main().image(QStringLiteral("CategoryDefault"));
}

std::pair<platform::Color, int> Utility::currentThemeColor() const
{
    qint64 index = platform::UserDefaults::standard().integerForKey(QStringLiteral("AppTheme"), 3);
    // With seven colours, a stored 9 or -1 both give index 3.
    if (index < 0 || index >= ThemeColors().size())
        index = 3;
    return { ThemeColors().at(index), int(index) };
}

platform::Color Utility::themeTextColor()
{
    if (m_themeTextColor)
        return *m_themeTextColor;
    const auto [theme, index] = currentThemeColor();
    platform::Color base;
    double fraction;
    // Indices 0 and 1 are light themes; the default 3 is dark.
    if (index > 1) {
        m_isDarkTheme = true;
        base = platform::Color::whiteColor();
        fraction = 0.15;
    } else {
        m_isDarkTheme = false;
        base = platform::Color::white(0.2, 1.0);
        fraction = 0.2;
    }
    // Kept until resetThemeTextColor; a value given to setIsDarkTheme meanwhile stands until the
    // colour is computed again.
    m_themeTextColor = base.blended(fraction, theme);
    return *m_themeTextColor;
}

void Utility::resetThemeTextColor()
{
    m_themeTextColor.reset();
    // The title colour is made from the theme as well, so it is dropped together with the text
    // colour.
    m_themeTitleColor.reset();
}
