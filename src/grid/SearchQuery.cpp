#include "grid/SearchQuery.h"

#include "model/App.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <vector>

using platform::FetchRequest;
using platform::Predicate;
using platform::SortDescriptor;

namespace {

const QString Title = QStringLiteral("title");
const QString TagNames = QStringLiteral("tags.name");

SortDescriptor byTitle() { return SortDescriptor(Title, true); }

} // namespace

std::optional<qint16> SearchQuery::parseInt16(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint32 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > 32768)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return qint16(value);
}

bool SearchQuery::isAsciiDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; });
}

QString SearchQuery::ratingRefusal(const QString& rest)
{
    if (isAsciiDigits(rest))
        return QStringLiteral("Only 5 \u2B50\uFE0F, you can't search for apps with %1 stars.").arg(rest);
    return QStringLiteral("Please enter a number between 0 and 5\u2026");
}

std::optional<FetchRequest> SearchQuery::request(SearchMode mode, const QString& text, const QList<Predicate>& storeApps)
{
    FetchRequest request = App::fetchRequest();
    request.sortDescriptors = {byTitle()};
    const int folded = Predicate::CaseDiacriticInsensitive;
    switch (mode) {
    case SearchMode::onlyTags:
        // No text is contained in anything (a refresh after the typed text was cleared).
        request.predicate = text.isEmpty() ? Predicate::falsePredicate()
                                           : Predicate::any(TagNames, Predicate::Contains, text, folded);
        request.sortDescriptors = {SortDescriptor(QStringLiteral("launch"), false)};
        break;
    case SearchMode::byTag:
        request.predicate = Predicate::any(TagNames, Predicate::Equal, text);
        break;
    case SearchMode::byRating:
    case SearchMode::byColor: {
        const std::optional<qint16> number = parseInt16(text);
        if (!number)
            return std::nullopt;
        request.predicate = mode == SearchMode::byRating
            ? Predicate::compare(QStringLiteral("rating"), Predicate::Equal, int(*number))
            : Predicate::any(QStringLiteral("tags.color"), Predicate::Equal, int(*number));
        break;
    }
    case SearchMode::orphanApps:
        request.predicate = Predicate::count(QStringLiteral("categories"), Predicate::Equal, 0);
        break;
    case SearchMode::withoutTags:
        request.predicate = Predicate::count(QStringLiteral("tags"), Predicate::Equal, 0);
        break;
    case SearchMode::fileNotFound:
        request.predicate = Predicate::compare(QStringLiteral("available"), Predicate::Equal, false);
        break;
    case SearchMode::mostLaunched:
        request.predicate = Predicate::compare(QStringLiteral("launch"), Predicate::Greater, MostLaunchedThreshold);
        request.sortDescriptors = {SortDescriptor(QStringLiteral("launch"), false)};
        request.fetchLimit = MostLaunchedLimit;
        break;
    case SearchMode::webApps:
        // Case-sensitive, as web apps are told apart everywhere: "HTTP..." is not one.
        request.predicate = Predicate::compare(QStringLiteral("path"), Predicate::Like, QStringLiteral("http*"));
        break;
    case SearchMode::macAppStore:
        request.predicate = Predicate::orOf(storeApps);
        break;
    case SearchMode::lastAdded:
        request.predicate = Predicate::truePredicate();
        request.sortDescriptors = {SortDescriptor(QStringLiteral("datecreated"), false)};
        request.fetchLimit = LastChangedLimit;
        break;
    case SearchMode::lastModified:
        request.predicate = Predicate::truePredicate();
        request.sortDescriptors = {SortDescriptor(QStringLiteral("datemodified"), false)};
        request.fetchLimit = LastChangedLimit;
        break;
    case SearchMode::all:
        request.predicate = text.isEmpty() ? Predicate::falsePredicate() : Predicate::orOf({Predicate::compare(Title, Predicate::Contains, text, folded),
                                             Predicate::any(TagNames, Predicate::Contains, text, folded)});
        request.sortDescriptors.clear();
        break;
    case SearchMode::none:
        return std::nullopt;
    }
    return request;
}

namespace {

// The first eight UTF-16 units of a title packed into two words so that comparing the pairs
// orders the titles as QString::compare does whenever they differ. From the first unit at or
// above U+D800 on (surrogates and what follows them, where unit order and code point order
// part), the key holds that unit as U+D800 and stops: such titles are told apart by the full
// comparison.
struct TitleKey {
    quint64 high = 0;
    quint64 low = 0;
    friend bool operator==(const TitleKey&, const TitleKey&) = default;
    bool operator<(const TitleKey& other) const { return high != other.high ? high < other.high : low < other.low; }
};

TitleKey titlePrefixKey(const QString& title)
{
    quint64 words[2] = {0, 0};
    for (qsizetype i = 0; i < 8; ++i) {
        // A shorter title sorts first: its missing units count as 0, below every real one but
        // U+0000, which the full comparison then settles.
        const char16_t unit = i < title.size() ? title[i].unicode() : 0;
        const bool last = unit >= 0xD800;
        words[i / 4] |= quint64(last ? 0xD800 : unit) << (16 * (3 - i % 4));
        if (last)
            break;
    }
    return {words[0], words[1]};
}

// Where `needle` first occurs in `text` (as QStringView::indexOf), or -1.
qsizetype firstMatch(QStringView text, QStringView needle)
{
    const qsizetype n = needle.size();
    if (n == 0)
        return 0;
    const char16_t* units = text.utf16();
    const char16_t* wanted = needle.utf16();
    for (qsizetype at = 0; at + n <= text.size(); ++at)
        if (units[at] == wanted[0] && std::equal(wanted + 1, wanted + n, units + at + 1))
            return at;
    return -1;
}

} // namespace

