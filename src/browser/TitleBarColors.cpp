/*
 * Maps a page address and the browser's state to a title-bar colour. titleBarColorFor checks its
 * cases in a fixed order: no address, start or error page, video mode, Markdown, then the web
 * app's own colour. Only when none of these decides does it ask siteTitleBarColor. That function
 * walks the table from siteTitleBarColors and returns the colour of the first row whose host part
 * the host text contains. The table is built once, on first use, and shared by reference.
 */
#include "browser/TitleBarColors.h"

namespace browser {

namespace {

using platform::Color;

// Replaces the first row's colour for pages of the mobile host whose path contains "watch"; see
// siteTitleBarColor.
constexpr Color YouTubeWatchColor = Color::rgb(0.2, 0.2, 0.2);
constexpr Color YouTubeColor = Color::rgb(0.904, 0.132, 0.087);

} // namespace

QString youTubeSiteDomain()
{
    return QStringLiteral("youtube.com");
}

QString youTubeMobileHost()
{
    return QStringLiteral("m.youtube.com");
}

const QList<SiteTitleBarColor>& siteTitleBarColors()
{
    // Built on the first call and returned by reference afterwards. Row order matters because
    // matching stops at the first row found, so a host holding two parts takes the earlier row's
    // colour.
    static const QList<SiteTitleBarColor> rows = {
        {youTubeSiteDomain(), YouTubeColor},
        {QStringLiteral("vimeo.com"), Color::rgb(0.039, 0.542, 0.802)},
        {QStringLiteral("facebook.com"), Color::rgb(0.231, 0.351, 0.597)},
        {QStringLiteral("messenger.com"), Color::rgb(0.003, 0.516, 1.0)},
        {QStringLiteral("icloud.com"), Color::rgb(0.052, 0.164, 0.332)},
        {QStringLiteral("twitter.com"), Color::rgb(0.11, 0.634, 0.951)},
        {QStringLiteral("skype.com"), Color::rgb(0.002, 0.685, 0.94)},
        {QStringLiteral("instagram.com"), Color::rgb(0.998, 0.35, 0.282)},
        {QStringLiteral("500px.com"), Color::rgb(0.0, 0.602, 0.896)},
        {QStringLiteral("mail.google.com"), Color::rgb(0.199, 0.206, 0.233)},
        {QStringLiteral("hangouts.google.com"), Color::rgb(0.066, 0.616, 0.346)},
        {QStringLiteral("stackoverflow.com"), Color::rgb(0.243, 0.259, 0.271)},
        {QStringLiteral("inbox.google.com"), Color::rgb(0.26, 0.522, 0.955)},
        {QStringLiteral("yahoo.com"), Color::rgb(0.175, 0.065, 0.323)},
        {QStringLiteral("netflix.com"), Color::rgb(0.944, 0.019, 0.08)},
        {QStringLiteral("getpocket.com"), Color::rgb(1.0, 0.23, 0.339)},
        {QStringLiteral("trello.com"), Color::rgb(0.0, 0.496, 0.777)},
        {QStringLiteral("grammarly.com"), Color::rgb(0.0, 0.496, 0.777)},
        {QStringLiteral("flipboard.com"), Color::rgb(0.878, 0.156, 0.159)},
        {QStringLiteral("steamcommunity.com"), Color::rgb(0.091, 0.102, 0.13)},
        {QStringLiteral("periscope.tv"), Color::rgb(0.249, 0.646, 0.77)},
        {QStringLiteral("twitch.tv"), Color::rgb(0.52, 0.337, 0.733)},
        {QStringLiteral("soundcloud.com"), Color::rgb(0.999, 0.334, 0.002)},
        {QStringLiteral("evernote.com"), Color::rgb(0.18, 0.743, 0.378)},
        {QStringLiteral("feedly.com"), Color::rgb(0.168, 0.697, 0.3)},
        {QStringLiteral("spotify.com"), Color::rgb(0.075, 0.075, 0.078)},
        {QStringLiteral("deezer.com"), Color::rgb(0.137, 0.137, 0.171)},
        {QStringLiteral("jamendo.com"), Color::rgb(1.0, 0.125, 0.351)},
        {QStringLiteral("producthunt.com"), Color::rgb(1.0, 0.278, 0.086)},
        {QStringLiteral("whatsapp.com"), Color::rgb(0.001, 0.729, 0.0)},
        {QStringLiteral("waze.com"), Color::rgb(0.574, 0.77, 0.826)},
        {QStringLiteral("pushbullet.com"), Color::rgb(0.293, 0.702, 0.406)},
        {QStringLiteral("slack.com"), Color::rgb(0.889, 0.124, 0.449)},
        {QStringLiteral("brelmot.io"), Color::rgb(0.266, 0.123, 0.481)},
        {QStringLiteral("flickr.com"), Color::rgb(0.115, 0.119, 0.126)},
        {QStringLiteral("dropbox.com"), Color::rgb(0.0, 0.339, 0.833)},
        {QStringLiteral("pinterest.com"), Color::rgb(0.739, 0.034, 0.111)},
        {QStringLiteral("wikipedia.org"), Color::rgb(0.199, 0.402, 0.802)},
        {QStringLiteral("mixcloud.com"), Color::rgb(0.177, 0.249, 0.312)},
        {QStringLiteral("giphy.com"), Color::rgb(0.072, 0.071, 0.072)},
        {QStringLiteral("todoist.com"), Color::rgb(0.0, 0.382, 0.527, 0.1)},
        {QStringLiteral("news.ycombinator.com"), Color::rgb(0.072, 0.072, 0.072)},
        {QStringLiteral("duckduckgo.com"), Color::rgb(0.87, 0.351, 0.204)},
        {QStringLiteral("appshopper.com"), Color::rgb(0.943, 0.965, 1.0)},
        {QStringLiteral("flightradar24.com"), Color::rgb(0.0, 0.0, 0.0, 0.5)},
        {QStringLiteral("outlook.live.com"), Color::rgb(0.004, 0.469, 0.841)},
        {QStringLiteral("pushover.net"), Color::rgb(0.293, 0.702, 0.406)},
        {QStringLiteral("yelp.com"), Color::rgb(0.826, 0.137, 0.136)},
    };
    return rows;
}

std::optional<platform::Color> siteTitleBarColor(const QString& hostText, const QString& path)
{
    const QList<SiteTitleBarColor>& rows = siteTitleBarColors();
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (!hostText.contains(rows.at(row).hostPart))
            continue;
        // Only row 0 has this exception. The mobile host with path /watch?v=… gives the grey; the
        // same path on any other host of that site keeps row 0's colour.
        if (row == 0 && hostText == youTubeMobileHost() && path.contains(QLatin1String("watch")))
            return YouTubeWatchColor;
        return rows.at(row).color;
    }
    return std::nullopt;
}

