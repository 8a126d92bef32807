// Launching from a collection window: one app (a native application through the workspace, in
// the foreground, in the background or with files to open; a web app in a new browser window),
// with its book-keeping and the hiding of the collection windows afterwards; and every app of a
// category in turn, a fixed pause apart, until the sequence ends or the person stops it.
#include "collection/ViewController.h"

#include "browser/api/BrowserModule.h"
#include "collection/LaunchStopKey.h"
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

constexpr int CategoryTagBase = 600;
const QString BrowserDocumentType = QStringLiteral("HTML document");
// The pause before a whole category starts, and between two of its apps.
constexpr double CategoryLaunchDelay = 3.0;
constexpr double CategoryLaunchPause = 0.6;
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

// One run of a whole-category launch. The apps are kept by object ID, so an app deleted
// meanwhile is skipped instead of launched from a stale pointer.
struct CategoryLaunch {
    QPointer<ViewController> controller;
    QPointer<platform::ManagedObjectContext> context;
    QList<platform::ObjectID> apps;
    int next = 0;
    int launched = 0;
};

void finishCategoryLaunch(const std::shared_ptr<CategoryLaunch>& run, bool stopped)
{
    launchstopkey::release();
    if (stopped) {
        // Told also when the window has gone meanwhile.
        platform::Alert alert = Utility::shared().alert(
            QStringLiteral("Launching process of all apps aborted!"),
            QStringLiteral("Mavu have launched %1 out of %2 Apps before being stopped...").arg(run->launched).arg(run->apps.size()),
            platform::AlertStyle::Warning, {QStringLiteral("OK")});
        alert.runModal();
    }
    if (ViewController* controller = run->controller) {
        controller->setLaunchInProgress(false);
        controller->setAbortLaunch(false);
    }
}

void launchNextOfCategory(const std::shared_ptr<CategoryLaunch>& run)
{
    ViewController* controller = run->controller;
    if (!controller || controller->abortLaunch()) {
        finishCategoryLaunch(run, true);
        return;
    }
    const int n = int(run->apps.size());
    while (run->next < n) {
        const int index = run->next++;
        App* app = run->context ? qobject_cast<App*>(run->context->existingObject(run->apps.at(index))) : nullptr;
        if (!app)
            continue; // deleted since the sequence began
        // Only the last app may hide the collection windows. A failure shows its own toast.
        controller->launchApp(app, {}, index == n - 1, true);
        ++run->launched;
        break;
    }
    const bool done = run->next >= n;
    platform::Dispatch::mainAfter(CategoryLaunchPause, [run, done] {
        if (done)
            finishCategoryLaunch(run, false);
        else
            launchNextOfCategory(run);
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

void ViewController::launchAllAppsInCurrentCategory(QObject* sender)
{
    launchAllAppsInCategory(sender);
}

void ViewController::launchAllAppsInCategory(QObject* sender)
{
    auto* item = qobject_cast<platform::MenuItem*>(sender);
    if (!item)
        return;
    Category* category = nullptr;
    if (item->tag() < CategoryTagBase) {
        category = currentCategory();
    } else {
        const int index = item->tag() - CategoryTagBase;
        if (!m_categories || index >= m_categories->size())
            return;
        category = m_categories->at(index);
    }
    if (m_launchInProgress || !category)
        return;
    auto run = std::make_shared<CategoryLaunch>();
    run->controller = this;
    run->context = m_managedObjectContext;
    for (App* app : category->apps().toList())
        run->apps.append(app->objectID());
    if (run->apps.isEmpty())
        return;

    m_launchInProgress = true;
    m_abortLaunch = false;
    launchstopkey::hold();
    platform::Toasts::shared().send(
        QStringLiteral("Launch all Apps in category %1!\nPress Ctrl+Shift+K to Stop \u270B.").arg(category->name()),
        QStringLiteral("Launch All Apps"), platform::ToastIcon(platform::ToastIcon::Completed));
    // The sequence outlives the window: it tells how far it came when stopped either way.
    platform::Dispatch::mainAfter(CategoryLaunchDelay, [run] { launchNextOfCategory(run); });
}