void SearchQuery::sortTypedResults(QList<App*>& apps, const QString& text, const platform::ManagedObjectContext& context)
{
    if (apps.size() < 2)
        return;
    const QString needle = platform::foldText(text, Predicate::CaseDiacriticInsensitive);
    const int titleAttribute = int(App::Title);
    constexpr qsizetype NotFound = std::numeric_limits<qsizetype>::max();
    // Small rows sort fast; the titles stay in their apps for the few pairs whose keys are
    // equal. The original place breaks the last ties, so the order is that of a stable sort.
    struct Row {
        qsizetype position;
        TitleKey key;
        const QString* title;
        quint32 index;
        bool hasTitle;
    };
    std::vector<Row> rows;
    std::deque<QString> copies; // titles not stored as text in their app (rare)
    rows.reserve(size_t(apps.size()));
    // The apps lie scattered in memory: each one's object, stored title and its characters are
    // asked for a few apps ahead, so the waits for memory overlap instead of adding up.
    constexpr qsizetype Ahead = 8;
    const qsizetype count = apps.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (i + 2 * Ahead < count)
            __builtin_prefetch(apps.at(i + 2 * Ahead));
        if (i + Ahead < count)
            apps.at(i + Ahead)->prefetchValue(titleAttribute);
        if (i + Ahead / 2 < count)
            if (const QString* later = apps.at(i + Ahead / 2)->storedText(titleAttribute))
                __builtin_prefetch(later->constData());
        App* app = apps.at(i);
        QStringView folded;
        qsizetype position = NotFound;
        if (context.foldedValue(app, titleAttribute, &folded)) {
            const qsizetype at = firstMatch(folded, needle);
            if (at >= 0)
                position = at;
        }
        const QString* title = app->storedText(titleAttribute);
        if (!title) {
            copies.push_back(app->title());
            title = &copies.back();
        }
        rows.push_back({position, titlePrefixKey(*title), title, quint32(i), !title->isNull()});
    }
    // Most pairs differ in the match position or in the first units of their titles; only the
    // rest need the full comparison of their titles.
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.position != b.position)
            return a.position < b.position;
        if (a.hasTitle != b.hasTitle)
            return !a.hasTitle; // absent titles first, as the store sorts them
        if (!(a.key == b.key))
            return a.key < b.key;
        const int order = QString::compare(*a.title, *b.title);
        if (order != 0)
            return order < 0;
        return a.index < b.index;
    });
    const QList<App*> original = apps;
    for (size_t i = 0; i < rows.size(); ++i)
        apps[qsizetype(i)] = original.at(rows[i].index);
}

QString SearchQuery::summary(SearchMode mode, const QString& text, int count)
{
    const QString n = QString::number(count);
    switch (mode) {
    case SearchMode::onlyTags:
        return QStringLiteral("Search Tag \"%1\" \u2014 %2 Apps").arg(text, n);
    case SearchMode::byTag:
        return QStringLiteral("Tag \"%1\" \u2014 %2 Apps").arg(text, n);
    case SearchMode::orphanApps:
        return QStringLiteral("%1 Apps without category").arg(n);
    case SearchMode::withoutTags:
        return QStringLiteral("%1 Apps without Tag").arg(n);
    case SearchMode::fileNotFound:
        return QStringLiteral("Search \u2014 %1 Apps not found").arg(n);
    case SearchMode::mostLaunched:
        return QStringLiteral("%1 Most Launched Apps").arg(n);
    case SearchMode::webApps:
        return QStringLiteral("Search \u2014 %1 Web Apps").arg(n);
    case SearchMode::macAppStore:
        return QStringLiteral("Flatpak and Snap \u2014 %1 Apps").arg(n);
    case SearchMode::lastAdded:
        return QStringLiteral("Last Added Apps");
    case SearchMode::lastModified:
        return QStringLiteral("Last Modified Apps");
    case SearchMode::byRating:
    case SearchMode::byColor:
    case SearchMode::all:
    case SearchMode::none:
        break;
    }
    return QStringLiteral("Search \u2014 %1 Apps").arg(n);
}

QString SearchQuery::ratingLabel(int stars, int count)
{
    return QStringLiteral("Search %1 \u2014 %2 Apps").arg(QString(qMax(0, stars), QChar(0x2606))).arg(count);
}

QString SearchQuery::storeAppsToast(int found, int installed)
{
    return QStringLiteral("%1 apps found from %2 installed apps.").arg(found).arg(installed);
}
