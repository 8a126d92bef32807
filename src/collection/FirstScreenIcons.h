#pragma once
// The icons a collection window is likely to show first, decoded while the window is still
// being made. On a first start no decoded pictures are kept on disk yet, and the icons of the
// first screen would otherwise only begin to decode once the window is filled, holding back its
// first paint; asked for as the collection's window is made, they decode beside the making of
// it (on one decoding thread, one icon at a time, so as not to slow the main thread).
//
// The guess follows the window's own choices: the category it opens on (`categoryOpenedFirst`),
// its apps in their order, the item size the settings give and as many items as the grid's
// layout fits on the screen the window opens on (a window is never larger). Whatever the window
// does not ask for is dropped once it asks for its own icons (`IconCache::decodeAhead`); a
// wrong guess costs only the decoding done meanwhile.
#include <QList>
#include <QSize>

class App;
namespace platform {
class ManagedObjectContext;
}

struct FirstScreenGuess {
    QList<App*> apps; // in the grid's order, from its first item
    QSize pixels;     // the icons' size in pixels, as the items ask for them
    qreal dpr = 1;
};

// The guess for a window on the collection of `context` (no apps when it would open on no
// category, or on the running applications).
FirstScreenGuess guessFirstScreen(platform::ManagedObjectContext& context);

// Asks the program's icon cache to decode the guessed icons ahead.
void decodeFirstScreenIconsAhead(platform::ManagedObjectContext& context);
