/*
 * Configures Qt's icon theme search paths once, from an explicit override, the
 * MAVU_ICON_THEME_PATH variable or the XDG data folders. It also turns an icon value into an
 * Image: an absolute path is loaded as a file, and any other value is looked up as a theme icon
 * name. setSearchPaths replaces the paths and applies them again; every lookup configures first.
 */
#include "platform/graphics/IconTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>

namespace platform::IconTheme {

namespace {

// Set by setSearchPaths; while it is empty the environment or the XDG defaults apply.
QStringList s_override;
// Cleared by setSearchPaths so the next configure pushes the new paths to QIcon.
bool s_configured = false;

QStringList fallbackFolders();

QStringList defaultSearchPaths()
{
    const QString fromEnv = qEnvironmentVariable("MAVU_ICON_THEME_PATH");
    if (!fromEnv.isEmpty())
        return fromEnv.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QStringList paths;
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored in favour of ~/.local/share.
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    paths << dataHome + QStringLiteral("/icons") << QDir::homePath() + QStringLiteral("/.icons");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            paths << dir + QStringLiteral("/icons");
    return paths;
}

QStringList fallbackFolders()
{
    // With explicit paths nothing outside them is consulted; otherwise the pixmaps folder too.
    const bool fromEnv = s_override.isEmpty() && !qEnvironmentVariableIsEmpty("MAVU_ICON_THEME_PATH");
    QStringList fallback = searchPaths();
    if (s_override.isEmpty() && !fromEnv)
        fallback << QStringLiteral("/usr/share/pixmaps");
    return fallback;
}

void configure()
{
    if (s_configured)
        return;
    s_configured = true;
    QIcon::setThemeSearchPaths(searchPaths());
    QIcon::setFallbackSearchPaths(fallbackFolders());
    // A theme already chosen is kept; hicolor is set only when there is none.
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("hicolor"));
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

} // namespace

QStringList searchPaths()
{
    return s_override.isEmpty() ? defaultSearchPaths() : s_override;
}

QStringList unthemedFolders()
{
    return fallbackFolders();
}

void setSearchPaths(const QStringList& paths)
{
    s_override = paths;
    s_configured = false;
    configure();
}

namespace {

// The theme's icon for a value that is no path; null for a name no theme can hold.
QIcon themedIconOfValue(const QString& iconValue)
{
    configure();
    QString name = iconValue;
    // Each extension is four characters, so app.png becomes app.
    for (const char* ext : { ".png", ".svg", ".xpm" })
        if (name.endsWith(QLatin1String(ext)))
            name.chop(4);
    // A name with a slash is a relative path, which no theme holds, so it gives a null icon.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    return QIcon::fromTheme(name);
}

} // namespace

Image icon(const QString& iconValue)
{
    if (iconValue.isEmpty())
        return {};
    if (QDir::isAbsolutePath(iconValue))
        return QFileInfo(iconValue).isFile() ? Image::fromFile(iconValue) : Image();
    return Image::fromIcon(themedIconOfValue(iconValue));
}

Image icon(const QString& iconValue, const QSize& pixels)
{
    if (iconValue.isEmpty())
        return {};
    if (QDir::isAbsolutePath(iconValue)) {
        const Image file = icon(iconValue);
        const ImageRep best = file.bestRepresentation(pixels);
        // When the chosen representation has no pixel size, the whole file image is returned.
        return best.pixelSize.isEmpty() ? file : Image().withRepresentation(best);
    }
    const QIcon themed = themedIconOfValue(iconValue);
    if (themed.isNull())
        return {};
    const auto covers = [&pixels](const QSize& s) { return s.width() >= pixels.width() && s.height() >= pixels.height(); };
    QSize size;
    for (const QSize& offered : themed.availableSizes()) {
        // Keeps the smallest size that covers the request, or else the largest offered. For 32x32
        // with 16, 48 and 64 offered, 16 is taken first, 48 replaces it because it covers, and 64
        // is skipped as wider. With only 16 and 24 offered, 24 wins.
        if (size.isEmpty() || (covers(offered) && (!covers(size) || offered.width() < size.width()))
            || (!covers(offered) && !covers(size) && offered.width() > size.width()))
            size = offered;
    }
    // A scalable icon offers no sizes: it is drawn at the size asked for.
    const QImage drawn = themed.pixmap(size.isEmpty() ? pixels : size).toImage();
    return drawn.isNull() ? Image() : Image(drawn);
}

QString themeName()
{
    // Configuring first turns an empty theme name into hicolor.
    configure();
    return QIcon::themeName();
}

} // namespace platform::IconTheme
