#pragma once
// The one object of shared services that every part of the program reaches through
// `Utility::shared()`: window levels, the support and user-scripts folders, the user script
// that quits another application, the dock-mode and version-browsing flags, the File menu's
// close shortcuts, saving a collection, the alert builder, the Markdown plug-in and page, the
// set of loading browsers, icons of files, apps and categories, bundle names, the theme
// colours and the "Open With" menus. Main thread only.
#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/dialog/Alert.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

class CollectionDocumentSaving;
class MavuPlugin;
class QWidget;
namespace platform {
class Menu;
}

class Utility : public QObject {
    Q_OBJECT
public:
    static Utility& shared();

    // --- window levels: one below the floating level, and the normal level
    int floatWindowLevel();
    void setFloatWindowLevel(int level);
    int normalWindowLevel();
    void setNormalWindowLevel(int level);

    // --- folders (file URLs), computed on first read; the outcome, none included, is kept
    // The support folder, $XDG_DATA_HOME/io.brelmot.mavu/, made when missing.
    std::optional<QUrl> supportFolderURL();
    void setSupportFolderURL(const std::optional<QUrl>& url);
    // The user's scripts folder, $XDG_DATA_HOME/io.brelmot.mavu/Scripts/, made when missing (its
    // path all the same when it cannot be made).
    std::optional<QUrl> scriptsFolderURL();
    void setScriptsFolderURL(const std::optional<QUrl>& url);

    // --- user scripts: a script is an executable file of the user's, named without extension
    // (a program, or a text with a "#!" line), in the scripts folder.
    // The path of the executable file at `url`, or none.
    std::optional<QString> scriptExistsAt(const QUrl& url) const;
    // The script file `name` in the scripts folder, or none.
    std::optional<QUrl> urlForScript(const QString& name);
    // Quits the application with this identifier (desktop-file ID) through the user's script
    // "QuitApp": the identifier is stored under "_TargetBundleID" for 1 s and is also the
    // script's first argument. Without the script a toast names the file and the folder it
    // belongs in. A script that someone other
    // than its owner could write is not run. The delayed removal of the key leaves a value
    // written by a later call alone (that call removes it in its turn).
    void terminateApp(const QString& bundleIdentifier);

    // --- flags
    // "ScrollingDock" when it holds a Bool, else false.
    bool isDockMode() const;
    void setIsDockMode(bool on);
    // A collection window shows its version browser; hides the application menu's item with
    // tag 1 while set.
    bool browsingVersions() const { return m_browsingVersions; }
    void setBrowsingVersions(bool on);

    // File > Close gets Ctrl+W and File > Close All (its alternate) Ctrl+Alt+W when enabled;
    // both lose their keys, and Close All is hidden, when disabled. No File menu: nothing.
    void mainMenuCloseShortcut(bool enabled);

    // --- saving a collection (nothing for no document or while it imports)
    // Starts an autosave, first recording a change when `force`; true when a save was started.
    bool saveWithDoc(CollectionDocumentSaving* doc, bool force);
    // Records a change so the document autosaves in place later.
    void informChangesOfDoc(CollectionDocumentSaving* doc);

    // --- alert builder: a configured alert, not shown. Buttons in the order given (the first is
    // the default and answers 1000, the next 1001, ...). A null icon keeps the style's picture;
    // the alert takes over the accessory view (null: none).
    platform::Alert alert(const QString& message, const QString& info, platform::AlertStyle style,
                          const QStringList& buttons, const platform::Image& icon = {},
                          QWidget* accessoryView = nullptr) const;

    // --- Markdown: the "markdown" page plug-in, made on first read and kept
    std::shared_ptr<MavuPlugin> mdplug();
    void setMdplug(std::shared_ptr<MavuPlugin> plugin);
    // One HTML page for a Markdown text (`url`: the document's file, may be empty); none when
    // rendering fails.
    std::optional<QString> convertMarkdown(const QString& text, const QUrl& url);
    // The same with a plug-in whose parts are all read (`loadedMdplug`): safe on any thread.
    static std::optional<QString> convertMarkdown(const QString& text, const QUrl& url, MavuPlugin& plugin);
    // The "markdown" plug-in with all its parts read, so that other threads only read it.
    std::shared_ptr<MavuPlugin> loadedMdplug();

