// Searching a collection window: running a search over the whole collection, entering and
// leaving search mode, typing to search with its clearing timer, the special searches and the
// search mini view's toggle.
#include "collection/ViewController.h"

#include "collection/CategoryLabelTextField.h"
#include "collection/SearchTextField.h"
#include "grid/AppCollectionView.h"
#include "grid/SearchMiniView.h"
#include "grid/SearchQuery.h"
#include "kit/Constants.h"
#include "kit/TemplateImageView.h"
#include "model/App.h"
#include "platform/core/Bundle.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/desktop/MetadataQuery.h"
#include "platform/dialog/Toasts.h"
#include "platform/menu/Menu.h"
#include "platform/store/ManagedObjectContext.h"

#include <QAbstractSlider>
#include <QProgressBar>

namespace {

// Label states of the typed search (the bar under the search label).
constexpr int LabelIdle = 0;
constexpr int LabelTyping = 1;
constexpr int LabelNoResult = -1;

// The tag a sender carries: a menu item's tag, else its "tag" property.
std::optional<int> senderTag(QObject* sender)
{
    if (auto* item = qobject_cast<platform::MenuItem*>(sender))
        return item->tag();
    if (!sender)
        return std::nullopt;
    const QVariant tag = sender->property("tag");
    bool ok = false;
    const int value = tag.toInt(&ok);
    return tag.isValid() && ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

SearchMiniView* ViewController::searchMiniView() const
{
    return m_searchMiniView.data();
}

void ViewController::performSearch(const QString& text, SearchMode mode)
{
    m_searchCurrentMode = mode;
    // Only typed searches keep a count and a no-result flag: a search of another kind starts
    // afresh and leaves both reset, so typing after it neither compares with its count nor
    // stays stopped by what it found.
    const bool typed = mode == SearchMode::all;
    if (!typed) {
        m_searchNoResult = false;
        m_searchLastCount = -1;
    }

    // The prefixes are typed text's: a tag's name chosen in the tags panel is searched as it
    // is, so a tag called "@home" or "#1" finds its own apps.
    const bool prefixed = mode != SearchMode::byTag;
    QString rest = text;
    if (prefixed && rest.startsWith(QLatin1Char('@'))) {
        rest.remove(0, 1);
        m_searchCurrentMode = SearchMode::onlyTags;
    } else if (prefixed && rest.startsWith(QLatin1Char('#'))) {
        rest.remove(0, 1);
        m_searchCurrentMode = SearchMode::byRating;
        const std::optional<qint16> rating = SearchQuery::parseInt16(rest);
        if (!rating || *rating < 0 || *rating > 5) {
            platform::Toasts::shared().send(SearchQuery::ratingRefusal(rest), SearchQuery::ratingRefusalTitle());
            return;
        }
    }

    const std::optional<platform::FetchRequest> request =
        SearchQuery::request(m_searchCurrentMode, rest, m_searchSubpredicates);
    if (!request) {
        if (m_searchCurrentMode == SearchMode::byRating)
            cancelSearchWithReload(true);
        return;
    }

    if (!m_appCollectionView || !m_appCollectionView->isSearching())
        willBeginSearch();

    if (!m_managedObjectContext)
        return;
    // A longer text in the same mode looks only among the apps the shorter one found.
    const std::optional<QList<App*>> candidates =
        m_searchNarrowing.candidates(m_searchCurrentMode, rest, *m_managedObjectContext);
    std::optional<QList<App*>> found = candidates ? m_managedObjectContext->fetch<App>(*request, *candidates)
                                                  : m_managedObjectContext->fetch<App>(*request);
    if (!found)
        return;
    m_searchNarrowing.remember(m_searchCurrentMode, rest, *m_managedObjectContext, *found);
    if (m_searchCurrentMode == SearchMode::all)
        SearchQuery::sortTypedResults(*found, rest, *m_managedObjectContext);

    const int n = int(found->size());
    if (n > 0) {
        // The same apps as the letter before found, in the same order: the grid stays as it is.
        // Later letters search all the same, since one may still narrow what this one did not
        // ("@ta" and "@tag" find every tagged app, "@tag12" a few of them).
        if (typed && n == m_searchLastCount && m_apps && m_apps->toList() == *found) {
            blinkIndicatorWithSuccess(true);
        } else {
            if (m_categoryLabel)
                m_categoryLabel->setText(SearchQuery::summary(mode, rest, n));
            if (mode == SearchMode::macAppStore)
                platform::Toasts::shared().send(SearchQuery::storeAppsToast(n, int(m_searchSubpredicates.size())),
                                                SearchQuery::storeAppsToastTitle());
            setApps(ShownApps::ofList(*found));
        }
    } else {
        m_searchNoResult = typed;
        if (!m_search.isEmpty() && m_searchLabel)
            m_searchLabel->setState(LabelNoResult);
        blinkIndicatorWithSuccess(false);
    }
    m_searchLastCount = typed ? n : -1;

    if (m_searchCurrentMode == SearchMode::byRating) {
        const int stars = SearchQuery::parseInt16(rest).value_or(0);
        if (m_categoryLabel)
            m_categoryLabel->setText(SearchQuery::ratingLabel(stars, n));
        clearSearch();
    }
}

void ViewController::willBeginSearch()
{
    closeSideBar();
    if (m_appCollectionView) {
        m_appCollectionView->setIsSearching(true);
        m_appCollectionView->setCanAnimate(false);
    }
    configureCategoriesViews();
    if (m_categoryLabel)
        m_categoryLabel->setText(QStringLiteral("Search"));
    if (m_categoryIcon)
        m_categoryIcon->setTemplateImage(platform::Bundle::main().image(QStringLiteral("CategorySearch")));
    animateCategoryLabelWithDelay(0.3);
}

void ViewController::searchAddString(const QString& string)
{
    setSearch(m_search + string);
    const qsizetype n = m_search.size();
    const QChar first = n > 0 ? m_search.front() : QChar();
    // After a search without result the text grows but is not searched.
    // Its clearing waits for a pause all the same: a timer kept from the last searched letter
    // would clear the text between two letters typed in one go (an earlier "xyz" finding
    // nothing, then "mar" typed at once, would show "R").
    const bool stopped = !m_search.isEmpty() && m_searchNoResult;
    if (!stopped) {
        if (m_searchLabel)
            m_searchLabel->setState(LabelTyping);
        if (n > 2 || (n == 2 && first == QLatin1Char('#')))
            performSearch(m_search, SearchMode::all);
    }

    const bool prefixAlone = n == 1 && (first == QLatin1Char('@') || first == QLatin1Char('#'));
    const double delay = prefixAlone ? 3.0 : searchRetypeDelay();
    if (m_searchClearTimer) {
        m_searchClearTimer->stop();
        m_searchClearTimer->deleteLater();
    }
    m_searchClearTimer = platform::Timer::scheduled(delay, false, this, [this] { clearSearch(); });
}

double ViewController::searchRetypeDelay()
{
    if (!m_searchRetypeDelay) {
        const QVariant value = platform::UserDefaults::standard().object(QStringLiteral("RetypeDelay"));
        double delay = 0.8;
        const int type = value.metaType().id();
        if (type == QMetaType::Int || type == QMetaType::LongLong) {
            if (value.toLongLong() == 1)
                delay = 1.3;
            else if (value.toLongLong() == 2)
                delay = 2.0;
        }
        m_searchRetypeDelay = delay;
    }
    return *m_searchRetypeDelay;
}

void ViewController::clearSearch()
{
    setSearch(QString());
    m_searchNoResult = false;
    m_searchLastCount = -1;
    if (m_searchLabel)
        m_searchLabel->setState(LabelIdle);
}

void ViewController::cancelSearchWithReload(bool reload)
{
    if (m_appCollectionView) {
        m_appCollectionView->setIsSearching(false);
        m_appCollectionView->setCanAnimate(true);
    }
    m_searchNoResult = false;
    m_searchLastCount = -1;
    m_searchCurrentMode = SearchMode::none;
    m_searchNarrowing.forget();
    m_searchRetypeDelay.reset();
    m_displayDeleteAlertDialog = true;
    if (reload) {
        fetchCategories();
        animateCategoryLabelWithDelay(0.3);
    }
}

void ViewController::exitSearchMode(QObject*)
{
    clearSearch();
    cancelSearchWithReload(true);
}

void ViewController::find(QObject*)
{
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
    if (m_searchCurrentMode != SearchMode::orphanApps)
        performSearch(QString(), SearchMode::orphanApps);
}

void ViewController::searchForAppsWithoutTags(QObject*)
{
    if (m_searchCurrentMode != SearchMode::withoutTags)
        performSearch(QString(), SearchMode::withoutTags);
}

void ViewController::searchForAppsNotInstalled(QObject*)
{
    if (m_searchCurrentMode != SearchMode::fileNotFound)
        performSearch(QString(), SearchMode::fileNotFound);
}

void ViewController::searchForMostLaunchedApps(QObject*)
{
    if (m_searchCurrentMode != SearchMode::mostLaunched)
        performSearch(QString(), SearchMode::mostLaunched);
}

void ViewController::searchForWebApps(QObject*)
{
    if (m_searchCurrentMode != SearchMode::webApps)
        performSearch(QString(), SearchMode::webApps);
}

void ViewController::searchForLastAddedApps(QObject*)
{
    if (m_searchCurrentMode != SearchMode::lastAdded)
        performSearch(QString(), SearchMode::lastAdded);
}

void ViewController::searchForLastModifiedApps(QObject*)
{
    performSearch(QString(), SearchMode::lastModified);
}

void ViewController::searchForColor(QObject* sender)
{
    if (!sender || !sender->inherits("TagColorButton"))
        return;
    const std::optional<int> tag = senderTag(sender);
    if (!tag || *tag < 0 || *tag >= TagColors().size())
        return;
    performSearch(QString::number(*tag), SearchMode::byColor);
}

void ViewController::searchByRating(QObject* sender)
{
    std::optional<int> number;
    if (auto* slider = qobject_cast<QAbstractSlider*>(sender))
        number = slider->value();
    else if (auto* bar = qobject_cast<QProgressBar*>(sender))
        number = bar->value();
    else
        number = senderTag(sender);
    if (!number || *number < 0)
        return;
    performSearch(QString::number(*number), SearchMode::byRating);
}

// --- applications installed from a store

platform::MetadataQuery* ViewController::spotlight()
{
    if (!m_spotlight) {
        m_spotlight = new platform::MetadataQuery(this);
        // Only this window's own query answers it.
        connect(m_spotlight.data(), &platform::MetadataQuery::didFinishGathering, this, &ViewController::queryDidFinish);
    }
    return m_spotlight;
}

void ViewController::searchForMacAppStoreApps(QObject*)
{
    if (m_searchCurrentMode == SearchMode::macAppStore)
        return;
    platform::MetadataQuery* query = spotlight();
    if (query->isStarted())
        query->stop();
    query->start();
}

void ViewController::queryDidFinish()
{
    platform::MetadataQuery* query = m_spotlight;
    if (!query)
        return;
    m_searchSubpredicates.clear();
    for (const QString& path : query->results())
        m_searchSubpredicates.append(
            platform::Predicate::compare(QStringLiteral("path"), platform::Predicate::Equal, path));
    performSearch(QString(), SearchMode::macAppStore);
    query->stop();
    m_searchSubpredicates.clear();
}
