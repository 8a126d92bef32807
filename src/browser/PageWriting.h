#pragma once
// Writing a page into a web view by script, for pages the engine does not take as one HTML
// string (see `fitsInlinePage`): the page replaces the view's document with document.open,
// write and close.
//
// A long page is written in two parts: its beginning (the head and the first screen or so of the
// body), then the rest once the engine has taken the beginning. Between the two the engine lays
// out and paints what it has, so the page shows within a frame or two of its first part instead
// of after the whole page has been parsed and laid out. The rest goes in pieces of some tens of
// kilobytes, one script each: handing the engine a script holds the main thread in proportion to
// its length (a megabyte took about 100 ms), while a piece takes a few milliseconds.
#include <QString>
#include <QStringView>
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
// The script that opens the document and writes `beginning`, leaving the document open; it
// answers true (a script's answer is empty when its page goes away first).
QString documentOpenScript(const QString& beginning);
// The script that answers whether the beginning written by `documentOpenScript` has been
// shown. The rest waits for it: parsing the rest would hold the first frame back.
QString beginningShownScript();
// Where the piece of `rest` that begins at `from` ends: after the last line end within
// `pieceLength` characters, or, on a longer line, at `pieceLength` characters but never inside
// a character pair; the end of `rest` when less is left.
qsizetype pieceEnd(QStringView rest, qsizetype from, qsizetype pieceLength = 64 * 1024);
// The script that writes `piece` of the rest into the document `documentOpenScript` left open,
// and closes the document after the `last` piece. It writes nothing into any other document,
// and answers whether it wrote.
QString documentPieceScript(QStringView piece, bool last);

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
