/*
 * Reads outside links as text, taking scheme and host from the characters as written, and builds
 * the addresses the link handlers open. parseSchemeLink feeds isWebAddress, and the Base64 check
 * feeds decodeWebAppRecord. The video functions pull an identifier from "v", then place it in a
 * YouTube or Vimeo page address.
 */
#include "shell/SchemeLink.h"

#include "platform/text/UrlText.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace shell {

namespace {

// Only ASCII letters may come first; after that, digits, "+", "-" and "." are allowed too, so
// "x-app" passes and "1app" does not.
bool isSchemeCharacter(QChar c, bool first)
{
    const char16_t u = c.unicode();
    const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    if (first)
        return letter;
    return letter || (u >= '0' && u <= '9') || u == '+' || u == '-' || u == '.';
}

// The scheme as written: the characters before the first ":", when they make a scheme name.
std::optional<QString> rawScheme(const QString& text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // No colon (-1) or a colon in front (0) means there is no scheme.
    if (colon <= 0)
        return std::nullopt;
    for (qsizetype i = 0; i < colon; ++i)
        if (!isSchemeCharacter(text.at(i), i == 0))
            return std::nullopt;
    return text.left(colon);
}

qsizetype firstOf(const QString& text, qsizetype from, QStringView stops)
{
    for (qsizetype i = from; i < text.size(); ++i)
        if (stops.contains(text.at(i)))
            return i;
    return text.size();
}

bool isDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

std::optional<SchemeLink> parseSchemeLink(const QString& text)
{
    const std::optional<QUrl> url = platform::parseUrlStrictly(text);
    const std::optional<QString> scheme = rawScheme(text);
    if (!url || !scheme)
        return std::nullopt;

    SchemeLink link;
    link.url = *url;
    link.scheme = *scheme;
    qsizetype at = scheme->size() + 1;
    if (QStringView(text).mid(at).startsWith(u"//")) {
        at += 2;
        const qsizetype end = firstOf(text, at, u"/?#");
        link.host = text.mid(at, end - at);
        at = end;
    }
    const qsizetype pathEnd = firstOf(text, at, u"?#");
    // Decoding comes before splitting, so an encoded "%2F" also splits a component.
    const QString path = QUrl::fromPercentEncoding(text.mid(at, pathEnd - at).toUtf8());
    if (path.startsWith(QLatin1Char('/')))
        link.pathComponents << QStringLiteral("/");
    for (const QString& piece : path.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        link.pathComponents << piece;
    // The components are "/", "add" and "abc", giving action "add" and value "abc". A path without
    // the leading "/" shifts them, so "mavu:add/abc" gives action "abc".
    link.action = link.pathComponents.value(1);
    link.value = link.pathComponents.value(2);

    link.videoReference = platform::queryItemValue(link.url, QStringLiteral("v"));
    link.fullscreen = link.action == QLatin1String("play") || link.action == QLatin1String("tv")
        || link.action == QLatin1String("couchmode");
    // A present item overrides the action's default, so "play?fullscreen=1" gives false.
    if (const auto fullscreen = platform::queryItemValue(link.url, QStringLiteral("fullscreen")))
        link.fullscreen = *fullscreen == QLatin1String("true");
    return link;
}

bool isWebAddress(const QString& text)
{
    const auto link = parseSchemeLink(text);
    // Both hosts must be non-empty: "http:x" has no "//", so its raw host is empty and the text is
    // not a web address.
    return link && (link->scheme == QLatin1String("http") || link->scheme == QLatin1String("https"))
        && !link->host.isEmpty() && !link->url.host().isEmpty();
}

std::optional<QString> decodeBase64Text(const QString& value)
{
    // URL-safe "-" and "_", spaces and line breaks all fail here, before any decoding.
    if (value.size() % 4 != 0)
        return std::nullopt;
    for (QChar c : value) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '+'
            || u == '/' || u == '=';
        if (!ok)
            return std::nullopt;
    }
    const auto decoded = QByteArray::fromBase64Encoding(value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    // Any invalid UTF-8 sequence in the decoded bytes sets hasError, and the value is refused.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(*decoded);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

std::optional<WebAppRecord> decodeWebAppRecord(const QString& value)
{
    const auto text = decodeBase64Text(value);
    if (!text)
        return std::nullopt;
    const QStringList fields = text->split(QLatin1Char('|'));
    // A title containing "|" adds a field, so five fields give none.
    if (fields.size() != 4)
        return std::nullopt;
    return WebAppRecord{fields.at(0), fields.at(1), fields.at(2), fields.at(3).split(QLatin1Char(','))};
}

bool isSafeIconName(const QString& name)
{
    // ".." is refused anywhere in the name, so "a..b" fails as well as "../x".
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

std::optional<QUrl> iconServiceURL(const QUrl& base, const QString& folder, const QString& name)
{
    if (!isSafeIconName(name))
        return std::nullopt;
    const QString scheme = base.scheme();
    if (!base.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || base.host().isEmpty())
        return std::nullopt;
    // Only the name is percent-encoded, so "my icon" becomes "my%20icon"; the folder is put in as
    // given.
    const QByteArray relative = folder.toUtf8() + '/' + QUrl::toPercentEncoding(name) + ".png";
    const QUrl url = base.resolved(QUrl::fromEncoded(relative, QUrl::StrictMode));
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QString> youTubeVideoID(const QString& v)
{
    if (v.contains(QLatin1String("youtu"))) {
        static const QRegularExpression pattern(
            QStringLiteral(R"(((?<=(v|V)/)|(?<=be/)|(?<=(\?|\&)v=)|(?<=embed/))([\w-]++))"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = pattern.match(v);
        if (!match.hasMatch())
            return std::nullopt;
        return match.captured(0);
    }
    if (v.size() != 11)
        return std::nullopt;
    for (QChar c : v) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-'
            || u == '_';
        if (!ok)
            return std::nullopt;
    }
    return v;
}

std::optional<QString> vimeoVideoID(const QString& v, const QString& vimeoHost)
{
    if (v.contains(QLatin1String("vimeo"))) {
        const QRegularExpression pattern(QStringLiteral("(?<=%1/|video/|staffpicks/)([0-9]+)")
                                             .arg(QRegularExpression::escape(vimeoHost)),
                                         QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = pattern.match(v);
        if (!match.hasMatch())
            return std::nullopt;
        return match.captured(0);
    }
    if (!isDigits(v))
        return std::nullopt;
    return v;
}

namespace {

QUrl withPath(QUrl url, const QString& path, const QString& query = QString(), const QString& fragment = QString())
{
    url.setPath(path);
    // Empty strings become null ones, which remove the site's own query or fragment instead of
    // leaving an empty "?" or "#".
    url.setQuery(query.isEmpty() ? QString() : query);
    url.setFragment(fragment.isEmpty() ? QString() : fragment);
    return url;
}

} // namespace

QUrl youTubeVideoAddress(const QUrl& site, const QString& action, const std::optional<QString>& id)
{
    if (!id)
        return action == QLatin1String("tv") ? withPath(site, QStringLiteral("/tv")) : withPath(site, QStringLiteral("/"));
    if (action == QLatin1String("play") || action == QLatin1String("watch"))
        return withPath(site, QStringLiteral("/embed/") + *id, QStringLiteral("autoplay=1&resume"));
    // With identifier "abc", "tv" opens "<site>/tv#/watch/video/idle?v=abc&resume", so the video
    // goes in the fragment, not the query.
    if (action == QLatin1String("tv"))
        return withPath(site, QStringLiteral("/tv"), QString(),
                        QStringLiteral("/watch/video/idle?v=%1&resume").arg(*id));
    return withPath(site, QStringLiteral("/watch"), QStringLiteral("v=") + *id);
}

QUrl vimeoVideoAddress(const QUrl& site, const QUrl& player, const QString& action, const std::optional<QString>& id)
{
    if (!id)
        return action == QLatin1String("couchmode") ? withPath(site, QStringLiteral("/couchmode"))
                                                    : withPath(site, QStringLiteral("/"));
    // Playing goes to the separate player host as "<player>/video/<id>?autoplay=1"; other actions
    // open "<site>/<id>", also with autoplay.
    if (action == QLatin1String("play") || action == QLatin1String("watch"))
        return withPath(player, QStringLiteral("/video/") + *id, QStringLiteral("autoplay=1"));
    return withPath(site, QStringLiteral("/") + *id, QStringLiteral("autoplay=1"));
}

} // namespace shell
