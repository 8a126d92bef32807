/*
 * Builds the search view and ties its field to the search flow. viewDidLoad fills the recent
 * searches and the completer and connects the field's signals; viewDidAppear lets the field take
 * the focus after FocusDelay. Return runs search(), which remembers the text, turns it into an
 * address and hands it to the open browser or to a new one through the road's callbacks. Two flags
 * keep controlTextDidChange from running inside itself or right after a key command.
 */
#include "websearch/WebSearchViewController.h"

#include "kit/Utility.h"
#include "platform/core/Dispatch.h"
#include "platform/menu/Menu.h"
#include "platform/window/Appearance.h"
#include "platform/window/Window.h"
#include "websearch/WebSearch.h"
#include "websearch/WebSearchTextField.h"
#include "websearch/WebSearchWindow.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QMenu>
#include <QStringListModel>

namespace {

constexpr int WindowWidth = 560;
constexpr int WindowHeight = 64;

// The browser of the previous search, while its window is still open.
bool isOpen(QObject* browser)
{
    // A browser already destroyed arrives as null through the QPointer and counts as closed.
    auto* controller = qobject_cast<platform::ViewController*>(browser);
    platform::Window* window = controller ? controller->viewWindow() : nullptr;
    return window && !window->isClosed();
}

} // namespace

WebSearchViewController::WebSearchViewController(WebSearchRoad road, QObject* parent)
    : platform::ViewController(parent)
    , m_road(std::move(road))
{
}

WebSearchViewController::~WebSearchViewController() = default;

WebSearchTextField* WebSearchViewController::search() const
{
    return m_search;
}

platform::Menu* WebSearchViewController::searchesMenu()
{
    // Built on first use and owned here; every recents menu is made from it.
    if (!m_searchesMenu)
        m_searchesMenu.reset(websearch::makeSearchesMenuTemplate());
    return m_searchesMenu.get();
}

void WebSearchViewController::loadView()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("webSearchContent"));
    // This fixed size also becomes the window's size in WebSearchWindowController.
    content->setFixedSize(WindowWidth, WindowHeight);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(16, 10, 16, 10);
    m_search = new WebSearchTextField(content);
    row->addWidget(m_search);
    setView(content);
}

void WebSearchViewController::viewDidLoad()
{
    // Keywords go in before the fixed tags, so completions list them first; both are plain
    // appends, so an entry found in both stays twice.
    loadAdditionalList();
    m_recentSearches += websearch::additionalTags();

    m_completions = new QStringListModel(this);
    m_completer = new QCompleter(m_completions, this);
    // The popup shows the model unfiltered: completions() already does the case-insensitive prefix
    // match.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setWidget(m_search);
    // The list opens under the dark window as a window of its own: it takes the window's look
    // rather than the desktop's light one.
    QAbstractItemView* list = m_completer->popup();
    list->setObjectName(QStringLiteral("webSearchCompletions"));
    QColor plate = WebSearchWindow::plateColor();
    // The popup is a separate opaque window, so the plate's alpha of 235 is raised to 255.
    plate.setAlpha(255);
    platform::setAppearance(list, platform::Appearance::Dark, plate);
    // Choosing a completion only fills the field; setText emits no textEdited, so the list does
    // not reopen and nothing runs until Return.
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), m_search.data(),
            [this](const QString& text) { m_search->setText(text); });

    // textEdited rather than textChanged, so text set by the program does not reopen the list.
    connect(m_search, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { search(m_search); });
    connect(m_search, &WebSearchTextField::cancelRequested, this, [this] { dismissWindow(); });
    connect(m_search, &WebSearchTextField::commandIssued, this, [this] { doCommand(); });
    connect(m_search, &WebSearchTextField::recentsRequested, this, [this] { showRecentsMenu(); });
    m_search->setRefusesFirstResponder(true);
}

void WebSearchViewController::viewDidAppear()
{
    platform::ViewController::viewDidAppear();
    if (platform::Window* window = viewWindow())
        window->center();
    // The QPointer guards the delayed call in case the controller is gone by then.
    QPointer<WebSearchViewController> self = this;
    platform::Dispatch::mainAfter(FocusDelay, this, [self] {
        if (!self || !self->m_search)
            return;
        self->m_search->setRefusesFirstResponder(false);
        if (platform::Window* window = self->viewWindow())
            window->makeFirstResponder(self->m_search);
    });
}

