#pragma once
// Writing a page into a web view by script, for pages the engine does not take as one HTML
// string (see `fitsInlinePage`): the page replaces the view's document with document.open,
// write and close.
//
// A long page is written in two parts: its beginning (the head and the first screen or so of the
// body), then the rest once the engine has taken the beginning. Between the two the engine lays
// out and paints what it has, so the page shows within a frame or two of its first part instead
// of after the whole page has been parsed and laid out.
#include <QString>
#include <utility>

namespace browser {

// The script that replaces the page's document by `html` (document.open, write, close).
QString documentWriteScript(const QString& html);

// The two parts of a page written in two steps.
struct PageParts {
    QString beginning;
    QString rest; // empty when the page is short
};
// Cuts `html` after the first line end at or past `beginningLength` characters and past the end
// of its head, so the beginning is whole lines and carries the page's style sheet.
PageParts splitPageForWriting(const QString& html, qsizetype beginningLength = 8 * 1024);
// The script that opens the document and writes `beginning`, leaving the document open.
QString documentOpenScript(const QString& beginning);
// The script that answers whether the beginning written by `documentOpenScript` has been
// shown. The rest waits for it: the script carrying the rest, megabytes long, would hold the
// first frame back while the engine reads it.
QString beginningShownScript();
// The script that writes `rest` into the document left open and closes it.
QString documentCloseScript(const QString& rest);

// Whether the engine takes `html` as one HTML string. It loads it as a data address of 2 MB at
// most, the page's UTF-8 percent-encoded: every byte but ASCII letters, digits and "-._~"
// takes three characters, so a page of 1.2 MB may already be too long.
bool fitsInlinePage(const QString& html);

// A page made to be shown, with whether the engine takes it as one HTML string: told where the
// page is made (any thread), so the thread that shows it does not go over it again.
struct ReadyPage {
    QString html;
    bool fitsInline = false;
};
inline ReadyPage readyPage(QString html)
{
    const bool fits = fitsInlinePage(html);
    return ReadyPage{ std::move(html), fits };
}

} // namespace browser
