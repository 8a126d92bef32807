#pragma once
// The results of the last typed search, kept so that the next keystroke, which only makes the
// text longer, looks among them instead of over the whole collection: an app that does not
// hold the shorter text cannot hold the longer one.
#include "kit/Constants.h"

#include <QList>
#include <QString>
#include <optional>

class App;

namespace platform {
class ManagedObjectContext;
}

class SearchNarrowing {
public:
    // The apps a search of `mode` for `text` can find: the last results when `text` (folded)
    // extends the last text in the same mode and the context has not changed since; none when
    // the whole collection must be searched.
    std::optional<QList<App*>> candidates(SearchMode mode, const QString& text,
                                          const platform::ManagedObjectContext& context) const;
    void remember(SearchMode mode, const QString& text, const platform::ManagedObjectContext& context,
                  const QList<App*>& results);
    void forget();

private:
    static bool narrows(SearchMode mode);

    bool m_valid = false;
    SearchMode m_mode = SearchMode::none;
    QString m_folded;
    const platform::ManagedObjectContext* m_context = nullptr;
    quint64 m_changeCount = 0;
    QList<App*> m_results;
};
