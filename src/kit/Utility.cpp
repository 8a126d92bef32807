/*
 * Implements the shared services object: one heap instance made on first call and never freed,
 * whose values are mostly computed on first read and kept in optional members that the matching
 * setters replace. The two folder members nest one optional in another, so an empty outer value
 * means not yet computed while an inner none is a remembered failure. Quitting an application goes
 * through urlForScript, scriptsFolderURL and scriptExistsAt, then writes a user default that a
 * delayed main-thread task removes. The loading-browsers list and the preference report reach
 * other code only through the hook and the sink set on this object.
 */
#include "kit/Utility.h"

#include "kit/CollectionDocumentSaving.h"
#include "kit/Constants.h"
#include "platform/core/Application.h"
#include "platform/desktop/DesktopEntry.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Folders.h"
#include "platform/menu/Menu.h"
#include "platform/dialog/Toasts.h"
#include "platform/core/UserDefaults.h"
#include "platform/desktop/UserScriptTask.h"
#include "platform/window/Window.h"
#include "rendering/MarkdownPage.h"
#include "rendering/MavuPlugin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// Inside terminateApp a parameter of the same name hides this constant, but the folder lookups it
// calls still use this one.
const QString bundleIdentifier = QStringLiteral("io.brelmot.mavu");
const QString targetBundleIDKey = QStringLiteral("_TargetBundleID");
const QString scrollingDockKey = QStringLiteral("ScrollingDock");

// None stays none; a path becomes a file URL without any check that it exists.
std::optional<QUrl> folderURL(const std::optional<QString>& path)
{
    if (!path)
        return std::nullopt;
    return QUrl::fromLocalFile(*path);
}

// The last path component without its extension ("Some Tool.app" gives "Some Tool"; a leading
// dot starts no extension).
QString fileNameWithoutExtension(const QString& path)
{
    // cleanPath drops a trailing slash first: "/opt/Some Tool.app/" would otherwise give an empty
    // file name.
    QString name = QFileInfo(QDir::cleanPath(path)).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only a dot after the first character cuts: ".hidden" stays whole, and "archive.tar.gz" gives
    // "archive.tar".
    if (dot > 0)
        name.truncate(dot);
    return name;
}

} // namespace

Utility& Utility::shared()
{
    // Never deleted, so the `this` captured by delayed tasks such as the one in terminateApp stays
    // valid to the end of the process.
    static Utility* instance = new Utility();
    return *instance;
}

Utility::Utility() = default;

// --- window levels

int Utility::floatWindowLevel()
{
    // A value given to the setter is kept and the default is never computed.
    if (!m_floatWindowLevel)
        m_floatWindowLevel = platform::Window::FloatingLevel - 1;
    return *m_floatWindowLevel;
}

void Utility::setFloatWindowLevel(int level) { m_floatWindowLevel = level; }

int Utility::normalWindowLevel()
{
    if (!m_normalWindowLevel)
        m_normalWindowLevel = platform::Window::NormalLevel;
    return *m_normalWindowLevel;
}

void Utility::setNormalWindowLevel(int level) { m_normalWindowLevel = level; }

// --- folders

std::optional<QUrl> Utility::supportFolderURL()
{
    // The outcome is kept even when it is none, so a failed lookup is not tried again until the
    // setter replaces it.
    if (!m_supportFolderURL)
        m_supportFolderURL = folderURL(platform::Folders::supportFolder(bundleIdentifier));
    return *m_supportFolderURL;
}

void Utility::setSupportFolderURL(const std::optional<QUrl>& url) { m_supportFolderURL = url; }

std::optional<QUrl> Utility::scriptsFolderURL()
{
    if (!m_scriptsFolderURL) {
        std::optional<QString> path = platform::Folders::scriptsFolder(bundleIdentifier);
        // When it cannot be made, the place it belongs to still names it (a script cannot be
        // found there, but the menu item that reveals the folder has a place to show).
        const QString home = platform::Folders::dataHome();
        // The fallback path is built only when the platform gave none and the data home is known;
        // with neither, the folder stays none.
        if (!path && !home.isEmpty())
            path = QDir(home).filePath(bundleIdentifier + QStringLiteral("/Scripts"));
        m_scriptsFolderURL = folderURL(path);
    }
    return *m_scriptsFolderURL;
}

void Utility::setScriptsFolderURL(const std::optional<QUrl>& url) { m_scriptsFolderURL = url; }

// --- user scripts

std::optional<QString> Utility::scriptExistsAt(const QUrl& url) const
{
    // A link that is not a local file gives an empty path and so no script.
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo file(path);
    // Directories, missing files and files without execute permission all answer none.
    if (!file.isFile() || !file.isExecutable())
        return std::nullopt;
    return path;
}

