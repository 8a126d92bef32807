#pragma once
// The browsers and devices a browser window can present itself as, with their menu titles and
// user-agent texts, and what a choice resolves to. Plain values in and out, no web view.
//
// Custom agents come from the user defaults "BrowserCustomAgentComputer" and
// "BrowserCustomAgentMobile", which the program only reads.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

enum class MavuUserAgent : int {
    original = 0,
    mobile = 1,
    tablet = 2,
    firefox_mac = 3,
    firefox_ubuntu = 4,
    firefox_win = 5,
    chrome_mac = 6,
    chrome_ubuntu = 7,
    chrome_win = 8,
    computer = 9,
    custom_computer = 10,
    custom_mobile = 11,
};

namespace browser {

// The agent of a raw value 0 to 11; none for any other.
std::optional<MavuUserAgent> userAgentFromRawValue(qint64 raw);

// The menu and status-bar title; "Mavu" for any raw value outside 1 to 11.
QString userAgentTitle(qint64 raw);

// The fixed user-agent text; `original` is "Mavu/" and the short version. None for the custom
// agents, whose text is a user default.
std::optional<QString> userAgentString(MavuUserAgent agent, const QString& shortVersion);

// The user default holding a custom agent's text; "" for the other agents.
QString customUserAgentKey(MavuUserAgent agent);

// The agents in the order of the "User-Agent" menu, and whether a separator follows the item at
// a position of that menu.
const QList<MavuUserAgent>& userAgentMenuOrder();
bool separatorFollowsUserAgentMenuPosition(int position);

// A user-agent text fit for a request header: control characters removed.
QString sanitizedUserAgent(const QString& text);

// What applying a stored agent comes to.
struct UserAgentChoice {
    // The text the web view sends instead of its own; none for the engine's own agent.
    std::optional<QString> customAgent;
    // The title the status bar shows.
    QString title;
    // A custom agent whose text is missing: the engine's own agent, and the user is told.
    bool customTextMissing = false;
};

// Reads a custom agent's text; none when the default is missing.
using CustomAgentText = std::function<std::optional<QString>(const QString& key)>;

// None for a raw value outside 0 to 11: nothing is to change. A custom text loses its control
// characters; one left empty means the engine's own agent.
std::optional<UserAgentChoice> resolveUserAgent(qint64 raw, const QString& shortVersion,
                                                const CustomAgentText& customText);

} // namespace browser
