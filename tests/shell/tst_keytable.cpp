// Every shortcut of the program against the desktop's: walked in a collection window (its menu
// bar with a full Categories menu, the window's own keys), in a browser's File menu and site
// menus, and the global hot key. None may be one that GNOME or KDE takes by default, no two
// commands of a window may share one, and docs/HACKING.md lists each.
#include "BuildInfo.h"
#include "CollectionFixtures.h"
#include "TestSupport.h"
#include "UntitledCollection.h"
#include "browser/WebsiteActions.h"
#include "collection/ViewController.h"
#include "kit/Utility.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/core/Application.h"
#include "platform/desktop/GlobalHotKey.h"
#include "platform/menu/Menu.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"
#include "TestMain.h"

#include <QAction>
#include <QFile>
#include <QPointer>
#include <QtTest>

using platform::Application;
using platform::KeyCombo;
using platform::Menu;
using platform::MenuItem;

namespace {

// The default shortcuts of the desktops (the sources are named in docs/HACKING.md). Every Super
// (Meta) chord is the desktop's as well.
const char* const DesktopDefaults[] = {
    // GNOME: window manager, shell, mutter, settings daemon; Ubuntu's terminal key.
    "Alt+Tab", "Alt+Shift+Tab", "Alt+`", "Alt+Shift+`", "Alt+F1", "Alt+F2", "Alt+F4", "Alt+F5", "Alt+F6",
    "Alt+Shift+F6", "Alt+F7", "Alt+F8", "Alt+F10", "Alt+Space", "Alt+Esc", "Alt+Shift+Esc", "Ctrl+Alt+Left",
    "Ctrl+Alt+Right", "Ctrl+Alt+Up", "Ctrl+Alt+Down", "Ctrl+Alt+Shift+Left", "Ctrl+Alt+Shift+Right",
    "Ctrl+Alt+Shift+Up", "Ctrl+Alt+Shift+Down", "Ctrl+Alt+Tab", "Ctrl+Alt+Shift+Tab", "Ctrl+Alt+Esc",
    "Ctrl+Alt+Shift+Esc", "Ctrl+Alt+Del", "Ctrl+Alt+Shift+R", "Ctrl+Alt+T", "Ctrl+Alt+L", "Ctrl+Alt+D", "Print",
    "Shift+Print", "Alt+Print", "Ctrl+Alt+Backspace",
    // KDE Plasma: KWin and its effects, virtual desktops, layout switcher, screen locker,
    // session, clipboard (Plasma 5), System Activity, Konsole.
    "Alt+F3", "Alt+Shift+F12", "Ctrl+Alt+A", "Ctrl+Alt+K", "Ctrl+Alt+R", "Ctrl+Alt+X",
    "Ctrl+Alt+Shift+Del", "Ctrl+Alt+Shift+PgUp", "Ctrl+Alt+Shift+PgDown", "Ctrl+Esc", "Ctrl+F1", "Ctrl+F2",
    "Ctrl+F3", "Ctrl+F4", "Ctrl+F7", "Ctrl+F8", "Ctrl+F9", "Ctrl+F10", "Ctrl+F11", "Ctrl+F12",
};

bool isDesktopShortcut(const QKeySequence& shortcut)
{
    if (shortcut[0].keyboardModifiers() & Qt::MetaModifier)
        return true;
    for (const char* entry : DesktopDefaults)
        if (QKeySequence::fromString(QString::fromLatin1(entry), QKeySequence::PortableText) == shortcut)
            return true;
    return false;
}

struct Shortcut {
    QKeySequence keys;
    QString command;
};

QString describe(const Shortcut& s)
{
    return s.keys.toString(QKeySequence::PortableText) + QStringLiteral(" (") + s.command + QLatin1Char(')');
}

} // namespace

class TestKeyTable : public QObject {
    Q_OBJECT

    std::unique_ptr<AppDelegate> m_delegate;
    QPointer<::Document> m_document;
    QPointer<MainWindow> m_window;

    // The shortcuts of a window's own actions: the menus' key equivalents and its other keys.
    static QList<Shortcut> windowShortcuts(QWidget* window)
    {
        QList<Shortcut> found;
        for (QAction* action : window->actions())
            for (const QKeySequence& keys : action->shortcuts())
                if (!keys.isEmpty())
                    found << Shortcut{keys, action->text().isEmpty() ? action->objectName() : action->text()};
        return found;
    }

    // The keys of every item of a menu and its submenus.
    static void menuShortcuts(const Menu* menu, QList<Shortcut>& found)
    {
        for (const MenuItem* item : menu->items()) {
            if (item->submenu())
                menuShortcuts(item->submenu(), found);
            else if (!item->shortcut().isEmpty())
                found << Shortcut{item->shortcut(), item->title()};
        }
    }