std::optional<QUrl> Utility::urlForScript(const QString& name)
{
    const std::optional<QUrl> folder = scriptsFolderURL();
    // A name holding "/" is refused, so "sub/x" or "../x" cannot reach outside the folder; ".."
    // alone names a directory and fails the file check.
    if (!folder || name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    // The path goes through a file URL so that scriptExistsAt sees the same form as any other
    // caller.
    const std::optional<QString> path = scriptExistsAt(QUrl::fromLocalFile(QDir(folder->toLocalFile()).filePath(name)));
    if (!path)
        return std::nullopt;
    return QUrl::fromLocalFile(*path);
}

void Utility::terminateApp(const QString& bundleIdentifier)
{
    const QString scriptName = QStringLiteral("QuitApp");
    const std::optional<QUrl> script = urlForScript(scriptName);
    // Without a known folder the toast names the scripts folder in words instead of by path.
    if (!script) {
        const std::optional<QUrl> folder = scriptsFolderURL();
        platform::Toasts::shared().send(
            QStringLiteral("Additional Script Not Installed. Put an executable file named %1 in %2.")
                .arg(scriptName, folder ? folder->toLocalFile() : QStringLiteral("the scripts folder")));
        return;
    }
    auto& defaults = platform::UserDefaults::standard();
    // Written before the script starts, so the value is in place for the whole of its run.
    defaults.set(targetBundleIDKey, bundleIdentifier);
    // Each call takes a new number; the delayed removal compares against it.
    const quint64 generation = ++m_quitGeneration;

    // A script is found only inside a known folder, and the kept folder value is read again here.
    // If no task can be made, nothing runs, but the key is still set and later removed.
    if (auto task = platform::UserScriptTask::create(scriptsFolderURL()->toLocalFile(), script->toLocalFile()))
        task->execute({ bundleIdentifier });

    // Only the latest quit removes the key, so a second quit within the second keeps its value
    // until its own removal.
    platform::Dispatch::mainAfter(1.0, [this, generation] {
        // Example: quitting A takes generation 1 and quitting B half a second later takes 2; A's
        // task at one second sees 1 against 2 and leaves B's value, and B's own task removes it.
        if (generation == m_quitGeneration)
            platform::UserDefaults::standard().remove(targetBundleIDKey);
    });
}

// --- flags

bool Utility::isDockMode() const
{
    // A missing key reads as false.
    return platform::UserDefaults::standard().boolForKey(scrollingDockKey, false);
}

void Utility::setIsDockMode(bool on)
{
    platform::UserDefaults::standard().set(scrollingDockKey, on);
}

void Utility::setBrowsingVersions(bool on)
{
    m_browsingVersions = on;
    // The flag is stored first, then the application menu item follows it.
    setApplicationMenuItemHidden(on);
}

void Utility::setApplicationMenuItemHidden(bool hidden)
{
    platform::Menu* mainMenu = platform::Application::shared()->mainMenu();
    // Without a main menu, or with an empty one, nothing changes; the first item's submenu is
    // taken as the application menu.
    if (!mainMenu || mainMenu->numberOfItems() == 0)
        return;
    platform::Menu* appMenu = mainMenu->itemAt(0)->submenu();
    if (!appMenu)
        return;
    if (platform::MenuItem* item = appMenu->itemWithTag(1))
        item->setHidden(hidden);
}

void Utility::mainMenuCloseShortcut(bool enabled)
{
    using platform::KeyModifier;
    platform::Menu* mainMenu = platform::Application::shared()->mainMenu();
    // Menus and items are found by their titles, so a menu whose titles differ is left unchanged.
    platform::MenuItem* fileItem = mainMenu ? mainMenu->itemWithTitle(QStringLiteral("File")) : nullptr;
    platform::Menu* fileMenu = fileItem ? fileItem->submenu() : nullptr;
    if (!fileMenu)
        return;
    if (platform::MenuItem* close = fileMenu->itemWithTitle(QStringLiteral("Close"))) {
        if (enabled) {
            close->setKeyEquivalent(QStringLiteral("w"));
            close->setKeyEquivalentModifierMask(KeyModifier::Command);
        } else {
            close->setKeyEquivalent(QString());
            close->setKeyEquivalentModifierMask({});
        }
    }
    if (platform::MenuItem* closeAll = fileMenu->itemWithTitle(QStringLiteral("Close All"))) {
        if (enabled) {
            closeAll->setHidden(false);
            closeAll->setAlternate(true);
            closeAll->setKeyEquivalent(QStringLiteral("w"));
            closeAll->setKeyEquivalentModifierMask(KeyModifier::Command | KeyModifier::Option);
        } else {
            closeAll->setHidden(true);
            closeAll->setKeyEquivalent(QString());
        }
    }
}

// --- saving

bool Utility::saveWithDoc(CollectionDocumentSaving* doc, bool force)
{
    // A missing document or one still importing answers false and is left untouched.
    if (!doc || doc->importInProgress())
        return false;
    // With force, a change is recorded before the autosave starts.
    if (force)
        doc->updateChangeCountDone();
    // The result of the autosave is ignored: true means only that it was started.
    doc->autosaveWithImplicitCancellability(false, [](bool) {});
    return true;
}

void Utility::informChangesOfDoc(CollectionDocumentSaving* doc)
{
    if (!doc || doc->importInProgress())
        return;
    doc->updateChangeCountDone();
}

// --- alerts

platform::Alert Utility::alert(const QString& message, const QString& info, platform::AlertStyle style,
                               const QStringList& buttons, const platform::Image& icon, QWidget* accessoryView) const
{
    platform::Alert alert;
    alert.setAlertStyle(style);
    alert.setMessageText(message);
    alert.setInformativeText(info);
    for (const QString& title : buttons)
        alert.addButton(title);
    alert.setAccessoryView(accessoryView);
    // A null icon leaves the alert's own picture. Otherwise the largest pixel size is used; an
    // icon with no pixel size, say 64 by 64 points, is drawn at 64 by 64 pixels.
    if (!icon.isNull()) {
        QSize pixels = icon.largestPixelSize();
        if (pixels.isEmpty())
            pixels = icon.size().toSize();
        alert.setIcon(icon.toQImage(pixels));
    }
    return alert;
}

// --- Markdown

std::shared_ptr<MavuPlugin> Utility::mdplug()
{
    if (!m_mdplug)
        m_mdplug = std::make_shared<MavuPlugin>(QStringLiteral("markdown"));
    return m_mdplug;
}

void Utility::setMdplug(std::shared_ptr<MavuPlugin> plugin) { m_mdplug = std::move(plugin); }

std::optional<QString> Utility::convertMarkdown(const QString& text, const QUrl& url)
{
    // mdplug never answers null: a null plug-in given to setMdplug is replaced by a new one on the
    // next read.
    return convertMarkdown(text, url, *mdplug());
}

std::optional<QString> Utility::convertMarkdown(const QString& text, const QUrl& url, MavuPlugin& plugin)
{
    // Uses no state of this object, which is why this overload can be static.
    return rendering::renderMarkdownPage(text, url, plugin);
}

std::shared_ptr<MavuPlugin> Utility::loadedMdplug()
{
    std::shared_ptr<MavuPlugin> plugin = mdplug();
    // The answers are thrown away; the calls matter only for what they read into the plug-in.
    plugin->html();
    plugin->css();
    plugin->script();
    return plugin;
}

// --- loading browsers

void Utility::setBrowsersLoadingHook(BrowsersLoadingHook hook) { m_browsersLoadingHook = std::move(hook); }

QList<QObject*> Utility::browsersLoading() const
{
    // Without a hook the list is empty.
    return m_browsersLoadingHook ? m_browsersLoadingHook() : QList<QObject*>();
}

// Each count runs the hook again and walks the documents anew.
int Utility::browsersLoadingCount() const { return int(browsersLoading().size()); }

// --- bundles and files

std::optional<QString> Utility::nameForBundle(const QString& path) const
{
    // An entry that cannot be read falls through to the file name.
    if (path.endsWith(QLatin1String(".desktop"))) {
        if (const auto entry = platform::DesktopEntry::read(path))
            return entry->name;
    }
    // "/usr/share/applications/x.desktop" with an unreadable entry gives "x".
    const QString name = fileNameWithoutExtension(path);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

bool Utility::isSandboxFileAccessible(const QString& path) const
{
    // An empty path is false without a system call; access tests read permission for the process's
    // real user, with the path in the local file-name encoding.
    return !path.isEmpty() && ::access(QFile::encodeName(path).constData(), R_OK) == 0;
}

// --- preference report

QVariantMap Utility::preferencesReport() const
{
    const auto& defaults = platform::UserDefaults::standard();
    // 0 gives "0", 1 gives "1", and any other value, 5 or -1 alike, gives "2".
    const qint64 retype = defaults.integerForKey(QStringLiteral("RetypeDelay"), 0);
    auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    return {
        { QStringLiteral("RetypeDelay"), retype == 0 ? QStringLiteral("0") : retype == 1 ? QStringLiteral("1") : QStringLiteral("2") },
        { QStringLiteral("ShowNames"), flag(defaults.boolForKey(QStringLiteral("ShowNames"), true)) },
        { QStringLiteral("AppStatusBarMenu"), flag(defaults.boolForKey(AppStatusBarMenuKey(), false)) },
        { QStringLiteral("ShowTitle"), flag(defaults.boolForKey(QStringLiteral("ShowTitle"), true)) },
        { QStringLiteral("ScrollingDock"), flag(isDockMode()) },
        { QStringLiteral("AppTheme"), ThemeNames().value(currentThemeColor().second) },
    };
}

void Utility::setUsageEventSink(UsageEventSink sink) { m_usageEventSink = std::move(sink); }

void Utility::logPreferences() const
{
    // Without a sink the report is not even built.
    if (m_usageEventSink)
        m_usageEventSink(QStringLiteral("Preferences"), preferencesReport());
}
