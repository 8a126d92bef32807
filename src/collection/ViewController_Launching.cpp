// Launching from a collection window: one app (a native application through the workspace, in
// the foreground, in the background or with files to open; a web app in a new browser window),
// with its book-keeping and the hiding of the collection windows afterwards. Every app of a
// category in turn (Launch All) is BatchLaunch's, which the window forwards to.
#include "collection/ViewController.h"

#include "browser/api/BrowserModule.h"
#include "collection/BatchLaunch.h"
#include "grid/AppCollectionView.h"
#include "kit/PlatformExtensions.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/desktop/Launcher.h"
#include "platform/dialog/Toasts.h"
#include "platform/document/Document.h"
#include "platform/document/DocumentController.h"
#include "platform/menu/Menu.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/window/Window.h"
#include "shell/AppDelegate.h"

#include <QFileInfo>
#include <utility>

namespace {

const QString BrowserDocumentType = QStringLiteral("HTML document");
// The delay between a launch and the hiding of the collection windows.
constexpr double AutoHideDelay = 0.4;
constexpr double BrowserShowDelay = 0.5;

// How long after a launch in the background the launched program's first window may still take
// the keyboard from the collection window, which then takes it back.
constexpr double RegainFrontTime = 5.0;

AppDelegate* appDelegate()
{
    platform::Application* application = platform::Application::existing();
    return application ? qobject_cast<AppDelegate*>(application->delegate()) : nullptr;
}

QString launchTitle(const App* app)
{
    return app->title().isEmpty() ? QStringLiteral("the App") : app->title();
}

// A new browser window for the web app, shown half a second after the launch; false when the
// browser document cannot be made. Nothing is made while the program has no browser, or when its
// browser cannot start here (which an alert explains; the web app itself is fine).
std::optional<bool> openWebApp(App* app)
{
    // The first browser starts the web engine meanwhile, which takes longer than the half
    // second: its window then shows as soon as it is made.
    const double launched = platform::Clock::now();
    auto* controller = platform::DocumentController::shared();
    if (!controller || !controller->documentType(BrowserDocumentType) || !browser::module())
        return std::nullopt;
    QString error;
    platform::Document* document = controller->makeUntitledDocumentOfType(BrowserDocumentType, &error);
    if (!document)
        return false;
    QPointer<platform::Document> browser = document;
    QPointer<App> webApp = app;
    platform::Dispatch::mainAsync(
        [controller = QPointer<platform::DocumentController>(controller), browser, webApp, launched] {
            if (!controller || !browser)
                return;
            controller->addDocument(browser);
            browser->makeWindowControllers();
            platform::Window* window = browser->firstWindow();
            if (QObject* content = window ? window->contentViewController() : nullptr)
                content->setProperty("webApp", QVariant::fromValue<QObject*>(webApp.data()));
            const double wait = std::max(0.0, BrowserShowDelay - (platform::Clock::now() - launched));
            platform::Dispatch::mainAfter(wait, browser.data(), [browser] { browser->showWindows(); });
        });
    return true;
}

// A program launched in the background starts behind the collection window. Many programs take
// the keyboard as their first window maps, whatever the launch asked (startup notification is
// theirs to honour): the first time the program loses the keyboard after such a launch, the
// collection window takes it back. Later losses are the person's doing and stay.
void keepInFrontAfterBackgroundLaunch(ViewController* controller)
{
    static QPointer<ViewController> kept;
    static double until = 0;
    static QPointer<QObject> observer;
    kept = controller;
    until = platform::Clock::now() + RegainFrontTime;
    if (observer)
        return;
    platform::Application* application = platform::Application::shared();
    observer = new QObject(application);
    platform::NotificationCenter::defaultCenter().addObserver(
        observer, platform::Application::DidResignActiveNotification, application, [](const platform::Notification&) {
            const QPointer<ViewController> controller = std::exchange(kept, nullptr);
            if (!controller || platform::Clock::now() > until)
                return;
            platform::Dispatch::mainAsync([window = QPointer<MainWindow>(controller->theWindow())] {
                if (window && window->isVisible())
                    window->makeKeyAndOrderFront();
            });
        });
}

} // namespace

