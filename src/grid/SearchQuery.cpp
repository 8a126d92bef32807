#include "grid/SearchQuery.h"

#include "model/App.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>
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

// The first four UTF-16 units of a title packed so that comparing two keys orders the titles as
// QString::compare does whenever the keys differ. From the first unit at or above U+D800 on
// (surrogates and what follows them, where unit order and code point order part), the key
// holds that unit as U+D800 and stops: such titles are told apart by the full comparison.
quint64 titlePrefixKey(const QString& title)
{
    quint64 key = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        // A shorter title sorts first: its missing units count as 0, below every real one but
        // U+0000, which the full comparison then settles.
        const char16_t unit = i < title.size() ? title[i].unicode() : 0;
        if (unit >= 0xD800)
            return ((key << 16) | 0xD800) << (16 * (3 - i));
        key = (key << 16) | unit;
    }
    return key;
}

} // namespace

void SearchQuery::sortTypedResults(QList<App*>& apps, const QString& text, const platform::ManagedObjectContext& context)
{
    if (apps.size() < 2)
        return;
    const QString needle = platform::foldText(text, Predicate::CaseDiacriticInsensitive);
    const int titleAttribute = int(App::Title);
    constexpr qsizetype NotFound = std::numeric_limits<qsizetype>::max();
    struct Row {
        qsizetype position;
        quint64 key;
        QString title;
        bool hasTitle;
        App* app;
    };
    std::vector<Row> rows;
    rows.reserve(size_t(apps.size()));
    for (App* app : apps) {
        QStringView folded;
        qsizetype position = NotFound;
        if (context.foldedValue(app, titleAttribute, &folded)) {
            const qsizetype at = folded.indexOf(needle);
            if (at >= 0)
                position = at;
        }
        QString title = app->title();
        const quint64 key = titlePrefixKey(title);
        const bool hasTitle = !title.isNull();
        rows.push_back({position, key, std::move(title), hasTitle, app});
    }
    // Most pairs differ in the match position or in the first units of their titles; only the
    // rest need the full comparison of their titles.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.position != b.position)
            return a.position < b.position;
        if (a.hasTitle != b.hasTitle)
            return !a.hasTitle; // absent titles first, as the store sorts them
        if (a.key != b.key)
            return a.key < b.key;
        return QString::compare(a.title, b.title) < 0;
    });
    for (qsizetype i = 0; i < apps.size(); ++i)
        apps[i] = rows[size_t(i)].app;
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
