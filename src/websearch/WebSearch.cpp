#include "websearch/WebSearch.h"

#include "kit/Constants.h"
#include "platform/menu/Menu.h"
#include "platform/text/UrlText.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringConverter>

namespace websearch {

namespace {

// Hosts of the search services.
const QString DuckDuckGoHost = QStringLiteral("duckduckgo.com");
const QString YouTubeHost = QStringLiteral("www.youtube.com");
const QString GoogleHost = QStringLiteral("www.google.com");
const QString GoogleImagesHost = QStringLiteral("images.google.com");
const QString BingHost = QStringLiteral("www.bing.com");
const QString WikipediaHost = QStringLiteral("en.wikipedia.org");
const QString FrenchWikipediaHost = QStringLiteral("fr.wikipedia.org");
const QString YahooHost = QStringLiteral("search.yahoo.com");
const QString StackOverflowHost = QStringLiteral("stackoverflow.com");

// Texts shorter than four characters give no address at all.
constexpr int ShortestSearch = 4;
// Completions are offered from the third character typed.
constexpr int ShortestCompletedWord = 3;

// Generic top-level domains a bare host name may end with; any two-letter one (a country's)
// counts as well.
const QStringList& genericTopLevelDomains()
{
    static const QStringList domains = {
        QStringLiteral("com"), QStringLiteral("org"), QStringLiteral("net"), QStringLiteral("edu"),
        QStringLiteral("gov"), QStringLiteral("mil"), QStringLiteral("int"), QStringLiteral("info"),
        QStringLiteral("biz"), QStringLiteral("name"), QStringLiteral("pro"), QStringLiteral("mobi"),
        QStringLiteral("aero"), QStringLiteral("coop"), QStringLiteral("museum"), QStringLiteral("app"),
        QStringLiteral("dev"), QStringLiteral("page"), QStringLiteral("xyz"), QStringLiteral("online"),
        QStringLiteral("site"), QStringLiteral("tech"), QStringLiteral("store"), QStringLiteral("blog"),
        QStringLiteral("shop"), QStringLiteral("cloud"), QStringLiteral("news"), QStringLiteral("wiki"),
        QStringLiteral("art"), QStringLiteral("club"), QStringLiteral("live"), QStringLiteral("design"),
        QStringLiteral("media"), QStringLiteral("social"), QStringLiteral("travel"), QStringLiteral("jobs"),
        QStringLiteral("tel"), QStringLiteral("asia"), QStringLiteral("cat"), QStringLiteral("space"),
        QStringLiteral("website"), QStringLiteral("email"), QStringLiteral("link"), QStringLiteral("works"),
    };
    return domains;
}

// "name.tld", "sub.name.tld:8080/path?query": labels of letters, digits and hyphens.
bool isBareHostLink(const QString& token)
{
    // Each label is 1 to 63 characters with no hyphen at either end, and group 2, the last label,
    // is letters only. Worked cases: "shop.example.co.uk" passes on "uk", a two-letter domain.
    // "notes.txt" fails, since "txt" is not in the list.
    static const QRegularExpression pattern(QStringLiteral(
        "^((?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\.)+([A-Za-z]{2,63}))(?::[0-9]{1,5})?(?:[/?#].*)?$"));
    const QRegularExpressionMatch match = pattern.match(token);
    if (!match.hasMatch())
        return false;
    const QString tld = match.captured(2).toLower();
    return tld.size() == 2 || genericTopLevelDomains().contains(tld);
}

bool startsWithSearchPrefix(const QString& token);

// Addresses without a top-level domain that still name a server: "localhost", an IPv4 or a
// bracketed IPv6 address, and any host name followed by a port ("intranet:8080/wiki"), each
// with an optional port and path. A search prefix followed by digits ("yt:1984") stays a search.
bool isLocalServerLink(const QString& token)
{
    static const QRegularExpression localhost(QStringLiteral("^localhost(?::[0-9]{1,5})?(?:[/?#].*)?$"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ipv4(
        QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})(?::[0-9]{1,5})?(?:[/?#].*)?$"));
    static const QRegularExpression ipv6(QStringLiteral("^\\[[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*\\](?::[0-9]{1,5})?(?:[/?#].*)?$"));
    static const QRegularExpression hostWithPort(QStringLiteral(
        "^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*"
        ":[0-9]{1,5}(?:[/?#].*)?$"));
    // Localhost and bracketed IPv6 forms are accepted with no further check.
    if (localhost.match(token).hasMatch() || ipv6.match(token).hasMatch())
        return true;
    const QRegularExpressionMatch address = ipv4.match(token);
    if (address.hasMatch()) {
        for (int part = 1; part <= 4; ++part)
            if (address.captured(part).toInt() > 255)
                return false;
        return true;
    }
    return hostWithPort.match(token).hasMatch() && !startsWithSearchPrefix(token);
}

bool isWebAddressLink(const QString& token)
{
    // A colon at index 0, or none at all (-1), rules the token out before any parsing.
    const qsizetype colon = token.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    const QString scheme = token.left(colon).toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    // Tolerant parsing is enough here, since this only decides whether a token looks like a link;
    // webAddress parses strictly later.
    const QUrl url(token, QUrl::TolerantMode);
    return url.isValid() && !url.host().isEmpty();
}

// A token without the punctuation that closes a sentence or a bracket around it.
QString trimmedToken(QString token)
{
    // Worked case: "(example.com)." trims to "example.com". Because '[' and ']' are in the sets,
    // "[::1]" trims to "::1".
    static const QString leading = QStringLiteral("(<[\"'");
    static const QString trailing = QStringLiteral(".,;:!?)>]\"'");
    while (!token.isEmpty() && leading.contains(token.front()))
        token.remove(0, 1);
    while (!token.isEmpty() && trailing.contains(token.back()))
        token.chop(1);
    return token;
}

bool isLink(const QString& rawToken)
{
    const QString token = trimmedToken(rawToken);
    if (token.isEmpty())
        return false;
    // This test comes before the '@' test, so an http address with a user part still counts.
    if (isWebAddressLink(token))
        return true;
    // An e-mail address (or anything with a user part) is no web link.
    if (token.contains(QLatin1Char('@')))
        return false;
    // A bracketed IPv6 address keeps its brackets.
    return isBareHostLink(token) || isLocalServerLink(token) || isLocalServerLink(rawToken);
}

// A typed web address opens as typed.
bool beginsWithWebScheme(const QString& text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
           || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

std::optional<QUrl> webAddress(const QString& text)
{
    // A URL without a host, such as "http:foo", gives nothing, and so does every scheme other than
    // http and https.
    std::optional<QUrl> url = platform::parseUrlStrictly(text);
    if (!url || url->host().isEmpty())
        return std::nullopt;
    const QString scheme = url->scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return url;
}

QString fill(const QString& address, const QString& query)
{
    QString filled = address;
    // Every '*' is replaced in one pass. encodeQuery turns a typed '*' into %2A, so the query
    // never brings one in.
    filled.replace(QLatin1Char('*'), query);
    return filled;
}

bool startsWithSearchPrefix(const QString& token)
{
    // A plain, case-sensitive prefix test in table order, so "YT:cats" matches no prefix.
    for (const Special& special : specials())
        if (token.startsWith(special.prefix))
            return true;
    return false;
}

} // namespace

const QList<Special>& specials()
{
    // Built once, on the first call. When two prefixes could match a text, the earlier entry wins
    // in addressForSearch.
    static const QList<Special> table = [] {
        const QString youtube = QStringLiteral("https://") + YouTubeHost + QStringLiteral("/results?search_query=*");
        const QString google = QStringLiteral("https://") + GoogleHost + QStringLiteral("/search?q=*");
        const QString images = QStringLiteral("http://") + GoogleImagesHost + QStringLiteral("/images?q=*");
        const QString stack = QStringLiteral("https://") + StackOverflowHost + QStringLiteral("/search?q=*");
        return QList<Special>{
            {QStringLiteral("yt:"), youtube},
            {QStringLiteral("youtube:"), youtube},
            {QStringLiteral("youtube-recent:"),
             QStringLiteral("https://") + YouTubeHost + QStringLiteral("/results?q=*&sp=CAI%253D")},
            {QStringLiteral("gl:"), google},
            {QStringLiteral("google:"), google},
            {QStringLiteral("gi:"), images},
            {QStringLiteral("google-images:"), images},
            {QStringLiteral("bing:"), QStringLiteral("https://") + BingHost + QStringLiteral("/search?q=*")},
            {QStringLiteral("wiki:"), QStringLiteral("https://") + WikipediaHost + QStringLiteral("/?search=*")},
            {QStringLiteral("wiki-fr:"), QStringLiteral("https://") + FrenchWikipediaHost + QStringLiteral("/?search=*")},
            {QStringLiteral("yahoo:"), QStringLiteral("http://") + YahooHost + QStringLiteral("/search?p=*")},
            {QStringLiteral("stack-overflow:"), stack},
            {QStringLiteral("so:"), stack},
        };
    }();
    return table;
}

QString defaultSearchAddress()
{
    return QStringLiteral("https://") + DuckDuckGoHost + QStringLiteral("/?q=*");
}

const QStringList& additionalTags()
{
    // The last entry is the host of the web-apps site, not a search prefix.
    static const QStringList tags = {
        QStringLiteral("youtube:"), QStringLiteral("youtube-recent:"), QStringLiteral("google:"),
        QStringLiteral("google-images:"), QStringLiteral("bing:"), QStringLiteral("wiki:"),
        QStringLiteral("yahoo:"), QStringLiteral("stack-overflow:"), MakerWebAppsSiteURL().host(),
    };
    return tags;
}

QString encodeQuery(const QString& text)
{
    // Works per UTF-8 byte: unreserved characters stay, a space becomes '+', and anything else
    // becomes %XX in upper-case hex. Worked case: "a b/é" gives "a+b%2F%C3%A9". '/' is 0x2F (high
    // nibble 2, low nibble 15 giving 'F'), and é is the two bytes C3 A9.
    static const char hex[] = "0123456789ABCDEF";
    QString encoded;
    for (const char byte : text.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            encoded += QLatin1Char(char(c));
        } else if (c == ' ') {
            encoded += QLatin1Char('+');
        } else {
            encoded += QLatin1Char('%');
            encoded += QLatin1Char(hex[c >> 4]);
            encoded += QLatin1Char(hex[c & 0xF]);
        }
    }
    return encoded;
}

int countLinks(const QString& text)
{
    int count = 0;
    // Runs of whitespace separate tokens, and empty pieces from leading or trailing space are
    // skipped.
    for (const QString& token : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (isLink(token))
            ++count;
    return count;
}

std::optional<QUrl> addressForSearch(const QString& text)
{
    if (text.size() < ShortestSearch)
        return std::nullopt;
    if (beginsWithWebScheme(text))
        return webAddress(text);
    if (countLinks(text) == 1)
        return webAddress(QStringLiteral("http://") + text);
    for (const Special& special : specials())
        if (text.startsWith(special.prefix))
            return webAddress(fill(special.address, encodeQuery(text.mid(special.prefix.size()))));
    return webAddress(fill(defaultSearchAddress(), encodeQuery(text)));
}

QStringList keywordsInFolder(const std::optional<QString>& folder)
{
    // No folder, an empty path, a missing file or one that cannot be opened each give an empty
    // list.
    if (!folder || folder->isEmpty())
        return {};
    QFile file(QDir(*folder).filePath(QStringLiteral("keywords.txt")));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    // The encoding is read from a byte-order mark; without one the text is UTF-8, or Latin-1
    // when it is not valid UTF-8.
    std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(data);
    QString text;
    if (encoding) {
        QStringDecoder decoder(*encoding);
        text = decoder(data);
    } else {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8(data);
        // A single invalid UTF-8 sequence makes the whole file read as Latin-1 instead.
        if (utf8.hasError())
            text = QString::fromLatin1(data);
    }
    // A leading U+FEFF that decoding left in place is removed, so it cannot start the first
    // keyword.
    if (!text.isEmpty() && text.front() == QChar(0xFEFF))
        text.remove(0, 1);
    QStringList lines;
    // CRLF counts as one break, and CR, LF and the other Unicode line and paragraph separators
    // each end a line. Lines are trimmed, and blank ones are dropped.
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    for (const QString& line : text.split(lineBreak)) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    return lines;
}

QStringList initialRecents(const std::optional<QString>& folder)
{
    // Keywords from the file come first, then the fixed tags; duplicates between the two are kept.
    return keywordsInFolder(folder) + additionalTags();
}

void rememberSearch(QStringList& recents, const QString& search)
{
    if (search.isEmpty())
        return;
    // Moving an existing entry to the front keeps each search once: [a, b, c] with b gives [b, a,
    // c]. Entries are compared exactly, and the oldest are then cut down to MaximumRecents.
    recents.removeAll(search);
    recents.prepend(search);
    while (recents.size() > MaximumRecents)
        recents.removeLast();
}

QStringList completions(const QStringList& recents, const QString& partial)
{
    // Matching ignores case but returns entries as stored, in list order. With recents [Paris,
    // parsing], "PAR" returns both.
    if (partial.size() < ShortestCompletedWord)
        return {};
    const QString word = partial.toLower();
    QStringList found;
    for (const QString& entry : recents)
        if (entry.toLower().startsWith(word))
            found.append(entry);
    return found;
}

platform::Menu* makeSearchesMenuTemplate()
{
    // The template's item order fixes the built menu's order. Its "Item" entry is a placeholder
    // that makeRecentsMenu replaces with the searches.
    auto* menu = new platform::Menu(QStringLiteral("Recents"));
    menu->addItem(QStringLiteral("Recents Searches"))->setTag(RecentsTag::Title);
    menu->addItem(QStringLiteral("Item"))->setTag(RecentsTag::Item);
    menu->addSeparator();
    menu->addItem(QStringLiteral("Clear"))->setTag(RecentsTag::Clear);
    menu->addItem(QStringLiteral("No Recent Searches"))->setTag(RecentsTag::Empty);
    return menu;
}

platform::Menu* makeRecentsMenu(const platform::Menu& menuTemplate, const QStringList& recents)
{
    auto* menu = new platform::Menu(menuTemplate.title());
    // Auto-enabling is turned off so that the enabled states set below hold.
    menu->setAutoenablesItems(false);
    for (platform::MenuItem* source : menuTemplate.items()) {
        const int tag = source->tag();
        if (source->isSeparatorItem()) {
            // The separator appears only when there are searches to set apart from Clear.
            if (!recents.isEmpty())
                menu->addSeparator();
            continue;
        }
        if (tag == RecentsTag::Item) {
            for (const QString& search : recents)
                menu->addItem(search)->setTag(RecentsTag::Item);
            continue;
        }
        // Title and Clear show only when there are searches, and the Empty line only when there
        // are none. Of these three, only Clear is enabled.
        const bool shown = tag == RecentsTag::Empty ? recents.isEmpty() : !recents.isEmpty();
        if (!shown)
            continue;
        platform::MenuItem* item = menu->addItem(source->title());
        item->setTag(tag);
        item->setEnabled(tag == RecentsTag::Clear);
    }
    return menu;
}

} // namespace websearch
