#pragma once
// What each kind of search finds and how it is told: the fetch request of a search mode over a
// collection's apps, the order of typed results, the summary shown in the category label and
// the texts of the rating search. Pure functions of their arguments (and the context's stored
// values); the collection window's controller runs them (ViewController_Search.cpp).
//
// Typed text matches without regard to case or diacritics ("Été" finds "ete"), as a substring of
// the title or of a tag's name; the store keeps the folded form of every title and tag name, so
// a keystroke never folds the collection again.
#include "kit/Constants.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/Predicate.h"

#include <QList>
#include <QString>
#include <optional>

class App;

namespace platform {
class ManagedObjectContext;
}

class SearchQuery {
public:
    // Most-launched, last-added and last-modified searches are limited to these counts.
    static constexpr int MostLaunchedLimit = 20;
    static constexpr int MostLaunchedThreshold = 5;
    static constexpr int LastChangedLimit = 50;

    // The fetch of a search of `mode` for `text` (its "@" or "#" already removed). `storeApps`
    // are the "path ==" conditions of the store-installed applications. None for `none`, and
    // for a rating or colour search whose text is not a 16-bit integer. An empty text is
    // contained in no title or tag name. A typed search (`all`) comes without sort descriptors:
    // `sortTypedResults` orders what it finds.
    static std::optional<platform::FetchRequest> request(SearchMode mode, const QString& text,
                                                         const QList<platform::Predicate>& storeApps);

    // Orders the results of a typed search for `text`: titles holding the text nearer their
    // start first, apps found only by a tag name last, then by title (code point order).
    static void sortTypedResults(QList<App*>& apps, const QString& text, const platform::ManagedObjectContext& context);

    // An optional sign followed by ASCII digits, within the 16-bit range; none otherwise.
    static std::optional<qint16> parseInt16(const QString& text);
    // Non-empty and made of the ASCII digits 0-9 only.
    static bool isAsciiDigits(const QString& text);
    // The refusal of a "#" search outside 0 to 5 (`rest` is the text after "#").
    static QString ratingRefusal(const QString& rest);
    static QString ratingRefusalTitle() { return QStringLiteral("Search by Rating"); }

    // The category label after a search of `mode` (the mode asked for) found `count` apps.
    static QString summary(SearchMode mode, const QString& text, int count);
    // The label of a rating search: one "☆" per star.
    static QString ratingLabel(int stars, int count);
    // The toast after a search for store-installed applications.
    static QString storeAppsToastTitle() { return QStringLiteral("Flatpak and Snap Apps"); }
    static QString storeAppsToast(int found, int installed);
};
