// Every window of the program as a person sees it on an X11 desktop: the program starts as
// `main` starts it, under an X server and window manager of this test's own, with a small
// collection; each row opens one window by the road a person takes and measures the rules of
// ScreenRules.h on what the X server shows. One run covers one theme and one screen size
// (MAVU_SCREEN_THEME, MAVU_SCREEN_SIZE); ctest runs the four in parallel.
#include "../browser/BrowserTestPages.h"
#include "ScreenRules.h"
#include "TestPaths.h"
#include "TestSupport.h"
#include "X11Desktop.h"
#include "browser/WebBrowserViewController.h"
#include "browser/WebBrowserWindow.h"
#include "collection/CategoryLabelTextField.h"
#include "collection/CategorySelectorWindow.h"
#include "collection/SearchTextField.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "inspectors/InfoPanelViewController.h"
#include "inspectors/TagsPanelViewController.h"
#include "inspectors/WebAppEditorViewController.h"
#include "kit/Constants.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/MainWindow.h"
#include "model/Tag.h"
#include "platform/controls/TokenField.h"
#include "platform/core/Application.h"
#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"
#include "platform/dialog/AlertDialog.h"
#include "platform/document/VersionBrowser.h"
#include "platform/preview/PreviewPanel.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/web/WebProfile.h"
#include "platform/window/Animator.h"
#include "shell/AppDelegate.h"
#include "shell/ProgramStart.h"
#include "websearch/WebSearchWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Sends the program's requests for its site's gallery of category icons to this run's page
// server, which serves the gallery's page from a fixture: measured with its icons, offline.
class GalleryFromFixture : public QWebEngineUrlRequestInterceptor {
public:
    explicit GalleryFromFixture(QUrl gallery)
        : m_gallery(std::move(gallery))
    {
    }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QUrl url = info.requestUrl();
        if (url.host() == ProductPageURL().host() && url.path().startsWith(QLatin1String("/category/icons")))
            info.redirect(m_gallery);
    }

private:
    QUrl m_gallery;
};

// What the window keeps once it is up, beyond lying above its owner.
enum class Keep {
    Nothing,
    Focus,      // it has the keyboard focus (a modal window, a window just opened for the person)
    AboveOwner, // it stays above its owner when the person clicks into the owner
    FocusAndAboveOwner,
};

} // namespace

class ScreenCheck;

namespace {

// One window of the program: how a person opens it, which window appears, what it belongs to,
// the title it carries, and how it goes away again.
struct WindowRow {
    const char* name;
    std::function<void(ScreenCheck&)> open;
    std::function<QWidget*(ScreenCheck&)> find;
    std::function<QWidget*(ScreenCheck&)> owner; // stacked under the window (none: nullptr)
    Keep keep = Keep::Nothing;
    const char* title = nullptr; // the exact title it carries (a framed window); none for a popup
    std::function<void(ScreenCheck&, QWidget*)> close;
    // The road ends in a modal loop of the window itself: it is measured while the road waits.
    bool modalRoad = false;
    // How far the window hangs below the work area by design (a strip docked at the bottom
    // hides its lower border below the edge).
    int bottomOverhang = 0;
    // The road resizes a window already open to a size the person asked for: it may cover
    // another window where it stands (a preset larger than a small screen fills the work area).
    bool resizedByRoad = false;
    // A panel given colours of its own by design, whatever the theme of the window it serves.
    bool ownColours = false;
    // What the window shows lasts a moment only (the typed search text): measured at once, the
    // program's clock held.
    bool measureAtOnce = false;
    // Its web view shows a page of our own (the start page, the help, the error page): the
    // page's texts are measured too.
    bool ownPage = false;
};

// The window on the screen whose content is shown by a controller of class T.
template<typename T> QWidget* windowShowing()
{
    for (QWidget* window : screenrules::visibleWindows())
        if (auto* ours = qobject_cast<platform::Window*>(window))
            if (qobject_cast<T*>(ours->contentViewController()))
                return window;
    return nullptr;
}

template<typename T> T* visibleWindowOf()
{
    for (QWidget* window : screenrules::visibleWindows())
        if (auto* typed = qobject_cast<T*>(window))
            return typed;
    return nullptr;
}

QWidget* visiblePopup(const char* objectName = nullptr)
{
    for (QWidget* window : screenrules::visibleWindows())
        if (window->windowType() == Qt::Popup && (!objectName || window->findChild<QWidget*>(objectName)
                                                   || window->objectName() == QLatin1String(objectName)))
            return window;
    return nullptr;
}

platform::AlertDialog* visibleAlert()
{
    return visibleWindowOf<platform::AlertDialog>();
}

} // namespace

class ScreenCheck : public QObject {
    Q_OBJECT

public:
    // --- the running program
    ViewController* collection() const
    {
        return m_program ? qobject_cast<ViewController*>(m_program->delegate()->collection()) : nullptr;
    }
    QWidget* collectionWindow() const
    {
        ViewController* vc = collection();
        return vc && vc->view() ? vc->view()->window() : nullptr;
    }
    AppCollectionView* grid() const { return collection() ? collection()->appCollectionView() : nullptr; }

    // Lets the program's delays and the window system catch up: the virtual clock moves on in
    // small steps while events are delivered.
    void settle(double seconds = 1.0)
    {
        for (double passed = 0; passed < seconds; passed += 0.1) {
            m_clock->advance(0.1);
            QTest::qWait(5);
        }
        QGuiApplication::sync();
        QTest::qWait(20);
    }

