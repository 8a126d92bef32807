/*
 * Keeps the results of the last substring search together with its folded text, its mode, the
 * context's address and that context's change count. candidates hands the results back only when
 * all of these still match and the new folded text begins with the kept one. remember replaces
 * them, or forgets them for other modes.
 */
#include "grid/SearchNarrowing.h"

#include "model/App.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Predicate.h"

namespace {

QString folded(const QString& text)
{
    return platform::foldText(text, platform::Predicate::CaseDiacriticInsensitive);
}

} // namespace

bool SearchNarrowing::narrows(SearchMode mode)
{
    // Substring searches only: what a longer text finds, the shorter one found too.
    return mode == SearchMode::all || mode == SearchMode::onlyTags;
}

std::optional<QList<App*>> SearchNarrowing::candidates(SearchMode mode, const QString& text,
                                                       const platform::ManagedObjectContext& context) const
{
    // Typing "saf" then "safa" reuses the first results; any change to the context in between
    // changes its count and forces a full search.
    if (!m_valid || !narrows(mode) || mode != m_mode || &context != m_context
        || context.changeCount() != m_changeCount)
        return std::nullopt;
    // Compared folded: the texts the titles are searched for.
    if (!folded(text).startsWith(m_folded))
        return std::nullopt;
    return m_results;
}

void SearchNarrowing::remember(SearchMode mode, const QString& text, const platform::ManagedObjectContext& context,
                               const QList<App*>& results)
{
    if (!narrows(mode)) {
        forget();
        return;
    }
    m_valid = true;
    m_mode = mode;
    m_folded = folded(text);
    m_context = &context;
    m_changeCount = context.changeCount();
    m_results = results;
}

void SearchNarrowing::forget()
{
    m_valid = false;
    m_context = nullptr;
    m_results.clear();
}