bool ViewController::launchApp(App* app, const QList<QUrl>& files, bool autoHide, bool background)
{
    if (Utility::shared().browsingVersions())
        return false;
    if (!app)
        app = selectedApp();
    if (!app || app->path().isEmpty())
        return false;
    QPointer<App> launched = app;
    QPointer<ViewController> self(this);
    const QString title = launchTitle(app);

    // The toast says why, when the system told us.
    const auto fail = [self, launched, title](const QString& reason = QString()) {
        platform::Dispatch::mainAsync([self, launched, title, reason] {
            if (self && launched)
                self->setAvailability(false, launched);
            QString text = QStringLiteral("Failed to launch \"%1\"!").arg(title);
            if (!reason.isEmpty())
                text += QLatin1Char('\n') + reason;
            platform::Toasts::shared().send(text, QStringLiteral("Launch Failed"),
                                            platform::ToastIcon(platform::ToastIcon::Failure));
        });
        return false;
    };

    if (app->isWebApp()) {
        if (!appDelegate())
            return false;
        const std::optional<bool> opened = openWebApp(app);
        if (!opened)
            return false;
        if (!*opened)
            return fail();
    } else {
        const QString path = app->path();
        if (!QFileInfo::exists(path)) {
            platform::Dispatch::mainAsync([title] {
                platform::Toasts::shared().send(QStringLiteral("Application \"%1\" file not found!").arg(title),
                                                QStringLiteral("File Not Found"),
                                                platform::ToastIcon(platform::ToastIcon::Failure));
            });
            return fail();
        }
        platform::LaunchResult result;
        if (!files.isEmpty()) {
            QStringList paths;
            for (const QUrl& url : files)
                paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
            result = platform::Launcher::openFiles(paths, path);
        } else {
            platform::LaunchOptions options;
            options.background = background;
            result = platform::Launcher::launchApplication(path, options);
        }
        if (!result) {
            qWarning("Mavu could not launch %s: %s", qPrintable(path), qPrintable(result.reason));
            return fail(result.reason);
        }
    }

    // Launched in the background, the app starts behind our windows.
    if (background) {
        platform::Application::shared()->activate();
        keepInFrontAfterBackgroundLaunch(this);
    }
    platform::Dispatch::mainAsync([self, launched] {
        if (!self)
            return;
        if (self->m_appCollectionView)
            self->m_appCollectionView->deselectAll();
        if (launched) {
            self->setAvailability(true, launched);
            self->incrementLaunchCounterFor(launched);
        }
    });

    MainWindow* window = theWindow();
    if (autoHide && window && !kit::isFullscreen(window) && m_document && m_document->docked() == DocumentDocked::none) {
        platform::Dispatch::mainAfter(AutoHideDelay, this, [this] {
            closeSideBar();
            Utility::shared().informChangesOfDoc(m_document);
            if (AppDelegate* delegate = appDelegate())
                delegate->hideCollectionWindows();
        });
    }
    return true;
}

bool ViewController::abortLaunch() const
{
    return m_batchLaunch->abortRequested();
}

void ViewController::setAbortLaunch(bool on)
{
    m_batchLaunch->setAbortRequested(on);
}

bool ViewController::launchInProgress() const
{
    return m_batchLaunch->inProgress();
}

void ViewController::setLaunchInProgress(bool on)
{
    m_batchLaunch->setInProgress(on);
}

void ViewController::launchAllAppsInCurrentCategory(QObject* sender)
{
    launchAllAppsInCategory(sender);
}

void ViewController::launchAllAppsInCategory(QObject* sender)
{
    m_batchLaunch->launchAllAppsInCategory(sender);
}