    // --- loading browsers. The browser installs the hook, which walks the application's
    // documents front to back and answers the browser documents whose view controller exists
    // and whose page load is in progress. Without a hook there are none.
    using BrowsersLoadingHook = std::function<QList<QObject*>()>;
    void setBrowsersLoadingHook(BrowsersLoadingHook hook);
    QList<QObject*> browsersLoading() const;
    int browsersLoadingCount() const;

    // --- bundles and files
    // The display name of an application: a desktop entry's Name, else the file name without
    // its extension; none when that is empty.
    std::optional<QString> nameForBundle(const QString& path) const;
    // True when the process may read the path.
    bool isSandboxFileAccessible(const QString& path) const;

    // --- preference report, made when the user quits. The attributes: "RetypeDelay" ("0", "1"
    // or "2"), "ShowNames", "AppStatusBarMenu", "ShowTitle", "ScrollingDock" ("true"/"false")
    // and "AppTheme" (the theme's name). Sent to the usage-events sink when one is set.
    QVariantMap preferencesReport() const;
    using UsageEventSink = std::function<void(const QString& event, const QVariantMap& attributes)>;
    void setUsageEventSink(UsageEventSink sink);
    void logPreferences() const;

    // --- icons
    // The icon of a file or application, 256 x 256, proportions kept, centred. Never null: an
    // application whose icon the icon theme lacks gets "DefaultAppIcon".
    platform::Image iconForFile(const QUrl& fileURL) const;
    // The 256 x 256 icon `iconForFile` makes of an image found for a file: its representation
    // that best serves that size, drawn at it. Safe on any thread.
    static platform::Image iconDrawnForFile(const platform::Image& icon);
    // An app's icon from its stored icon data (empty: no app or no icon): the decoded image at
    // its own size, else "DefaultAppIcon" (52 x 52 for a menu).
    platform::Image iconForApp(const QByteArray& iconData, bool forMenu) const;
    // A category's icon: its stored icon data as a template image, else "CategoryRunningApps"
    // for the category named "RunningApps", "CategorySpecial" for a special one, and
    // "CategoryDefault" for a classic one or no category (all empty/false).
    platform::Image iconForCat(const QByteArray& iconData, const QString& name, bool special) const;

    // --- theme ("AppTheme" Int 0..6; missing, not an integer or out of range: 3)
    std::pair<platform::Color, int> currentThemeColor() const;
    // White blended 0.15 towards the theme colour for a dark theme (index above 1), white 0.2
    // blended 0.2 for a light one; computed once (updating `isDarkTheme`) until reset.
    platform::Color themeTextColor();
    // Forgets the text colour and the grid titles' colour kept with it.
    void resetThemeTextColor();
    // The grid titles' colour (`AppCollectionViewItem::themeTitleColor`), kept here by the grid
    // once made from the theme, as the text colour is: each item asks for it several times
    // while the grid scrolls.
    std::optional<QColor> keptThemeTitleColor() const { return m_themeTitleColor; }
    void keepThemeTitleColor(const QColor& color) { m_themeTitleColor = color; }
    bool isDarkTheme() const { return m_isDarkTheme; }
    void setIsDarkTheme(bool dark) { m_isDarkTheme = dark; }

    // --- Open With
    // The applications that handle links of `scheme`, as file URLs of their desktop entries:
    // none whose file path contains "iTerm", "Simulator" or "Parallels Desktop"; sorted by file
    // name, by code point (upper case first). Reads desktop entries only: safe on any thread.
    static QList<QUrl> urlSchemeHandlers(const QString& scheme);
    // A menu titled `title` with one item per application, in the order given: its name
    // ("Untitled" when empty), its 16 x 16 icon, `action` without key equivalent, the
    // application's URL as represented object and `target` (null: the responder chain). The
    // caller owns the menu.
    platform::Menu* openWithMenu(const QList<QUrl>& applications, const QString& title, const QString& action,
                                 QObject* target) const;

private:
    Utility();
    void setApplicationMenuItemHidden(bool hidden);

    std::optional<int> m_floatWindowLevel;
    std::optional<int> m_normalWindowLevel;
    std::optional<std::optional<QUrl>> m_supportFolderURL;
    std::optional<std::optional<QUrl>> m_scriptsFolderURL;
    bool m_browsingVersions = false;
    std::shared_ptr<MavuPlugin> m_mdplug;
    bool m_isDarkTheme = true;
    std::optional<platform::Color> m_themeTextColor;
    std::optional<QColor> m_themeTitleColor;
    BrowsersLoadingHook m_browsersLoadingHook;
    UsageEventSink m_usageEventSink;
    quint64 m_quitGeneration = 0;
};
