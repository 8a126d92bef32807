#pragma once
// One running program per user session. The first process owns a name on the user's session
// bus; a later launch hands its arguments (absolute file URLs and links, or none) to that
// process and ends, so two processes never edit the same collection. The owner hears them as
// `reopenRequested`: it opens the files and links, or with none it brings its windows back as a
// click on its launcher would. Adaptors put on this object are published with it.
//
// With its arguments a later launch hands over its platform data: the startup-notification id
// its launcher gave it ("desktop-startup-id", X11) and the activation token ("activation-token",
// Wayland), so the owner's window that answers gets the focus the person asked for, and the
// launcher's busy cursor ends.
//
// The session bus is the user's own, so only the same user's processes reach the owner. Without
// a session bus every launch runs on its own.
//
// On the bus (interface "io.brelmot.mavu.Application", object /io/brelmot/mavu):
//   Reopen(as arguments, a{sv} platform_data)
//   PerformAction(s name, a{sv} platform_data)
#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

class QDBusPendingCall;

namespace platform {

class SingleInstance : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.brelmot.mavu.Application")
public:
    // `connectionName` picks a bus connection made with QDBusConnection::connectToBus (tests);
    // empty: the session bus.
    explicit SingleInstance(const QString& serviceName, const QString& connectionName = QString(),
                            QObject* parent = nullptr);
    ~SingleInstance() override;

    // Asks the bus for the name and returns at once; `claim` takes the answer. The answer is a
    // round trip through the bus daemon, which the start-up spends on work of its own.
    void requestClaim();
    // True when this process owns the name now, or when there is no session bus; false when
    // another process owns it. Waits for the answer to `requestClaim`, or asks itself.
    bool claim();
    // Sends `arguments` to the owner and waits for its answer (at most a few seconds); false when
    // it could not be reached.
    bool forward(const QStringList& arguments, const QVariantMap& platformData = {}) const;
    // Asks the owner to perform a named action of its own (as a desktop's action of an
    // application would); false when it could not be reached.
    bool forwardAction(const QString& name, const QVariantMap& platformData = {}) const;

    // This launch's platform data, from the environment its launcher gave it. Read it before
    // the application object exists (Qt takes DESKTOP_STARTUP_ID out of the environment).
    static QVariantMap launchPlatformData();
    // The token a window manager takes for the focus: the startup id, else the activation token.
    static QByteArray activationTokenOf(const QVariantMap& platformData);
    // Gives the name up (when quitting, before the last saves), so a launch meanwhile starts a
    // new Mavu instead of waiting for this one; a request taken but not acted on yet is given
    // back to its launch, which then runs on its own.
    void release();

    static QString objectPath() { return QStringLiteral("/io/brelmot/mavu"); }

public Q_SLOTS:
    // Called over the bus by a later launch. Answered in the next pass of the event loop, just
    // before `reopenRequested`, so the caller never waits for what the request opens; a program
    // that begins to end before then (a termination signal came) gives the name up and answers
    // with an error, and the launch runs on its own instead of being lost with this process.
    Q_SCRIPTABLE void Reopen(const QStringList& arguments, const QVariantMap& platformData);
    // Called over the bus by a later launch asking for an action; `actionRequested` follows.
    Q_SCRIPTABLE void PerformAction(const QString& name, const QVariantMap& platformData);

Q_SIGNALS:
    void reopenRequested(const QStringList& arguments, const QVariantMap& platformData);
    void actionRequested(const QString& name, const QVariantMap& platformData);

private:
    struct WaitingRequest {
        QDBusMessage call; // none when not called over the bus
        std::function<void()> act;
    };
    void take(std::function<void()> act);
    void actOnWaitingRequests();
    void giveBackWaitingRequests();
    bool call(const QString& method, const QVariant& argument, const QVariantMap& platformData) const;

    QString m_serviceName;
    QString m_connectionName;
    bool m_owner = false;
    std::unique_ptr<QDBusPendingCall> m_request;
    QList<WaitingRequest> m_waiting;
};

} // namespace platform
