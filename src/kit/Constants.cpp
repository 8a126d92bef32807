#include "kit/Constants.h"

#include "platform/graphics/Color.h"

#include <QSize>
#include <QUrl>

// Each constant is a function-local static: made on first access, never changed afterwards.
#define MAVU_TEXT_CONSTANT(name, text)                      \
    const QString& name()                                   \
    {                                                       \
        static const QString value = QStringLiteral(text); \
        return value;                                       \
    }

MAVU_TEXT_CONSTANT(PreferencesUpdatedNotification, "PreferencesUpdated")
MAVU_TEXT_CONSTANT(PreferencesOptionKey, "option")
MAVU_TEXT_CONSTANT(HotkeyCalledNotification, "HotkeyCalled")
MAVU_TEXT_CONSTANT(FloatOnTopValueChangedNotification, "FloatOnTopValueChanged")
MAVU_TEXT_CONSTANT(TitleBarVisibilityValueChangedNotification, "TitleBarVisibilityValueChanged")

MAVU_TEXT_CONSTANT(HidesOnDeactivateKey, "HidesOnDeactivate")
MAVU_TEXT_CONSTANT(AppStatusBarMenuKey, "AppStatusBarMenu")
MAVU_TEXT_CONSTANT(AppMainHotkeyDisabledKey, "AppMainHotkeyDisabled")
MAVU_TEXT_CONSTANT(CollectionCurrentKey, "CollectionCurrent")
MAVU_TEXT_CONSTANT(ShowTouchBarEditButtonKey, "ShowTouchBarEditButton")
MAVU_TEXT_CONSTANT(BrowserFloatOnTopKey, "BrowserFloatOnTop")
MAVU_TEXT_CONSTANT(BrowserTitleBarHiddenKey, "BrowserTitleBarHidden")
MAVU_TEXT_CONSTANT(BrowserAutoHideStatusBarKey, "BrowserAutoHideStatusBar")
MAVU_TEXT_CONSTANT(BrowserVideoAutoHideTitleBarKey, "BrowserVideoAutoHideTitleBar")
MAVU_TEXT_CONSTANT(BrowserUserAgentKey, "BrowserUserAgent")
MAVU_TEXT_CONSTANT(BrowserCustomAgentComputerKey, "BrowserCustomAgentComputer")
MAVU_TEXT_CONSTANT(BrowserCustomAgentMobileKey, "BrowserCustomAgentMobile")

MAVU_TEXT_CONSTANT(RunningAppsTitle, "Running Applications")

#undef MAVU_TEXT_CONSTANT

namespace {

// Raw values are contiguous from 0 to `last`; anything else (negative included) is no case.
template <typename Enum>
std::optional<Enum> fromRaw(qint64 raw, Enum last)
{
    if (raw < 0 || raw > qint64(last))
        return std::nullopt;
    return Enum(int(raw));
}

} // namespace

std::optional<PreferencesOptions> PreferencesOptionsFromRawValue(qint64 raw)
{
    return fromRaw(raw, PreferencesOptions::showStatusBarMenu);
}

std::optional<SearchMode> SearchModeFromRawValue(qint64 raw)
{
    return fromRaw(raw, SearchMode::none);
}

std::optional<PasteboardContentType> PasteboardContentTypeFromRawValue(qint64 raw)
{
    return fromRaw(raw, PasteboardContentType::undefined);
}

const QList<platform::Color>& ThemeColors()
{
    using platform::Color;
    // "Blue" was designed as a calibrated (generic) RGB colour; we use its components as device
    // RGB like the others, which is what a Linux desktop without colour management shows anyway.
    static const QList<Color> colors{
        Color::rgb(0.96, 0.96, 0.97),    // White
        Color::rgb(0.778, 0.771, 0.738), // Beige
        Color::rgb(0.149, 0.17, 0.208),  // Grey Blue
        Color::rgb(0.09, 0.098, 0.167),  // Dark Bluish
        Color::rgb(0.177, 0.208, 0.269), // Blue
        Color::rgb(0.271, 0.27, 0.296),  // Gray
        Color::rgb(0.06, 0.036, 0.094),  // Black
    };
    return colors;
}