    // --- roads a person takes
    void key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QVERIFY(window);
        QWidget* target = QApplication::focusWidget() && QApplication::focusWidget()->window() == window
            ? QApplication::focusWidget()
            : window;
        QTest::keyClick(target, key, modifiers);
        settle(0.5);
    }
    void type(QWidget* target, const QString& text)
    {
        QTest::keyClicks(target, text);
        settle(0.5);
    }
    void click(QWidget* widget, QPoint at = QPoint())
    {
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
        settle(0.5);
    }
    // Opens the menu titled `path[0]` in the window's menu bar, goes down its submenus and chooses
    // the last item of the path (matched by the start of its title).
    void chooseMenu(QWidget* window, const QStringList& path)
    {
        QVERIFY(window);
        auto* bar = window->findChild<QMenuBar*>();
        QVERIFY2(bar, "no menu bar");
        QMenu* menu = nullptr;
        int level = 1;
        if (bar->isVisible()) {
            QAction* top = nullptr;
            for (QAction* action : bar->actions())
                if (action->isVisible() && action->text().remove(QLatin1Char('&')) == path.first())
                    top = action;
            QVERIFY2(top && top->menu(), qPrintable(path.first()));
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
            menu = top->menu();
        } else {
            // A docked window hides its bar: F10 shows the bar's menus in a menu of their own.
            QTest::keyClick(window, Qt::Key_F10);
            QTRY_VERIFY(menu = window->findChild<QMenu*>(QStringLiteral("barMenus")));
            level = 0;
        }
        for (; level < path.size(); ++level) {
            QTRY_VERIFY(menu->isVisible());
            QAction* item = nullptr;
            for (QAction* action : menu->actions())
                if (action->isVisible() && action->text().remove(QLatin1Char('&')).startsWith(path.at(level)))
                    item = action;
            QVERIFY2(item, qPrintable(path.at(level)));
            QVERIFY2(item->isEnabled(), qPrintable(path.at(level) + QStringLiteral(" is disabled")));
            const QPoint at = menu->actionGeometry(item).center();
            if (item->menu()) {
                QTest::mouseMove(menu, at);
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
                menu = item->menu();
            } else {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
            }
        }
        settle(0.6);
    }
    void chooseMenu(QWidget* window, const QString& menuTitle, const QString& itemTitle)
    {
        chooseMenu(window, QStringList{menuTitle, itemTitle});
    }
    AppCollectionViewItem* gridItem(const QString& title) const
    {
        if (!grid())
            return nullptr;
        for (auto* item : grid()->findChildren<AppCollectionViewItem*>())
            if (item->isVisible() && item->shownTitle() == title)
                return item;
        return nullptr;
    }
    void selectApp(const QString& title)
    {
        AppCollectionViewItem* item = gridItem(title);
        QVERIFY2(item, qPrintable(title));
        click(item, item->iconRect().center());
    }
    void chooseCategory(const QString& name) { chooseMenu(collectionWindow(), QStringLiteral("Categories"), name); }
    // The collection window on the screen with the category that holds every app, as each row
    // begins.
    void showTools()
    {
        showCollection();
        Category* current = collection()->currentCategory();
        if (!current || current->name() != QLatin1String("Tools") || collection()->isRunningAppsCategory())
            chooseCategory(QStringLiteral("Tools"));
    }
    // A web app of the "Web" category, opened as a person does: a double click on it.
    void launchWebApp(const QString& title)
    {
        showCollection();
        Category* current = collection()->currentCategory();
        if (!current || current->name() != QLatin1String("Web") || collection()->isRunningAppsCategory())
            chooseCategory(QStringLiteral("Web"));
        AppCollectionViewItem* item = gridItem(title);
        QVERIFY2(item, qPrintable(title));
        QTest::mouseDClick(item, Qt::LeftButton, Qt::NoModifier, item->iconRect().center());
        settle(1.5);
    }
    // The collection windows back after a launch put them away: the global hot key.
    void showCollection()
    {
        if (collectionWindow() && collectionWindow()->isVisible())
            return;
        QVERIFY(X11Desktop::key(QStringLiteral("ctrl+alt+space")));
        QTRY_VERIFY(collectionWindow() && collectionWindow()->isVisible());
        settle(1);
    }
    // A popover button of the toolbar strip: the Filters one (a fixed 60 points wide) or More.
    QToolButton* stripButton(bool filters) const
    {
        QWidget* strip = collectionWindow() ? collectionWindow()->findChild<QWidget*>(QStringLiteral("touchBarStrip")) : nullptr;
        if (!strip)
            return nullptr;
        for (auto* button : strip->findChildren<QToolButton*>())
            if (button->isVisible() && (button->minimumWidth() == 60 && button->maximumWidth() == 60) == filters)
                return button;
        return nullptr;
    }
    // The browser window titled `title` once its page has loaded.
    QWidget* loadedBrowser(const QString& title) const
    {
        for (QWidget* window : screenrules::visibleWindows())
            if (auto* browser = qobject_cast<WebBrowserWindow*>(window))
                if ((title.isEmpty() || browser->windowTitle() == title) && browser->browserViewController()
                    && browser->browserViewController()->loadingEnded())
                    return browser;
        return nullptr;
    }
    // Runs the program once more with `arguments`, as a file manager or a link would: it hands
    // them to this one and ends.
    void launchAgain(const QStringList& arguments)
    {
        auto* process = new QProcess(this);
        process->setProgram(QStringLiteral(MAVU_PROGRAM));
        process->setArguments(arguments);
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
        process->start();
    }
    void closeWithEscape(QWidget* window)
    {
        if (!window)
            return;
        QWidget* target = QApplication::focusWidget() && QApplication::focusWidget()->window() == window
            ? QApplication::focusWidget()
            : window;
        QTest::keyClick(target, Qt::Key_Escape);
        settle(0.6);
    }
    // The window's close button, through the window manager.
    void closeWindow(QWidget* window)
    {
        if (!window)
            return;
        const QPointer<QWidget> closing(window); // a window may be deleted once closed
        m_desktop->closeWindow(quint32(window->winId()));
        QTRY_VERIFY(!closing || !closing->isVisible());
        settle(0.6);
        m_desktop->settle();
    }
    void answerAlert(QWidget* window, const QString& button)
    {
        if (!window)
            return;
        for (auto* candidate : window->findChildren<QAbstractButton*>())
            if (candidate->text().remove(QLatin1Char('&')) == button) {
                QTest::mouseClick(candidate, Qt::LeftButton);
                return;
            }
        window->close();
    }

    // Chooses a theme in the preferences popover, as a person does, with whatever is open.
    void chooseTheme(int index)
    {
        click(collectionWindow()->findChild<QWidget*>(QStringLiteral("prefsButton")));
        QWidget* popover = visiblePopup();
        QVERIFY2(popover, "no preferences popover");
        auto* swatch = popover->findChild<QToolButton*>(QStringLiteral("theme%1").arg(index));
        QVERIFY2(swatch, "no theme swatch");
        click(swatch);
        if (visiblePopup() == popover)
            closeWithEscape(popover);
        settle(1);
    }
    // The theme of this run and one on the other side, dark or light.
    int theme() const { return m_theme; }
    int otherSideTheme() const { return m_theme > 1 ? 0 : 3; }

    X11Desktop& desktop() { return *m_desktop; }
    QString page(const QString& path) const { return m_pages.url(path).toString(); }
    QString fixturePath(const QString& name) const { return m_dir.filePath(name); }
    QWidget* browserWindow() const
    {
        for (QWidget* window : screenrules::visibleWindows())
            if (qobject_cast<WebBrowserWindow*>(window) && window->isActiveWindow())
                return window;
        return visibleWindowOf<WebBrowserWindow>();
    }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void dockedStripKeepsItsEdgeFree();
    void informationPanelScrollsToTheLastTag();
    void window_data();
    void window();

