// Searching a collection window: the search itself (its state, typing to search with its
// clearing timer, the special searches) is CollectionSearch's; the window forwards to it and
// toggles the search mini view.
#include "collection/ViewController.h"

#include "collection/CollectionSearch.h"
#include "grid/SearchMiniView.h"

// These accessors forward to m_collectionSearch without a null check, so it must exist whenever
// they are called.
QString ViewController::search() const
{
    return m_collectionSearch->text();
}

void ViewController::setSearch(const QString& text)
{
    m_collectionSearch->setText(text);
}

bool ViewController::searchNoResult() const
{
    return m_collectionSearch->noResult();
}

int ViewController::searchLastCount() const
{
    return m_collectionSearch->lastCount();
}

void ViewController::setSearchLastCount(int n)
{
    m_collectionSearch->setLastCount(n);
}

SearchMode ViewController::searchCurrentMode() const
{
    return m_collectionSearch->currentMode();
}

void ViewController::setSearchCurrentMode(SearchMode mode)
{
    m_collectionSearch->setCurrentMode(mode);
}

// A reference is returned, so callers change CollectionSearch's own list of subpredicates in
// place.
QList<platform::Predicate>& ViewController::searchSubpredicates()
{
    return m_collectionSearch->subpredicates();
}

SearchMiniView* ViewController::searchMiniView() const
{
    // This may be null; find checks for that before use.
    return m_searchMiniView.data();
}

void ViewController::performSearch(const QString& text, SearchMode mode)
{
    m_collectionSearch->performSearch(text, mode);
}

void ViewController::searchAddString(const QString& string)
{
    m_collectionSearch->searchAddString(string);
}

double ViewController::searchRetypeDelay()
{
    return m_collectionSearch->searchRetypeDelay();
}

void ViewController::clearSearch()
{
    m_collectionSearch->clearSearch();
}

void ViewController::cancelSearchWithReload(bool reload)
{
    m_collectionSearch->cancelSearchWithReload(reload);
}

void ViewController::exitSearchMode(QObject*)
{
    // The text is cleared before cancelling, and the cancel reloads so that the grid lists the
    // unfiltered apps again. showReplacedCollection passes false here instead, because it resets
    // the apps itself.
    clearSearch();
    cancelSearchWithReload(true);
}

void ViewController::find(QObject*)
{
    // Each call toggles the mini view: it hides it when displayed and shows it otherwise.
    if (!m_searchMiniView)
        return;
    if (m_searchMiniView->isDisplayed())
        m_searchMiniView->hideView();
    else
        m_searchMiniView->showView();
}

// --- special searches

void ViewController::searchForOrphansApps(QObject*)
{
    // Each special search passes only its mode. CollectionSearch decides whether a repeat of the
    // same mode runs again.
    m_collectionSearch->searchOnce(SearchMode::orphanApps);
}

void ViewController::searchForAppsWithoutTags(QObject*)
{
    m_collectionSearch->searchOnce(SearchMode::withoutTags);
}

void ViewController::searchForAppsNotInstalled(QObject*)
{
    m_collectionSearch->searchOnce(SearchMode::fileNotFound);
}

void ViewController::searchForMostLaunchedApps(QObject*)
{
    m_collectionSearch->searchOnce(SearchMode::mostLaunched);
}

void ViewController::searchForWebApps(QObject*)
{
    m_collectionSearch->searchOnce(SearchMode::webApps);
}

void ViewController::searchForLastAddedApps(QObject*)
{
    m_collectionSearch->searchOnce(SearchMode::lastAdded);
}

// The last-modified apps may have changed since: searched every time.
void ViewController::searchForLastModifiedApps(QObject*)
{
    performSearch(QString(), SearchMode::lastModified);
}

void ViewController::searchForColor(QObject* sender)
{
    // The sender is passed on unchanged, so CollectionSearch can tell which color or rating
    // control called it.
    m_collectionSearch->searchForColor(sender);
}

void ViewController::searchByRating(QObject* sender)
{
    m_collectionSearch->searchByRating(sender);
}

platform::MetadataQuery* ViewController::spotlight()
{
    // The store apps query is CollectionSearch's own object and is handed out without a copy.
    return m_collectionSearch->storeAppsQuery();
}

void ViewController::searchForMacAppStoreApps(QObject*)
{
    m_collectionSearch->searchForStoreApps();
}
