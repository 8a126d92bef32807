/*
 * Turns a Markdown text into a complete HTML page. renderMarkdownPage first replaces emoji short
 * codes in the whole text. splitFrontMatter then walks it line by line, passing each line to
 * parseFrontMatterLine with a HeaderState that remembers whether list lines under tags or
 * categories are being collected. The first line that is not header ends the header, and the rest
 * becomes the body. renderBody hands the body to cmark, looked up on its first call, and the
 * template wraps the result with the escaped title, the date and the plug-in's css and script.
 */
#include "rendering/MarkdownPage.h"

#include "rendering/EmojiShortcodes.h"
#include "rendering/MavuPlugin.h"

#include "platform/core/Modules.h"

#include "LateLoading.h"

#include <QUrl>
#include <cmark.h>
#include <cstdlib>

namespace rendering {

namespace {

// Line feed, carriage return, next line, line separator and paragraph separator each end a line; a
// lone carriage return counts too.
bool isLineTerminator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// Length of the leading run of ASCII letters when it is followed by a colon, else 0.
qsizetype keyLength(QStringView line)
{
    // Example: "Title: x" gives 5, "title" without a colon gives 0, and ": x" gives 0 because the
    // run of letters must not be empty.
    qsizetype i = 0;
    while (i < line.size() && isAsciiLetter(line[i]))
        ++i;
    return (i > 0 && i < line.size() && line[i] == u':') ? i : 0;
}

// A leading run of white space, dashes and white space becomes a single dash.
QString normalizedListLine(QStringView line)
{
    // Example: "  --  item" becomes "-item", while "  x" has no dash after its spaces and comes
    // back unchanged, spaces included.
    qsizetype i = 0;
    while (i < line.size() && line[i].isSpace())
        ++i;
    qsizetype dashes = i;
    while (dashes < line.size() && line[dashes] == u'-')
        ++dashes;
    if (dashes == i)
        return line.toString();
    while (dashes < line.size() && line[dashes].isSpace())
        ++dashes;
    return u'-' + line.sliced(dashes).toString();
}

// result refers to the FrontMatter being filled, so the state must not outlive it; listKey means
// something only while listMode is set.
struct HeaderState {
    FrontMatter& result;
    bool listMode = false;
    QString listKey;
};

// Takes one line of the header; false when the line is the first line of the body.
bool parseFrontMatterLine(HeaderState& state, QStringView line)
{
    // A key line always ends a list. A key seen twice keeps its last value, because insert
    // replaces.
    if (const qsizetype length = keyLength(line)) {
        state.listMode = false;
        const QString key = line.first(length).toString().toLower();
        const QString value = line.sliced(length + 1).trimmed().toString();
        state.result.metadata.insert(key, value);
        // Only an empty tags or categories value opens a list: "tags:" then "- a" then "  - b"
        // yields "a,b", since each line normalizes to "-a" and "-b".
        if (value.isEmpty() && (key == u"tags" || key == u"categories")) {
            state.listKey = key;
            state.listMode = true;
        }
        return true;
    }
    const QString normalized = normalizedListLine(line);
    // Outside a list a dash line is not header, and an item that is empty after trimming adds
    // nothing.
    if (state.listMode && normalized.startsWith(u'-')) {
        const QString item = QStringView(normalized).sliced(1).trimmed().toString();
        if (!item.isEmpty()) {
            QString& value = state.result.metadata[state.listKey];
            if (!value.isEmpty())
                value += u',';
            value += item;
        }
        return true;
    }
    // Empty lines stay in the header; any other line gives false and starts the body.
    return line.isEmpty();
}

// Example: "/docs/Read.me.md/" loses its trailing slash, then "Read.me.md" is cut at its last dot
// to "Read.me". ".profile" and "notes." keep their dot, and "/" gives an empty name, so
// "Untitled".
QString titleFromUrl(const QUrl& url)
{
    QString path = url.path();
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0 && dot < name.size() - 1)
        name.truncate(dot);
    return name.isEmpty() ? QStringLiteral("Untitled") : name;
}

std::optional<QString> renderBody(const QString& body)
{
    // cmark is opened with the first page: a start that shows none does not load it.
    static const auto toHTML = reinterpret_cast<decltype(&cmark_markdown_to_html)>(
        platform::libraryFunction(MAVU_CMARK_SONAME, "cmark_markdown_to_html"));
    // The pointer is looked up once, in a static the language initializes once; if the library or
    // symbol is missing it stays null for the whole run and every page fails.
    if (!toHTML)
        return std::nullopt;
    const QByteArray utf8 = body.toUtf8();
    // cmark takes UTF-8 with an explicit length; the returned buffer is copied into a QString and
    // then released with std::free.
    char* html = toHTML(utf8.constData(), size_t(utf8.size()), CMARK_OPT_DEFAULT);
    if (!html)
        return std::nullopt;
    QString fragment = QString::fromUtf8(html);
    std::free(html);
    return fragment;
}

} // namespace

