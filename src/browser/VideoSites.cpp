/*
 * Classifies addresses with plain substring tests against fixed fragment lists. Host fragments say
 * whether an address belongs to a video site, and page markers say whether it is a player page.
 * videoModeChangeFor combines the two to decide entering or leaving video mode. The lists are
 * built once and shared by reference.
 */
#include "browser/VideoSites.h"

namespace browser {

const QStringList& videoSiteHosts()
{
    static const QStringList hosts{ QStringLiteral("youtube.com"), QStringLiteral("vimeo.com"),
                                    QStringLiteral("twitch.tv") };
    return hosts;
}

const QStringList& videoModePageMarkers()
{
    static const QStringList markers{
        QStringLiteral("www.youtube.com/embed"), QStringLiteral("www.youtube.com/tv"),
        QStringLiteral("player.vimeo.com/video"), QStringLiteral("vimeo.com/couchmode"),
        QStringLiteral("player.twitch.tv"),
    };
    return markers;
}

static bool containsAny(const QString& text, const QStringList& fragments)
{
    for (const QString& fragment : fragments)
        if (text.contains(fragment))
            return true;
    return false;
}

bool isVideoSiteAddress(const QUrl& url)
{
    const QString host = url.host();
    return !host.isEmpty() && containsAny(host, videoSiteHosts());
}

bool isVideoModePage(const QUrl& url)
{
    return containsAny(url.toString(), videoModePageMarkers());
}

bool showsVideoButton(const QUrl& url)
{
    static const QStringList videoPages{ QStringLiteral("youtube.com/watch"), QStringLiteral("/vimeo.com"),
                                         QStringLiteral("twitch.tv") };
    static const QStringList exclusions{ QStringLiteral("couchmode"), QStringLiteral("home") };
    const QString address = url.toString();
    return containsAny(address, videoPages) && !containsAny(address, exclusions);
}

VideoModeChange videoModeChangeFor(bool videoMode, const QUrl& url)
{
    if (!isVideoSiteAddress(url))
        return VideoModeChange::None;
    const bool playerPage = isVideoModePage(url);
    // In video mode, only a video-site page that is not a player page leaves it. Outside video
    // mode, only a player page enters it; an embed page, for example, gives Enter.
    if (videoMode)
        return playerPage ? VideoModeChange::None : VideoModeChange::Leave;
    return playerPage ? VideoModeChange::Enter : VideoModeChange::None;
}

} // namespace browser
