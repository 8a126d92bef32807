#pragma once
// The program's notification centre: named, synchronous broadcasts with an optional sender
// object and typed user info. Observers run in registration order; an observer registered for
// one object only hears that object's posts; an observer goes away with its context object.
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

struct Notification {
    QString name;
    const QObject* object = nullptr; // the sender, or none
    QVariantMap userInfo;            // values keep their types (a Bool stays a Bool)
};

class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification&)>;
    using Token = uint64_t;

    NotificationCenter();
    ~NotificationCenter() override;
    static NotificationCenter& defaultCenter();

    // `context` owns the registration: it is removed when `context` is destroyed, and the
    // handler never runs after that. An empty `name` hears every name; a null `object` hears
    // every sender.
    Token addObserver(QObject* context, const QString& name, const QObject* object, Handler handler);
    void removeObserver(Token token);
    // Removes every registration owned by `context` (optionally only for one name).
    void removeObservers(QObject* context, const QString& name = QString());

    // Delivers synchronously, in registration order. Observers added while a post runs do not
    // hear it; observers removed while it runs no longer do.
    void post(const QString& name, const QObject* object = nullptr, const QVariantMap& userInfo = {});

private:
    struct Entry;
    void contextDestroyed(QObject* context);
    std::vector<Entry>& entries() { return m_entries; }
    std::vector<Entry> m_entries;
    QSet<QObject*> m_watchedContexts;
    uint64_t m_nextToken = 1;
};

} // namespace platform
