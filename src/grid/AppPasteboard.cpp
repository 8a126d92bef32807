/*
 * Turns an app's path into pasteboard data and sorts dragged URLs into content kinds. A path
 * beginning with "http" is treated as a web address and any other path as a local file. Copy and
 * drag both write a URL plus its encoded text, while the Services interface writes only the
 * requested types. classify lets the grid tell dragged applications from other files or web
 * addresses.
 */
#include "grid/AppPasteboard.h"

#include "platform/desktop/Workspace.h"

#include <QFileInfo>
#include <QMimeData>

namespace AppPasteboard {

std::optional<QUrl> urlForPath(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    // Web paths are parsed strictly and rejected when invalid or relative, while any other path
    // becomes a file URL without being checked.
    if (path.startsWith(QLatin1String("http"))) {
        const QUrl url(path, QUrl::StrictMode);
        if (!url.isValid() || url.isRelative())
            return std::nullopt;
        return url;
    }
    return QUrl::fromLocalFile(path);
}

static bool writeURLAndText(const QString& path, QMimeData* data)
{
    // The data is cleared before conversion, so a failed conversion leaves it empty.
    data->clear();
    const std::optional<QUrl> url = urlForPath(path);
    if (!url)
        return false;
    data->setUrls({ *url });
    data->setText(url->toString(QUrl::FullyEncoded));
    return true;
}

bool writeCopy(const QString& path, QMimeData* data)
{
    return writeURLAndText(path, data);
}

bool writeDrag(const QString& path, QMimeData* data)
{
    return writeURLAndText(path, data);
}

static bool isWebPath(const QString& path)
{
    return path.startsWith(QLatin1String("http"));
}

bool servesType(const QString& path, const QString& type)
{
    if (path.isEmpty())
        return false;
    // Web paths serve both the URI list and plain text; file paths serve only the URI list.
    if (isWebPath(path))
        return type == uriListType || type == textType;
    return type == uriListType;
}

bool writeServices(const QString& path, const QStringList& types, QMimeData* data)
{
    if (path.isEmpty())
        return false;
    bool written = false;
    for (const QString& type : types) {
        if (type == uriListType) {
            const std::optional<QUrl> url = urlForPath(path);
            if (!url)
                continue;
            // A declaration starts the data afresh: what earlier types wrote goes.
            data->clear();
            data->setUrls({ *url });
            written = true;
        } else if (type == textType) {
            // Text is the raw path. If types lists text before the URI list, the clear above
            // erases it, yet the result is still true.
            data->setText(path);
            written = true;
        }
    }
    // True if any listed type was written; a URI list whose path cannot be converted does not
    // count.
    return written;
}

bool isWebAddress(const QUrl& url)
{
    // The scheme comparison ignores case, and a URL without a host is rejected.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

std::optional<QUrl> webAddress(const QString& text)
{
    // Surrounding whitespace is trimmed before strict parsing.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!isWebAddress(url))
        return std::nullopt;
    return url;
}

PasteboardContentType classify(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return PasteboardContentType::undefined;
    bool documentSeen = false;
    for (const QUrl& url : urls) {
        // Order decides the result: a web address before an application gives files, and an
        // application before a web address gives executables.
        if (isWebAddress(url))
            return PasteboardContentType::files;
        if (!url.isLocalFile())
            continue; // no type can be told
        const QString path = url.toLocalFile();
        // Local paths that do not exist are skipped, like non-local URLs.
        if (!QFileInfo::exists(path))
            continue;
        if (platform::Workspace::isApplication(path))
            return PasteboardContentType::executables;
        documentSeen = true;
    }
    return documentSeen ? PasteboardContentType::files : PasteboardContentType::undefined;
}

std::optional<PasteboardContentType> classify(const QMimeData* data)
{
    // Null means no URLs at all, which draggingEntered treats by keeping its previous content;
    // undefined means URLs that could not be classified.
    if (!data || !data->hasUrls())
        return std::nullopt;
    return classify(data->urls());
}

} // namespace AppPasteboard
