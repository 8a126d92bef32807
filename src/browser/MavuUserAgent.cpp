/*
 * Maps a stored raw agent number to an agent, its menu title and the user-agent text a web view
 * sends, and lays out the User-Agent menu. resolveUserAgent ties these together: it checks the raw
 * value and takes the title. It then keeps the engine's own agent, or picks a fixed text, or reads
 * a custom text through the caller's callback and strips that text's control characters. Nothing
 * here keeps state between calls; the menu order list is built once, on first use.
 */
#include "browser/MavuUserAgent.h"

#include "kit/Constants.h"

namespace browser {

std::optional<MavuUserAgent> userAgentFromRawValue(qint64 raw)
{
    // The range matches the enumerators 0 to 11, so the cast below always lands on a named agent.
    if (raw < 0 || raw > 11)
        return std::nullopt;
    return MavuUserAgent(int(raw));
}

QString userAgentTitle(qint64 raw)
{
    // An out-of-range raw value, such as 12 or -1, falls back to original and gets the program's
    // own title.
    switch (userAgentFromRawValue(raw).value_or(MavuUserAgent::original)) {
    case MavuUserAgent::original: return QStringLiteral("Mavu");
    case MavuUserAgent::mobile: return QStringLiteral("Mobile");
    case MavuUserAgent::tablet: return QStringLiteral("Tablet");
    case MavuUserAgent::firefox_mac: return QStringLiteral("Firefox Mac");
    case MavuUserAgent::firefox_ubuntu: return QStringLiteral("Firefox Ubuntu");
    case MavuUserAgent::firefox_win: return QStringLiteral("Firefox Windows");
    case MavuUserAgent::chrome_mac: return QStringLiteral("Chrome Mac");
    case MavuUserAgent::chrome_ubuntu: return QStringLiteral("Chrome Ubuntu");
    case MavuUserAgent::chrome_win: return QStringLiteral("Chrome Windows");
    case MavuUserAgent::computer: return QStringLiteral("Computer");
    case MavuUserAgent::custom_computer: return QStringLiteral("Custom Computer");
    case MavuUserAgent::custom_mobile: return QStringLiteral("Custom Mobile");
    }
    // Reached only for a value outside the listed enumerators, which no raw value in range
    // produces.
    return QStringLiteral("Mavu");
}

std::optional<QString> userAgentString(MavuUserAgent agent, const QString& shortVersion)
{
    switch (agent) {
    case MavuUserAgent::original:
        return QStringLiteral("Mavu/") + shortVersion;
    case MavuUserAgent::mobile:
        return QStringLiteral("Mozilla/5.0 (iPhone; CPU iPhone OS 11_3 like Mac OS X) AppleWebKit/605.1.15 (KHTML, "
                              "like Gecko) Version/11.0 Mobile/15E148 Safari/604.1");
    case MavuUserAgent::tablet:
        return QStringLiteral("Mozilla/5.0 (iPad; CPU iPhone OS 11_3 like Mac OS X) AppleWebKit/605.1.15 (KHTML, "
                              "like Gecko) Version/11.0 Mobile/15E148 Safari/604.1");
    case MavuUserAgent::firefox_mac:
        return QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10.13; rv:59.0) Gecko/20100101 Firefox/59.0");
    case MavuUserAgent::firefox_ubuntu:
        return QStringLiteral("Mozilla/5.0 (X11; Ubuntu; Linux x86_64; rv:59.0) Gecko/20100101 Firefox/59.0");
    case MavuUserAgent::firefox_win:
        return QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:59.0) Gecko/20100101 Firefox/59.0");
    case MavuUserAgent::chrome_mac:
        return QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_13_0) AppleWebKit/537.36 (KHTML, like Gecko) "
                              "Chrome/66.0.3359.139 Safari/537.36");
    case MavuUserAgent::chrome_ubuntu:
        return QStringLiteral("Mozilla/5.0 (X11; Ubuntu; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) "
                              "Chrome/66.0.3359.139 Safari/537.36");
    case MavuUserAgent::chrome_win:
        return QStringLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                              "Chrome/66.0.3359.139 Safari/537.36");
    case MavuUserAgent::computer:
        return QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_14) AppleWebKit/605.1.15 (KHTML, like "
                              "Gecko) Version/12.0 Safari/605.1.15");
    case MavuUserAgent::custom_computer:
    case MavuUserAgent::custom_mobile:
        // These texts live in user defaults, which resolveUserAgent reads through the key from
        // customUserAgentKey.
        return std::nullopt;
    }
    return std::nullopt;
}

QString customUserAgentKey(MavuUserAgent agent)
{
    if (agent == MavuUserAgent::custom_computer)
        return BrowserCustomAgentComputerKey();
    if (agent == MavuUserAgent::custom_mobile)
        return BrowserCustomAgentMobileKey();
    return QString();
}

const QList<MavuUserAgent>& userAgentMenuOrder()
{
    using A = MavuUserAgent;
    static const QList<MavuUserAgent> order = {A::original,       A::computer,      A::mobile,        A::tablet,
                                               A::firefox_mac,    A::firefox_ubuntu, A::firefox_win,  A::chrome_mac,
                                               A::chrome_ubuntu,  A::chrome_win,    A::custom_computer, A::custom_mobile};
    return order;
}

bool separatorFollowsUserAgentMenuPosition(int position)
{
    // With the order above, separators follow original, tablet and the last item of each of the
    // two three-item browser groups, which sets off the two custom agents at the end.
    return position == 0 || position == 3 || position == 6 || position == 9;
}

QString sanitizedUserAgent(const QString& text)
{
    QString clean;
    // Removing characters never lengthens the text, so one allocation is enough; "ab\r\nc" becomes
    // "abc", since carriage return and line feed are control characters.
    clean.reserve(text.size());
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control)
            clean.append(c);
    return clean;
}

std::optional<UserAgentChoice> resolveUserAgent(qint64 raw, const QString& shortVersion,
                                                const CustomAgentText& customText)
{
    const std::optional<MavuUserAgent> agent = userAgentFromRawValue(raw);
    if (!agent)
        return std::nullopt;
    UserAgentChoice choice;
    choice.title = userAgentTitle(raw);
    // The engine's own agent: customAgent stays empty and customTextMissing stays false.
    if (*agent == MavuUserAgent::original)
        return choice;
    const QString key = customUserAgentKey(*agent);
    // An empty key marks a fixed agent, and userAgentString returns a text for each of those,
    // since original was handled above.
    if (key.isEmpty()) {
        choice.customAgent = userAgentString(*agent, shortVersion);
        return choice;
    }
    // A missing callback counts as a missing default: the engine's agent is used and
    // customTextMissing is set.
    const std::optional<QString> text = customText ? customText(key) : std::nullopt;
    if (!text) {
        choice.customTextMissing = true;
        return choice;
    }
    const QString clean = sanitizedUserAgent(*text);
    // A text made only of control characters ends up empty, so the engine's agent is used, yet
    // customTextMissing stays false.
    if (!clean.isEmpty())
        choice.customAgent = clean;
    return choice;
}

} // namespace browser
