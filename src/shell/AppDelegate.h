#pragma once
// The application delegate: one per process, made by main. Its first act is to make the
// document controller (DocController), which thereby becomes the application's. It finds the
// collection windows (MainWindow), hides and shows them together,
// decides what opens at start, and answers the option actions of collection windows and touch
// bars.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

class DocController;
namespace platform {
class Window;
}

class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    DocController* documentController() const { return m_documentController; }
    QDateTime launchTime() const { return m_launchTime; }

    // The content view controller of the front-most collection window, or none.
    QObject* collection() const;
    // The collection windows in front-to-back order (ordered-out ones after the visible ones).
    QList<platform::Window*> collectionWindows() const;

    // Orders the collection windows out one by one, 0.1 s apart, the back-most first; nothing
    // while a version browser is open or while they are hidden already.
    void hideCollectionWindows();
    // Shows the windows hidden by `hideCollectionWindows` again (front-most last, so it is key).
    void showCollectionWindows();
    bool collectionWindowsHidden() const { return m_windowsHidden; }

    // What opens at start: the collection windows already there are shown; else the most recent
    // collection; else the one remembered under "CollectionCurrent"; else the untitled
    // collections autosaved by the last run; else a new untitled collection. Changes that the
    // last run could not save (kept in the autosave folder) open besides, whatever else opens.
    void openAtLaunch();
    // A launch of the program, the first or a later one handed over by it: the collection files
    // among `urls` open; when none of them opens, the decision above runs. Then the program
    // comes to the front.
    void openLaunchURLs(const QList<QUrl>& urls);

    // Removes the program's status item and forgets it and its menu; the next collection window
    // that builds the status-bar menu makes them again.
    void removeStatusItem();

    // --- browsers (AppDelegate_Browsers.cpp)
    // A new browser window for a web address or a file (an empty one without), made through the
    // document controller and shown; answers its document, or none when it could not be made.
    QObject* openBrowserFor(const QUrl& url);
    bool isIntroducingBrowser() const { return m_introducingBrowser; }
    // The visible browser windows, in the application's window order.
    QList<platform::Window*> visibleBrowserWindows() const;
    // With no browser visible and none being opened, the collection windows come back.
    Q_INVOKABLE void showWindowsIfNoOthersBrowserExists();
    Q_INVOKABLE void makeNewBrowser(QObject* sender);
    Q_INVOKABLE void searchTheWeb(QObject* sender);
    Q_INVOKABLE void showMainHelp(QObject* sender);
    Q_INVOKABLE void showMavuWebApps(QObject* sender);
    Q_INVOKABLE void openBrelmotWebsite(QObject* sender);
    Q_INVOKABLE void revealApplicationSupportFolder(QObject* sender);
    Q_INVOKABLE void revealApplicationScriptsFolder(QObject* sender);
    // Quit: the collection windows come to the front; with two or more browser windows on
    // screen the person confirms, and they close; the program ends 0.5 s later.
    Q_INVOKABLE void quit(QObject* sender);

    Q_INVOKABLE void abortLaunch(QObject* sender);
    Q_INVOKABLE void iconsSizeOptionUpdated(QObject* sender);
    Q_INVOKABLE void scrollingDockUpdated(QObject* sender);
    Q_INVOKABLE void notifyTitleBarVisibilityValueChanged(QObject* sender);
    Q_INVOKABLE void notifyFloatOnTopValueChanged(QObject* sender);

private:
    DocController* m_documentController = nullptr;
    QDateTime m_launchTime;
    bool m_windowsHidden = false;
    QList<QPointer<platform::Window>> m_hiddenWindows;
    bool m_introducingBrowser = false;
};
