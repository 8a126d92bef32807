#pragma once
// What the web search window does with a typed text, without any widget: the search prefixes
// and their addresses, the fixed suggestions, the link count, the address a text opens, the
// suggestions read from "keywords.txt", the completions of a partial word and the recents menu.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace platform {
class Menu;
}

namespace websearch {

// A search prefix (ending with ":") and its address, in which "*" stands for the query.
struct Special {
    QString prefix;
    QString address;
};

// The thirteen prefixes, made on first use and kept; no prefix is the beginning of another.
const QList<Special>& specials();
// The default search, "*" standing for the query.
QString defaultSearchAddress();
// The nine fixed suggestions, in order (the last is the host of the maker's web-app site).
const QStringList& additionalTags();

// The query as it goes into an address: spaces become "+", every byte other than ASCII letters,
// digits and "-._~" is percent-encoded (so "&", "#", "+", "%" and "é" stay part of the query).
QString encodeQuery(const QString& text);

// How many links the text holds: web addresses (http or https with a host, or "www." names),
// bare host names whose last label is a top-level domain, and the names of servers nearby:
// "localhost", IP addresses and any host with a port ("localhost:3000", "127.0.0.1:8765/x");
// e-mail addresses, plain words and a search prefix followed by digits are none.
int countLinks(const QString& text);

// The address a search of `text` opens: the typed web address itself; "http://" and the text
// when it holds exactly one link; else the search of its prefix, or the default search. None
// when the text has 3 characters or fewer or makes no valid address.
std::optional<QUrl> addressForSearch(const QString& text);

// The suggestions of "keywords.txt" in `folder`: its lines trimmed, empty ones left out, in file
// order; none when there is no folder, no file or it cannot be read.
QStringList keywordsInFolder(const std::optional<QString>& folder);
// What the field suggests from the start: the keywords of `folder`, then the fixed suggestions.
QStringList initialRecents(const std::optional<QString>& folder);
// Remembers a search in the recent searches: first, without an older copy, at most 200 kept.
void rememberSearch(QStringList& recents, const QString& search);
static constexpr int MaximumRecents = 200;

// The entries of `recents` whose lower-case form begins with the lower-case partial word, in
// order; none for a word shorter than 3 characters.
QStringList completions(const QStringList& recents, const QString& partial);

// The tags of the recents menu template.
namespace RecentsTag {
constexpr int Title = 1000;
constexpr int Item = 1001;
constexpr int Clear = 1002;
constexpr int Empty = 1003;
} // namespace RecentsTag

// The recents menu template: "Recents Searches", "Item", a separator, "Clear", "No Recent
// Searches"; no actions and no key equivalents. The caller owns it.
platform::Menu* makeSearchesMenuTemplate();
// The menu the field shows for its recents, made from the template: the title item, one item
// per recent search in place of "Item", then the separator and "Clear"; with no recents only
// "No Recent Searches" (disabled). The caller owns it.
platform::Menu* makeRecentsMenu(const platform::Menu& menuTemplate, const QStringList& recents);

} // namespace websearch
