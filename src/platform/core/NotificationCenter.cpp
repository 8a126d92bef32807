/*
 * Keeps observer entries in a vector in registration order and delivers posts to them
 * synchronously. addObserver hands out increasing tokens and connects each context's destroyed
 * signal once. removeObserver, removeObservers and contextDestroyed erase entries. post picks
 * matching entries by name and sender, then looks each one up again by token before calling it, so
 * removals made by handlers during a post take effect at once.
 */
#include "platform/core/NotificationCenter.h"

#include <QPointer>
#include <algorithm>
#include <vector>

namespace platform {

struct NotificationCenter::Entry {
    NotificationCenter::Token token;
    // A QPointer, so post can skip an entry whose context is already gone.
    QPointer<QObject> context;
    QString name;
    // Compared by address only, never dereferenced.
    const QObject* object;
    std::shared_ptr<Handler> handler;
    bool removed = false;
};

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Allocated once and never deleted, so it stays in place for posts made while statics are torn
    // down at exit.
    static NotificationCenter* center = new NotificationCenter;
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(QObject* context, const QString& name,
                                                          const QObject* object, Handler handler)
{
    Q_ASSERT(context);
    // Tokens start at 1 and only grow, so a removed token is never handed out again.
    const Token token = m_nextToken++;
    entries().push_back(Entry{token, context, name, object, std::make_shared<Handler>(std::move(handler))});
    // One destroyed-connection per context is enough.
    if (!m_watchedContexts.contains(context)) {
        m_watchedContexts.insert(context);
        // The lambda keeps the raw pointer, which contextDestroyed compares against once the
        // entries' QPointers are null.
        connect(context, &QObject::destroyed, this, [this, context] { contextDestroyed(context); });
    }
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    auto& list = entries();
    for (auto& e : list)
        if (e.token == token)
            e.removed = true;
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.removed; }), list.end());
}

void NotificationCenter::removeObservers(QObject* context, const QString& name)
{
    auto& list = entries();
    for (auto& e : list)
        if (e.context == context && (name.isEmpty() || e.name == name))
            e.removed = true;
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& e) { return e.removed; }), list.end());
}

void NotificationCenter::contextDestroyed(QObject* context)
{
    auto& list = entries();
    m_watchedContexts.remove(context);
    // The QPointer is already null here; compare against the raw pointer we remembered.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [context](const Entry& e) { return e.context.isNull() || e.context == context; }),
               list.end());
}

void NotificationCenter::post(const QString& name, const QObject* object, const QVariantMap& userInfo)
{
    const Notification note{name, object, userInfo};
    // Snapshot tokens so that observers may add or remove registrations while we deliver.
    std::vector<Token> tokens;
    for (const auto& e : entries())
        if ((e.name.isEmpty() || e.name == name) && (!e.object || e.object == object))
            tokens.push_back(e.token);
    for (Token token : tokens) {
        auto& list = entries();
        auto it = std::find_if(list.begin(), list.end(), [token](const Entry& e) { return e.token == token; });
        // Entries erased by an earlier handler in this post are no longer found; entries added
        // during it were never in the snapshot.
        if (it == list.end() || it->removed || it->context.isNull())
            continue;
        std::shared_ptr<Handler> handler = it->handler; // survives removal during the call
        (*handler)(note);
    }
}

} // namespace platform
