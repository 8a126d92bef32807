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

    // None until the built-in browser exists.
    QObject* openBrowserFor(const QUrl& url);

    Q_INVOKABLE void abortLaunch(QObject* sender);
    Q_INVOKABLE void iconsSizeOptionUpdated(QObject* sender);
    Q_INVOKABLE void scrollingDockUpdated(QObject* sender);
    Q_INVOKABLE void notifyTitleBarVisibilityValueChanged(QObject* sender);
    Q_INVOKABLE void notifyFloatOnTopValueChanged(QObject* sender);
    // A new feedback mail; a check of the update feed (AppDelegate_Feedback.cpp).
    Q_INVOKABLE void sendFeedback(QObject* sender);
    Q_INVOKABLE void checkForUpdates(QObject* sender);

private:
    DocController* m_documentController = nullptr;
    QDateTime m_launchTime;
    bool m_windowsHidden = false;
    QList<QPointer<platform::Window>> m_hiddenWindows;
};
