#pragma once
// What reaches Mavu from other programs, in one place: a later launch's files and links (handed
// over by the single-instance channel), links of the own scheme, and the Services on the bus.
// Made by main once the application delegate exists; lives as long as it.
#include "shell/BuiltInBrowserRoad.h"
#include "shell/RequestGate.h"
#include "shell/ServicesProvider.h"
#include "shell/UrlSchemeHandler.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class AppDelegate;

namespace shell {

// A launch's arguments split: local files (as file URLs) and links (their raw text).
struct LaunchArguments {
    QList<QUrl> files;
    QStringList links;
};

// A command-line argument that is a link rather than a file: text that begins with a scheme
// name and ":" and names no local file.
bool isLinkArgument(const QString& argument);
// Splits what a launch handed over: "file:" URLs are files, anything else is a link.
LaunchArguments splitLaunchArguments(const QStringList& arguments);

class ExternalRequests : public QObject {
    Q_OBJECT
public:
    // `publishedObject`: the object the single-instance code publishes on the bus; the Services
    // adaptor is put on it.
    ExternalRequests(AppDelegate& delegate, QObject* publishedObject, QObject* parent = nullptr);

    // A launch of the program, the first (`later` false) or a later one: its files open, or
    // with neither files nor links the delegate's reopen decision runs; its links follow.
    // A later launch with links only brings nothing else forward.
    void handleLaunch(const QStringList& arguments, bool later);

    ServicesProvider& services() { return m_services; }
    // The bus side of the Services; none when nothing was published.
    ServicesAdaptor* servicesAdaptor() const { return m_servicesAdaptor; }

private:
    AppDelegate& m_delegate;
    BuiltInBrowserRoad m_browsers;
    RequestGate m_gate;
    UrlSchemeHandler m_urls;
    ServicesProvider m_services;
    ServicesAdaptor* m_servicesAdaptor = nullptr;
};

} // namespace shell