// An empty text gives no metadata and an empty body; a text that is all header also leaves the
// body empty.
FrontMatter splitFrontMatter(const QString& text)
{
    FrontMatter result;
    HeaderState state{result, false, {}};
    const QStringView view(text);
    qsizetype start = 0;  // start of the remaining text
    while (start < view.size()) {
        qsizetype end = start;
        while (end < view.size() && !isLineTerminator(view[end]))
            ++end;
        // The body keeps the original text from the start of this line, so its own line
        // terminators stay as they were.
        if (!parseFrontMatterLine(state, view.sliced(start, end - start))) {
            result.body = text.mid(start);
            return result;
        }
        // Cut the line and its terminator (a carriage return with line feed is one).
        if (end < view.size()) {
            // Example: "a: 1\r\nb" advances 6 characters, so the next line starts at "b".
            if (view[end] == u'\r' && end + 1 < view.size() && view[end + 1] == u'\n')
                ++end;
            ++end;
        }
        start = end;
    }
    return result;
}

std::optional<QString> renderMarkdownPage(const QString& text, const QUrl& url, MavuPlugin& plugin)
{
    // Emoji are replaced before splitting, so codes in the header, the title included, are
    // replaced as well.
    const FrontMatter split = splitFrontMatter(emojiUnescaped(text));
    const std::optional<QString> body = renderBody(split.body);
    if (!body)
        return std::nullopt;

    const auto& meta = split.metadata;
    QString title;
    // contains rather than an emptiness test: an explicit empty title is used as it is instead of
    // falling back to the file name.
    if (meta.contains(QStringLiteral("title")))
        title = meta.value(QStringLiteral("title"));
    else if (!url.isEmpty())
        title = titleFromUrl(url);
    else
        title = QStringLiteral("Markdown Document");
    title = title.toHtmlEscaped();

    // The date stays empty when neither key is present, leaving the footer's right side blank.
    QString date;
    if (meta.contains(QStringLiteral("updated")))
        date = QStringLiteral("Date ") + meta.value(QStringLiteral("updated")).toHtmlEscaped();
    else if (meta.contains(QStringLiteral("date")))
        date = QStringLiteral("Date ") + meta.value(QStringLiteral("date")).toHtmlEscaped();

    // Each accessor reads its file on the first call only and answers the kept result afterwards.
    const std::optional<Code>& css = plugin.css();
    const std::optional<Code>& script = plugin.script();

    QString page;
    // The reserve counts the body, the title twice (head and footer), about 512 characters of
    // template and the plug-in texts; it only avoids regrowth.
    page.reserve(body->size() + 2 * title.size() + 512 + (css ? css->string.size() : 0)
                 + (script ? script->string.size() : 0));
    page += QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>");
    page += title;
    page += QStringLiteral("</title><style>");
    if (css)
        page += css->string;
    page += QStringLiteral(" .markdown-body{box-sizing: border-box; min-width: 400px; max-width: 750px; "
                           "margin: 0 auto; padding: 45px;}</style></head><body><article class=\"markdown-body\">");
    page += *body;
    page += QStringLiteral("</article><footer><div class=\"left\">");
    page += title;
    page += QStringLiteral("</div><div class=\"right\">");
    page += date;
    page += QStringLiteral("</div></footer>\n<script type=\"text/javascript\">\n");
    if (script)
        page += script->string;
    page += QStringLiteral("\n</script>\n</body>");
    return page;
}

} // namespace rendering
