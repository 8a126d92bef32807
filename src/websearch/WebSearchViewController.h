#pragma once
// The web search window's content: one search field. Return turns its text into an address
// (WebSearch.h) and opens it in the built-in browser, reusing the browser of the previous search
// while that one is open; the collection windows hide and the window goes away. While the person
// types, the field completes from the recent searches (the lines of "keywords.txt", the fixed
// suggestions, then the searches of this run); no completion is offered for 0.2 s after a key
// command. The window is made once and kept (WebSearchWindowController).
#include "platform/window/ViewController.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

class QCompleter;
class QStringListModel;
class WebSearchTextField;
namespace platform {
class Menu;
}

// What a search needs of the rest of the program.
struct WebSearchRoad {
    std::function<void()> hideCollectionWindows;
    // Opens a new browser window for the address; answers its view controller (which has the
    // property "requestedURL" and the operation goHome), or none.
    std::function<QObject*(const QUrl&)> openBrowser;
};

class WebSearchViewController : public platform::ViewController {
    Q_OBJECT
public:
    static constexpr double FocusDelay = 0.2;
    static constexpr double CommandSpell = 0.2;

    explicit WebSearchViewController(WebSearchRoad road, QObject* parent = nullptr);
    ~WebSearchViewController() override;

    WebSearchTextField* search() const;
    // The browser view controller that the last search opened or reused.
    QObject* browser() const { return m_browser; }
    const QStringList& recentSearches() const { return m_recentSearches; }
    platform::Menu* searchesMenu();
    bool isCompleting() const { return m_isCompleting; }
    bool isHandlingCommand() const { return m_isHandlingCommand; }

    // Empties the field and cancels the window (which goes 0.25 s later).
    Q_INVOKABLE void dismissWindow();
    // Appends the lines of "keywords.txt" in the support folder to the recent searches.
    void loadAdditionalList();
    // Runs the search of the field's text.
    Q_INVOKABLE void search(QObject* sender);
    // The field's text changed by typing: offers the completions.
    void controlTextDidChange();
    // The completions of the field's text.
    QStringList completions() const;
    // A key command other than Esc: no completion for the next 0.2 s.
    void doCommand();
    // The recents menu as the field shows it now (owned by the caller).
    platform::Menu* makeRecentsMenu();
    // A recents menu item was chosen: a recent search runs, "Clear" forgets them all.
    void chooseRecentsItem(int tag, const QString& title);
    // The completion list of the field.
    QCompleter* completer() const { return m_completer; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

private:
    void showRecentsMenu();

    WebSearchRoad m_road;
    QPointer<WebSearchTextField> m_search;
    QPointer<QObject> m_browser;
    QStringList m_recentSearches;
    std::unique_ptr<platform::Menu> m_searchesMenu;
    bool m_isCompleting = false;
    bool m_isHandlingCommand = false;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_completions = nullptr;
};
