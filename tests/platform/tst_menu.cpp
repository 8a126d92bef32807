// Menus: key equivalents, alternates, the Qt menus kept in step with the model, validation
// before showing and before an action runs, and key equivalents typed in a window.
#include "TestMain.h"
#include "platform/core/Application.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuRenderer.h"
#include "platform/window/Window.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QWidgetAction>
#include <QtTest>

using namespace platform;

// The application's delegate in these tests: handles `doIt` and `rebuild`, refuses items
// tagged 1.
class Delegate : public QObject {
    Q_OBJECT
public:
    // Every call to doIt or rebuild appends its sender here, in order. The tests compare this list
    // with the items they expect, to tell whether an action ran and which item ran it. init clears
    // the list before each test.
    QList<QObject*> senders;
    // rebuild dereferences this without a check, so a test must set it before any item whose
    // action is "rebuild" can fire.
    Menu* menuToRebuild = nullptr;

    // Items created with the action name "doIt" are expected by the tests to reach this method,
    // with the firing MenuItem as sender.
    Q_INVOKABLE void doIt(QObject* sender) { senders.append(sender); }
    // Empties the same menu whose item is running at that moment, then adds a single "Fresh" item.
    // actionMayRebuildItsOwnMenu uses this to check that the Qt menu follows, and that the action
    // still runs only once.
    Q_INVOKABLE void rebuild(QObject* sender)
    {
        senders.append(sender);
        menuToRebuild->removeAllItems();
        menuToRebuild->addItem(QStringLiteral("Fresh"), QStringLiteral("doIt"));
    }
    // Refusing tag 1 lets a test disable an item just by setting its tag. Every other tag passes
    // validation.
    Q_INVOKABLE bool validateMenuItem(platform::MenuItem* item) { return item->tag() != 1; }
};

// A Qt text without its mnemonic mark ("&&" is a plain '&' and stays).
static QString withoutMnemonic(const QString& text)
{
    // Example: "&Open && Import" becomes "Open && Import". The lone '&' is dropped and the doubled
    // one is kept as written.
    QString plain;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size() && text.at(i + 1) == u'&')
            plain += text.at(i++);
        else if (text.at(i) == u'&')
            continue;
        plain += text.at(i);
    }
    return plain;
}

// Lists the visible actions of a menu or menu bar in order, with separators as "-" and texts
// without their mnemonic mark. Hidden alternates and hidden items drop out, so the list matches
// what a user sees.
static QStringList visibleTexts(const QWidget* container)
{
    QStringList texts;
    for (const QAction* action : container->actions())
        if (action->isVisible())
            texts << (action->isSeparator() ? QStringLiteral("-") : withoutMnemonic(action->text()));
    return texts;
}

class TestMenu : public QObject {
    Q_OBJECT
private:
    // init installs this as the application's delegate before each test, so validation and actions
    // in every test reach it.
    Delegate m_delegate;

    // Close / Close All on "w"; a title item and its Option alternate without key; a Control
    // item and its Control-Option alternate on "1"; a plain item.
    static void fillWithAlternates(Menu& menu)
    {
        menu.addItem(QStringLiteral("Close"), QStringLiteral("doIt"), QStringLiteral("w"));
        // Close All has the same key "w" as Close and adds Option. As an alternate, it takes
        // Close's place while Option is held.
        MenuItem* closeAll = menu.addItem(QStringLiteral("Close All"), QStringLiteral("doIt"), QStringLiteral("w"));
        closeAll->setKeyEquivalentModifierMask(KeyModifier::Command | KeyModifier::Option);
        closeAll->setAlternate(true);
        // This item has no action or key and only an Option mask. The expected lists show it while
        // Option is not held and show Launch All in its place while it is.
        MenuItem* press = menu.addItem(QStringLiteral("Launch All (Press ⌥)"));
        press->setKeyEquivalentModifierMask(KeyModifier::Option);
        MenuItem* launchAll = menu.addItem(QStringLiteral("Launch All"), QStringLiteral("doIt"));
        launchAll->setKeyEquivalentModifierMask(KeyModifier::Option);
        launchAll->setAlternate(true);
        MenuItem* select = menu.addItem(QStringLiteral("Select"), QStringLiteral("doIt"), QStringLiteral("1"));
        select->setKeyEquivalentModifierMask(KeyModifier::Control);
        // Select and Launch share "1". Launch's mask is Control-Option, yet the "option held" row
        // shows Launch with Option alone.
        MenuItem* launch = menu.addItem(QStringLiteral("Launch"), QStringLiteral("doIt"), QStringLiteral("1"));
        launch->setKeyEquivalentModifierMask(KeyModifier::Control | KeyModifier::Option);
        launch->setAlternate(true);
        // Plain has no alternate, so it appears in both the plain and the alternate lists.
        menu.addItem(QStringLiteral("Plain"), QStringLiteral("doIt"), QStringLiteral("x"));
    }