const QStringList& ThemeNames()
{
    static const QStringList names{
        QStringLiteral("White"), QStringLiteral("Beige"), QStringLiteral("Grey Blue"), QStringLiteral("Dark Bluish"),
        QStringLiteral("Blue"),  QStringLiteral("Gray"),  QStringLiteral("Black"),
    };
    return names;
}

const QList<platform::Color>& TagColors()
{
    using platform::Color;
    static const QList<Color> colors{
        Color::white(0.2, 0.5), Color::redColor(),  Color::orangeColor(), Color::yellowColor(),
        Color::greenColor(),    Color::blueColor(), Color::purpleColor(), Color::darkGrayColor(),
    };
    return colors;
}

const QList<QSize>& AppIconSizes()
{
    static const QList<QSize> sizes{ QSize(90, 110), QSize(110, 140), QSize(130, 162), QSize(150, 170) };
    return sizes;
}

const QList<double>& AppIconFontSizes()
{
    static const QList<double> sizes{ 10, 10, 11, 11 };
    return sizes;
}

const QStringList& CategoryKeyEquivalents()
{
    static const QStringList keys = [] {
        QStringList list;
        for (char c = '1'; c <= '9'; ++c)
            list << QString(QLatin1Char(c));
        list << QStringLiteral("0");
        // Left out: letters whose Ctrl+Alt or Ctrl+Alt+Shift chord a desktop takes (a: attention
        // window, d: show desktop, k: keyboard layout, l: lock screen, r: clipboard action and
        // screen recording, t: terminal, x: clipboard actions), "w" of Close All in a browser,
        // and the running-applications category's own key.
        const QString taken = QStringLiteral("adklrtxw") + RunningAppsKeyEquivalent();
        for (char c = 'a'; c <= 'z'; ++c)
            if (!taken.contains(QLatin1Char(c)))
                list << QString(QLatin1Char(c));
        return list;
    }();
    return keys;
}

QString RunningAppsKeyEquivalent()
{
    return QStringLiteral("p");
}

const QStringList& CategoryUndoActionNames()
{
    // The empty name stands for undo steps that carry no name. "CategoryTypeChanged" is here so
    // that undoing a switch between classic and special refreshes the category list, menus and
    // navigation like every other category edit.
    static const QStringList names{
        QStringLiteral("CategoryAdded"), QStringLiteral("CategoryDeleted"), QStringLiteral("CategoryRenamed"),
        QStringLiteral("CategoryIcon"),  QString(),                         QStringLiteral("CategoryTypeChanged"),
    };
    return names;
}

const QStringList& AppUndoActionNames()
{
    static const QStringList names{
        QStringLiteral("AppRenamed"),  QStringLiteral("TagAdded"),  QStringLiteral("TagRenamed"),
        QStringLiteral("TagDeleted"),  QStringLiteral("TagsDeleted"), QStringLiteral("AppRating"),
        QStringLiteral("ModifyIcon"),
    };
    return names;
}

// The web addresses: settings kept in this one place.
#define MAVU_URL_CONSTANT(name, address)                                  \
    const QUrl& name()                                                    \
    {                                                                     \
        static const QUrl value(QStringLiteral(address), QUrl::StrictMode); \
        return value;                                                     \
    }

MAVU_URL_CONSTANT(MakerWebAppsSiteURL, "https://brelmot.io/webapps/")
MAVU_URL_CONSTANT(ProductSocialPageURL, "https://mavu.brelmot.io/social/")
MAVU_URL_CONSTANT(MakerSocialPageURL, "https://brelmot.io/social/")
MAVU_URL_CONSTANT(ProductPageURL, "https://mavu.brelmot.io/")
MAVU_URL_CONSTANT(IconServiceBaseURL, "https://mavu.brelmot.io/icons/")
MAVU_URL_CONSTANT(YouTubeSiteURL, "https://www.youtube.com/")
MAVU_URL_CONSTANT(VimeoSiteURL, "https://vimeo.com/")
MAVU_URL_CONSTANT(VimeoPlayerURL, "https://player.vimeo.com/")
MAVU_URL_CONSTANT(UpdateFeedURL, "https://mavu.brelmot.io/updates/feed.xml")

#undef MAVU_URL_CONSTANT

const QString& SupportEmailAddress()
{
    static const QString value = QStringLiteral("support@brelmot.io");
    return value;
}
