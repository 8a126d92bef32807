#pragma once
// Which addresses belong to the video sites, which of their pages put a browser into video mode
// (an embedded player, a TV page, a couch mode) and on which pages the title bar offers the
// video button. Addresses are compared with plain, case-sensitive fragments.
#include <QStringList>
#include <QUrl>

namespace browser {

// The hosts of the video sites, in order: YouTube, Vimeo, Twitch.
const QStringList& videoSiteHosts();
// The pages that keep a browser in video mode.
const QStringList& videoModePageMarkers();

bool isVideoSiteAddress(const QUrl& url);
bool isVideoModePage(const QUrl& url);
// A watch page of a video site, which the title bar's video button turns into the site's player.
bool showsVideoButton(const QUrl& url);

enum class VideoModeChange { None, Enter, Leave };
// What an address change does to a browser that is, or is not, in video mode: addresses of
// other sites change nothing.
VideoModeChange videoModeChangeFor(bool videoMode, const QUrl& url);

} // namespace browser
