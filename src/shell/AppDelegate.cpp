#include "shell/AppDelegate.h"

#include "collection/CollectionPanels.h"
#include "kit/CenterTitleButton.h"
#include "kit/Constants.h"
#include "kit/Utility.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/core/Application.h"
#include "platform/core/FileNames.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/menu/Menu.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/window/Window.h"

#include <QApplication>
#include <QFileInfo>

using platform::Window;

// Recent documents also list browser documents, which never reopen at start.
static bool isCollectionType(const QString& type)
{
    return type == Document::LibraryType || type == Document::XmlLibraryType;
}

AppDelegate::AppDelegate(QObject* parent)
    : QObject(parent)
    , m_documentController(new DocController(this))
    , m_launchTime(platform::Clock::currentDateTime())
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        platform::Application::shared()->setDelegate(this);
}

AppDelegate::~AppDelegate() = default;

QList<Window*> AppDelegate::collectionWindows() const
{
    QList<Window*> out;
    for (MainWindow* w : MainWindow::orderedCollectionWindows())
        out.append(w);
    return out;
}

QObject* AppDelegate::collection() const
{
    const auto windows = collectionWindows();
    if (windows.isEmpty())
        return nullptr;
    QObject* controller = windows.first()->contentViewController();
    return controller && controller->inherits("ViewController") ? controller : nullptr;
}

void AppDelegate::hideCollectionWindows()
{
    if (Utility::shared().browsingVersions() || m_windowsHidden)
        return;
    QList<Window*> windows;
    for (Window* w : collectionWindows())
        if (w->isVisible())
            windows.append(w);
    m_hiddenWindows.clear();
    for (Window* w : windows)
        m_hiddenWindows.append(w);
    m_windowsHidden = true;
    // Back-most first, one every 0.1 s.
    for (int i = 0; i < windows.size(); ++i) {
        QPointer<Window> w = windows.at(windows.size() - 1 - i);
        platform::Dispatch::mainAfter(0.1 * i, [w] {
            if (w)
                w->orderOut();
        });
    }
}

void AppDelegate::showCollectionWindows()
{
    QList<Window*> windows;
    for (const auto& w : m_hiddenWindows)
        if (w && !w->isClosed())
            windows.append(w);
    if (windows.isEmpty())
        windows = collectionWindows();
    m_hiddenWindows.clear();
    m_windowsHidden = false;
    for (int i = windows.size() - 1; i >= 0; --i)
        windows.at(i)->makeKeyAndOrderFront();
}

void AppDelegate::openAtLaunch()
{
    if (!collectionWindows().isEmpty()) {
        showCollectionWindows();
        return;
    }
    // Changes the last run could not save come back whatever else opens.
    const int keptChanges = m_documentController->reopenAutosavedDocuments(true, true);
    auto open = [this](const QUrl& url) {
        bool opened = false;
        m_documentController->openDocumentWithContentsOfURL(
            url, true, [&opened](platform::Document* d, bool, const QString&) { opened = d != nullptr; });
        return opened;
    };
    for (const QUrl& url : m_documentController->recentDocumentURLs()) {
        if (!isCollectionType(m_documentController->typeForURL(url)))
            continue;
        if (open(url))
            return;
        break; // only the most recent collection is tried
    }
    const QUrl current = platform::UserDefaults::standard().urlForKey(CollectionCurrentKey());
    if (current.isLocalFile() && platform::FileStatus::of(platform::filePathOfURL(current)).exists
        && isCollectionType(m_documentController->typeForURL(current)) && open(current))
        return;
    if (m_documentController->reopenAutosavedDocuments(true) > 0 || keptChanges > 0)
        return;
    QString error;
    m_documentController->openUntitledDocumentAndDisplay(true, &error);
}

void AppDelegate::openLaunchURLs(const QList<QUrl>& urls)
{
    // Not inside a dialog the person is answering: the request waits until it is closed.
    if (QApplication::activeModalWidget()) {
        platform::Dispatch::mainAfter(0.25, this, [this, urls] { openLaunchURLs(urls); });
        return;
    }
    bool opened = false;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        m_documentController->openDocumentWithContentsOfURL(
            url, true, [&opened](platform::Document* d, bool, const QString&) { opened = opened || d; });
    }
    if (!opened)
        openAtLaunch();
    platform::Application::shared()->activate();
}

void AppDelegate::abortLaunch(QObject*)
{
    QObject* controller = collection();
    if (!controller)
        return;
    if (controller->property("launchInProgress").toBool())
        controller->setProperty("abortLaunch", true);
}

static void postPreferencesUpdated(PreferencesOptions option)
{
    platform::NotificationCenter::defaultCenter().post(PreferencesUpdatedNotification(), nullptr,
                                                       {{PreferencesOptionKey(), rawValue(option)}});
}

void AppDelegate::iconsSizeOptionUpdated(QObject*)
{
    postPreferencesUpdated(PreferencesOptions::iconsSize);
}

void AppDelegate::removeStatusItem()
{
    collectionpanels::removeStatusBarItem();
}

void AppDelegate::scrollingDockUpdated(QObject* sender)
{
    if (Utility::shared().browsingVersions())
        return;
    if (qobject_cast<platform::MenuItem*>(sender) || qobject_cast<CenterTitleButton*>(sender)
        || (sender && sender->inherits("TouchBarButton")))
        Utility::shared().setIsDockMode(!Utility::shared().isDockMode());
    postPreferencesUpdated(PreferencesOptions::scrollingDock);
}

void AppDelegate::notifyTitleBarVisibilityValueChanged(QObject* sender)
{
    if (sender && sender->inherits("TouchBarButton")) {
        auto& defaults = platform::UserDefaults::standard();
        defaults.set(BrowserTitleBarHiddenKey(), !defaults.boolForKey(BrowserTitleBarHiddenKey(), true));
    }
    platform::Dispatch::mainAfter(0.1, [] {
        platform::NotificationCenter::defaultCenter().post(TitleBarVisibilityValueChangedNotification());
    });
}

void AppDelegate::notifyFloatOnTopValueChanged(QObject* sender)
{
    if (sender && sender->inherits("TouchBarButton")) {
        auto& defaults = platform::UserDefaults::standard();
        defaults.set(BrowserFloatOnTopKey(), !defaults.boolForKey(BrowserFloatOnTopKey(), true));
    }
    platform::Dispatch::mainAfter(0.1, [] {
        platform::NotificationCenter::defaultCenter().post(FloatOnTopValueChangedNotification());
    });
}
