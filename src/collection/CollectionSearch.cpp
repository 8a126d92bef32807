#include "collection/CollectionSearch.h"

#include "collection/CategoryLabelTextField.h"
#include "collection/SearchTextField.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "grid/SearchQuery.h"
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

CollectionSearch::CollectionSearch(ViewController& controller)
    : m_controller(controller)
{
}

void CollectionSearch::setText(const QString& text)
{
    m_text = text;
    if (SearchTextField* label = m_controller.searchLabel())
        label->showText(text.toUpper());
}

void CollectionSearch::performSearch(const QString& text, SearchMode mode)
{
    m_currentMode = mode;
    // Only typed searches keep a count and a no-result flag: a search of another kind starts
    // afresh and leaves both reset, so typing after it neither compares with its count nor
    // stays stopped by what it found.
    const bool typed = mode == SearchMode::all;
    if (!typed) {
        m_noResult = false;
        m_lastCount = -1;
    }

    // The prefixes are typed text's: a tag's name chosen in the tags panel is searched as it
    // is, so a tag called "@home" or "#1" finds its own apps.
    const bool prefixed = mode != SearchMode::byTag;
    QString rest = text;
    if (prefixed && rest.startsWith(QLatin1Char('@'))) {
        rest.remove(0, 1);
        m_currentMode = SearchMode::onlyTags;
    } else if (prefixed && rest.startsWith(QLatin1Char('#'))) {
        rest.remove(0, 1);
        m_currentMode = SearchMode::byRating;
        const std::optional<qint16> rating = SearchQuery::parseInt16(rest);
        if (!rating || *rating < 0 || *rating > 5) {
            platform::Toasts::shared().send(SearchQuery::ratingRefusal(rest), SearchQuery::ratingRefusalTitle());
            return;
        }
    }

    const std::optional<platform::FetchRequest> request = SearchQuery::request(m_currentMode, rest, m_subpredicates);
    if (!request) {
        if (m_currentMode == SearchMode::byRating)
            cancelSearchWithReload(true);
        return;
    }

    AppCollectionView* grid = m_controller.appCollectionView();
    if (!grid || !grid->isSearching())
        willBeginSearch();

    platform::ManagedObjectContext* context = m_controller.managedObjectContext();
    if (!context)
        return;
    // A longer text in the same mode looks only among the apps the shorter one found.
    const std::optional<QList<App*>> candidates = m_narrowing.candidates(m_currentMode, rest, *context);
    std::optional<QList<App*>> found
        = candidates ? context->fetch<App>(*request, *candidates) : context->fetch<App>(*request);
    if (!found)
        return;
    m_narrowing.remember(m_currentMode, rest, *context, *found);
    if (m_currentMode == SearchMode::all)
        SearchQuery::sortTypedResults(*found, rest, *context);

    const int n = int(found->size());
    if (n > 0) {
        // The same apps as the letter before found, in the same order: the grid stays as it is.
        // Later letters search all the same, since one may still narrow what this one did not
        // ("@ta" and "@tag" find every tagged app, "@tag12" a few of them).
        const std::optional<ShownApps>& shown = m_controller.apps();
        if (typed && n == m_lastCount && shown && shown->toList() == *found) {
            m_controller.blinkIndicatorWithSuccess(true);
        } else {
            if (CategoryLabelTextField* label = m_controller.categoryLabel())
                label->setText(SearchQuery::summary(mode, rest, n));
            if (mode == SearchMode::macAppStore)
                platform::Toasts::shared().send(
                    SearchQuery::storeAppsToast(n, int(m_subpredicates.size())), SearchQuery::storeAppsToastTitle());
            m_controller.setApps(ShownApps::ofList(*found));
        }
    } else {
        m_noResult = typed;
        if (!m_text.isEmpty())
            if (SearchTextField* label = m_controller.searchLabel())
                label->setState(LabelNoResult);
        m_controller.blinkIndicatorWithSuccess(false);
    }
    m_lastCount = typed ? n : -1;

    if (m_currentMode == SearchMode::byRating) {
        const int stars = SearchQuery::parseInt16(rest).value_or(0);
        if (CategoryLabelTextField* label = m_controller.categoryLabel())
            label->setText(SearchQuery::ratingLabel(stars, n));
        clearSearch();
    }
}

