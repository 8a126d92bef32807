#pragma once
// Icons of the desktop's icon theme, looked up by name with explicit search paths.
//
// Search paths: the folders listed in $MAVU_ICON_THEME_PATH (separated by ":") when it is set
// (tests point it at a folder of their own), else $XDG_DATA_HOME/icons, ~/.icons and
// <each of $XDG_DATA_DIRS>/icons; unthemed icons are also looked for in /usr/share/pixmaps.
// The theme is the desktop's (Qt's platform theme) and falls back to "hicolor", as the Icon
// Theme specification says. Main thread only, like QIcon, except `FileLookup`.
#include <QIcon>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/graphics/Image.h"

namespace platform::IconTheme {

QStringList searchPaths();
// The folders of icons that belong to no theme: the search paths, and /usr/share/pixmaps
// unless the paths were given.
QStringList unthemedFolders();
// Overrides the search paths (and the fallback folder of unthemed icons); an empty list goes
// back to the default ones.
void setSearchPaths(const QStringList& paths);

// The icon for a Desktop Entry "Icon" value: an absolute path is read as a file, anything else
// is a theme name (a trailing ".png", ".svg" or ".xpm" is dropped, as older entries carry it).
// The null image when nothing is found.
Image icon(const QString& iconValue);

// The same with only the representation that best serves `pixels` (the smallest at least that
// large, else the largest), so an icon wanted at one size is drawn once, not at every size the
// theme has. An absolute path is read as a file on any thread; a theme name only on the main
// thread.
Image icon(const QString& iconValue, const QSize& pixels);

// The name of the theme icons come from (the desktop's, else "hicolor"). Main thread only.
QString themeName();

// Finds icon files by reading the theme folders as the Icon Theme specification describes,
// without QIcon, so any thread may look icons up: the theme, the themes it inherits, "hicolor",
// then unthemed icons. A theme folder's current icon cache (IconThemeCache.h) answers where it
// is present instead of its folders' listings. One lookup keeps what it read of the folders;
// use it on one thread.
class FileLookup {
public:
    explicit FileLookup(const QString& theme);
    ~FileLookup();
    // The file of the icon `name` that best serves `pixels` x `pixels` (a size that fits, else
    // the smallest larger one, else the largest); empty when no theme has the icon.
    QString find(const QString& name, int pixels);

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace platform::IconTheme
