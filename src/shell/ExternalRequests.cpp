/*
 * Routes the launch arguments: files go to the application delegate at once, and links go to the
 * URL scheme handler on a later turn of the main loop. The URL handler and the Services provider
 * share one request gate and one host built on the built-in browser road.
 */
#include "shell/ExternalRequests.h"

#include "platform/core/Dispatch.h"
#include "shell/AppDelegate.h"
#include "shell/SchemeLink.h"

#include <QFileInfo>

namespace shell {

bool isLinkArgument(const QString& argument)
{
    // A 'file:' scheme, or text that names an existing path, counts as a file.
    const auto link = parseSchemeLink(argument);
    return link && link->scheme.compare(QLatin1String("file"), Qt::CaseInsensitive) != 0
        && !QFileInfo::exists(argument);
}

LaunchArguments splitLaunchArguments(const QStringList& arguments)
{
    LaunchArguments split;
    for (const QString& argument : arguments) {
        // File URLs are read as already encoded; empty arguments are dropped.
        if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            split.files << QUrl::fromEncoded(argument.toUtf8());
        else if (!argument.isEmpty())
            split.links << argument;
    }
    return split;
}

ExternalRequests::ExternalRequests(AppDelegate& delegate, QObject* publishedObject, QObject* parent)
    : QObject(parent)
    , m_delegate(delegate)
    , m_browsers(delegate)
    , m_urls(requestHostFor(delegate, &m_browsers), m_gate)
    , m_services(requestHostFor(delegate, &m_browsers), m_gate)
{
    if (publishedObject)
        m_servicesAdaptor = new ServicesAdaptor(publishedObject, &m_services);
}

void ExternalRequests::handleLaunch(const QStringList& arguments, bool later)
{
    const LaunchArguments split = splitLaunchArguments(arguments);
    if (!later || !split.files.isEmpty() || split.links.isEmpty())
        m_delegate.openLaunchURLs(split.files);
    // After the windows that opened are in place.
    QPointer<ExternalRequests> self(this);
    const QStringList links = split.links;
    // The QPointer keeps the queued call from touching this object once it is deleted.
    platform::Dispatch::mainAsync([self, links] {
        if (!self)
            return;
        for (const QString& link : links)
            self->m_urls.handleURL(link);
    });
}

} // namespace shell
