#pragma once
// The program's shared vocabulary: notification names, user-defaults keys, the enumerations
// passed between parts, palettes, grid item sizes, key equivalents, undo action name lists and
// web addresses. Each constant is read-only and made on first access; main thread only.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QSize;
class QUrl;
namespace platform {
struct Color;
}

// --- Notification names (posted on platform::NotificationCenter::defaultCenter())

// A preference changed; user info "option" (PreferencesOptionKey) carries the
// PreferencesOptions raw value. Observed by every collection window.
const QString& PreferencesUpdatedNotification(); // "PreferencesUpdated"
const QString& PreferencesOptionKey();           // "option"
// The global hot key fired.
const QString& HotkeyCalledNotification(); // "HotkeyCalled"
// The browser's float-on-top or title-bar setting changed; observed by every browser window.
const QString& FloatOnTopValueChangedNotification();         // "FloatOnTopValueChanged"
const QString& TitleBarVisibilityValueChangedNotification(); // "TitleBarVisibilityValueChanged"

// --- User-defaults keys read by several parts. Nothing registers defaults: each reader applies
// the fallback noted here.
const QString& HidesOnDeactivateKey();            // Bool, false
const QString& AppStatusBarMenuKey();             // Bool, false
const QString& AppMainHotkeyDisabledKey();        // Bool, false
const QString& CollectionCurrentKey();            // URL, none
const QString& ShowTouchBarEditButtonKey();       // Bool, false
const QString& BrowserFloatOnTopKey();            // Bool, written true when missing
const QString& BrowserTitleBarHiddenKey();        // Bool, false
const QString& BrowserAutoHideStatusBarKey();     // Bool, false
const QString& BrowserVideoAutoHideTitleBarKey(); // Bool, false
const QString& BrowserUserAgentKey();             // Int, 0
const QString& BrowserCustomAgentComputerKey();   // String, none
const QString& BrowserCustomAgentMobileKey();     // String, none

// --- Enumerations with their raw values. Converting a raw value outside the cases (negative or
// past the last case) gives no value.

// Which preference changed (the "option" of PreferencesUpdated).
enum class PreferencesOptions : int {
    themeUpdated = 0,
    iconsSize = 1,
    showNames = 2,
    showTitle = 3,
    scrollingDock = 4,
    showStatusBarMenu = 5,
};

// The kind of the current search.
enum class SearchMode : int {
    onlyTags = 0,
    byTag = 1,
    byRating = 2,
    byColor = 3,
    orphanApps = 4,
    withoutTags = 5,
    fileNotFound = 6,
    mostLaunched = 7,
    webApps = 8,
    macAppStore = 9,
    lastAdded = 10,
    lastModified = 11,
    all = 12,
    none = 13,
};

// What is dragged onto the grid or imported.
enum class PasteboardContentType : int {
    files = 0,
    executables = 1,
    undefined = 2,
};

std::optional<PreferencesOptions> PreferencesOptionsFromRawValue(qint64 raw);
std::optional<SearchMode> SearchModeFromRawValue(qint64 raw);
std::optional<PasteboardContentType> PasteboardContentTypeFromRawValue(qint64 raw);
constexpr int rawValue(PreferencesOptions v) { return int(v); }
constexpr int rawValue(SearchMode v) { return int(v); }
constexpr int rawValue(PasteboardContentType v) { return int(v); }

// --- Titles

// Shown for the virtual category of running applications (stored name "RunningApps").
const QString& RunningAppsTitle(); // "Running Applications"

// --- Palettes (see platform/Color.h)

// The seven window themes by theme index 0..6 ("AppTheme"); 3 is the default, above 1 is dark.
const QList<platform::Color>& ThemeColors();
const QStringList& ThemeNames();
// Tag colours by Tag.color: 0 no colour (translucent grey), then red, orange, yellow, green,
// blue, purple, dark grey.
const QList<platform::Color>& TagColors();

// --- Grid item sizes by icon-size step 0..3 ("AppIconsSize", "AppIconsSizeDocked")
const QList<QSize>& AppIconSizes();       // item width x height in points
const QList<double>& AppIconFontSizes();  // item label font size in points

// --- Key equivalents of the category menu items (with Control, that is Ctrl+Alt), in list order:
// "1".."9", "0", then the letters whose chords no desktop and no other item of the program takes.
// 27 entries; later categories get none. The running-applications category has a key of its own.
const QStringList& CategoryKeyEquivalents();
QString RunningAppsKeyEquivalent();

// --- Undo action names compared after an undo or redo: a name in the first list (the empty
// name included) makes the collection window fetch its categories again; a name in the second
// refreshes the open side-bar editor.
const QStringList& CategoryUndoActionNames();
const QStringList& AppUndoActionNames();

// --- Web addresses. These are settings: change them here, in Constants.cpp, and nowhere else.
const QUrl& MakerWebAppsSiteURL();    // the maker's web-app site
const QUrl& ProductSocialPageURL();   // the product's page on a social network
const QUrl& MakerSocialPageURL();     // the maker's page on a social network
const QUrl& ProductPageURL();         // the product's page; "webapps", "category/icons" below it
const QUrl& IconServiceBaseURL();     // ends in "/": "w/<name>.png", "c/<name>.png" below it
const QUrl& YouTubeSiteURL();         // the video links' sites and player
const QUrl& VimeoSiteURL();
const QUrl& VimeoPlayerURL();
const QUrl& UpdateFeedURL();          // the update feed read when the user checks for updates
const QString& SupportEmailAddress(); // where feedback mail goes
