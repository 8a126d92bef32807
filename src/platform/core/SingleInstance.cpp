#include "platform/core/SingleInstance.h"

#include "platform/core/Dispatch.h"
#include "platform/core/TerminationSignals.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <utility>

namespace platform {

namespace {

QDBusConnection connectionNamed(const QString& name)
{
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

constexpr int ForwardTimeoutMs = 5000;

// The bus daemon's RequestName flag and answers (the D-Bus specification).
constexpr uint RequestNameDoNotQueue = 4;
constexpr uint RequestNamePrimaryOwner = 1;
constexpr uint RequestNameAlreadyOwner = 4;

} // namespace

SingleInstance::SingleInstance(const QString& serviceName, const QString& connectionName, QObject* parent)
    : QObject(parent)
    , m_serviceName(serviceName)
    , m_connectionName(connectionName)
{
    // Connecting to the bus (its socket, authentication, "Hello") takes a few milliseconds; the
    // start-up builds its menus meanwhile, and `requestClaim` waits only for what is left.
    if (m_connectionName.isEmpty())
        Dispatch::globalAsync([] { (void)QDBusConnection::sessionBus().isConnected(); });
}

SingleInstance::~SingleInstance()
{
    if (m_request)
        claim(); // an answer still coming: the name may be ours, and is given up below
    release();
}

void SingleInstance::release()
{
    if (m_owner) {
        m_owner = false;
        QDBusConnection bus = connectionNamed(m_connectionName);
        if (bus.isConnected() && bus.interface()) { // else the bus went first; the name went with it
            bus.unregisterObject(objectPath());
            bus.unregisterService(m_serviceName);
        }
    }
    // After the name is free: a launch told so claims it at once.
    giveBackWaitingRequests();
}

void SingleInstance::requestClaim()
{
    if (m_owner || m_request)
        return;
    QDBusConnection bus = connectionNamed(m_connectionName);
    if (!bus.isConnected())
        return;
    // The object is there before the name is ours: a launch that finds the name can call it at
    // once. Nobody reaches it through this connection's own name alone.
    bus.registerObject(objectPath(), this, QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAdaptors);
    QDBusMessage request = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("/org/freedesktop/DBus"),
                                                          QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("RequestName"));
    request << m_serviceName << uint(RequestNameDoNotQueue);
    m_request = std::make_unique<QDBusPendingCall>(bus.asyncCall(request));
}

bool SingleInstance::claim()
{
    if (m_owner)
        return true;
    requestClaim();
    if (!m_request)
        return true; // no session bus: run on our own
    const std::unique_ptr<QDBusPendingCall> request = std::move(m_request);
    request->waitForFinished();
    const QDBusPendingReply<uint> reply = *request;
    if (reply.isError()) {
        connectionNamed(m_connectionName).unregisterObject(objectPath());
        return true; // the bus would not answer: run on our own
    }
    if (reply.value() != RequestNamePrimaryOwner && reply.value() != RequestNameAlreadyOwner) {
        connectionNamed(m_connectionName).unregisterObject(objectPath());
        return false;
    }
    m_owner = true;
    return true;
}

bool SingleInstance::forward(const QStringList& arguments, const QVariantMap& platformData) const
{
    return call(QStringLiteral("Reopen"), arguments, platformData);
}

bool SingleInstance::forwardAction(const QString& name, const QVariantMap& platformData) const
{
    return call(QStringLiteral("PerformAction"), name, platformData);
}

QVariantMap SingleInstance::launchPlatformData()
{
    QVariantMap data;
    const QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    if (!startupId.isEmpty())
        data.insert(QStringLiteral("desktop-startup-id"), QString::fromUtf8(startupId));
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (!token.isEmpty())
        data.insert(QStringLiteral("activation-token"), QString::fromUtf8(token));
    return data;
}

QByteArray SingleInstance::activationTokenOf(const QVariantMap& platformData)
{
    for (const char* key : { "desktop-startup-id", "activation-token" }) {
        const QVariant value = platformData.value(QLatin1String(key));
        if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
            return value.toString().toUtf8();
    }
    return {};
}

bool SingleInstance::call(const QString& method, const QVariant& argument, const QVariantMap& platformData) const
{
    QDBusConnection bus = connectionNamed(m_connectionName);
    if (!bus.isConnected())
        return false;
    // A plain call, no introspection; events keep flowing while waiting, so an owner in this
    // very process (tests) can answer.
    QDBusMessage message = QDBusMessage::createMethodCall(m_serviceName, objectPath(),
                                                       QStringLiteral("io.brelmot.mavu.Application"),
                                                       method);
    message << argument << platformData;
    const QDBusMessage reply = bus.call(message, QDBus::BlockWithGui, ForwardTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void SingleInstance::Reopen(const QStringList& arguments, const QVariantMap& platformData)
{
    take([this, arguments, platformData] { Q_EMIT reopenRequested(arguments, platformData); });
}

void SingleInstance::take(std::function<void()> act)
{
    WaitingRequest request { QDBusMessage(), std::move(act) };
    if (calledFromDBus()) {
        setDelayedReply(true);
        request.call = message();
    }
    m_waiting.append(std::move(request));
    if (m_waiting.size() == 1)
        QMetaObject::invokeMethod(
            this, [this] { actOnWaitingRequests(); }, Qt::QueuedConnection);
}

void SingleInstance::actOnWaitingRequests()
{
    // Ending already, though the main loop has not come to it: this process would take the
    // requests and end without acting on them.
    if (terminationSignalCaught()) {
        release();
        return;
    }
    const QList<WaitingRequest> waiting = std::exchange(m_waiting, {});
    QDBusConnection bus = connectionNamed(m_connectionName);
    for (const WaitingRequest& request : waiting) {
        if (request.call.type() == QDBusMessage::MethodCallMessage)
            bus.send(request.call.createReply());
        request.act();
    }
}

void SingleInstance::giveBackWaitingRequests()
{
    QDBusConnection bus = connectionNamed(m_connectionName);
    for (const WaitingRequest& request : std::exchange(m_waiting, {}))
        if (request.call.type() == QDBusMessage::MethodCallMessage)
            bus.send(request.call.createErrorReply(QDBusError::Failed, QStringLiteral("Mavu is ending.")));
}

} // namespace platform

namespace platform {

void SingleInstance::PerformAction(const QString& name, const QVariantMap& platformData)
{
    take([this, name, platformData] { Q_EMIT actionRequested(name, platformData); });
}

} // namespace platform
