#pragma once
// The colour of a browser window's title bar: what the window shows decides it (the start and
// error pages, video mode, a Markdown document, a web app's own colour, one of the known sites,
// otherwise a dark default). Plain values in and out, no window.
#include "platform/graphics/Color.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace browser {

inline constexpr platform::Color DefaultTitleBarColor = platform::Color::rgb(0.106, 0.157, 0.212);
inline constexpr platform::Color StartAndErrorPageTitleBarColor = platform::Color::rgb(0.565, 0.706, 0.651);
inline constexpr platform::Color VideoModeTitleBarColor = platform::Color::rgb(0.04, 0.04, 0.052);
inline constexpr platform::Color MarkdownTitleBarColor = platform::Color::whiteColor();
// The colour of the title-bar background before anything has been computed.
inline constexpr platform::Color InitialTitleBarColor = platform::Color::rgb(0.2, 0.22, 0.31);

// YouTube's site domain and mobile host, for its row of the site table.
QString youTubeSiteDomain();
QString youTubeMobileHost();

struct SiteTitleBarColor {
    QString hostPart; // a plain, case-sensitive substring of the host
    platform::Color color;
};

// The known sites in their fixed order; the first whose part the host contains wins. The
// first row (YouTube) takes its colour from `siteTitleBarColor`'s rule.
const QList<SiteTitleBarColor>& siteTitleBarColors();

// The colour of the first row that matches `hostText`; none when no row does. On YouTube, a
// watch page of the mobile host is grey, every other page red.
std::optional<platform::Color> siteTitleBarColor(const QString& hostText, const QString& path);

// What a browser shows, as far as its title-bar colour cares.
struct TitleBarColorContext {
    QUrl address;                             // the web view's current address; empty for none
    bool withError = false;                   // the error page is shown
    bool videoMode = false;
    bool markdownDocument = false;            // the document type is "Markdown document"
    std::optional<platform::Color> ownColor;  // the web app's own colour
};

struct TitleBarColorDecision {
    platform::Color color;
    bool lightAppearance = false; // the window takes the light appearance (and keeps it)
};

TitleBarColorDecision titleBarColorFor(const TitleBarColorContext& context);

} // namespace browser
