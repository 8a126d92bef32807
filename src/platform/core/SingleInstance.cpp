#include "platform/core/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace platform {

namespace {

QDBusConnection connectionNamed(const QString& name)
{
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

constexpr int ForwardTimeoutMs = 5000;

} // namespace

SingleInstance::SingleInstance(const QString& serviceName, const QString& connectionName, QObject* parent)
    : QObject(parent)
    , m_serviceName(serviceName)
    , m_connectionName(connectionName)
{
}

SingleInstance::~SingleInstance()
{
    release();
}

void SingleInstance::release()
{
    if (!m_owner)
        return;
    m_owner = false;
    QDBusConnection bus = connectionNamed(m_connectionName);
    if (!bus.isConnected() || !bus.interface())
        return; // the bus went first; the name went with it
    bus.unregisterObject(objectPath());
    bus.unregisterService(m_serviceName);
}

bool SingleInstance::claim()
{
    if (m_owner)
        return true;
    QDBusConnection bus = connectionNamed(m_connectionName);
    if (!bus.isConnected() || !bus.interface())
        return true;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        m_serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid())
        return true; // the bus would not answer: run on our own
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered)
        return false;
    m_owner = true;
    bus.registerObject(objectPath(), this, QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAdaptors);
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
    QMetaObject::invokeMethod(
        this, [this, arguments, platformData] { Q_EMIT reopenRequested(arguments, platformData); },
        Qt::QueuedConnection);
}

} // namespace platform

namespace platform {

void SingleInstance::PerformAction(const QString& name, const QVariantMap& platformData)
{
    QMetaObject::invokeMethod(
        this, [this, name, platformData] { Q_EMIT actionRequested(name, platformData); }, Qt::QueuedConnection);
}

} // namespace platform