private:
    static const QList<WindowRow>& rows();
    QList<Finding> inspect(const WindowRow& row, QWidget* window);
    bool settled(QWidget* window);
    QPoint ownerClickPoint(QWidget* owner) const;

    std::unique_ptr<testsupport::VirtualClock> m_clock;
    std::unique_ptr<shell::ProgramStart> m_program;
    std::unique_ptr<X11Desktop> m_desktop;
    BrowserTestPages m_pages;
    QTemporaryDir m_dir;
    QString m_variant;
    int m_theme = 3;
    std::unique_ptr<GalleryFromFixture> m_galleryRedirect;
    QImage m_programIcon;
};

namespace {

QWidget* collectionWindowOf(ScreenCheck& s) { return s.collectionWindow(); }
QWidget* nothing(ScreenCheck&) { return nullptr; }
// The visible collection window whose title starts with `name`.
QWidget* collectionWindowNamed(const QString& name)
{
    for (QWidget* window : screenrules::visibleWindows())
        if (qobject_cast<MainWindow*>(window) && window->windowTitle().startsWith(name))
            return window;
    return nullptr;
}
QWidget* deskWindow(ScreenCheck&) { return collectionWindowNamed(QStringLiteral("Desk")); }
QWidget* shelfWindow(ScreenCheck&) { return collectionWindowNamed(QStringLiteral("Shelf")); }
void leaveOpen(ScreenCheck&, QWidget*) {}


} // namespace

