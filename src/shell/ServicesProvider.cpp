/*
 * Carries the two Services from the session bus to the front collection and the browsers.
 * ServicesAdaptor takes each bus call and refuses callers of another user. It queues the work with
 * Dispatch::mainAsync so the call returns at once. ServicesProvider then runs that work through
 * RequestGate::perform, which holds it while an alert of the gate is open. Every deferred block
 * captures a QPointer and does nothing once its object is gone. The RequestHost callbacks supply
 * the collection, the browser road and the window actions, and each one is tested before it is
 * called.
 */
#include "shell/ServicesProvider.h"
#include "shell/SelectionService.h"

#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "kit/Utility.h"
#include "model/MainWindow.h"
#include "platform/core/Dispatch.h"
#include "shell/BrowserRoad.h"
#include "shell/RequestGate.h"
#include "shell/SchemeLink.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <unistd.h>

namespace shell {

namespace {

// Title of every refusal alert the import Service shows.
const QString ImportServiceTitle = QStringLiteral("Mavu App Import Service");

} // namespace

ServicesProvider::ServicesProvider(RequestHost host, RequestGate& gate, QObject* parent)
    : QObject(parent)
    , m_host(std::move(host))
    , m_gate(gate)
{
}

void ServicesProvider::refuseImport(const QString& info)
{
    // The alert goes through the gate, so further Service calls and links wait until it is
    // answered.
    m_gate.runAlert(
        Utility::shared().alert(ImportServiceTitle, info, platform::AlertStyle::Critical, {QStringLiteral("OK")}));
}

void ServicesProvider::importApps(const QList<QUrl>& urls)
{
    // The block can run after this object is destroyed; the QPointer is then null and the block
    // returns.
    QPointer<ServicesProvider> self(this);
    m_gate.perform([self, urls] {
        // While a version browser is open the import is dropped without an alert, and no window is
        // shown.
        if (!self || Utility::shared().browsingVersions())
            return;
        if (self->m_host.justLaunched && self->m_host.justLaunched()) {
            self->refuseImport(QStringLiteral("Please open a collection and select a category before using this service."));
            return;
        }
        // The delay is 1 s only when the front collection has a window that is hidden; the windows
        // are shown first. A visible window, or no collection at all, keeps the delay at 0 and
        // lets importAppsNow decide.
        double delay = 0;
        ViewController* collection = self->m_host.collection ? self->m_host.collection() : nullptr;
        MainWindow* window = collection ? collection->theWindow() : nullptr;
        if (window && !window->isVisible()) {
            if (self->m_host.showCollectionWindows)
                self->m_host.showCollectionWindows();
            delay = 1.0;
        }
        // After the delay the import is queued on the gate again, so it waits behind any alert
        // opened meanwhile. The collection is looked up afresh in importAppsNow rather than reused
        // from before the delay.
        platform::Dispatch::mainAfter(delay, self, [self, urls] {
            self->m_gate.perform([self, urls] {
                if (self)
                    self->importAppsNow(urls);
            });
        });
    });
}

void ServicesProvider::importAppsNow(const QList<QUrl>& urls)
{
    ViewController* collection = m_host.collection ? m_host.collection() : nullptr;
    AppCollectionView* grid = collection ? collection->appCollectionView() : nullptr;
    // Refused when no collection is open, when its grid shows a search, or when the
    // running-applications category is selected. A collection without a grid view is not refused
    // on that account.
    if (!collection || (grid && grid->isSearching()) || collection->isRunningAppsCategory()) {
        refuseImport(QStringLiteral(
            "Impossible to import an application into the current category. Please select another category."));
        return;
    }
    // An empty list ends here without an alert. This happens, for instance, when ImportApps
    // received only URIs that were not file URLs.
    if (!urls.isEmpty())
        collection->importApps(urls, -1);
}

bool ServicesProvider::isOpenableAddress(const QUrl& url)
{
    if (!url.isValid())
        return false;
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        return !url.host().isEmpty();
    if (!url.isLocalFile() || !url.host().isEmpty())
        return false;
    const QFileInfo file(url.toLocalFile());
    if (!file.isFile() || !file.isReadable())
        return false;
    // inherits() also follows the parent types, so a type derived from one of the five passes too,
    // for instance one whose parent is text/plain.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    for (const char* shown : {"text/html", "application/xhtml+xml", "text/markdown", "application/xml", "text/plain"})
        if (type.inherits(QLatin1String(shown)))
            return true;
    return false;
}

void ServicesProvider::openURL(const QString& text)
{
    QPointer<ServicesProvider> self(this);
    m_gate.perform([self, text] {
        if (!self || Utility::shared().browsingVersions() || text.isEmpty())
            return;
        // Read unchanged and strictly; the scheme as written decides.
        const std::optional<SchemeLink> link = parseSchemeLink(text);
        if (!link)
            return;
        const QUrl& url = link->url;
        // A local document counts only when the scheme as written is "file" and the file passes
        // isOpenableAddress. Any other text must pass isWebAddress as it stands, so a link that is
        // neither is dropped before any window changes.
        const bool document = link->scheme == QLatin1String("file") && isOpenableAddress(url);
        if (!isWebAddress(text) && !document)
            return;
        // The collection windows are put away even when no browser road is set.
        if (self->m_host.browsers)
            self->m_host.browsers->openBrowserFor(url);
        if (self->m_host.hideCollectionWindows)
            self->m_host.hideCollectionWindows();
    });
}

ServicesAdaptor::ServicesAdaptor(QObject* publishedObject, ServicesProvider* provider)
    : QDBusAbstractAdaptor(publishedObject)
    , m_provider(provider)
{
}

bool ServicesAdaptor::callerIsThisUser() const
{
    // Calls not delivered by the bus, such as direct C++ calls, are accepted as they are.
    if (!calledFromDBus())
        return true;
    const QDBusConnectionInterface* bus = connection().interface();
    if (!bus)
        return false;
    // The bus daemon reports the user id that owns the sender's name. A failed query refuses the
    // call; otherwise it must equal this process's real user id.
    const QDBusReply<uint> uid = bus->serviceUid(message().service());
    return uid.isValid() && uid.value() == uint(::getuid());
}

void ServicesAdaptor::ImportApps(const QStringList& uris)
{
    if (!callerIsThisUser() || !m_provider)
        return;
    QList<QUrl> urls;
    for (const QString& uri : uris) {
        // Each URI is parsed strictly. Anything that is not a file URL, such as an http address or
        // a malformed string, is dropped without a word.
        const QUrl url(uri, QUrl::StrictMode);
        if (url.isLocalFile())
            urls << url;
    }
    // Answered first; the work (which may ask the person) follows.
    QPointer<ServicesProvider> provider(m_provider);
    platform::Dispatch::mainAsync([provider, urls] {
        if (provider)
            provider->importApps(urls);
    });
}

void ServicesAdaptor::OpenURL(const QString& text)
{
    if (!callerIsThisUser() || !m_provider)
        return;
    QPointer<ServicesProvider> provider(m_provider);
    platform::Dispatch::mainAsync([provider, text] {
        if (provider)
            provider->openURL(text);
    });
}

void ServicesAdaptor::setSelectionSource(std::function<AppCollectionView*()> grid)
{
    m_selectionGrid = std::move(grid);
}

QVariantMap ServicesAdaptor::WriteSelection(const QStringList& types)
{
    // Unlike the other two methods, this one answers synchronously with its result. A refused
    // caller, or an adaptor with no selection source, gets an empty map.
    if (!callerIsThisUser() || !m_selectionGrid)
        return {};
    // The source returns null when no collection window is in front, and that null is passed on as
    // it is.
    return writeSelectionForService(m_selectionGrid(), types);
}

} // namespace shell
