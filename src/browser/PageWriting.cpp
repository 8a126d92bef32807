#include "browser/PageWriting.h"

#include <algorithm>

namespace browser {

namespace {

// `html` as the inside of a JavaScript string in double quotes, in one pass over a page that
// may be megabytes long.
void appendQuoted(QString& script, QStringView html)
{
    const QChar* const begin = html.constData();
    const QChar* const end = begin + html.size();
    const QChar* copied = begin;
    for (const QChar* c = begin; c != end; ++c) {
        const char16_t u = c->unicode();
        const char* escape = nullptr;
        switch (u) {
        case u'\\': escape = "\\\\"; break;
        case u'"': escape = "\\\""; break;
        case u'\n': escape = "\\n"; break;
        case u'\r': escape = "\\r"; break;
        case 0x2028: escape = "\\u2028"; break;
        case 0x2029: escape = "\\u2029"; break;
        default: continue;
        }
        script.append(copied, c - copied);
        script += QLatin1String(escape);
        copied = c + 1;
    }
    script.append(copied, end - copied);
}

QString quotedScript(QLatin1StringView head, QStringView html, QLatin1StringView tail)
{
    QString script;
    script.reserve(head.size() + html.size() + html.size() / 16 + tail.size());
    script += head;
    appendQuoted(script, html);
    script += tail;
    return script;
}

} // namespace

QString documentWriteScript(const QString& html)
{
    return quotedScript(QLatin1StringView("var doc = document.open(\"text/html\"); doc.write(\""), html,
                        QLatin1StringView("\"); doc.close();"));
}

PageParts splitPageForWriting(const QString& html, qsizetype beginningLength)
{
    const qsizetype headEnd = html.indexOf(QLatin1String("</head>"), 0, Qt::CaseInsensitive);
    const qsizetype from = std::max(beginningLength, headEnd < 0 ? qsizetype(0) : headEnd);
    const qsizetype lineEnd = from < html.size() ? html.indexOf(QLatin1Char('\n'), from) : -1;
    if (lineEnd < 0 || lineEnd + 1 >= html.size())
        return PageParts{ html, QString() };
    return PageParts{ html.left(lineEnd + 1), html.mid(lineEnd + 1) };
}

QString documentOpenScript(const QString& beginning)
{
    // Marks the document as the one the rest is written into: a page navigated to meanwhile has
    // a window of its own, without the mark. Marks the beginning shown once the engine reports
    // its first contentful paint, or after half a second for a hidden page, which paints nothing.
    return quotedScript(QLatin1StringView("document.open(\"text/html\"); document.write(\""), beginning,
        QLatin1StringView("\"); window.__mavuWritingRest = true; window.__mavuBeginningShown = false;"
                          " (function () { function shown() { window.__mavuBeginningShown = true; }"
                          " try { new PerformanceObserver(function (list) {"
                          " if (list.getEntriesByName(\"first-contentful-paint\").length) shown(); })"
                          ".observe({ type: \"paint\", buffered: true }); } catch (e) { shown(); }"
                          " setTimeout(shown, 500); })(); true;"));
}

QString beginningShownScript()
{
    return QStringLiteral("window.__mavuBeginningShown !== false");
}

qsizetype pieceEnd(QStringView rest, qsizetype from, qsizetype pieceLength)
{
    const qsizetype limit = from + std::max(pieceLength, qsizetype(2));
    if (limit >= rest.size())
        return rest.size();
    const qsizetype lineEnd = rest.first(limit).lastIndexOf(u'\n');
    if (lineEnd >= from)
        return lineEnd + 1;
    return rest[limit - 1].isHighSurrogate() ? limit - 1 : limit;
}

QString documentPieceScript(QStringView piece, bool last)
{
    // Only into the document the beginning was written to, still open: writing into a closed
    // document would open it afresh and wipe the page. Answers whether it wrote.
    return quotedScript(
        QLatin1StringView("(function () { if (window.__mavuWritingRest !== true || document.readyState !== \"loading\")"
                          " return false; document.write(\""),
        piece,
        last ? QLatin1StringView("\"); window.__mavuWritingRest = false; document.close(); return true; })();")
             : QLatin1StringView("\"); return true; })();"));
}

bool fitsInlinePage(const QString& html)
{
    // The engine's limit on an address, less room for "data:text/html;charset=UTF-8,".
    constexpr qsizetype limit = 2 * 1024 * 1024 - 64;
    if (html.size() > limit)
        return false;
    const QByteArray utf8 = html.toUtf8();
    qsizetype length = 0;
    for (const char byte : utf8) {
        const auto c = uchar(byte);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
                          || c == '.' || c == '_' || c == '~';
        length += kept ? 1 : 3;
        if (length > limit)
            return false;
    }
    return true;
}

} // namespace browser
