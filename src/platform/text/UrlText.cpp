/*
 * Checks link text character by character against the URL alphabet before QUrl parses it strictly.
 * A query is split by hand, still encoded, on '&' and then on the first '=', so a bare name, an
 * empty value and repeated names all survive, and each part is decoded only after the split.
 */
#include "platform/text/UrlText.h"

namespace platform {

namespace {

bool isUrlCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
        return true;
    // The array ends with its terminating zero, which the loop skips so that a NUL character never
    // matches.
    static constexpr char16_t allowed[] = u"-._~:/?#[]@!$&'()*+,;=%";
    for (char16_t a : allowed)
        if (a && a == u)
            return true;
    return false;
}

QString decode(const QString& part)
{
    return QUrl::fromPercentEncoding(part.toUtf8());
}

} // namespace

std::optional<QUrl> parseUrlStrictly(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    for (QChar c : text)
        if (!isUrlCharacter(c))
            return std::nullopt;
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QList<QueryItem>> queryItems(const QUrl& url)
{
    if (!url.hasQuery())
        return std::nullopt;
    QList<QueryItem> items;
    // The query is read fully encoded so an escaped '&' or '=' (%26, %3D) inside a name or value
    // cannot split it.
    const QString query = url.query(QUrl::FullyEncoded);
    if (query.isEmpty())
        return items;
    for (const QString& piece : query.split(QLatin1Char('&'))) {
        // Only the first '=' splits: "a=b=c" gives name "a" and value "b=c".
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        if (eq < 0)
            items.append(QueryItem{ decode(piece), std::nullopt });
        else
            items.append(QueryItem{ decode(piece.left(eq)), decode(piece.mid(eq + 1)) });
    }
    return items;
}

std::optional<QString> queryItemValue(const QUrl& url, const QString& name)
{
    const auto items = queryItems(url);
    if (!items)
        return std::nullopt;
    for (const QueryItem& item : *items)
        if (item.name == name)
            return item.value;
    return std::nullopt;
}

} // namespace platform
