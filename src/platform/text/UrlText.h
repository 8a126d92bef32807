#pragma once
// Reading links strictly. A link is text made only of the characters a URL may hold (letters and
// digits of ASCII, "-._~:/?#[]@!$&'()*+,;=" and "%" escapes): a space, a control character or
// any other character makes no URL, and so does text that Qt's strict parser refuses.
//
// Query items keep what a loose reader loses: "?v" names v without a value, "?v=" gives it the
// empty value, and repeated names stay repeated, in order. Names and values are
// percent-decoded; "+" stays "+".
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace platform {

std::optional<QUrl> parseUrlStrictly(const QString& text);

struct QueryItem {
    QString name;
    std::optional<QString> value; // none: the name stood alone, without "="
    friend bool operator==(const QueryItem&, const QueryItem&) = default;
};

// The items of the URL's query in order; none when the URL has no query at all ("?" alone is an
// empty list). Empty pieces ("a&&b") are items with an empty name and no value.
std::optional<QList<QueryItem>> queryItems(const QUrl& url);

// The value of the first item named exactly `name` (case matters); none when there is no such
// item or that first item has no value.
std::optional<QString> queryItemValue(const QUrl& url, const QString& name);

} // namespace platform