void CollectionSearch::willBeginSearch()
{
    m_controller.closeSideBar();
    if (AppCollectionView* grid = m_controller.appCollectionView()) {
        grid->setIsSearching(true);
        grid->setCanAnimate(false);
    }
    m_controller.configureCategoriesViews();
    if (CategoryLabelTextField* label = m_controller.categoryLabel())
        label->setText(QStringLiteral("Search"));
    if (TemplateImageView* icon = m_controller.categoryIcon())
        icon->setTemplateImage(platform::Bundle::main().image(QStringLiteral("CategorySearch")));
    m_controller.animateCategoryLabelWithDelay(0.3);
}

void CollectionSearch::searchAddString(const QString& string)
{
    setText(m_text + string);
    const qsizetype n = m_text.size();
    const QChar first = n > 0 ? m_text.front() : QChar();
    // After a search without result the text grows but is not searched.
    // Its clearing waits for a pause all the same: a timer kept from the last searched letter
    // would clear the text between two letters typed in one go (an earlier "xyz" finding
    // nothing, then "mar" typed at once, would show "R").
    const bool stopped = !m_text.isEmpty() && m_noResult;
    if (!stopped) {
        if (SearchTextField* label = m_controller.searchLabel())
            label->setState(LabelTyping);
        if (n > 2 || (n == 2 && first == QLatin1Char('#')))
            performSearch(m_text, SearchMode::all);
    }

    const bool prefixAlone = n == 1 && (first == QLatin1Char('@') || first == QLatin1Char('#'));
    const double delay = prefixAlone ? 3.0 : searchRetypeDelay();
    if (m_clearTimer) {
        m_clearTimer->stop();
        m_clearTimer->deleteLater();
    }
    m_clearTimer = platform::Timer::scheduled(delay, false, this, [this] { clearSearch(); });
}

double CollectionSearch::searchRetypeDelay()
{
    if (!m_retypeDelay) {
        const QVariant value = platform::UserDefaults::standard().object(QStringLiteral("RetypeDelay"));
        double delay = 0.8;
        const int type = value.metaType().id();
        if (type == QMetaType::Int || type == QMetaType::LongLong) {
            if (value.toLongLong() == 1)
                delay = 1.3;
            else if (value.toLongLong() == 2)
                delay = 2.0;
        }
        m_retypeDelay = delay;
    }
    return *m_retypeDelay;
}

void CollectionSearch::clearSearch()
{
    setText(QString());
    m_noResult = false;
    m_lastCount = -1;
    if (SearchTextField* label = m_controller.searchLabel())
        label->setState(LabelIdle);
}

void CollectionSearch::cancelSearchWithReload(bool reload)
{
    if (AppCollectionView* grid = m_controller.appCollectionView()) {
        grid->setIsSearching(false);
        grid->setCanAnimate(true);
    }
    m_noResult = false;
    m_lastCount = -1;
    m_currentMode = SearchMode::none;
    m_narrowing.forget();
    m_retypeDelay.reset();
    m_controller.setDisplayDeleteAlertDialog(true);
    if (reload) {
        m_controller.fetchCategories();
        m_controller.animateCategoryLabelWithDelay(0.3);
    }
}

// --- special searches

void CollectionSearch::searchOnce(SearchMode mode)
{
    if (m_currentMode != mode)
        performSearch(QString(), mode);
}

void CollectionSearch::searchForColor(QObject* sender)
{
    if (!sender || !sender->inherits("TagColorButton"))
        return;
    const std::optional<int> tag = senderTag(sender);
    if (!tag || *tag < 0 || *tag >= TagColors().size())
        return;
    performSearch(QString::number(*tag), SearchMode::byColor);
}

void CollectionSearch::searchByRating(QObject* sender)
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

platform::MetadataQuery* CollectionSearch::storeAppsQuery()
{
    if (!m_storeAppsQuery) {
        m_storeAppsQuery = new platform::MetadataQuery(this);
        // Only this window's own query answers it.
        connect(m_storeAppsQuery.data(), &platform::MetadataQuery::didFinishGathering, this,
            &CollectionSearch::queryDidFinish);
    }
    return m_storeAppsQuery;
}

void CollectionSearch::searchForStoreApps()
{
    if (m_currentMode == SearchMode::macAppStore)
        return;
    platform::MetadataQuery* query = storeAppsQuery();
    if (query->isStarted())
        query->stop();
    query->start();
}

void CollectionSearch::queryDidFinish()
{
    platform::MetadataQuery* query = m_storeAppsQuery;
    if (!query)
        return;
    m_subpredicates.clear();
    for (const QString& path : query->results())
        m_subpredicates.append(platform::Predicate::compare(QStringLiteral("path"), platform::Predicate::Equal, path));
    performSearch(QString(), SearchMode::macAppStore);
    query->stop();
    m_subpredicates.clear();
}
