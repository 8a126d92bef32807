#include "shell/ProgramStart.h"

#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "grid/IconCache.h"
#include "grid/IconDiskCache.h"
#include "kit/Constants.h"
#include "model/CollectionModel.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "platform/core/Application.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/TerminationSignals.h"
#include "platform/core/UserDefaults.h"
#include "platform/menu/Menu.h"
#include "platform/store/SqliteStore.h"
#include "platform/window/Appearance.h"
#include "shell/AppDelegate.h"
#include "shell/ExternalRequests.h"
#include "shell/MainMenu.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QUrl>

namespace shell {

namespace {

// When the settings changed during the start are written: the first window has painted by then.
constexpr double settingsWrittenAfterStart = 0.5;

// The collection the first window is likely to show: the first one named on the command line,
// else the one shown last: a guess, whose reading is dropped when the start opens another.
QString likelyFirstCollection(const QStringList& launchURLs)
{
    auto collectionPath = [](const QUrl& url) {
        return url.isLocalFile() && QFileInfo(url.path()).suffix() == Document::LibraryExtension ? url.toLocalFile() : QString();
    };
    if (!launchURLs.isEmpty()) {
        for (const QString& argument : launchURLs)
            if (const QString path = collectionPath(QUrl(argument)); !path.isEmpty())
                return path;
        return {};
    }
    return collectionPath(platform::UserDefaults::standard().urlForKey(CollectionCurrentKey()));
}

} // namespace

ProgramStart::ProgramStart() = default;
ProgramStart::~ProgramStart() = default;

void ProgramStart::nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Mavu"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("brelmot.io"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.brelmot.mavu"));
}

ProgramStart::Outcome ProgramStart::start(const QStringList& launchURLs, const QString& launchAction,
                                          const QVariantMap& platformData)
{
    // One Mavu per session: a later launch hands its files to the running one and ends. The
    // menus and the delegate are made while the bus connects and answers.
    // The first window waits for its collection: its rows are read on a thread of their own
    // while the menus and the fonts are made (taken over by its opening below, or dropped by
    // the program's main once the start is over).
    if (launchAction.isEmpty())
        if (const QString path = likelyFirstCollection(launchURLs); !path.isEmpty())
            platform::SqliteStore::readAhead(path, *CollectionModel::shared());
    // The settings the start changes (the first run's defaults, the collection it opens) are
    // written together once the first window is on screen, not synced one by one before it.
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.holdWrites();
    // Icons decoded in earlier runs are read, not decoded again.
    IconCache::shared().keepDecodedIconsIn(IconDiskCache::standardDirectory());
    m_instance = std::make_unique<platform::SingleInstance>(QStringLiteral("io.brelmot.mavu"));
    platform::SingleInstance& instance = *m_instance;
    platform::Application* app = platform::Application::shared();
    platform::makeSelectionsReadable();
    shell::buildMainMenu(app->mainMenu());
    // The system's fonts (fontconfig's configuration and font list, the largest single piece of
    // the start) load while the bus connects, instead of after the claim has waited idle for the
    // connection. A launch with an action ("--toggle", bound to a key) is most often handed to
    // the running Mavu, which needs no fonts of it.
    if (launchAction.isEmpty())
        (void)QFontDatabase::families();
    instance.requestClaim();
    // The delegate makes the document controller before anything else.
    m_delegate = std::make_unique<AppDelegate>();
    AppDelegate& delegate = *m_delegate;
    if (platform::MenuItem* file = app->mainMenu()->itemWithTitle(QStringLiteral("File")))
        delegate.documentController()->installOpenRecentMenu(file->submenu());
    if (!instance.claim()) {
        // Another Mavu shows the collections: nothing read ahead holds their files meanwhile.
        platform::SqliteStore::cancelReadAhead();
        // Written before the launch is handed over: what the running Mavu writes as it acts on
        // it then comes after this process's older copy of the settings, not under it.
        defaults.releaseWrites();
        if (launchAction.isEmpty() ? instance.forward(launchURLs, platformData)
                                   : instance.forwardAction(launchAction, platformData))
            return Outcome::Forwarded;
        // The running one may just have quit and let the name go.
        if (!instance.claim()) {
            qCritical("Mavu is already running but does not answer; try again in a moment.");
            return Outcome::NoAnswer;
        }
        // This start goes on as the only Mavu: its settings wait for its window again.
        defaults.holdWrites();
    }
    platform::installTerminationSignalHandlers();
    // Once the program begins to end, a later launch runs on its own: handed over now, its files
    // would go to a process that ends without opening them.
    platform::NotificationCenter::defaultCenter().addObserver(&instance,
        platform::Application::WillTerminateNotification, app,
        [&instance](const platform::Notification&) { instance.release(); });

    // Files open as collections; links and the Services go to the shell's handlers.
    m_outside = std::make_unique<ExternalRequests>(delegate, &instance);
    ExternalRequests& outside = *m_outside;
    // The selected app of the front-most collection window, for other programs of this user.
    if (shell::ServicesAdaptor* services = outside.servicesAdaptor())
        services->setSelectionSource([&delegate]() -> AppCollectionView* {
            auto* controller = qobject_cast<ViewController*>(delegate.collection());
            return controller ? controller->appCollectionView() : nullptr;
        });
    // A later launch's window takes the focus its launcher asked for.
    QObject::connect(&instance, &platform::SingleInstance::reopenRequested, &outside,
        [&outside, app](const QStringList& arguments, const QVariantMap& data) {
            app->setLaunchActivationToken(platform::SingleInstance::activationTokenOf(data));
            outside.handleLaunch(arguments, true);
        });
    QObject::connect(&instance, &platform::SingleInstance::actionRequested, &delegate,
        [&delegate, app](const QString& name, const QVariantMap& data) {
            app->setLaunchActivationToken(platform::SingleInstance::activationTokenOf(data));
            delegate.performLaunchAction(name);
        });
    delegate.applicationWillFinishLaunching();
    outside.handleLaunch(launchURLs, false);
    delegate.applicationDidFinishLaunching();
    platform::Dispatch::mainAfter(settingsWrittenAfterStart, &defaults, [&defaults] { defaults.releaseWrites(); });

    // Whatever ends the program, the collections are on disk first; a launch meanwhile starts a
    // new Mavu rather than waiting for this one.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &delegate, [&delegate, &instance] {
        instance.release();
        platform::UserDefaults::standard().releaseWrites();
        delegate.documentController()->autosaveAllDocuments();
    });
    return Outcome::Running;
}

} // namespace shell
