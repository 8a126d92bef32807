#pragma once
// How an app travels on a pasteboard (the clipboard, a drag, the Services interface on D-Bus)
// and what the program makes of what it is given. An app leaves as its location: the file URL of
// its desktop entry or executable, or its web address, in `text/uri-list`, with a plain-text
// form in `text/plain`. Three forms write it:
//   copy      the URL (nothing at all when the path gives none) and the URL's text
//   drag      the same two, for the drag's data
//   services  per requested type, in the order asked: `text/uri-list` starts the data afresh
//             with the URL (a native app's file URL, a web app's address), `text/plain` adds the
//             path as it is stored (a file path, a web address)
// Reading back: text is a web address only when its scheme is http or https and it has a host;
// a drag is classified by its URLs (see `classify`).
//
// Model code without widgets; any thread.
#include "kit/Constants.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QMimeData;

namespace AppPasteboard {

inline const QString uriListType = QStringLiteral("text/uri-list");
inline const QString textType = QStringLiteral("text/plain");

// The URL an app's path stands for: a path beginning with "http" as a URL (none when it gives
// no valid URL), any other non-empty path as a file URL.
std::optional<QUrl> urlForPath(const QString& path);

// Copy and drag: `data` is cleared, then holds the URL of `path` and its text. False (and `data`
// left empty) when the path gives no URL.
bool writeCopy(const QString& path, QMimeData* data);
bool writeDrag(const QString& path, QMimeData* data);

// Whether the Services interface serves an app for a requested type: a native app as
// `text/uri-list`, a web app as `text/uri-list` or `text/plain`.
bool servesType(const QString& path, const QString& type);
// The Services form, one requested type after the other; true when at least one was written.
// An empty path writes nothing.
bool writeServices(const QString& path, const QStringList& types, QMimeData* data);

// `text` trimmed, as a web address: http or https with a host; none otherwise.
std::optional<QUrl> webAddress(const QString& text);
bool isWebAddress(const QUrl& url);

// What a drag carries, from its URLs in order: a web address first gives `files`; an
// application first gives `executables`; otherwise `files` when some existing file was seen,
// `undefined` when none was (missing files and other URLs are skipped).
PasteboardContentType classify(const QList<QUrl>& urls);
// The same for drag data; none when it carries no URL list (the content stays as it was).
std::optional<PasteboardContentType> classify(const QMimeData* data);

} // namespace AppPasteboard
