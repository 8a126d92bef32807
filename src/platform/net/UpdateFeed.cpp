/*
 * Reads an RSS update feed into a list of releases, orders dotted version strings, and uses both
 * to tell whether the feed lists a release newer than the running one. readUpdateFeed walks the
 * XML tokens once and collects fields only between the start and end of an <item>. compareVersions
 * orders two versions part by part. checkForUpdates fetches the feed through fetchFromWeb, parses
 * it, picks the highest version and compares that with the current one, reporting through `done`.
 */
#include "platform/net/UpdateFeed.h"

#include "platform/net/WebFetch.h"

#include <QXmlStreamReader>

namespace platform {

std::optional<QList<UpdateItem>> readUpdateFeed(const QByteArray& xml)
{
    QList<UpdateItem> items;
    QXmlStreamReader reader(xml);
    // Holds the release being read. It is empty outside an <item>, so elements found there are
    // skipped.
    std::optional<UpdateItem> item;
    // The two version forms are kept apart from the item until it ends, because each may come from
    // an element or from an enclosure attribute, in any order.
    QString shortVersion;
    QString version;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // This is the local name, so a prefixed element such as a namespaced "version" still
            // matches.
            const QStringView name = reader.name();
            if (name == u"item" && !item) {
                item = UpdateItem();
                shortVersion.clear();
                version.clear();
            } else if (!item) {
                continue;
            } else if (name == u"title") {
                // IncludeChildElements joins the text of nested elements into the title instead of
                // stopping with an error.
                item->title = reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            } else if (name == u"link") {
                item->link = QUrl(reader.readElementText().trimmed(), QUrl::StrictMode);
            } else if (name == u"shortVersionString") {
                shortVersion = reader.readElementText().trimmed();
            } else if (name == u"version") {
                version = reader.readElementText().trimmed();
            } else if (name == u"enclosure") {
                for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                    // An attribute fills a version only while it is still empty, and the element
                    // branches above overwrite without checking, so the element form wins
                    // whichever comes first.
                    if (attribute.name() == u"shortVersionString" && shortVersion.isEmpty())
                        shortVersion = attribute.value().toString().trimmed();
                    else if (attribute.name() == u"version" && version.isEmpty())
                        version = attribute.value().toString().trimmed();
                }
            }
        } else if (token == QXmlStreamReader::EndElement && reader.name() == u"item" && item) {
            // The short form is preferred: shortVersion "2.1" and version "2100" give "2.1".
            item->version = shortVersion.isEmpty() ? version : shortVersion;
            if (!item->version.isEmpty())
                items.append(*item);
            item.reset();
        }
    }
    // Any XML error, including a feed that ends early, discards every item gathered so far.
    if (reader.hasError())
        return std::nullopt;
    return items;
}

int compareVersions(const QString& a, const QString& b)
{
    // Parts are compared as strings, so "1.10" against "1.9" compares "10" with "9". The digit
    // counts 2 and 1 decide, giving 1.
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        // A missing part counts as "0", so "1" and "1.0" are equal.
        const QString l = left.value(i, QStringLiteral("0"));
        const QString r = right.value(i, QStringLiteral("0"));
        qsizetype ld = 0;
        while (ld < l.size() && l.at(ld).isDigit())
            ++ld;
        qsizetype rd = 0;
        while (rd < r.size() && r.at(rd).isDigit())
            ++rd;
        // Compare the leading numbers without converting (they may be long): shorter is smaller.
        QString ln = l.left(ld);
        QString rn = r.left(rd);
        // Leading zeros are dropped but one digit is kept, so "007" equals "7". A part with no
        // leading digits keeps an empty number, which is below any number ("beta" < "1").
        while (ln.size() > 1 && ln.startsWith(QLatin1Char('0')))
            ln.remove(0, 1);
        while (rn.size() > 1 && rn.startsWith(QLatin1Char('0')))
            rn.remove(0, 1);
        if (ln.size() != rn.size())
            return ln.size() < rn.size() ? -1 : 1;
        // Once the lengths are equal, comparing digit strings as text matches numeric order.
        if (const int c = ln.compare(rn))
            return c < 0 ? -1 : 1;
        // The non-digit rest decides last: "2rc1" against "2" compares "rc1" with "", so "2rc1"
        // comes after "2".
        if (const int c = l.mid(ld).compare(r.mid(rd)))
            return c < 0 ? -1 : 1;
    }
    return 0;
}

void checkForUpdates(const QUrl& feed, const QString& currentVersion, QObject* context,
                     std::function<void(const UpdateCheckResult&)> done)
{
    // These limits replace the fetch defaults of 10 s and 2 MiB.
    WebFetchLimits limits;
    limits.timeoutSeconds = 30;
    limits.maxBytes = 1024 * 1024;
    // currentVersion and done are captured by value because the callback runs after this call has
    // returned.
    fetchFromWeb(feed, limits, context, [currentVersion, done](std::optional<QByteArray> body) {
        UpdateCheckResult result;
        // A failed fetch or malformed XML leaves the default result, whose outcome is Failed.
        const auto items = body ? readUpdateFeed(*body) : std::nullopt;
        if (!items || items->isEmpty()) {
            done(result);
            return;
        }
        // The first item is replaced only by a strictly greater version, so among equal versions
        // the earliest one listed is kept.
        result.newest = items->first();
        for (const UpdateItem& item : *items)
            if (compareVersions(item.version, result.newest.version) > 0)
                result.newest = item;
        // A current version equal to or above the newest release counts as UpToDate.
        result.outcome = compareVersions(result.newest.version, currentVersion) > 0
            ? UpdateCheckResult::Outcome::UpdateAvailable
            : UpdateCheckResult::Outcome::UpToDate;
        done(result);
    });
}

} // namespace platform
