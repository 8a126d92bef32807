#include "platform/store/ObjectID.h"

namespace platform {

QUrl ObjectID::uriRepresentation(const QString& scheme) const
{
    if (isNull())
        return QUrl();
    // URL hosts are case-insensitive and Qt lowers them: write the UUID in lower case so the
    // text of a URI never changes on a round trip.
    QUrl url;
    url.setScheme(scheme);
    url.setHost(m_store.toString(QUuid::WithoutBraces).toLower());
    url.setPath(QStringLiteral("/%1/p%2").arg(m_entity).arg(m_number));
    return url;
}

ObjectID ObjectID::fromURIRepresentation(const QUrl& uri, const QString& scheme)
{
    if (!uri.isValid() || uri.scheme().compare(scheme, Qt::CaseInsensitive) != 0)
        return {};
    if (!uri.userInfo().isEmpty() || uri.port() != -1 || uri.hasQuery() || uri.hasFragment())
        return {};
    const QUuid store = QUuid::fromString(uri.host());
    if (store.isNull())
        return {};
    const QStringList parts = uri.path(QUrl::FullyDecoded).split(QLatin1Char('/'));
    // "/Entity/p12" splits into "", "Entity", "p12".
    if (parts.size() != 3 || !parts[0].isEmpty() || parts[1].isEmpty())
        return {};
    const QString& tail = parts[2];
    if (tail.size() < 2 || tail.size() > 19 || tail[0] != QLatin1Char('p') || tail[1] == QLatin1Char('0'))
        return {};
    for (int i = 1; i < tail.size(); ++i)
        if (tail[i] < QLatin1Char('0') || tail[i] > QLatin1Char('9'))
            return {};
    bool ok = false;
    const qint64 number = tail.mid(1).toLongLong(&ok);
    if (!ok || number <= 0)
        return {};
    return ObjectID(store, parts[1], number);
}

} // namespace platform
