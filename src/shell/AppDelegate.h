#pragma once
// The application delegate: one per process, made by main. Its first act is to make the
// document controller (DocController), which thereby becomes the application's. Its topics live
// in part files beside this one:
//   AppDelegate.cpp            construction, launching and the deferred set-up, the reopen
//                              decision, activation, quitting
//   AppDelegate_Windows.cpp    the front collection, showing and hiding the collection windows
//                              together (CollectionWindowsVisibility holds that state)
//   AppDelegate_Options.cpp    option actions, menu validation, the Zoom menu
//   AppDelegate_HotKey.cpp     the global hot key and the recorder's callbacks
//   AppDelegate_WebSearch.cpp  the web search window, made on first use and brought forward
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <functional>
#include <optional>

#include "platform/desktop/GlobalHotKey.h"

class DocController;
class WebSearchWindowController;
class CollectionWindowsVisibility;
class HotKeyRecorder;
namespace platform {
class Menu;
class MenuItem;
class Window;
}

class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject* parent = nullptr);
    ~AppDelegate() override;

    // The application's delegate, when it is ours.
    static AppDelegate* shared();

    DocController* documentController() const { return m_documentController; }
    QDateTime launchTime() const { return m_launchTime; }
    // True for the first 10 seconds after the delegate was made.
    bool justLaunched() const;

    // --- launching
    // Before and after launching finishes; the second queues the deferred set-up: the menus'
    // delegates at once, the hot key once the first window is on screen.
    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    // The reopen decision: shows the collection windows there are; else opens the most recent
    // collection; else the one remembered under "CollectionCurrent". True when none of them
    // applies and a new untitled collection should be made.
    bool applicationShouldOpenUntitledFile();
    // At start: the reopen decision, then (when it asks for one) the untitled collections
    // autosaved by the last run or a new untitled collection. Changes that the last run could
    // not save (kept in the autosave folder) open besides, whatever else opens.
    void openAtLaunch();
    // A launch of the program, the first or a later one handed over by it: the collection files
    // among `urls` open; when none of them opens, the launch decision above runs. Then the
    // program comes to the front.
    void openLaunchURLs(const QList<QUrl>& urls);
    // A local file of a type the built-in browser shows (not a collection).
    bool isBrowserDocumentURL(const QUrl& url) const;
    // An action a later launch asked for by name ("toggle": show or hide the collection windows).
    void performLaunchAction(const QString& name);
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    // --- the collection windows (AppDelegate_Windows.cpp)
    // The content view controller of the front-most collection window, or none.
    QObject* collection() const;
    // The collection windows in front-to-back order (ordered-out ones after the visible ones).
    QList<platform::Window*> collectionWindows() const;
    void hideCollectionWindows();
    void showCollectionWindows();
    Q_INVOKABLE void toggleCollectionWindowsVisibility(QObject* sender = nullptr);
    // With no browser visible and none being opened, the collection windows come back.
    Q_INVOKABLE void showWindowsIfNoOthersBrowserExists();
    bool collectionWindowsHidden() const;
    // Help > About Mavu: the About panel, floating above the collection windows.
    Q_INVOKABLE void orderFrontStandardAboutPanel(QObject* sender);
    // True while a browser or the web search window is being brought up.
    bool isIntroducingBrowser() const { return m_introducingBrowser; }
    void setIntroducingBrowser(bool on) { m_introducingBrowser = on; }
    // Whether the program is the active application (replaceable by tests).
    bool isApplicationActive() const;
    void setActiveApplicationProbe(std::function<bool()> probe) { m_activeProbe = std::move(probe); }

    // Removes the program's status item and forgets it and its menu; the next collection window
    // that builds the status-bar menu makes them again.
    void removeStatusItem();

    // --- browsers (AppDelegate_Browsers.cpp)
    // A new browser window for a web address or a file (an empty one without), made through the
    // document controller and shown; answers its document, or none when it could not be made.
    QObject* openBrowserFor(const QUrl& url);
    // Gives the browser window of `document` (an answer of `openBrowserFor`) the size `size`,
    // centred, at the floating level of the program's small windows.
    static void sizeAndFloatBrowser(QObject* document, const QSize& size);
    // The visible browser windows, in the application's window order.
    QList<platform::Window*> visibleBrowserWindows() const;
    Q_INVOKABLE void makeNewBrowser(QObject* sender);
    Q_INVOKABLE void searchTheWeb(QObject* sender);
    // The web search window's controller, made on first use and kept (AppDelegate_WebSearch.cpp).
    WebSearchWindowController* webSearch();
    Q_INVOKABLE void showMainHelp(QObject* sender);
    Q_INVOKABLE void showMavuWebApps(QObject* sender);
    Q_INVOKABLE void openBrelmotWebsite(QObject* sender);
    Q_INVOKABLE void revealApplicationSupportFolder(QObject* sender);
    Q_INVOKABLE void revealApplicationScriptsFolder(QObject* sender);
    // Quit: the collection windows come to the front; with two or more browser windows on
    // screen the person confirms, and they close; the program ends 0.5 s later.
    Q_INVOKABLE void quit(QObject* sender);

    // --- option actions, menu validation, the Zoom menu (AppDelegate_Options.cpp)
    Q_INVOKABLE void abortLaunch(QObject* sender);
    Q_INVOKABLE void changeWindowTheme(QObject* sender);
    Q_INVOKABLE void iconsSizeOptionUpdated(QObject* sender);
    Q_INVOKABLE void scrollingDockUpdated(QObject* sender);
    Q_INVOKABLE void showNamesOptionUpdated(QObject* sender);
    Q_INVOKABLE void showTitleUpdated(QObject* sender);
    Q_INVOKABLE void showStatusBarMenuUpdated(QObject* sender);
    Q_INVOKABLE void notifyTitleBarVisibilityValueChanged(QObject* sender);
    Q_INVOKABLE void notifyFloatOnTopValueChanged(QObject* sender);
    Q_INVOKABLE bool validateMenuItem(platform::MenuItem* item);
    void menuWillOpen(platform::Menu* menu);
    void menuDidClose(platform::Menu* menu);
    static void toggleVisibilityOfAlternatesKeyEquivalentsItems(bool visible, const QList<platform::MenuItem*>& items);

    // --- the global hot key (AppDelegate_HotKey.cpp)
    // The stored combination; Ctrl+Alt+Space when none is stored and it was not cleared.
    static std::optional<platform::KeyCombo> mainKeyCombo();
    // With a combination: stores it and registers it; without: registers the stored one (or the
    // default, or none).
    platform::HotKeyResult registerMainHotkey(const std::optional<platform::KeyCombo>& combo = std::nullopt);
    void unregisterMainHotkey();
    void hotkeyCalled();
    // Why the hot key does nothing, for the person: the key is taken by another program, or the
    // desktop gives programs none (with what to do instead); empty while it works or was cleared.
    QString hotKeyProblem() const { return m_hotKeyProblem; }
    static QString hotKeyProblemText(platform::HotKeyResult result, const platform::KeyCombo& combo);
    // The recorder's callbacks.
    bool recorderShouldBeginRecording(HotKeyRecorder* recorder);
    bool recorderCanRecord(HotKeyRecorder* recorder, const platform::KeyCombo& combo);
    void recorderDidClear(HotKeyRecorder* recorder);
    void recorderDidEndRecording(HotKeyRecorder* recorder);
    void recorderDidChange(HotKeyRecorder* recorder, const platform::KeyCombo& combo);
    // A new feedback mail; a check of the update feed (AppDelegate_Feedback.cpp).
    Q_INVOKABLE void sendFeedback(QObject* sender);
    Q_INVOKABLE void checkForUpdates(QObject* sender);

