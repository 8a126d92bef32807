#pragma once
// What the desktop can do to share links: mail them with the user's mail program (through
// `xdg-email`, when it is installed) and copy them to the clipboard. Each service has an
// identifier, a menu title and an icon; `perform` runs one with a list of URLs.
//
// Main thread (the clipboard).
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace platform {

struct SharingService {
    QString identifier; // "mail" or "copyLink"
    QString menuItemTitle;
    QIcon image;

    // The services that can share `items`, in menu order; none for an empty list.
    static QList<SharingService> sharingServicesForItems(const QList<QUrl>& items);
    // The service with that identifier, when the desktop offers it.
    static std::optional<SharingService> named(const QString& identifier);
    // Shares `items`; false when the service could not start.
    bool performWithItems(const QList<QUrl>& items) const;

    // The argument vector given to `xdg-email` for `items`: their addresses as the message body.
    static QStringList mailArguments(const QList<QUrl>& items);
};

} // namespace platform