TitleBarColorDecision titleBarColorFor(const TitleBarColorContext& context)
{
    // Starts from the default, or the web app's own colour if it has one; each case below either
    // replaces this or returns it unchanged.
    TitleBarColorDecision decision{DefaultTitleBarColor};
    if (context.ownColor)
        decision.color = *context.ownColor;
    // With no address, the own colour or default stays unless the error page is shown.
    if (context.address.isEmpty()) {
        if (context.withError)
            decision.color = StartAndErrorPageTitleBarColor;
        return decision;
    }
    // A file address has no host: its file name stands for it.
    QString hostText = context.address.host();
    if (hostText.isEmpty())
        hostText = context.address.fileName();
    // A host or file name containing home.html marks the start page. Both this and the error flag
    // win over every later case, the own colour included.
    if (hostText.contains(QLatin1String("home.html")) || context.withError) {
        decision.color = StartAndErrorPageTitleBarColor;
        return decision;
    }
    if (context.videoMode) {
        decision.color = VideoModeTitleBarColor;
        return decision;
    }
    // White needs the light appearance so the title text stays readable on it.
    if (context.markdownDocument) {
        decision.color = MarkdownTitleBarColor;
        decision.lightAppearance = true;
        return decision;
    }
    // A web app's own colour takes priority over the site table.
    if (context.ownColor)
        return decision;
    // When no row matches, the own colour is absent here, so the default stays.
    if (const std::optional<platform::Color> site = siteTitleBarColor(hostText, context.address.path()))
        decision.color = *site;
    return decision;
}

} // namespace browser