Q_SIGNALS:
    // The hot key's registration changed (hotKeyProblem() may say something else now).
    void hotKeyStatusChanged();

private:
    void setUpBrowserOpenWithMenu(platform::Menu* mainMenu);
    void fillBrowserOpenWithMenu(platform::Menu* browserMenu);
    void setHotKeyProblem(const QString& problem);
    // The two parts of the deferred set-up.
    void setUpMainHotKey();
    void drawWindowIcon();
    void hookMainMenu();
    // At start, a toast says why the hot key does nothing.
    void tellHotKeyProblem();

    DocController* m_documentController = nullptr;
    QDateTime m_launchTime;
    double m_launchUptime = 0; // seconds on the program's clock
    CollectionWindowsVisibility* m_visibility = nullptr;
    bool m_introducingBrowser = false;
    bool m_setUpQueued = false;
    std::function<bool()> m_activeProbe;
    QPointer<platform::Menu> m_zoomMenu;
    QPointer<platform::Menu> m_browserMenu;
    // What the Browser menu's "Open With" was read from (MimeApps::sourcesStamp); none until
    // the menu first opens.
    std::optional<QByteArray> m_browserOpenWithStamp;
    QString m_hotKeyProblem;
    // web search window
    WebSearchWindowController* m_webSearch = nullptr;
};
