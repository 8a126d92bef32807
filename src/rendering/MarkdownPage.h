#pragma once
// A Markdown document turned into one self-contained HTML page: emoji short codes replaced,
// a front-matter header giving title and date, the body rendered by cmark (raw HTML dropped),
// all wrapped in a fixed page template with the "markdown" plug-in's style sheet and script.
#include <QHash>
#include <QString>
#include <optional>

class MavuPlugin;
class QUrl;

struct FrontMatter {
    QHash<QString, QString> metadata;  // lower-case key -> value
    QString body;                      // the text after the header
};

namespace rendering {

// Splits the "key: value" header off the top of a text. There are no delimiter lines: the
// header is the run of key lines (ASCII letters then one or more colons), empty lines and,
// under an empty "tags:" or "categories:" key, "- item" list lines, whose items are joined
// with ","; the first other line starts the body. A document starting with an ordinary line
// (or with "---") has no header and keeps its whole text as body.
FrontMatter splitFrontMatter(const QString& text);

// The page for a Markdown text, or nothing when cmark fails. The title is the front matter's
// "title" (even when empty), else the document's file name without extension ("Untitled" when
// that is empty), else "Markdown Document" when no address is given (an empty url). The footer
// shows "Date " with "updated", else "date", else nothing. Title and date are HTML-escaped: a
// document or its file name must not be able to put markup or script into a page that runs
// with a local file origin. The plug-in's css and script are embedded as they are.
std::optional<QString> renderMarkdownPage(const QString& text, const QUrl& url, MavuPlugin& plugin);

} // namespace rendering
