/*
 * Works out an app's launch counter and the URL it opens. A path beginning with "http" must pass a
 * strict character check before QUrl parses it in StrictMode, and any other path becomes a file
 * URL.
 */
#include "model/App.h"

#include <limits>

namespace {

// A URL text as strict URL parsers take it: ASCII only, no spaces or other characters that
// must be percent-encoded, and well-formed percent escapes.
bool isStrictURLText(const QString& text)
{
    static const QByteArray allowed("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                    "-._~:/?#[]@!$&'()*+,;=%");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Each UTF-16 unit must be ASCII and in the allowed set: "a b" fails at the space, and "é"
        // fails because it is 0xE9.
        if (c >= 0x80 || !allowed.contains(char(c)))
            return false;
        if (c == '%') {
            // A percent sign needs two hex digits after it. "%2F" passes, while "%2" or a trailing
            // "%" fails, because i + 2 reaches the size.
            if (i + 2 >= text.size() || !isxdigit(text[i + 1].unicode()) || !isxdigit(text[i + 2].unicode()))
                return false;
        }
    }
    return true;
}

} // namespace

void App::incrementLaunch()
{
    const qint32 n = launch();
    // The guard keeps the counter from wrapping to a negative value.
    if (n < std::numeric_limits<qint32>::max())
        setLaunch(n + 1);
}

bool App::isWebApp() const
{
    const QString p = path();
    return !p.isNull() && p.startsWith(QLatin1String("http"), Qt::CaseSensitive);
}

std::optional<QUrl> App::getURL() const
{
    const QString p = path();
    if (p.isNull())
        return std::nullopt;
    if (p.startsWith(QLatin1String("http"), Qt::CaseSensitive)) {
        // A web address with a space or a non-ASCII character answers none here and never reaches
        // QUrl.
        if (!isStrictURLText(p))
            return std::nullopt;
        const QUrl url(p, QUrl::StrictMode);
        if (!url.isValid())
            return std::nullopt;
        return url;
    }
    // Any other non-null path, an empty one included, is taken as a local file path.
    return QUrl::fromLocalFile(p);
}