    // Collects the titles that isItemDisplayed accepts for the held modifiers, one index at a
    // time, in menu order.
    static QStringList displayed(const Menu& menu, KeyModifiers held)
    {
        QStringList titles;
        for (int i = 0; i < menu.numberOfItems(); ++i)
            if (menu.isItemDisplayed(i, held))
                titles << menu.itemAt(i)->title();
        return titles;
    }

private Q_SLOTS:
    // Runs before each test function. It clears senders so the earlier tests leave no trace, and
    // it sets the delegate again because every test goes through the shared Application.
    void init()
    {
        m_delegate.senders.clear();
        Application::shared()->setDelegate(&m_delegate);
    }

    // Each row gives a key string, a modifier mask stored as an int so that it fits a test column,
    // and the Qt key sequence expected for it.
    void keyEquivalents_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QKeySequence>("expected");
        const int cmd = int(KeyModifier::Command), opt = int(KeyModifier::Option);
        const int ctl = int(KeyModifier::Control), shift = int(KeyModifier::Shift);
        auto seq = [](Qt::KeyboardModifiers m, Qt::Key k) { return QKeySequence(QKeyCombination(m, k)); };
        // Command maps to Qt's Control modifier.
        QTest::newRow("command letter") << "a" << cmd << seq(Qt::ControlModifier, Qt::Key_A);
        // An upper-case letter adds Shift, and the key stays Key_A.
        QTest::newRow("upper-case letter adds shift") << "A" << cmd << seq(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_A);
        QTest::newRow("explicit shift") << "k" << (cmd | shift) << seq(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_K);
        QTest::newRow("option is alt") << "w" << (cmd | opt) << seq(Qt::ControlModifier | Qt::AltModifier, Qt::Key_W);
        // Control leaves the Super chords to the desktop.
        QTest::newRow("control is ctrl alt") << "1" << ctl << seq(Qt::ControlModifier | Qt::AltModifier, Qt::Key_1);
        // Control-Option gives Ctrl+Alt+Shift, so it stays apart from the Ctrl+Alt that Control
        // alone gives.
        QTest::newRow("control option adds shift")
            << "b" << (ctl | opt) << seq(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_B);
        QTest::newRow("left arrow sign") << QString(QChar(0x2190)) << cmd << seq(Qt::ControlModifier, Qt::Key_Left);
        QTest::newRow("right arrow sign") << QString(QChar(0x2192)) << cmd << seq(Qt::ControlModifier, Qt::Key_Right);
        QTest::newRow("up arrow function key") << QString(QChar(0xF700)) << cmd << seq(Qt::ControlModifier, Qt::Key_Up);
        // A mask of 0 gives a key with no modifiers.
        QTest::newRow("return") << "\r" << 0 << seq(Qt::NoModifier, Qt::Key_Return);
        QTest::newRow("escape") << QString(QChar(0x1B)) << cmd << seq(Qt::ControlModifier, Qt::Key_Escape);
        QTest::newRow("backspace") << QString(QChar(0x08)) << cmd << seq(Qt::ControlModifier, Qt::Key_Backspace);
        QTest::newRow("forward delete") << QString(QChar(0xF728)) << 0 << seq(Qt::NoModifier, Qt::Key_Delete);
        QTest::newRow("F1") << QString(QChar(0xF704)) << 0 << seq(Qt::NoModifier, Qt::Key_F1);
        QTest::newRow("comma") << "," << cmd << seq(Qt::ControlModifier, Qt::Key_Comma);
        QTest::newRow("plus") << "+" << cmd << seq(Qt::ControlModifier, Qt::Key_Plus);
        // An empty key gives an empty sequence, whatever the mask.
        QTest::newRow("none") << "" << cmd << QKeySequence();
    }

    void keyEquivalents()
    {
        QFETCH(QString, key);
        QFETCH(int, mask);
        QFETCH(QKeySequence, expected);
        // The free function and MenuItem::shortcut must agree, so an item's shortcut follows the
        // same mapping.
        QCOMPARE(keySequenceFor(key, KeyModifiers::fromInt(mask)), expected);
        MenuItem item(QStringLiteral("Item"), QString(), key);
        item.setKeyEquivalentModifierMask(KeyModifiers::fromInt(mask));
        QCOMPARE(item.shortcut(), expected);
    }

    // Command alone changes nothing. Option swaps every item that has an alternate, and adding
    // Control to Option gives the same lists.
    void alternatesFollowHeldModifiers_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<QStringList>("titles");
        const QStringList plain{ "Close", "Launch All (Press ⌥)", "Select", "Plain" };
        const QStringList alternates{ "Close All", "Launch All", "Launch", "Plain" };
        QTest::newRow("nothing held") << 0 << plain;
        QTest::newRow("command held") << int(KeyModifier::Command) << plain;
        QTest::newRow("option held") << int(KeyModifier::Option) << alternates;
        QTest::newRow("option and control held") << int(KeyModifier::Option | KeyModifier::Control) << alternates;
    }

    void alternatesFollowHeldModifiers()
    {
        QFETCH(int, held);
        QFETCH(QStringList, titles);
        Menu menu;
        fillWithAlternates(menu);
        QCOMPARE(displayed(menu, KeyModifiers::fromInt(held)), titles);
        // A hidden alternate leaves its item in place.
        menu.itemWithTitle(QStringLiteral("Close All"))->setHidden(true);
        // Index 0 is Close. With its alternate hidden, Close stays displayed for every held set,
        // Option included.
        QVERIFY(menu.isItemDisplayed(0, KeyModifiers::fromInt(held)));
    }

    void findInsertAndRemove()
    {
        Menu menu;
        menu.addItem(QStringLiteral("One"))->setTag(600);
        menu.addItem(QStringLiteral("Three"))->setTag(602);
        // The arguments are title, action, key and index. Index 1 puts Two between One and Three,
        // so Three ends up at index 2.
        menu.insertItem(QStringLiteral("Two"), QString(), QString(), 1)->setTag(601);
        QCOMPARE(menu.numberOfItems(), 3);
        QCOMPARE(menu.itemWithTag(601)->title(), QStringLiteral("Two"));
        QCOMPARE(menu.indexOfItemWithTitle(QStringLiteral("Three")), 2);
        QCOMPARE(menu.itemWithTitle(QStringLiteral("Four")), nullptr);
        QCOMPARE(menu.itemWithTag(7), nullptr);
        // An item added to a menu reports that menu as its owner.
        QCOMPARE(menu.itemWithTag(600)->menu(), &menu);

        // A QPointer is used because removeItem deletes the item. Flushing the deferred deletes
        // and then finding the pointer null shows that the item is gone.
        QPointer<MenuItem> removed = menu.itemWithTag(600);
        menu.removeItem(removed);
        QCOMPARE(menu.indexOfItemWithTag(600), -1);
        QCOMPARE(menu.itemAt(0)->title(), QStringLiteral("Two"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(removed.isNull());

        // An item added to another menu leaves the first one.
        Menu other;
        MenuItem* moved = menu.itemAt(0);
        // Adding the item to other moves it there. The first menu drops from 2 items (Two, Three)
        // to 1.
        other.addItem(moved);
        QCOMPARE(menu.numberOfItems(), 1);
        QCOMPARE(moved->menu(), &other);

        // An item deleted outright leaves the menu.
        menu.addItem(QStringLiteral("Doomed"));
        // Deleting the item object directly also takes it out of its menu: the count goes 1, 2,
        // then back to 1.
        delete menu.itemWithTitle(QStringLiteral("Doomed"));
        QCOMPARE(menu.numberOfItems(), 1);

        menu.removeAllItems();
        QCOMPARE(menu.numberOfItems(), 0);
    }

    // The QMenu built by the renderer must follow later changes to the model: titles, states,
    // insertions, removals and submenu swaps.
    void qtMenuFollowsTheModel()
    {
        Menu menu(QStringLiteral("File"));
        // A single '&' in a model title is shown as "&&" in the Qt text, so it is not taken as a
        // mnemonic.
        MenuItem* open = menu.addItem(QStringLiteral("Open & Import…"), QStringLiteral("doIt"), QStringLiteral("o"));
        menu.addSeparator();
        MenuItem* recent = menu.addItem(QStringLiteral("Recent"));
        recent->setSubmenu(new Menu(QStringLiteral("Recent")));
        recent->submenu()->addItem(QStringLiteral("First"), QStringLiteral("doIt"));
        // The test owns the returned QMenu and deletes it at the end of the function.
        std::unique_ptr<QMenu> qmenu(MenuRenderer::createQMenu(&menu));

        QCOMPARE(qmenu->title(), QStringLiteral("File"));
        QCOMPARE(visibleTexts(qmenu.get()), QStringList({ "Open && Import…", "-", "Recent" }));
        QAction* openAction = qmenu->actions().at(0);
        QCOMPARE(openAction->shortcut(), QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_O)));
        // An item in its default state gives a QAction that cannot be checked.
        QVERIFY(!openAction->isCheckable());
        QVERIFY(qmenu->actions().at(1)->isSeparator());
        QVERIFY(qmenu->actions().at(2)->menu());
        QCOMPARE(visibleTexts(qmenu->actions().at(2)->menu()), QStringList{ "First" });

        open->setTitle(QStringLiteral("Open"));
        // Setting the state to On makes the action checkable and checked. Mixed, two lines below,
        // also shows as checked.
        open->setState(MenuItem::State::On);
        QCOMPARE(openAction->text(), QStringLiteral("Open"));
        QVERIFY(openAction->isCheckable() && openAction->isChecked());
        open->setState(MenuItem::State::Mixed);
        QVERIFY(openAction->isChecked());

        // Inserting New at 0 moves the separator from index 1 to index 2, which is why itemAt(2)
        // is used next.
        menu.insertItem(QStringLiteral("New"), QStringLiteral("doIt"), QStringLiteral("n"), 0);
        menu.itemAt(2)->setHidden(true); // the separator
        QCOMPARE(visibleTexts(qmenu.get()), QStringList({ "New", "Open", "Recent" }));
        // Index 1 is now Open, so only New and Recent stay visible.
        menu.removeItemAt(1);
        QCOMPARE(visibleTexts(qmenu.get()), QStringList({ "New", "Recent" }));

        // Replacing the submenu gives the last action a new, empty QMenu.
        recent->setSubmenu(new Menu(QStringLiteral("Recent")));
        QVERIFY(qmenu->actions().last()->menu());
        QVERIFY(visibleTexts(qmenu->actions().last()->menu()).isEmpty());

        // Removing every item leaves no actions at all, the hidden separator included.
        menu.removeAllItems();
        QVERIFY(qmenu->actions().isEmpty());
    }

    void menuBarShowsTopLevelMenus()
    {
        Menu mainMenu;
        MenuItem* file = mainMenu.addItem(QStringLiteral("File"));
        file->setSubmenu(new Menu(QStringLiteral("File")));
        file->submenu()->addItem(QStringLiteral("Close"), QStringLiteral("doIt"), QStringLiteral("w"));
        MenuItem* edit = mainMenu.addItem(QStringLiteral("Edit"));
        edit->setSubmenu(new Menu(QStringLiteral("Edit")));
        QMenuBar bar;
        // The renderer shows each top-level item as a bar entry whose QMenu is built from that
        // item's submenu.
        MenuRenderer renderer(&mainMenu, &bar);
        QCOMPARE(visibleTexts(&bar), QStringList({ "File", "Edit" }));
        QMenu* fileMenu = bar.actions().at(0)->menu();
        QVERIFY(fileMenu);
        QCOMPARE(visibleTexts(fileMenu), QStringList{ "Close" });
        // actionFor maps a model item to the QAction the renderer made for it.
        QCOMPARE(renderer.actionFor(file->submenu()->itemAt(0)), fileMenu->actions().at(0));
    }

    void validatedWhenShownAndBeforeRunning()
    {
        Menu menu;
        MenuItem* allowed = menu.addItem(QStringLiteral("Allowed"), QStringLiteral("doIt"), QStringLiteral("a"));
        MenuItem* refused = menu.addItem(QStringLiteral("Refused"), QStringLiteral("doIt"), QStringLiteral("b"));
        refused->setTag(1);
        // The delegate has no method of this name, and the test expects the item to be disabled
        // when the menu is shown.
        MenuItem* orphan = menu.addItem(QStringLiteral("Orphan"), QStringLiteral("nobodyHasThis"));
        std::unique_ptr<QMenu> qmenu(MenuRenderer::createQMenu(&menu));
        QSignalSpy opened(&menu, &Menu::menuWillOpen);
        QSignalSpy closed(&menu, &Menu::menuDidClose);

        // Opening the menu emits menuWillOpen and validates each item. Both the QAction's enabled
        // flag and the model's isEnabled follow the result.
        qmenu->popup(QPoint(10, 10));
        QCOMPARE(opened.size(), 1);
        QVERIFY(qmenu->actions().at(0)->isEnabled());
        QVERIFY(!qmenu->actions().at(1)->isEnabled());
        QVERIFY(!qmenu->actions().at(2)->isEnabled());
        QVERIFY(allowed->isEnabled() && !refused->isEnabled() && !orphan->isEnabled());
        // Hiding the menu emits menuDidClose exactly once.
        qmenu->hide();
        QCOMPARE(closed.size(), 1);

        // Closed, the actions stay live for their shortcuts; validation runs again when one
        // fires, and the receiver gets the item as sender.
        QVERIFY(qmenu->actions().at(1)->isEnabled());
        // Triggering runs validation again, and the refused item does not reach doIt.
        qmenu->actions().at(1)->trigger();
        QVERIFY(m_delegate.senders.isEmpty());
        // The allowed item passes validation, and doIt gets the MenuItem itself as sender, not the
        // QAction.
        qmenu->actions().at(0)->trigger();
        QCOMPARE(m_delegate.senders, QList<QObject*>{ allowed });
        QVERIFY(!qmenu->actions().at(0)->isChecked()); // the model's state decides the check mark
    }

    // A title of several lines, even one given as the menu opens, shows each line as a note.
    void aTitleOfSeveralLinesShowsEveryLine()
    {
        Menu menu;
        menu.addItem(QStringLiteral("Open"), QStringLiteral("doIt"));
        MenuItem* note = menu.addItem(QStringLiteral("Note"));
        // The title changes inside the menuWillOpen handler, just before the menu shows, so the
        // renderer must pick up changes made at that point.
        QObject::connect(&menu, &Menu::menuWillOpen, note,
            [note] { note->setTitle(QStringLiteral("Version 1 & more\n3 Apps  |  2 Categories")); });
        std::unique_ptr<QMenu> qmenu(MenuRenderer::createQMenu(&menu));
        qmenu->popup(QPoint(10, 10));
        // A note item is shown as a QWidgetAction holding a QLabel, not as a plain action.
        auto* shown = qobject_cast<QWidgetAction*>(qmenu->actions().at(1));
        QVERIFY(shown);
        auto* label = qobject_cast<QLabel*>(shown->defaultWidget());
        QVERIFY(label);
        // The label keeps a single '&' and uses plain text, so the title shows no mnemonic mark
        // and no rich text.
        QCOMPARE(label->text(), QStringLiteral("Version 1 & more\n3 Apps  |  2 Categories"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(!shown->isEnabled());
        // The label must be at least two line spacings tall to show both lines of the title.
        QVERIFY(label->sizeHint().height() >= 2 * label->fontMetrics().lineSpacing()); // two lines
        // The item with an action stays an ordinary action.
        QCOMPARE(withoutMnemonic(qmenu->actions().at(0)->text()), QStringLiteral("Open"));
    }

    void alternatesSwapWhileAltIsHeld()
    {
        Menu menu;
        fillWithAlternates(menu);
        std::unique_ptr<QMenu> qmenu(MenuRenderer::createQMenu(&menu));
        const QStringList plain{ "Close", "Launch All (Press ⌥)", "Select", "Plain" };
        const QStringList alternates{ "Close All", "Launch All", "Launch", "Plain" };

        qmenu->popup(QPoint(10, 10));
        QCOMPARE(visibleTexts(qmenu.get()), plain);
        // Pressing Alt while the popup is open swaps in the alternates, and releasing it brings
        // back the plain items.
        QTest::keyPress(qmenu.get(), Qt::Key_Alt);
        QCOMPARE(visibleTexts(qmenu.get()), alternates);
        QTest::keyRelease(qmenu.get(), Qt::Key_Alt, Qt::AltModifier);
        QCOMPARE(visibleTexts(qmenu.get()), plain);
        qmenu->hide();
        // Closed, every item keeps its shortcut.
        QCOMPARE(visibleTexts(qmenu.get()).size(), menu.numberOfItems());
    }

    void actionMayRebuildItsOwnMenu()
    {
        Menu menu;
        menu.addItem(QStringLiteral("Rebuild"), QStringLiteral("rebuild"));
        m_delegate.menuToRebuild = &menu;
        std::unique_ptr<QMenu> qmenu(MenuRenderer::createQMenu(&menu));
        // The item's action, rebuild, removes this very item from its menu while the item is still
        // running.
        qmenu->actions().at(0)->trigger();
        // Flushes deferred deletions so that removed items are gone before the texts are compared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(visibleTexts(qmenu.get()), QStringList{ "Fresh" });
        // The rebuild action ran exactly once.
        QCOMPARE(m_delegate.senders.size(), 1);
    }

    // The main menu's key equivalents work in every window, validated first, also with the
    // window's menu bar hidden.
    void keyEquivalentsTypedInAWindow()
    {
        // The shared main menu outlives this test, so the items added here are removed again at
        // the end.
        Menu* mainMenu = Application::shared()->mainMenu();
        MenuItem* fileItem = mainMenu->addItem(QStringLiteral("File"));
        fileItem->setSubmenu(new Menu(QStringLiteral("File")));
        MenuItem* allowed = fileItem->submenu()->addItem(QStringLiteral("Do"), QStringLiteral("doIt"), QStringLiteral("d"));
        MenuItem* refused = fileItem->submenu()->addItem(QStringLiteral("Refused"), QStringLiteral("doIt"), QStringLiteral("e"));
        refused->setTag(1);

        Window window;
        window.setFrame(Rect(100, 100, 300, 200));
        QCOMPARE(visibleTexts(window.menuBar()), QStringList{ "File" }); // every window has the bar
        window.setMenuBarVisible(false);
        window.makeKeyAndOrderFront();
        // Processes events a few times so the window manager can activate the window before the
        // key clicks are sent.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QVERIFY(window.isActiveWindow());

        QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
        QVERIFY(m_delegate.senders.isEmpty());
        QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(m_delegate.senders, QList<QObject*>{ allowed });

        // With the main menu emptied, Ctrl+D no longer reaches doIt, and the count stays at 1.
        mainMenu->removeAllItems();
        QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(m_delegate.senders.size(), 1);
    }
};

MAVU_TEST_MAIN(TestMenu)
#include "tst_menu.moc"
