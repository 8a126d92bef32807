#pragma once
// Reading the links that reach the program from outside: "mavu://<host>/<action>[/<value>]"
// with the optional query items "v" and "fullscreen", web and video addresses, and the
// Base64 values of web-app records and category icons. Pure functions, no state.
//
// Scheme and host are taken from the text exactly as written: a parsed QUrl lower-cases them,
// and "MAVU://webapp/…" or "mavu://WebApp/…" are not links of the program.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace shell {

struct SchemeLink {
    QUrl url;        // the whole link, parsed strictly
    QString scheme;  // as written, before the first ":"
    QString host;    // as written between "//" and the path; empty without "//"
    // The path's components, percent-decoded, the leading "/" first; empty components (from
    // "//" or a trailing "/") are left out.
    QStringList pathComponents;
    QString action;  // the second component, or empty
    QString value;   // the third component, or empty; a further "/" ends it
    std::optional<QString> videoReference; // the query item "v"
    // True for the actions "play", "tv" and "couchmode"; a "fullscreen" item with a value
    // decides alone: exactly "true" is true.
    bool fullscreen = false;
};

// The link read from `text`; none when the text is no valid URL (strict reading: no spaces,
// nothing outside the characters a URL may hold) or has no scheme.
std::optional<SchemeLink> parseSchemeLink(const QString& text);

// True for an absolute http or https address with a host, the scheme as written.
bool isWebAddress(const QString& text);

// A web-app record: title, address, icon name and tag names.
struct WebAppRecord {
    QString title;
    QString url;
    QString iconName;
    QStringList tags; // split at ",", untrimmed; an empty field gives one empty name
};

// Standard Base64 (with "=" padding, nothing else) of UTF-8 text; none when either fails.
std::optional<QString> decodeBase64Text(const QString& value);

// The record in the Base64 value of "mavu://webapp/add/<value>": exactly four fields
// separated by "|". None when it does not decode or has another number of fields.
std::optional<WebAppRecord> decodeWebAppRecord(const QString& value);

// An icon name may be used in an address only as one path segment: not empty, no "/", "\",
// "..", or control characters.
bool isSafeIconName(const QString& name);

// The address of an icon of the online icon service: "<base><folder>/<name>.png", the name
// percent-encoded. None when the base is no web address or the name is not safe.
std::optional<QUrl> iconServiceURL(const QUrl& base, const QString& folder, const QString& name);

// The identifier of a YouTube video in "v": found after "v/", "be/", "?v=", "&v=" or "embed/"
// in a YouTube address; or "v" itself when it is 11 letters, digits, "-" or "_".
std::optional<QString> youTubeVideoID(const QString& v);
// The identifier of a Vimeo video in "v": the digits after "<vimeo host>/", "video/" or
// "staffpicks/" in a Vimeo address; or "v" itself when it is digits only.
std::optional<QString> vimeoVideoID(const QString& v, const QString& vimeoHost);

// The page a video link opens, by host, action and identifier (none: the site's own page).
QUrl youTubeVideoAddress(const QUrl& site, const QString& action, const std::optional<QString>& id);
QUrl vimeoVideoAddress(const QUrl& site, const QUrl& player, const QString& action, const std::optional<QString>& id);

} // namespace shell
