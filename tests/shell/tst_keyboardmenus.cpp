// The menus from the keyboard, as on every Linux desktop: F10 opens the first menu, Alt and a
// title's underlined letter open that menu, the letter alone chooses an item of an open menu; a
// lone Alt still belongs to the grid's edit mode. Docked at a screen edge, the strip has no menu
// bar and F10 brings the menus where it would be. The menus keep the Linux layout: Quit in File,
// the update check in Help.
#include "TestSupport.h"
#include "UntitledCollection.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "kit/CenterTitleButton.h"
#include "kit/Utility.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "platform/core/Application.h"
#include "platform/core/UserDefaults.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuRenderer.h"
#include "platform/window/TitleBar.h"
#include "shell/AppDelegate.h"
#include "shell/MainMenu.h"
#include "TestMain.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QtTest>

using platform::Application;
using platform::Menu;
using platform::MenuItem;
using platform::UserDefaults;

namespace {

QMenu* openMenu()
{
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// A Qt text as shown: "&&" is a plain '&', a single '&' marks the next letter.
QString shownText(const QString& text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size() && text.at(i + 1) != u'&')
            continue;
        if (text.at(i) == u'&')
            ++i;
        shown += text.at(i);
    }
    return shown;
}

void closeMenus()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace

class TestKeyboardMenus : public QObject {
    Q_OBJECT

    std::unique_ptr<AppDelegate> m_delegate;
    QPointer<::Document> m_document;
    QPointer<MainWindow> m_window;

    QMenuBar* menuBar() const { return qobject_cast<QMenuBar*>(m_window->menuRenderer()->container()); }

    // The title of the bar's menu that is open now.
    QString openMenuTitle() const
    {
        for (QAction* action : menuBar()->actions())
            if (action->menu() && action->menu() == openMenu())
                return shownText(action->text());
        return {};
    }

private Q_SLOTS:
    void initTestCase() { shell::buildMainMenu(Application::shared()->mainMenu()); }

    void init()
    {
        QVERIFY(testsupport::openUntitledCollection(m_delegate, m_document, m_window));
        m_window->makeKeyAndOrderFront();
        QTRY_COMPARE(Application::shared()->keyWindow(), m_window.data());
        // The offscreen platform leaves activating to the test: keys go to the active window.
        QApplication::setActiveWindow(m_window);
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }

    void cleanup()
    {
        closeMenus();
        testsupport::closeUntitledCollection(m_delegate, m_document);
    }

    void f10OpensTheFirstMenu()
    {
        QTest::keyClick(m_window, Qt::Key_F10);

        QTRY_VERIFY(openMenu());
        QCOMPARE(openMenuTitle(), QStringLiteral("File"));
        // The arrows walk on to the next menu, as in any menu bar.
        QTest::keyClick(openMenu(), Qt::Key_Right);
        QTRY_COMPARE(openMenuTitle(), QStringLiteral("Edit"));
        QTest::keyClick(openMenu(), Qt::Key_Escape);
    }

    void altAndTheUnderlinedLetterOpenAMenu_data()
    {
        QTest::addColumn<int>("letter");
        QTest::addColumn<QString>("title");
        QTest::newRow("File") << int(Qt::Key_F) << "File";
        QTest::newRow("Edit") << int(Qt::Key_E) << "Edit";
        QTest::newRow("View") << int(Qt::Key_V) << "View";
        QTest::newRow("App") << int(Qt::Key_A) << "App";
        QTest::newRow("Categories") << int(Qt::Key_C) << "Categories";
        QTest::newRow("Window") << int(Qt::Key_W) << "Window";
        QTest::newRow("Help") << int(Qt::Key_H) << "Help";
    }
    void altAndTheUnderlinedLetterOpenAMenu()
    {
        QFETCH(int, letter);
        QFETCH(QString, title);
        QTest::keyClick(m_window, Qt::Key(letter), Qt::AltModifier);
        QTRY_VERIFY(openMenu());
        QCOMPARE(openMenuTitle(), title);
    }

