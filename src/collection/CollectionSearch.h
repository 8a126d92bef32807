#pragma once
// The search of a collection window: the typed text and its clearing timer, the mode of the
// search shown, what the last typed search found (for the narrowing of the next letter and for
// the stop after a search without result) and the query of store-installed applications. It
// runs the searches and enters and leaves search mode through its controller, whose views and
// collection it works on; the controller forwards its search operations here.
//
// Main thread only.
#include "grid/SearchNarrowing.h"
#include "kit/Constants.h"
#include "platform/store/Predicate.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class ViewController;

namespace platform {
class MetadataQuery;
class Timer;
} // namespace platform

class CollectionSearch : public QObject {
    Q_OBJECT
public:
    explicit CollectionSearch(ViewController& controller);

    // --- state
    QString text() const { return m_text; }
    // Assigning shows the text upper-cased in the search label.
    void setText(const QString& text);
    bool noResult() const { return m_noResult; }
    int lastCount() const { return m_lastCount; }
    void setLastCount(int n) { m_lastCount = n; }
    SearchMode currentMode() const { return m_currentMode; }
    void setCurrentMode(SearchMode mode) { m_currentMode = mode; }
    QList<platform::Predicate>& subpredicates() { return m_subpredicates; }

    // --- operations (see the controller's names of the same meaning)
    void performSearch(const QString& text, SearchMode mode);
    // Enters search mode: side bar closed, grid searching without animations, category menus
    // rebuilt, the label "Search" with the search icon.
    void willBeginSearch();
    void searchAddString(const QString& string);
    void clearSearch();
    void cancelSearchWithReload(bool reload);
    double searchRetypeDelay();
    // A special search of `mode`, unless it is the search shown already.
    void searchOnce(SearchMode mode);
    void searchForColor(QObject* sender);
    void searchByRating(QObject* sender);
    void searchForStoreApps();
    // The store-apps query has gathered its results.
    void queryDidFinish();
    // The query of the Flatpak and Snap applications installed, made on first use.
    platform::MetadataQuery* storeAppsQuery();

private:
    ViewController& m_controller;
    QString m_text;
    QPointer<platform::Timer> m_clearTimer;
    bool m_noResult = false;
    int m_lastCount = -1;
    SearchMode m_currentMode = SearchMode::none;
    QPointer<platform::MetadataQuery> m_storeAppsQuery;
    QList<platform::Predicate> m_subpredicates;
    std::optional<double> m_retypeDelay;
    SearchNarrowing m_narrowing;
};
