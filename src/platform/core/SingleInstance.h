#pragma once
// One running program per user session. The first process owns a name on the user's session
// bus; a later launch hands its arguments (absolute file URLs and links, or none) to that
// process and ends, so two processes never edit the same collection. The owner hears them as
// `reopenRequested`: it opens the files and links, or with none it brings its windows back as a
// click on its launcher would. Adaptors put on this object are published with it.
//
// The session bus is the user's own, so only the same user's processes reach the owner. Without
// a session bus every launch runs on its own.
#include <QObject>
#include <QString>
#include <QStringList>

namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.brelmot.mavu.Application")
public:
    // `connectionName` picks a bus connection made with QDBusConnection::connectToBus (tests);
    // empty: the session bus.
    explicit SingleInstance(const QString& serviceName, const QString& connectionName = QString(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process owns the name now, or when there is no session bus; false when
    // another process owns it.
    bool claim();
    // Sends `arguments` to the owner and waits for its answer (at most a few seconds); false when
    // it could not be reached.
    bool forward(const QStringList& arguments) const;
    // Asks the owner to perform a named action of its own (as a desktop's action of an
    // application would); false when it could not be reached.
    bool forwardAction(const QString& name) const;
    // Gives the name up (when quitting, before the last saves), so a launch meanwhile starts a
    // new Mavu instead of waiting for this one.
    void release();

    static QString objectPath() { return QStringLiteral("/io/brelmot/mavu"); }

public Q_SLOTS:
    // Called over the bus by a later launch. Answered at once; `reopenRequested` follows in the
    // next pass of the event loop, so the caller never waits for what the request opens.
    Q_SCRIPTABLE void Reopen(const QStringList& arguments);
    // Called over the bus by a later launch asking for an action; `actionRequested` follows.
    Q_SCRIPTABLE void PerformAction(const QString& name);

Q_SIGNALS:
    void reopenRequested(const QStringList& arguments);
    void actionRequested(const QString& name);

private:
    bool call(const QString& method, const QVariant& argument) const;

    QString m_serviceName;
    QString m_connectionName;
    bool m_owner = false;
};

} // namespace platform
