/*
 * Guesses which apps a collection window will show first and asks the icon cache to decode their
 * icons ahead, at the size the items will ask for. guessFirstScreen rebuilds the window's own
 * choices: the category it opens on, the stored icon size for the current mode, and a flow layout
 * configured the same way and laid over the primary screen's available area.
 * decodeFirstScreenIconsAhead passes that guess to the cache.
 */
#include "collection/FirstScreenIcons.h"

#include "collection/CategoryOrder.h"
#include "collection/GridLayout.h"
#include "grid/AppCollectionViewItem.h"
#include "grid/IconCache.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Category.h"
#include "platform/collectionview/CollectionViewFlowLayout.h"
#include "platform/core/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include <QGuiApplication>
#include <QScreen>

FirstScreenGuess guessFirstScreen(platform::ManagedObjectContext& context)
{
    FirstScreenGuess guess;
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the guess stays empty, so nothing is decoded.
    if (!screen)
        return guess;
    QString ignored;
    const auto ordered = categoriesInWindowOrder(context, &ignored);
    Category* category = ordered ? categoryOpenedFirst(context, *ordered) : nullptr;
    if (!category || category->name() == QLatin1String("RunningApps"))
        return guess;
    const auto apps = category->apps();

    const bool dock = Utility::shared().isDockMode();
    const gridlayout::IconSize size = gridlayout::storedIconSize(platform::UserDefaults::standard(), dock);
    platform::CollectionViewFlowLayout layout;
    layout.setItemSize(size.itemSize);
    gridlayout::configure(layout, dock, size.step, false);
    const QSizeF room = screen->availableSize();
    // The end of the index range the layout places inside the screen's area is taken as the count
    // of apps shown, counted from the first.
    const int shown = layout.geometry(apps.count(), room).indexRange(QRectF(QPointF(), room)).second;
    guess.apps.reserve(shown);
    for (int i = 0; i < shown; ++i)
        guess.apps << apps.at(i);

    // As the items ask: the icon's square at the screen's pixel density.
    guess.dpr = screen->devicePixelRatio();
    const int side = AppCollectionViewItem::iconSideFor(size.itemSize.toSize(), size.step);
    // A side of 64 at a pixel ratio of 2 gives 128 by 128 pixels.
    guess.pixels = QSize(side, side) * guess.dpr;
    return guess;
}

void decodeFirstScreenIconsAhead(platform::ManagedObjectContext& context)
{
    const FirstScreenGuess guess = guessFirstScreen(context);
    // An empty guess never reaches the cache.
    if (!guess.apps.isEmpty())
        IconCache::shared().decodeAhead(guess.apps, guess.pixels, guess.dpr);
}