    static void checkNoneShared(const QList<Shortcut>& shortcuts)
    {
        QHash<QKeySequence, QString> owners;
        for (const Shortcut& s : shortcuts) {
            const QString owner = owners.value(s.keys);
            QVERIFY2(owner.isEmpty() || owner == s.command,
                     qPrintable(describe(s) + QStringLiteral(" is also ") + owner));
            owners.insert(s.keys, s.command);
        }
    }

private Q_SLOTS:
    void initTestCase() { shell::buildMainMenu(Application::shared()->mainMenu()); }

    void init()
    {
        QVERIFY(testsupport::openUntitledCollection(m_delegate, m_document, m_window));
        // Enough categories for every key of the Categories menu, and special ones that launch.
        QStringList categories;
        for (int i = 0; i < 12; ++i)
            categories << QStringLiteral("Classic %1").arg(i);
        for (int i = 0; i < 18; ++i)
            categories << QStringLiteral("@Special %1:1").arg(i);
        categories << QStringLiteral("@RunningApps");
        auto* controller = qobject_cast<::ViewController*>(m_window->contentViewController());
        testsupport::makeCategories(*controller, categories);
        m_window->makeKeyAndOrderFront();
        QTRY_COMPARE(Application::shared()->keyWindow(), m_window.data());
    }

    void cleanup()
    {
        testsupport::closeUntitledCollection(m_delegate, m_document);
    }

    void noShortcutIsTheDesktopsAndNoneIsShared()
    {
        const QList<Shortcut> inWindow = windowShortcuts(m_window);
        // The Categories menu has a key for every category that can have one.
        QVERIFY(inWindow.size() > 60);
        for (const Shortcut& s : inWindow)
            QVERIFY2(!isDesktopShortcut(s.keys), qPrintable(describe(s)));
        checkNoneShared(inWindow);

        // A browser window gives the File menu its Close and Close All keys, and a site's menu
        // joins the menu bar.
        Utility::shared().mainMenuCloseShortcut(true);
        QList<Shortcut> inBrowser = windowShortcuts(m_window);
        for (auto site : {WebBrowserWebsite::youtube, WebBrowserWebsite::facebook, WebBrowserWebsite::twitter,
                          WebBrowserWebsite::vimeo}) {
            std::unique_ptr<Menu> menu(browser::makeWebsiteActionsSubmenu(site, QString(), nullptr));
            QList<Shortcut> siteKeys;
            menuShortcuts(menu.get(), siteKeys);
            for (const Shortcut& s : siteKeys)
                QVERIFY2(!isDesktopShortcut(s.keys), qPrintable(describe(s)));
            checkNoneShared(inBrowser + siteKeys);
        }
        for (const Shortcut& s : inBrowser)
            QVERIFY2(!isDesktopShortcut(s.keys), qPrintable(describe(s)));
        checkNoneShared(inBrowser);
        Utility::shared().mainMenuCloseShortcut(false);

        // The key that shows and hides the collection windows from any program.
        const std::optional<KeyCombo> hotKey = AppDelegate::mainKeyCombo();
        QVERIFY(hotKey);
        QVERIFY2(!isDesktopShortcut(QKeySequence(QKeyCombination(hotKey->modifiers, Qt::Key(hotKey->key)))),
                 qPrintable(hotKey->toString()));
    }

    void theKeyTableListsEveryShortcut()
    {
        QFile file(QStringLiteral(MAVU_SOURCE_RESOURCES "/../docs/HACKING.md"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString table = QString::fromUtf8(file.readAll());
        Utility::shared().mainMenuCloseShortcut(true); // the browser's Close and Close All too
        const QList<Shortcut> shortcuts = windowShortcuts(m_window);
        Utility::shared().mainMenuCloseShortcut(false);
        // The categories' own keys follow the table's pattern instead of each having a row.
        QSet<QKeySequence> categoryKeys;
        Menu* categories = Application::shared()->mainMenu()->itemWithTitle(QStringLiteral("Categories"))->submenu();
        for (const MenuItem* item : categories->items())
            if (item->action() == QLatin1String("selectCategory") || item->action() == QLatin1String("launchAllAppsInCategory"))
                categoryKeys << item->shortcut();
        QVERIFY(categoryKeys.size() > 40);
        for (const Shortcut& s : std::as_const(shortcuts)) {
            if (categoryKeys.contains(s.keys))
                continue;
            const QString keys = s.keys.toString(QKeySequence::PortableText);
            QVERIFY2(table.contains(QStringLiteral("| ") + keys) || table.contains(QStringLiteral(", ") + keys)
                         || table.contains(keys + QStringLiteral(" ")) || table.contains(keys + QStringLiteral(",")),
                     qPrintable(describe(s)));
        }
        const std::optional<KeyCombo> hotKey = AppDelegate::mainKeyCombo();
        QVERIFY(table.contains(QStringLiteral("| ") + hotKey->toString() + QStringLiteral(" |")));
    }
};

MAVU_TEST_MAIN(TestKeyTable)
#include "tst_keytable.moc"