const QList<WindowRow>& ScreenCheck::rows()
{
    // Opens the editor for the selected app (the side bar closes with the same key).
    static const auto editApp = [](ScreenCheck& s, const QString& title) {
        s.showTools();
        s.selectApp(title);
        s.key(s.collectionWindow(), Qt::Key_E, Qt::ControlModifier);
    };
    static const auto closeEditor = [](ScreenCheck& s, QWidget* window) { s.key(window, Qt::Key_E, Qt::ControlModifier); };
    static const auto closeWindow = [](ScreenCheck& s, QWidget* window) { s.closeWindow(window); };
    static const auto escape = [](ScreenCheck& s, QWidget* window) { s.closeWithEscape(window); };
    static const auto popup = [](ScreenCheck&) { return visiblePopup(); };
    static const auto alert = [](ScreenCheck&) -> QWidget* { return visibleAlert(); };
    static const auto cancel = [](ScreenCheck& s, QWidget* window) { s.answerAlert(window, QStringLiteral("Cancel")); };
    static const auto ok = [](ScreenCheck& s, QWidget* window) { s.answerAlert(window, QStringLiteral("OK")); };
    static const auto frontBrowser = [](ScreenCheck& s) { return s.browserWindow(); };
    static const auto webAppPage = [](const char* title) {
        return [title](ScreenCheck& s) { return s.loadedBrowser(QString::fromUtf8(title)); };
    };
    static const char* const collectionTitle = "Shelf (XML)";

    static const QList<WindowRow> table = {
        // --- the collection window and what it shows
        {"collection window", [](ScreenCheck& s) { s.showTools(); }, collectionWindowOf, nothing, Keep::Focus,
         collectionTitle, leaveOpen},
        {"dock mode", [](ScreenCheck& s) { s.key(s.collectionWindow(), Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier); },
         collectionWindowOf, nothing, Keep::Nothing, collectionTitle,
         [](ScreenCheck& s, QWidget* window) { s.key(window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"docked at the bottom",
         [](ScreenCheck& s) { s.chooseMenu(s.collectionWindow(), QStringLiteral("Window"), QStringLiteral("Dock on Bottom")); },
         collectionWindowOf, nothing, Keep::Nothing, collectionTitle,
         [](ScreenCheck& s, QWidget* window) {
             s.chooseMenu(window, QStringLiteral("Window"), QStringLiteral("Restore Position"));
             s.key(window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
         }, false, 4},
        // The typed text shows only while the person types (and a moment after): measured then.
        {"typed search",
         [](ScreenCheck& s) {
             s.showTools();
             s.selectApp(QStringLiteral("Calculator"));
             QVERIFY(X11Desktop::typeText(QStringLiteral("not")));
         },
         [](ScreenCheck& s) -> QWidget* {
             QLineEdit* label = s.collection() ? s.collection()->searchLabel() : nullptr;
             return label && label->isVisible() && label->text() == QLatin1String("NOT") ? s.collectionWindow() : nullptr;
         },
         nothing, Keep::Focus, collectionTitle,
         [](ScreenCheck& s, QWidget* window) {
             s.settle(1.5); // the typed text goes
             s.key(window, Qt::Key_Escape);
             s.settle(1.5);
         }, false, 0, false, false, true},
        {"search mode with its mini view",
         [](ScreenCheck& s) {
             s.showTools();
             s.type(s.grid(), QStringLiteral("not"));
             s.key(s.collectionWindow(), Qt::Key_F, Qt::ControlModifier);
         },
         collectionWindowOf, nothing, Keep::Nothing, collectionTitle,
         [](ScreenCheck& s, QWidget* window) {
             s.key(window, Qt::Key_F, Qt::ControlModifier);
             s.key(window, Qt::Key_Escape);
             s.settle(1.5); // a second Esc at once would put the windows away
         }},
        {"running applications", [](ScreenCheck& s) { s.chooseCategory(QStringLiteral("Running Applications")); },
         collectionWindowOf, nothing, Keep::Nothing, collectionTitle, [](ScreenCheck& s, QWidget*) { s.showTools(); }},
        {"side-bar editor with many tags", [](ScreenCheck& s) { editApp(s, QStringLiteral("Notes")); }, collectionWindowOf,
         nothing, Keep::Nothing, collectionTitle, closeEditor},
        {"side-bar editor of a web app", [](ScreenCheck& s) { editApp(s, QStringLiteral("Weather")); }, collectionWindowOf,
         nothing, Keep::Nothing, collectionTitle, closeEditor},
        {"links popover",
         [](ScreenCheck& s) {
             editApp(s, QStringLiteral("Text Editor"));
             for (auto* button : s.collectionWindow()->findChildren<QAbstractButton*>())
                 if (button->isVisible() && button->text() == QLatin1String("Website"))
                     s.click(button);
         },
         popup, collectionWindowOf, Keep::Focus, nullptr,
         [](ScreenCheck& s, QWidget* window) {
             s.closeWithEscape(window);
             closeEditor(s, s.collectionWindow());
         }},
        {"toolbar strip",
         [](ScreenCheck& s) { s.chooseMenu(s.collectionWindow(), QStringLiteral("View"), QStringLiteral("Show Toolbar")); },
         collectionWindowOf, nothing, Keep::Nothing, collectionTitle, leaveOpen},
        {"toolbar customisation",
         [](ScreenCheck& s) { s.chooseMenu(s.collectionWindow(), QStringLiteral("View"), QStringLiteral("Customize Toolbar")); },
         [](ScreenCheck& s) -> QWidget* {
             for (QWidget* window : screenrules::visibleWindows())
                 if (qobject_cast<QDialog*>(window) && window != s.collectionWindow())
                     return window;
             return nullptr;
         },
         collectionWindowOf, Keep::FocusAndAboveOwner, "Customize Toolbar",
         [](ScreenCheck&, QWidget* window) {
             // The two popovers join the strip, for the next rows.
             auto* list = window->findChild<QListWidget*>();
             for (int i = 0; list && i < list->count(); ++i)
                 if (list->item(i)->text() == QLatin1String("Filters") || list->item(i)->text() == QLatin1String("More"))
                     list->item(i)->setCheckState(Qt::Checked);
             if (auto* buttons = window->findChild<QDialogButtonBox*>())
                 QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
         }, true},
        // The strip stands for a touch bar: dark, with its popovers, in every theme.
        {"toolbar More popover", [](ScreenCheck& s) { s.click(s.stripButton(false)); }, popup, collectionWindowOf,
         Keep::Nothing, nullptr, escape, false, 0, false, true},
        {"toolbar Filters popover", [](ScreenCheck& s) { s.click(s.stripButton(true)); }, popup, collectionWindowOf,
         Keep::Nothing, nullptr,
         [](ScreenCheck& s, QWidget* window) {
             s.closeWithEscape(window);
             s.chooseMenu(s.collectionWindow(), QStringLiteral("View"), QStringLiteral("Hide Toolbar"));
         }, false, 0, false, true},
        // --- panels, popovers and forms
        {"tags panel", [](ScreenCheck& s) { s.showTools(); s.chooseMenu(s.collectionWindow(), QStringLiteral("App"), QStringLiteral("Tags")); },
         [](ScreenCheck&) { return windowShowing<TagsPanelViewController>(); }, collectionWindowOf, Keep::AboveOwner, "Tags", closeWindow,
         false, 0, false, true},
        {"information panel",
         [](ScreenCheck& s) {
             s.showTools();
             s.selectApp(QStringLiteral("Notes"));
             s.key(s.collectionWindow(), Qt::Key_I, Qt::ControlModifier);
         },
         [](ScreenCheck&) { return windowShowing<InfoPanelViewController>(); },
         collectionWindowOf, Keep::AboveOwner, "Notes Informations", closeWindow},
        {"web-app form",
         [](ScreenCheck& s) {
             s.showTools();
             s.chooseMenu(s.collectionWindow(), QStringLiteral("App"), QStringLiteral("New Web App"));
             QTRY_VERIFY(windowShowing<WebAppEditorViewController>());
             // What a person types in is measured too.
             QWidget* form = windowShowing<WebAppEditorViewController>();
             s.type(form->findChild<QLineEdit*>(QStringLiteral("nameTextField")), QStringLiteral("Calendar"));
             s.type(form->findChild<QLineEdit*>(QStringLiteral("urlTextField")), QStringLiteral("https://calendar.example.org/"));
         },
         [](ScreenCheck&) { return windowShowing<WebAppEditorViewController>(); },
         collectionWindowOf, Keep::FocusAndAboveOwner, "New Web App", closeWindow},
        // The preferences are light in every theme, as they are designed.
        {"preferences popover",
         [](ScreenCheck& s) { s.showTools(); s.click(s.collectionWindow()->findChild<QWidget*>(QStringLiteral("prefsButton"))); },
         popup, collectionWindowOf, Keep::Nothing, nullptr, escape, false, 0, false, true},
        // A new theme while the editor and both panels are open: everything takes it at once.
        // Each is measured after the switch, the one on top first, then closed, so that it does
        // not cover the next.
        {"information panel after a theme switch",
         [](ScreenCheck& s) {
             editApp(s, QStringLiteral("Notes"));
             s.chooseMenu(s.collectionWindow(), QStringLiteral("App"), QStringLiteral("Tags"));
             QTRY_VERIFY(windowShowing<TagsPanelViewController>());
             // Back in the collection window (the panel has the focus), through the X server.
             AppCollectionViewItem* notes = s.gridItem(QStringLiteral("Notes"));
             QVERIFY(notes);
             QVERIFY(X11Desktop::click(notes->mapToGlobal(notes->iconRect().center())));
             s.desktop().settle();
             s.settle(0.5);
             QVERIFY(X11Desktop::key(QStringLiteral("ctrl+i")));
             QTRY_VERIFY(windowShowing<InfoPanelViewController>());
             s.settle(0.5);
             s.chooseTheme(s.otherSideTheme());
         },
         [](ScreenCheck&) { return windowShowing<InfoPanelViewController>(); }, collectionWindowOf, Keep::Nothing,
         "Notes Informations", closeWindow},
        {"tags panel after a theme switch", [](ScreenCheck&) {},
         [](ScreenCheck&) { return windowShowing<TagsPanelViewController>(); }, collectionWindowOf, Keep::Nothing, "Tags",
         closeWindow, false, 0, false, true},
        // The grid was filled again for the theme: the person selects the app once more.
        {"editor after a theme switch", [](ScreenCheck& s) { s.selectApp(QStringLiteral("Notes")); }, collectionWindowOf,
         nothing, Keep::Nothing, collectionTitle,
         [](ScreenCheck& s, QWidget*) {
             s.chooseTheme(s.theme());
             closeEditor(s, s.collectionWindow());
         }},
        {"category selector",
         [](ScreenCheck& s) { s.showTools(); s.click(s.collectionWindow()->findChild<CategoryLabelTextField*>()); },
         [](ScreenCheck&) -> QWidget* { return visibleWindowOf<CategorySelectorWindow>(); }, collectionWindowOf,
         Keep::Focus, "Categories",
         [](ScreenCheck& s, QWidget* window) {
             s.closeWithEscape(window);
             s.settle(1.5);
         }},
        {"preview",
         [](ScreenCheck& s) {
             s.showTools();
             s.selectApp(QStringLiteral("Calculator"));
             s.key(s.collectionWindow(), Qt::Key_F3);
         },
         [](ScreenCheck&) -> QWidget* { return visibleWindowOf<platform::PreviewPanel>(); }, collectionWindowOf,
         Keep::AboveOwner, "Calculator", closeWindow},
        // --- alerts
        {"delete confirmation",
         [](ScreenCheck& s) {
             s.showTools();
             s.selectApp(QStringLiteral("Calculator"));
             s.chooseMenu(s.collectionWindow(), QStringLiteral("App"), QStringLiteral("Delete from Collection"));
         },
         alert, collectionWindowOf, Keep::FocusAndAboveOwner, "Mavu", cancel, true},
        {"alert while another program has the focus",
         [](ScreenCheck& s) {
             s.showTools();
             const QRect screen = QGuiApplication::primaryScreen()->geometry();
             s.desktop().showOtherProgram(QRect(screen.width() / 4, screen.height() / 4, screen.width() / 2, screen.height() / 2),
                                          QStringLiteral("Another Program"));
             s.launchAgain({QStringLiteral("mavu://youtube/play?v=%20")});
         },
         alert, collectionWindowOf, Keep::Focus, "Mavu",
         [](ScreenCheck& s, QWidget* window) {
             s.answerAlert(window, QStringLiteral("OK"));
             s.desktop().closeOtherProgram();
         }, true},
        {"second collection from the command line",
         [](ScreenCheck& s) { s.launchAgain({s.fixturePath(QStringLiteral("Desk.mavuxmllibrary"))}); }, deskWindow,
         shelfWindow, Keep::Focus, "Desk (XML)", leaveOpen},
        {"close confirmation", [](ScreenCheck& s) { s.desktop().closeWindow(quint32(deskWindow(s)->winId())); }, alert,
         deskWindow, Keep::FocusAndAboveOwner, "Mavu",
         [](ScreenCheck& s, QWidget* window) { s.answerAlert(window, QStringLiteral("Close")); }, true},
        // --- the browser and the web search window
        // The gallery of category icons, a page of the program's site (served from a fixture).
        {"icon gallery",
         [](ScreenCheck& s) {
             s.showTools();
             s.chooseMenu(s.collectionWindow(), QStringLiteral("Edit"), QStringLiteral("Choose Category Icon"));
         },
         webAppPage("Category Icons"), nothing, Keep::Focus, "Category Icons", closeWindow},
        {"browser with a local page",
         [](ScreenCheck& s) { s.showTools(); s.chooseMenu(s.collectionWindow(), QStringLiteral("Help"), QStringLiteral("Mavu Help")); },
         webAppPage("Mavu Help"), nothing, Keep::Focus, "Mavu Help", leaveOpen, false, 0, false, false, false, true},
        {"web search window", [](ScreenCheck& s) { s.key(s.browserWindow(), Qt::Key_L, Qt::ControlModifier); },
         [](ScreenCheck&) -> QWidget* { return visibleWindowOf<WebSearchWindow>(); }, nothing, Keep::Focus, "Search the Web", escape},
        {"web app with a light title-bar colour", [](ScreenCheck& s) { s.launchWebApp(QStringLiteral("Weather")); },
         webAppPage("Weather"), nothing, Keep::Focus, "Weather", leaveOpen},
        {"page alert", [](ScreenCheck& s) { s.launchWebApp(QStringLiteral("Notice Board")); }, alert, frontBrowser,
         Keep::FocusAndAboveOwner, "Notice Board", ok, true},
        {"page confirmation", [](ScreenCheck& s) { s.launchWebApp(QStringLiteral("Approvals")); }, alert, frontBrowser,
         Keep::FocusAndAboveOwner, "Approvals", cancel, true},
        {"page prompt", [](ScreenCheck& s) { s.launchWebApp(QStringLiteral("Guest Book")); }, alert, frontBrowser,
         Keep::FocusAndAboveOwner, "Guest Book", cancel, true},
        {"error page", [](ScreenCheck& s) { s.launchWebApp(QStringLiteral("Mail")); }, webAppPage("Page not available"), nothing,
         Keep::Focus, "Page not available", leaveOpen, false, 0, false, false, false, true},
        {"new browser beside another",
         [](ScreenCheck& s) { s.chooseMenu(s.browserWindow(), QStringLiteral("Browser"), QStringLiteral("New Browser")); },
         [](ScreenCheck& s) -> QWidget* {
             QWidget* front = s.browserWindow();
             return front && front->isActiveWindow() && qobject_cast<WebBrowserWindow*>(front)->browserViewController()->loadingEnded() ? front : nullptr;
         },
         nothing, Keep::Focus, "Mavu Browser", leaveOpen, false, 0, false, false, false, true},
        {"browser at a preset size",
         [](ScreenCheck& s) { s.chooseMenu(s.browserWindow(), {QStringLiteral("Browser"), QStringLiteral("Browser Size"), QStringLiteral("iPad Air 2")}); },
         frontBrowser, nothing, Keep::Focus, "Mavu Browser", leaveOpen, false, 0, true, false, false, true},
        {"rotated browser",
         [](ScreenCheck& s) { s.chooseMenu(s.browserWindow(), {QStringLiteral("Browser"), QStringLiteral("Browser Size"), QStringLiteral("Rotate Browser")}); },
         frontBrowser, nothing, Keep::Focus, "Mavu Browser", leaveOpen, false, 0, true, false, false, true},
        {"quit confirmation", [](ScreenCheck& s) { s.key(s.browserWindow(), Qt::Key_Q, Qt::ControlModifier); }, alert,
         frontBrowser, Keep::FocusAndAboveOwner, "Mavu", cancel,
         // It asks for the whole program, not for the page of the browser in front: no side.
         true, 0, false, true},
        // A save after a change keeps a version of the collection's file, which the browser lists.
        // The collection window leaves its floating level for the browser and keeps its X window,
        // its place among the browsers in front of it and the focus: the browser stays above it.
        {"version browser",
         [](ScreenCheck& s) {
             s.showTools();
             // The collection window in front of the browsers, with the focus: the hot key puts
             // it away and brings it back.
             for (int i = 0; i < 2 && !s.collectionWindow()->isActiveWindow(); ++i) {
                 QVERIFY(X11Desktop::key(QStringLiteral("ctrl+alt+space")));
                 s.settle(1);
             }
             QTRY_VERIFY(s.collectionWindow()->isVisible() && s.collectionWindow()->isActiveWindow());
             s.chooseMenu(s.collectionWindow(), QStringLiteral("Edit"), QStringLiteral("New Category"));
             auto* name = s.collectionWindow()->findChild<CategoryLabelTextField*>();
             s.type(name, QStringLiteral("Kept"));
             QTest::keyClick(name, Qt::Key_Return);
             s.chooseMenu(s.collectionWindow(), QStringLiteral("File"), QStringLiteral("Save"));
             // The file is written on a worker; its version is kept once it has landed.
             QTest::qWait(1000);
             s.settle(2);
             s.chooseMenu(s.collectionWindow(), QStringLiteral("File"), QStringLiteral("Browse All Versions"));
         },
         [](ScreenCheck&) -> QWidget* { return visibleWindowOf<platform::VersionBrowser>(); }, collectionWindowOf,
         Keep::FocusAndAboveOwner, "Versions of Shelf.mavuxmllibrary",
         [](ScreenCheck& s, QWidget* window) {
             for (auto* button : window->findChildren<QPushButton*>())
                 if (button->text() == QLatin1String("Done"))
                     s.click(button);
             s.settle(1.5); // the collection window floats again
         }},
    };
    return table;
}

void ScreenCheck::initTestCase()
{
    const QByteArray theme = qgetenv("MAVU_SCREEN_THEME");
    m_variant = QString::fromLatin1(theme.isEmpty() ? QByteArray("dark") : theme) + QLatin1Char(' ')
        + QString::number(QGuiApplication::primaryScreen()->size().width()) + QLatin1Char('x')
        + QString::number(QGuiApplication::primaryScreen()->size().height());
    qInfo("screen check: %s theme on %s", theme.isEmpty() ? "dark" : theme.constData(),
          qPrintable(m_variant.section(u' ', 1)));
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(m_dir.isValid());
    QVERIFY(m_pages.listen(QHostAddress::LocalHost));
    QFile gallery(testsupport::fixture(QStringLiteral("screens/category-icons.html")));
    QVERIFY(gallery.open(QIODevice::ReadOnly));
    m_pages.pages.insert(QStringLiteral("/category-icons.html"), gallery.readAll());
    m_galleryRedirect = std::make_unique<GalleryFromFixture>(m_pages.url(QStringLiteral("/category-icons.html")));
    platform::sharedWebProfile()->setUrlRequestInterceptor(m_galleryRedirect.get());
    m_pages.pages.insert(QStringLiteral("/weather.html"),
                         "<html><head><title>Weather</title></head><body><h1>Sunny</h1></body></html>");
    // Pages that ask their person something as soon as they have loaded.
    const auto asking = [](const char* title, const char* call) {
        return QByteArray("<html><head><title>") + title + "</title></head><body><p>" + title
            + "</p><script>window.addEventListener('load', () => setTimeout(() => " + call + ", 10));</script></body></html>";
    };
    m_pages.pages.insert(QStringLiteral("/alert.html"), asking("Notice Board", "alert('The weekly backup has finished.')"));
    m_pages.pages.insert(QStringLiteral("/confirm.html"), asking("Approvals", "confirm('Approve the travel request of Ana?')"));
    m_pages.pages.insert(QStringLiteral("/prompt.html"), asking("Guest Book", "prompt('Your name, please', 'Guest')"));
    m_desktop = std::make_unique<X11Desktop>();
    m_desktop->showDesktopPanel(28);
    // Along the top edge, as a desktop has it (the work area begins below it).
    QCOMPARE(m_desktop->desktopPanel(), QRect(0, 0, QGuiApplication::primaryScreen()->size().width(), 28));
    QCOMPARE(m_desktop->workArea().top(), 28);
    m_programIcon = platform::Bundle::main().image(QStringLiteral("MavuIcon")).toQImage(QSize(64, 64));
    QVERIFY(!m_programIcon.isNull());

    // The collection, with the addresses of this run's page server.
    QFile source(testsupport::fixture(QStringLiteral("screens/Shelf.mavuxmllibrary")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray text = source.readAll();
    text.replace("@SERVER@", m_pages.url(QString()).toString().toUtf8());
    QFile collection(m_dir.filePath(QStringLiteral("Shelf.mavuxmllibrary")));
    QVERIFY(collection.open(QIODevice::WriteOnly));
    collection.write(text);
    collection.close();
    // A second collection for the launch from the command line.
    QFile desk(m_dir.filePath(QStringLiteral("Desk.mavuxmllibrary")));
    QVERIFY(desk.open(QIODevice::WriteOnly));
    desk.write(QByteArray(text).replace("4f0c2f4e-5b1e-4d3a-9a57-2f1f0b8c5a11", "9d1e7a60-3c2b-4f5e-8a71-0b6c4d2e1f33"));
    desk.close();

    // A person who chose another theme earlier than the default one ("dark"): "light" is White,
    // any other is named as the preferences name it, in lower case with "-" for a blank.
    if (theme == "light") {
        m_theme = 0;
    } else if (!theme.isEmpty() && theme != "dark") {
        m_theme = -1;
        for (int i = 0; i < ThemeNames().size(); ++i)
            if (ThemeNames().at(i).toLower().replace(u' ', u'-') == QLatin1String(theme))
                m_theme = i;
        QVERIFY2(m_theme >= 0, theme.constData());
    }
    if (m_theme != 3)
        QVERIFY(platform::UserDefaults::standard().set(QStringLiteral("AppTheme"), m_theme));

    m_clock = std::make_unique<testsupport::VirtualClock>();
    platform::Animator::setInstant(true);
    shell::ProgramStart::nameApplication();
    m_program = std::make_unique<shell::ProgramStart>();
    QCOMPARE(m_program->start({QUrl::fromLocalFile(collection.fileName()).toString(QUrl::FullyEncoded)}, QString()),
             shell::ProgramStart::Outcome::Running);
    QTRY_VERIFY(collectionWindow() && collectionWindow()->isVisible());
    QTRY_VERIFY(collectionWindow()->windowHandle()->isExposed());
    settle(2);
}

void ScreenCheck::cleanupTestCase()
{
    for (QWidget* window : screenrules::visibleWindows())
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
    m_program.reset();
    platform::sharedWebProfile()->setUrlRequestInterceptor(nullptr);
    platform::Animator::setInstant(false);
    m_clock.reset();
}

void ScreenCheck::window_data()
{
    QTest::addColumn<int>("row");
    // The theme reaches the collection windows and what serves them, not the browser windows
    // that follow: the other themes stop before those.
    const bool everyWindow = m_theme == 3 || m_theme == 0;
    for (int i = 0; i < rows().size(); ++i) {
        if (!everyWindow && rows().at(i).name == QLatin1String("icon gallery"))
            break;
        QTest::newRow(rows().at(i).name) << i;
    }
}

// Where a person clicks into a window to work in it: an app of a collection window (the selected
// one, so the selection stays), the page of a browser.
QPoint ScreenCheck::ownerClickPoint(QWidget* owner) const
{
    if (!owner)
        return {};
    if (owner == collectionWindow() && grid()) {
        AppCollectionViewItem* target = nullptr;
        for (auto* item : grid()->findChildren<AppCollectionViewItem*>())
            if (item->isVisible() && (!target || item->isSelected()))
                target = item;
        return target ? target->mapToGlobal(target->iconRect().center()) : QPoint();
    }
    if (auto* browser = qobject_cast<WebBrowserWindow*>(owner))
        return browser->contentView() ? browser->contentView()->mapToGlobal(browser->contentView()->rect().center()) : QPoint();
    return {};
}

bool ScreenCheck::settled(QWidget* window)
{
    if (!window || !window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed())
        return false;
    // The window manager has framed and listed it.
    return !screenrules::isManaged(window) || m_desktop->stacking().contains(quint32(window->winId()));
}

QList<Finding> ScreenCheck::inspect(const WindowRow& row, QWidget* window)
{
    if (row.measureAtOnce)
        QTest::qWait(50); // painted, without moving the program's clock on
    else
        settle(0.5);
    m_desktop->settle();
    Subject subject;
    subject.window = window;
    subject.owner = row.owner(*this);
    subject.focused = row.keep == Keep::Focus || row.keep == Keep::FocusAndAboveOwner;
    subject.staysAboveOwner = row.keep == Keep::AboveOwner || row.keep == Keep::FocusAndAboveOwner;
    // A framed window carries exactly the title of its row; a row without one is a popup's.
    subject.title = QRegularExpression(row.title ? QRegularExpression::anchoredPattern(QRegularExpression::escape(QString::fromUtf8(row.title)))
                                                 : QStringLiteral("(?!)"));
    subject.ownColours = row.ownColours;
    subject.ownerClick = ownerClickPoint(subject.owner);
    subject.bottomOverhang = row.bottomOverhang;
    subject.mayCoverAnother = row.resizedByRoad;
    if (row.ownPage)
        subject.pageTexts = screenrules::pageTexts(window);
    QList<Finding> findings;
    // What is on the screen now, before anything is clicked.
    QGuiApplication::sync();
    QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    // A page of ours fades in once it has loaded: its texts are measured once they show (a text
    // that never shows is measured all the same, after a few seconds).
    const auto pageShows = [&] {
        return std::all_of(subject.pageTexts.cbegin(), subject.pageTexts.cend(),
                           [&](const TextArea& area) { return screenrules::textContrast(screen, area.rect) > 1.05; });
    };
    for (int i = 0; i < 30 && !pageShows(); ++i) {
        QTest::qWait(100);
        settle(0.1);
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    }
    if (qEnvironmentVariableIsSet("MAVU_SCREEN_SHOTS"))
        screen.save(QDir(qEnvironmentVariable("MAVU_SCREEN_SHOTS"))
                        .filePath(QString::fromLatin1(row.name).replace(u' ', u'-') + QLatin1Char('-')
                                  + QString(m_variant).replace(u' ', u'-') + QStringLiteral(".png")));
    findings << screenrules::checkPlacement(*m_desktop, subject);
    // Its pixels are measured where the screen shows the window itself.
    const QList<Finding> covered = screenrules::checkUncovered(*m_desktop, subject);
    findings << covered;
    if (covered.isEmpty()) {
        findings << screenrules::checkContrast(screen, subject);
        findings << screenrules::checkGraphics(screen, subject);
        findings << screenrules::checkSide(screen, subject);
    }
    findings << screenrules::checkLayout(subject);
    findings << screenrules::checkTitleAndIcon(*m_desktop, subject, m_programIcon);
    findings << screenrules::checkStacking(*m_desktop, subject);
    return findings;
}

void ScreenCheck::window()
{
    QFETCH(int, row);
    const WindowRow& entry = rows().at(row);

    // The window is measured as soon as it is on the screen, also when it holds a modal loop of
    // its own that the road into it is still waiting in.
    QList<Finding> findings;
    bool measured = false;
    bool measuring = false;
    bool opened = false;
    QList<QPointer<QWidget>> before;
    for (QWidget* window : screenrules::visibleWindows())
        before << window;
    QTimer watch;
    watch.setInterval(25);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (measuring)
            return;
        QWidget* window = entry.find(*this);
        if (!settled(window) || (!opened && (!entry.modalRoad || before.contains(window))))
            return;
        measuring = true;
        watch.stop();
        findings = inspect(entry, window);
        entry.close(*this, window);
        measured = true;
    });
    watch.start();
    entry.open(*this);
    opened = true;
    QVERIFY2(!QTest::currentTestFailed(), "the road to the window failed");
    for (int i = 0; i < 400 && !measured; ++i) {
        m_clock->advance(0.05);
        QTest::qWait(25);
    }
    watch.stop();
    if (!measured) {
        QStringList shown;
        for (QWidget* window : screenrules::visibleWindows())
            shown << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(window->metaObject()->className()), window->windowTitle());
        QFAIL(qPrintable(QStringLiteral("\"%1\" did not appear; on the screen: %2")
                             .arg(QString::fromLatin1(entry.name), shown.join(QStringLiteral(", ")))));
    }
    settle(0.5);

    // Every finding fails the row, all of them named at once.
    QStringList broken;
    for (const Finding& finding : findings)
        broken << ruleName(finding.rule) + QStringLiteral(": ") + finding.what;
    QVERIFY2(broken.isEmpty(), qPrintable(QStringLiteral("\n  ") + broken.join(QStringLiteral("\n  "))));
}

// Docked at the bottom, the strip keeps its edge of the screen as a desktop's dock does: the work
// area, where maximised windows go, ends above it. It still takes clicks and keys, through the
// X server; restored, it gives the edge back.
void ScreenCheck::dockedStripKeepsItsEdgeFree()
{
    showTools();
    QWidget* window = collectionWindow();
    const QRect before = m_desktop->workArea();
    chooseMenu(window, QStringLiteral("Window"), QStringLiteral("Dock on Bottom"));
    m_desktop->settle();
    const QRect strip = m_desktop->frameRect(quint32(window->winId()));
    QTRY_VERIFY2(m_desktop->workArea().bottom() < strip.top(),
                 qPrintable(QStringLiteral("work area %1,%2 %3x%4 over the strip at %5")
                                .arg(m_desktop->workArea().x()).arg(m_desktop->workArea().y())
                                .arg(m_desktop->workArea().width()).arg(m_desktop->workArea().height()).arg(strip.top())));
    QCOMPARE(m_desktop->workArea().top(), before.top());

    // A click on an app selects it; the arrow key moves on to the next.
    AppCollectionViewItem* first = nullptr;
    for (auto* item : grid()->findChildren<AppCollectionViewItem*>())
        if (item->isVisible() && (!first || item->x() < first->x()))
            first = item;
    QVERIFY(first);
    QVERIFY(X11Desktop::click(first->mapToGlobal(first->iconRect().center())));
    settle(0.5);
    QTRY_COMPARE(grid()->selectionIndexPaths(), QList<int>{0});
    QVERIFY(X11Desktop::key(QStringLiteral("Right")));
    settle(0.5);
    QTRY_COMPARE(grid()->selectionIndexPaths(), QList<int>{1});

    chooseMenu(window, QStringLiteral("Window"), QStringLiteral("Restore Position"));
    QTRY_COMPARE(m_desktop->workArea(), before);
    key(window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier); // back to the grid
    settle(1);
}

namespace {

// Writes a collection of one app with many tags, for the information panel's tag list.
bool writeCollectionWithManyTags(const QString& path, int tags)
{
    platform::ManagedObjectContext context(CollectionModel::shared());
    App* app = context.insertNew<App>();
    app->setAvailable(true);
    app->setPath(QStringLiteral("/usr/bin/true"));
    app->setTitle(QStringLiteral("Scrapbook"));
    auto* category = context.insertNew<Category>();
    category->setName(QStringLiteral("Everything"));
    category->setSpecial(false);
    category->apps().append(app);
    for (int i = 1; i <= tags; ++i) {
        Tag* tag = context.insertNew<Tag>();
        tag->setColor(qint16(i % 8));
        tag->setName(QStringLiteral("topic %1").arg(i));
        app->tags().add(tag);
    }
    return context.saveAs(path, platform::StoreType::Xml);
}

// What of `widget` its ancestors and the screen leave in sight, in screen coordinates.
QRect visiblePart(const QWidget* widget)
{
    return screenrules::clippedGlobalRect(widget) & QGuiApplication::primaryScreen()->geometry();
}

} // namespace

// The information panel of an app with more tags than its Collection tab has room for: the
// person turns the mouse wheel over the list and sees the last tag.
void ScreenCheck::informationPanelScrollsToTheLastTag()
{
    if (m_theme != 3)
        QSKIP("the tag list's room does not depend on the theme: measured in the default one");
    const QString path = m_dir.filePath(QStringLiteral("Scrapbook.mavuxmllibrary"));
    QVERIFY(writeCollectionWithManyTags(path, 300));
    launchAgain({ path });
    QPointer<QWidget> window;
    QPointer<QWidget> panel;
    // Whatever the outcome, the rows after begin in the first collection window, with the focus:
    // the hot key puts the windows away and brings them back.
    const auto putAway = qScopeGuard([&] {
        // Closing the collection asks first: the person closes it.
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            if (platform::AlertDialog* alert = visibleAlert())
                answerAlert(alert, QStringLiteral("Close"));
        });
        answer.start(100);
        if (panel)
            panel->close();
        if (window)
            m_desktop->closeWindow(quint32(window->winId()));
        (void)QTest::qWaitFor([&] { return !collectionWindowNamed(QStringLiteral("Scrapbook")); }, 10000);
        answer.stop();
        settle(0.6);
        showCollection();
        for (int i = 0; i < 4 && !collectionWindow()->isActiveWindow(); ++i) {
            X11Desktop::key(QStringLiteral("ctrl+alt+space"));
            settle(1);
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT((window = collectionWindowNamed(QStringLiteral("Scrapbook"))) && window->isActiveWindow(), 15000);
    settle(1);
    m_desktop->settle();
    AppCollectionViewItem* app = nullptr;
    QTRY_VERIFY((app = window->findChild<AppCollectionViewItem*>()) && app->isVisible());
    QVERIFY(X11Desktop::click(app->mapToGlobal(app->iconRect().center())));
    settle(0.5);
    QVERIFY(X11Desktop::key(QStringLiteral("ctrl+i")));
    QTRY_VERIFY((panel = windowShowing<InfoPanelViewController>()) && settled(panel));
    m_desktop->settle();
    auto* tabs = panel->findChild<QTabWidget*>();
    QVERIFY(tabs);
    QVERIFY(X11Desktop::click(tabs->tabBar()->mapToGlobal(tabs->tabBar()->tabRect(1).center())));
    settle(0.5);
    QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Collection"));
    auto* field = tabs->currentWidget()->findChild<platform::TokenField*>();
    QVERIFY(field);
    QLabel* last = nullptr;
    for (auto* token : field->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (!token->isHidden()
            && (!last || token->y() > last->y() || (token->y() == last->y() && token->x() > last->x())))
            last = token;
    QVERIFY(last);
    QVERIFY2(!visiblePart(field).contains(QRect(last->mapToGlobal(QPoint(0, 0)), last->size())),
             "the tag list fits: it needs more tags to show what scrolling does");
    // The wheel over the list, through the X server.
    const QRect list = visiblePart(field);
    QVERIFY(X11Desktop::wheel(list.center(), 60));
    settle(0.5);
    const QRect lastShown(last->mapToGlobal(QPoint(0, 0)), last->size());
    QVERIFY2(visiblePart(last) == lastShown,
             qPrintable(QStringLiteral("the last tag \"%1\" stays out of sight: %2,%3 %4x%5 of the list's %6,%7 %8x%9")
                            .arg(last->text()).arg(lastShown.x()).arg(lastShown.y()).arg(lastShown.width())
                            .arg(lastShown.height()).arg(list.x()).arg(list.y()).arg(list.width()).arg(list.height())));
}

std::unique_ptr<QObject> makeScreenCheck()
{
    return std::make_unique<ScreenCheck>();
}

#include "tst_screens.moc"