void WebSearchViewController::viewDidDisappear()
{
    platform::ViewController::viewDidDisappear();
    // Refusing again while hidden makes the next appearance wait FocusDelay once more.
    if (m_search)
        m_search->setRefusesFirstResponder(true);
}

void WebSearchViewController::loadAdditionalList()
{
    std::optional<QString> folder;
    // With no support folder the optional stays empty and no keywords are added.
    if (const std::optional<QUrl> url = Utility::shared().supportFolderURL())
        folder = url->toLocalFile();
    m_recentSearches += websearch::keywordsInFolder(folder);
}

void WebSearchViewController::dismissWindow()
{
    if (m_search)
        m_search->clear();
    if (m_completer && m_completer->popup())
        m_completer->popup()->hide();
    if (auto* window = qobject_cast<WebSearchWindow*>(viewWindow()))
        window->cancelOperation();
}

void WebSearchViewController::search(QObject*)
{
    if (!m_search)
        return;
    const QString text = m_search->text();
    // Remembered even when no address follows: "abc" is kept as a recent but opens nothing, and
    // the window stays up.
    websearch::rememberSearch(m_recentSearches, text);
    const std::optional<QUrl> address = websearch::addressForSearch(text);
    if (!address)
        return;
    if (m_road.hideCollectionWindows)
        m_road.hideCollectionWindows();
    if (isOpen(m_browser)) {
        // requestedURL is set before goHome runs, and goHome runs directly on this thread.
        m_browser->setProperty("requestedURL", *address);
        QMetaObject::invokeMethod(m_browser, "goHome", Qt::DirectConnection, Q_ARG(QObject*, nullptr));
    } else if (m_road.openBrowser) {
        // A failed open leaves m_browser null, so the next search tries a new window again.
        m_browser = m_road.openBrowser(*address);
    }
    dismissWindow();
}

QStringList WebSearchViewController::completions() const
{
    return m_search ? websearch::completions(m_recentSearches, m_search->text()) : QStringList();
}

void WebSearchViewController::controlTextDidChange()
{
    // Example: Backspace emits commandIssued before textEdited, so the flag is already set and the
    // list does not reopen.
    if (m_isCompleting || m_isHandlingCommand || !m_completer)
        return;
    m_isCompleting = true;
    const QStringList found = completions();
    m_completions->setStringList(found);
    // An empty result hides a list left over from an earlier word, e.g. after typing past every
    // match.
    if (found.isEmpty())
        m_completer->popup()->hide();
    else
        m_completer->complete();
    m_isCompleting = false;
}

void WebSearchViewController::doCommand()
{
    m_isHandlingCommand = true;
    QPointer<WebSearchViewController> self = this;
    // The reset comes CommandSpell seconds later, guarded by the QPointer.
    platform::Dispatch::mainAfter(CommandSpell, this, [self] {
        if (self)
            self->m_isHandlingCommand = false;
    });
}

platform::Menu* WebSearchViewController::makeRecentsMenu()
{
    return websearch::makeRecentsMenu(*searchesMenu(), m_recentSearches);
}

void WebSearchViewController::chooseRecentsItem(int tag, const QString& title)
{
    if (tag == websearch::RecentsTag::Clear) {
        // Drops every entry, the keywords and fixed suggestions included; nothing reloads them
        // here.
        m_recentSearches.clear();
    } else if (tag == websearch::RecentsTag::Item && m_search) {
        m_search->setText(title);
        // Runs at once, as Return would.
        search(m_search);
    }
}

void WebSearchViewController::showRecentsMenu()
{
    if (!m_search)
        return;
    std::unique_ptr<platform::Menu> model(makeRecentsMenu());
    QMenu menu(m_search);
    for (platform::MenuItem* item : model->items()) {
        if (item->isSeparatorItem()) {
            menu.addSeparator();
            continue;
        }
        // Recent searches are the person's own text: plain, with "&" kept.
        QString title = item->title();
        // QMenu reads a single "&" as a mnemonic mark, so it is doubled; the unescaped title
        // travels in the searchText property.
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* action = menu.addAction(title);
        action->setEnabled(item->isEnabled());
        action->setData(item->tag());
        action->setProperty("searchText", item->title());
    }
    // Blocks until a choice or dismissal, opening just below the field; dismissal answers null and
    // does nothing.
    QAction* chosen = menu.exec(m_search->mapToGlobal(QPoint(0, m_search->height())));
    if (chosen)
        chooseRecentsItem(chosen->data().toInt(), chosen->property("searchText").toString());
}