    void theLetterAloneChoosesInAnOpenMenu()
    {
        auto& defaults = UserDefaults::standard();
        defaults.remove(QStringLiteral("ShowTitle"));
        QTest::keyClick(m_window, Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(openMenu());
        // View > Hide Title.
        QTest::keyClick(openMenu(), Qt::Key_H);
        QTRY_VERIFY(!openMenu());
        QCOMPARE(defaults.object(QStringLiteral("ShowTitle")), QVariant(false));
    }

    void noTwoShownTitlesOfAMenuShareALetter()
    {
        QTest::keyClick(m_window, Qt::Key_F10);
        QTRY_VERIFY(openMenu());
        QStringList seen;
        for (int i = 0; i < 16 && !seen.contains(openMenuTitle()); ++i) {
            seen << openMenuTitle();
            QSet<int> letters;
            for (QAction* action : openMenu()->actions()) {
                if (action->isSeparator() || !action->isVisible())
                    continue;
                const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
                QVERIFY2(!mnemonic.isEmpty(), qPrintable(seen.last() + QStringLiteral(": ") + action->text()));
                QVERIFY2(!letters.contains(mnemonic[0].toCombined()), qPrintable(seen.last() + QStringLiteral(": ") + action->text()));
                letters << mnemonic[0].toCombined();
            }
            QTest::keyClick(openMenu(), Qt::Key_Right);
            QTRY_VERIFY(openMenu());
        }
        QVERIFY(seen.contains(QStringLiteral("Help")));
    }

    void aLoneAltStaysWithTheGrid()
    {
        testsupport::VirtualClock clock;
        auto* controller = qobject_cast<::ViewController*>(m_window->contentViewController());
        AppCollectionView* grid = controller->appCollectionView();
        grid->setFocus();
        QTest::keyPress(grid, Qt::Key_Alt);
        clock.advance(0.35);
        QVERIFY(grid->editMode());
        QTest::keyRelease(grid, Qt::Key_Alt, Qt::AltModifier);
        QVERIFY(!grid->editMode());
        QVERIFY(!menuBar()->activeAction());
        QVERIFY(!openMenu());
        QVERIFY(grid->hasFocus());
    }

    void dockedTheMenusComeWithF10()
    {
        // Window > Dock on Bottom, from the keyboard.
        QTest::keyClick(m_window, Qt::Key_W, Qt::AltModifier);
        QTRY_VERIFY(openMenu());
        QTest::keyClick(openMenu(), Qt::Key_O);
        QTRY_COMPARE(m_document->docked(), DocumentDocked::bottom);
        QVERIFY(menuBar()->isHidden());
        QVERIFY(m_window->skipsTaskbar());
        // The keys still work; Ctrl+Shift+D cannot end dock mode while the strip is docked.
        QTest::keyClick(m_window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(m_document->docked(), DocumentDocked::bottom);
        QVERIFY(Utility::shared().isDockMode());
        // The blue button says what it does.
        auto* centre = m_window->titleBar()->findChild<CenterTitleButton*>();
        QVERIFY(centre);
        QCOMPARE(centre->toolTip(), QStringLiteral("Center the window on the screen (Ctrl+click: Dock Mode)"));

        QTest::keyClick(m_window, Qt::Key_F10);
        QTRY_VERIFY(openMenu());
        // A menu of the menus: the titles of the hidden menu bar, each opening its menu.
        QCOMPARE(openMenu()->objectName(), QStringLiteral("barMenus"));
        QStringList listed;
        for (QAction* entry : openMenu()->actions())
            listed << entry->text();
        QCOMPARE(listed, (QStringList { "&File", "&Edit", "&View", "&App", "&Categories", "&Window", "&Help" }));
        // Window > Restore Position, by their letters.
        QTest::keyClick(openMenu(), Qt::Key_W);
        QTRY_COMPARE(openMenuTitle(), QStringLiteral("Window"));
        QTest::keyClick(openMenu(), Qt::Key_R);
        QTRY_COMPARE(m_document->docked(), DocumentDocked::none);
        QVERIFY(!menuBar()->isHidden());
        QVERIFY(!m_window->skipsTaskbar());
    }

    void quitIsInFileAndTheUpdateCheckInHelp()
    {
        Menu* mainMenu = Application::shared()->mainMenu();
        QCOMPARE(mainMenu->itemAt(0)->title(), QStringLiteral("File"));
        QVERIFY(!mainMenu->itemWithTitle(QStringLiteral("Mavu")));
        Menu* file = mainMenu->itemWithTitle(QStringLiteral("File"))->submenu();
        MenuItem* quit = file->items().last();
        QCOMPARE(quit->title(), QStringLiteral("Quit"));
        QCOMPARE(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        Menu* help = mainMenu->itemWithTitle(QStringLiteral("Help"))->submenu();
        QVERIFY(help->itemWithTitle(QStringLiteral("Check for Updates…")));
    }
};

MAVU_TEST_MAIN(TestKeyboardMenus)
#include "tst_keyboardmenus.moc"
