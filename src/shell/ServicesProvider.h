#pragma once
// The two Services Mavu offers other programs, as methods of its D-Bus interface
// "io.brelmot.mavu.Services" on the object the single-instance code publishes on the user's
// session bus:
//
//   ImportApps(as uris)  imports the applications (file URIs) into the current category of
//                        the front collection;
//   OpenURL(s text)      opens a web address, or a local document a browser shows, in a new
//                        browser window, and puts the collection windows away;
//   WriteSelection(as types) -> a{sv}
//                        the app selected in the front-most collection window, in the types
//                        asked for (see SelectionService.h).
//
// Both answer at once; the work follows on the main thread. Calls from another user's
// processes are refused. The import refuses with an alert in the first 10 s after launch, and
// when there is no collection to import into, a search is shown or the running applications
// are; when the collection windows are hidden they come back and the import runs 1 s later.
// The Open URL Service refuses silently. Calls wait while an alert of theirs (or of a link) is
// open.
#include "shell/RequestHost.h"

#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>

class AppCollectionView;

namespace shell {

class RequestGate;

// The work of the two Services, without the bus.
class ServicesProvider : public QObject {
    Q_OBJECT
public:
    ServicesProvider(RequestHost host, RequestGate& gate, QObject* parent = nullptr);

    void importApps(const QList<QUrl>& urls);
    void openURL(const QString& text);

    // Opened by the Open URL Service: http and https addresses with a host, and local files of
    // a type the browser shows (HTML, XHTML, Markdown, XML, plain text) that exist.
    static bool isOpenableAddress(const QUrl& url);

private:
    void importAppsNow(const QList<QUrl>& urls);
    void refuseImport(const QString& info);

    RequestHost m_host;
    RequestGate& m_gate;
};

// The bus side: an adaptor on the published object.
class ServicesAdaptor : public QDBusAbstractAdaptor, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.brelmot.mavu.Services")
public:
    ServicesAdaptor(QObject* publishedObject, ServicesProvider* provider);

    // The grid of the front-most collection window (none: no window), for WriteSelection.
    void setSelectionSource(std::function<AppCollectionView*()> grid);

public Q_SLOTS:
    void ImportApps(const QStringList& uris);
    void OpenURL(const QString& text);
    QVariantMap WriteSelection(const QStringList& types);

private:
    bool callerIsThisUser() const;
    QPointer<ServicesProvider> m_provider;
    std::function<AppCollectionView*()> m_selectionGrid;
};

} // namespace shell
