// The apps grid of a collection window: selection with wrap-around, next and previous from the
// visible range, Home and End, selections by the program reaching the delegate one pass later,
// the typed-text filter of type-to-search, the Esc cascade that ends in hiding the collection
// windows, edit mode while Alt is held alone (with Shift too, removing deletes), and opening with
// Return and a double click.
#include "AlertResponder.h"
#include "ControllerTest.h"
#include "MenuRoad.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/SearchTextField.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "grid/AppCollectionViewItem.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/MainWindow.h"
#include "model/MyUndoManager.h"
#include "platform/collectionview/CollectionViewDataSource.h"
#include "platform/core/Application.h"
#include "platform/core/UserDefaults.h"
#include "platform/dialog/Toasts.h"
#include "platform/store/ManagedObjectContext.h"
#include "shell/AppDelegate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QtTest>

using platform::HighlightState;
using platform::ScrollPosition;

namespace {

// Records what the grid tells its delegate.
struct RecordingDelegate : platform::CollectionViewDelegate {
    // One line per delegate call, in the order the calls came, e.g. "select 2" or "highlight 1 2",
    // where the last number is the highlight state as an integer.
    QStringList log;
    // Joins the indexes with commas, e.g. {1, 3} gives "1,3"; an empty list gives an empty string.
    static QString list(const QList<int>& indexes)
    {
        QStringList parts;
        for (int i : indexes)
            parts << QString::number(i);
        return parts.join(QLatin1Char(','));
    }
    void didSelectItems(platform::CollectionView*, const QList<int>& indexes) override { log << "select " + list(indexes); }
    void didDeselectItems(platform::CollectionView*, const QList<int>& indexes) override { log << "deselect " + list(indexes); }
    void didChangeHighlightState(platform::CollectionView*, const QList<int>& indexes, HighlightState state) override
    {
        log << QStringLiteral("highlight %1 %2").arg(list(indexes)).arg(int(state));
    }
};

// Forwards to the window's controller and notes which items it was asked for.
struct RecordingDataSource : platform::CollectionViewDataSource {
    // Must be set before the grid asks for anything, because both overrides use it without
    // checking it.
    ViewController* vc = nullptr;
    // Every index requested, in order and with repeats; tests clear it between phases so only the
    // calls they are measuring remain.
    QList<int> asked;
    int numberOfItems(platform::CollectionView* view) override { return vc->numberOfItems(view); }
    platform::CollectionViewItem* itemForIndex(platform::CollectionView* view, int index) override
    {
        asked << index;
        return vc->itemForIndex(view, index);
    }
};

} // namespace

// Each test gets a fresh controller from the base fixture, shown in its own window; the clock from
// the base fixture drives every timed step below.
class TestAppCollectionView : public testsupport::ControllerTest {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    // Null until show() builds the category.
    Category* category = nullptr;

    AppCollectionView* grid() const { return vc->appCollectionView(); }

    // A category of `count` apps shown in a key window of 1200 x 800.
    void show(int count)
    {
        // Registration is off while the category and its apps are inserted, so building the test
        // data leaves no undo step behind.
        undo->disableUndoRegistration();
        category = context->insertNew<Category>();
        category->setName(QStringLiteral("Work"));
        for (int i = 0; i < count; ++i) {
            App* app = context->insertNew<App>();
            app->setTitle(QStringLiteral("App %1").arg(i));
            app->setPath(QStringLiteral("/apps/app%1.desktop").arg(i));
            category->apps().append(app);
        }
        undo->enableUndoRegistration();
        // The category is set and its apps loaded before the window is sized and shown, so the
        // grid has its items when the layout runs.
        vc->setCurrentCategory(category);
        vc->refreshAppsForCurrentCategory();
        window->resize(1200, 800);
        window->makeKeyAndOrderFront(nullptr);
        grid()->setFocus();
        grid()->layoutIfNeeded();
        // Lets work the grid put off to a later pass run now, so delegate calls from the setup do
        // not mix into the test's own checks.
        testsupport::endEventLoopPass();
    }

    // -1 when nothing is selected.
    int selected() const { return grid()->selectedAppIndex(); }

    // A modifier key as the window system reports it: the modifiers held before the key.
    // (QTest's key functions would press and release the modifiers they are given as well.)
    void press(int key, Qt::KeyboardModifiers before = {})
    {
        // sendEvent delivers the event straight to the grid, whatever holds focus.
        QKeyEvent event(QEvent::KeyPress, key, before);
        QCoreApplication::sendEvent(grid(), &event);
    }
    void release(int key, Qt::KeyboardModifiers before)
    {
        QKeyEvent event(QEvent::KeyRelease, key, before);
        QCoreApplication::sendEvent(grid(), &event);
    }

private Q_SLOTS:
    void init()
    {
        // Cleared so that no test starts in dock mode left over from an earlier run.
        platform::UserDefaults::standard().remove(QStringLiteral("ScrollingDock"));
        makeController();
        window = std::make_unique<MainWindow>();
        window->setContentView(vc->view());
        window->setContentViewController(vc.get());
    }

    // Utility's flags and the shared toasts live beyond one test, so they are reset here; the
    // controller is released before the window that shows its view.
    void cleanup()
    {
        Utility::shared().setBrowsingVersions(false);
        Utility::shared().setIsDockMode(false);
        platform::Toasts::shared().dismissAll();
        releaseController();
        window.reset();
    }

    // With 5 apps, Left from 0 wraps to 4 and Right from 4 wraps to 0; Shift+Space steps back and
    // Space steps forward in the same way.
    void nextAndPreviousWrapAround()
    {
        show(5);
        grid()->selectNextAppWithReverse(false, false); // nothing selected: the first visible app
        QCOMPARE(selected(), 0);
        QTest::keyClick(grid(), Qt::Key_Left);
        QCOMPARE(selected(), 4);
        QTest::keyClick(grid(), Qt::Key_Right);
        QCOMPARE(selected(), 0);
        QTest::keyClick(grid(), Qt::Key_Space, Qt::ShiftModifier);
        QCOMPARE(selected(), 4);
        QTest::keyClick(grid(), Qt::Key_Space);
        QCOMPARE(selected(), 0);
        grid()->selectPreviousApp();
        QCOMPARE(selected(), 4);
    }

    void nextWithoutSelectionStartsAtTheFirstVisibleApp()
    {
        // 300 apps, so that scrolling 1000 pixels down puts app 0 out of view.
        show(300);
        grid()->setContentOffset(QPoint(0, 1000));
        const int firstVisible = grid()->indexPathsForVisibleItems().first();
        QVERIFY(firstVisible > 0);
        // With nothing selected, the selection starts at the first visible app rather than at
        // index 0.
        grid()->selectNextAppWithReverse(false, true);
        QCOMPARE(selected(), firstVisible);
    }

    void arrowsUpAndDownWalkTheRowInDockMode()
    {
        // In dock mode Down and Up step along the single row and wrap, e.g. Down from 3 of 4 apps
        // goes to 0.
        show(4);
        Utility::shared().setIsDockMode(true);
        grid()->selectItemAt(3, ScrollPosition::None);
        QTest::keyClick(grid(), Qt::Key_Down);
        QCOMPARE(selected(), 0);
        QTest::keyClick(grid(), Qt::Key_Up);
        QCOMPARE(selected(), 3);
    }

    // -1 means Home or End selected nothing.
    void homeAndEnd_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("home");
        QTest::addColumn<int>("end");
        // With one or two apps the keys scroll as in every view and select nothing.
        QTest::newRow("one app") << 1 << -1 << -1;
        QTest::newRow("two apps") << 2 << -1 << -1;
        QTest::newRow("three apps") << 3 << 0 << 2;
        QTest::newRow("many apps") << 120 << 0 << 119;
    }

    void homeAndEnd()
    {
        QFETCH(int, count);
        QFETCH(int, home);
        QFETCH(int, end);
        show(count);
        QTest::keyClick(grid(), Qt::Key_End);
        QCOMPARE(selected(), end);
        QTest::keyClick(grid(), Qt::Key_Home);
        QCOMPARE(selected(), home);
        // Reports whether the grid took the key itself, which it does only with more than two
        // apps.
        QCOMPARE(grid()->moveToBeginningOrEnd(false), count > 2);
    }

    // Indexes below zero give the last app and indexes at or past the count give the first, so
    // with 5 apps -7 gives 4 and not the 3 of a remainder.
    void selectItemAtWrapsAndTellsTheDelegateOnePassLater_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("expected");
        QTest::newRow("inside") << 2 << 2;
        QTest::newRow("below zero: the last") << -1 << 4;
        QTest::newRow("far below zero: the last") << -7 << 4;
        QTest::newRow("the count: the first") << 5 << 0;
        QTest::newRow("past the end: the first") << 40 << 0;
    }

    void selectItemAtWrapsAndTellsTheDelegateOnePassLater()
    {
        QFETCH(int, index);
        QFETCH(int, expected);
        show(5);
        RecordingDelegate delegate;
        grid()->setDelegate(&delegate);
        // A selection at 1 is made first so that a deselect shows up; the pass and the clear drop
        // its own calls from the log.
        grid()->selectItemAt(1, ScrollPosition::None);
        testsupport::endEventLoopPass();
        delegate.log.clear();

        grid()->selectItemAt(index, ScrollPosition::None);
        QCOMPARE(selected(), expected);
        // The new selection is readable at once, but the delegate has not been told yet.
        QVERIFY(delegate.log.isEmpty());
        testsupport::endEventLoopPass();
        // Expected order: the old item is deselected and highlighted with state 2, then the new
        // one is selected and highlighted with state 1.
        QCOMPARE(delegate.log, QStringList({"deselect 1", "highlight 1 2", QStringLiteral("select %1").arg(expected),
                                            QStringLiteral("highlight %1 1").arg(expected)}));
        // The controller is put back as delegate before the local recorder goes out of scope.
        grid()->setDelegate(vc.get());
    }

    void selectItemAtOnAnEmptyGridDoesNothing()
    {
        // With no items, none of the selecting calls, wrapping or not, may select anything or call
        // the delegate.
        show(0);
        RecordingDelegate delegate;
        grid()->setDelegate(&delegate);
        grid()->selectItemAt(0, ScrollPosition::None);
        grid()->selectItemAt(-1, ScrollPosition::None);
        grid()->selectNextAppWithReverse(false, true);
        testsupport::endEventLoopPass();
        QCOMPARE(selected(), -1);
        QVERIFY(delegate.log.isEmpty());
        grid()->setDelegate(vc.get());
    }

    void aDelayedReloadIgnoresAnIndexTheListNoLongerHas()
    {
        show(3);
        RecordingDataSource source;
        source.vc = vc.get();
        grid()->setDataSource(&source);
        // While index 2 exists, reloading it asks the source for exactly that item.
        grid()->reloadItemAt(2, false);
        QCOMPARE(source.asked, QList<int>({2}));
        source.asked.clear();
        category->apps().remove(category->apps().at(2));
        grid()->reloadData();
        // The reload and the layout ask for items of their own; the log is cleared so only the
        // later reloads are checked.
        grid()->layoutIfNeeded();
        source.asked.clear();
        // Index 2 is now past the end and -1 is below zero, so neither reload may ask the source
        // for an item.
        grid()->reloadItemAt(2, false);
        grid()->reloadItemAt(-1, false);
        QVERIFY(source.asked.isEmpty());
        grid()->setDataSource(vc.get());
    }

    // Type-to-search starts on letters and digits of any script, letters with combining accents
    // included, on words of letters, and on a lone #, @ or $. Other punctuation, spaces, emoji,
    // mixed text and empty text do not start it.
    void typedTextFilter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("searches");
        QTest::newRow("letter") << "m" << true;
        QTest::newRow("capital letter") << "M" << true;
        QTest::newRow("accented letter") << "é" << true;
        QTest::newRow("letter and combining accent") << QStringLiteral("e\u0301") << true;
        QTest::newRow("sharp s") << "ß" << true;
        QTest::newRow("Cyrillic letter") << "ж" << true;
        QTest::newRow("Han character") << "漢" << true;
        QTest::newRow("digit") << "7" << true;
        QTest::newRow("Arabic-Indic digit") << QStringLiteral("\u0663") << true;
        QTest::newRow("composed word") << "ab" << true;
        QTest::newRow("hash: ratings") << "#" << true;
        QTest::newRow("at: tags") << "@" << true;
        QTest::newRow("dollar") << "$" << true;
        QTest::newRow("percent") << "%" << false;
        QTest::newRow("full stop") << "." << false;
        QTest::newRow("space") << " " << false;
        QTest::newRow("emoji") << QStringLiteral("\U0001F600") << false;
        QTest::newRow("two hashes") << "##" << false;
        QTest::newRow("hash and digit") << "#1" << false;
        QTest::newRow("letter and punctuation") << "a!" << false;
        QTest::newRow("empty") << "" << false;
    }

    void typedTextFilter()
    {
        QFETCH(QString, text);
        QFETCH(bool, searches);
        QCOMPARE(AppCollectionView::startsTypeToSearch(text), searches);
    }

    void escapeCascade()
    {
        show(4);
        // Created so the test can check whether the collection windows were hidden.
        AppDelegate delegate;
        // The side bar closes first, without counting.
        grid()->selectItemAt(1, ScrollPosition::None);
        vc->openSideBar();
        QTest::keyClick(grid(), Qt::Key_Escape);
        QVERIFY(vc->isSidebarCollapsed());
        QCOMPARE(selected(), 1);
        QCOMPARE(grid()->cancelTimes(), 0);
        // Deselecting counts toward the pair.
        QTest::keyClick(grid(), Qt::Key_Escape);
        QCOMPARE(selected(), -1);
        QCOMPARE(grid()->cancelTimes(), 1);
        // The count goes back to 0 after 1 s: the next Esc starts a new pair.
        clock->advance(1.05);
        QCOMPARE(grid()->cancelTimes(), 0);
        QTest::keyClick(grid(), Qt::Key_Escape);
        QCOMPARE(grid()->cancelTimes(), 1);
        QVERIFY(!delegate.collectionWindowsHidden());
        // A second Esc within 1 s hides the collection windows.
        clock->advance(0.9);
        QTest::keyClick(grid(), Qt::Key_Escape);
        QVERIFY(delegate.collectionWindowsHidden());
        QCOMPARE(grid()->cancelTimes(), 0);
        // The window is checked as hidden only after the clock moves on 0.2 s.
        clock->advance(0.2);
        QVERIFY(!window->isVisible());
    }

    void escapeLeavesSearchModeBeforeCounting()
    {
        show(3);
        // Leaving search mode takes up the Esc, so it is not counted toward the pair.
        grid()->setIsSearching(true);
        QTest::keyClick(grid(), Qt::Key_Escape);
        QVERIFY(!grid()->isSearching());
        QCOMPARE(grid()->cancelTimes(), 0);
    }

    void editModeStartsWhenAltIsHeldAlone()
    {
        show(3);
        // Alt held alone turns edit mode on after 0.3 s: at 0.2 + 0.09 = 0.29 s it is still off,
        // and at 0.31 s it is on.
        press(Qt::Key_Alt);
        clock->advance(0.2);
        // The key's auto-repeat while it is held changes nothing.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, QString(), true);
        QCoreApplication::sendEvent(grid(), &repeat);
        clock->advance(0.09);
        QVERIFY(!grid()->editMode());
        clock->advance(0.02);
        QVERIFY(grid()->editMode());
        QCOMPARE(platform::Toasts::shared().messages().size(), 1);
        QCOMPARE(platform::Toasts::shared().messages().first()->title(), QStringLiteral("Delete Alternative"));
        QCOMPARE(*grid()->deleteInfoMessage()->duration(), 3.0);

        // Shift as well: complete removal, edit mode stays, the toast goes.
        press(Qt::Key_Shift, Qt::AltModifier);
        QVERIFY(grid()->completelyRemove());
        QVERIFY(grid()->editMode());
        QVERIFY(!grid()->deleteInfoMessage());
        // Shift let go while Alt stays: edit mode ends and starts again 0.3 s later.
        release(Qt::Key_Shift, Qt::AltModifier | Qt::ShiftModifier);
        QVERIFY(!grid()->completelyRemove());
        QVERIFY(!grid()->editMode());
        // 0.31 s is past the 0.3 s delay after which edit mode comes back.
        clock->advance(0.31);
        QVERIFY(grid()->editMode());
        // Alt let go: off.
        release(Qt::Key_Alt, Qt::AltModifier);
        QVERIFY(!grid()->editMode());
        QVERIFY(!grid()->completelyRemove());
        QVERIFY(!grid()->deleteInfoMessage());
    }

    void altReleasedEarlyOrInAnotherWindowStartsNothing()
    {
        show(3);
        // Alt let go after 0.2 s, before the 0.3 s delay, so edit mode never starts.
        press(Qt::Key_Alt);
        clock->advance(0.2);
        release(Qt::Key_Alt, Qt::AltModifier);
        clock->advance(1.0);
        QVERIFY(!grid()->editMode());

        MainWindow other;
        // Once another window is key, Alt sent to the grid for a full second starts nothing; Alt
        // is released afterwards so no key stays held.
        other.makeKeyAndOrderFront(nullptr);
        press(Qt::Key_Alt);
        clock->advance(1.0);
        QVERIFY(!grid()->editMode());
        release(Qt::Key_Alt, Qt::AltModifier);
    }

    void modifiersAreIgnoredWhileVersionsAreBrowsed()
    {
        show(3);
        // While versions are browsed, neither Alt nor Shift changes the mode; cleanup clears the
        // flag again.
        Utility::shared().setBrowsingVersions(true);
        press(Qt::Key_Alt);
        press(Qt::Key_Shift, Qt::AltModifier);
        clock->advance(1.0);
        QVERIFY(!grid()->editMode());
        QVERIFY(!grid()->completelyRemove());
    }

    void removingWithAltAndShiftHeldDeletesFromTheCollection_data()
    {
        QTest::addColumn<bool>("button"); // the item's delete button, else "Remove" in its context menu
        QTest::newRow("delete button") << true;
        QTest::newRow("context menu") << false;
    }
    void removingWithAltAndShiftHeldDeletesFromTheCollection()
    {
        QFETCH(bool, button);
        show(3);
        App* app = category->apps().at(1);
        // Another app was selected by a click before.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->frameForItem(0).center().toPoint() - grid()->contentOffset());
        QCOMPARE(grid()->itemAtIndex(0)->highlightState(), HighlightState::ForSelection);
        // Answers the confirmation alert and keeps every alert it saw, so the test can count them.
        testsupport::AlertResponder confirm;
        press(Qt::Key_Alt);
        // 0.31 s of Alt alone turns edit mode on before Shift is added for complete removal.
        clock->advance(0.31);
        press(Qt::Key_Shift, Qt::AltModifier);
        auto* item = qobject_cast<AppCollectionViewItem*>(grid()->itemAtIndex(1));
        QVERIFY(item && item->isDeleteButtonShown());
        if (button) {
            QTest::mouseClick(item->deleteBtn(), Qt::LeftButton);
        } else {
            const QPoint centre = grid()->frameForItem(1).center().toPoint() - grid()->contentOffset();
            QMenu* menu = testsupport::popUpContextMenu(grid()->viewport(), centre);
            QVERIFY(testsupport::chooseInMenu(menu, { QStringLiteral("Remove") }));
        }
        QCOMPARE(confirm.alerts().size(), 1); // the question before deleting
        QCOMPARE(category->apps().count(), 2);
        QVERIFY(!category->apps().contains(app));
        // Counts apps across the whole store, which shows the app was deleted and not only taken
        // out of the category.
        QCOMPARE(context->count(App::fetchRequest()), 2); // gone from the collection, not only the category
        testsupport::endEventLoopPass();
        // The selection made earlier by the click stops looking selected only after the next event
        // loop pass.
        QVERIFY(grid()->itemAtIndex(0)->highlightState() != HighlightState::ForSelection); // no longer looks selected
    }

    // The toast depends on the view: search mode takes precedence over running applications, and
    // each case has its own title, text and standard icon number.
    void editModeToastFollowsTheView_data()
    {
        QTest::addColumn<bool>("searching");
        QTest::addColumn<bool>("runningApps");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::newRow("category") << false << false << "Delete Alternative"
                                  << "Press Alt + Shift to completely delete the app." << 0;
        QTest::newRow("running applications")
            << false << true << "Running Applications"
            << "Click on the arrow to quit the active app. \nPress Alt + Shift to reload." << 2;
        QTest::newRow("search, also over running applications")
            << true << true << "Search Mode" << "Removing apps in Search Mode will delete them from the collection." << 1;
    }

    void editModeToastFollowsTheView()
    {
        QFETCH(bool, searching);
        QFETCH(bool, runningApps);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, icon);
        show(2);
        grid()->setIsSearching(searching);
        grid()->setRunningAppCategory(runningApps);
        grid()->activateEditMode();
        QVERIFY(grid()->editMode());
        const QList<platform::Toast*> toasts = platform::Toasts::shared().messages();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first()->title(), title);
        QCOMPARE(toasts.first()->text(), text);
        QCOMPARE(toasts.first()->icon().standard, icon);
    }

    void aLoneAltLeavesTheMenuBarAlone()
    {
        // The window's own menu bar (asking the window for one could make a new one).
        const QList<QMenuBar*> bars = window->findChildren<QMenuBar*>();
        // Makes sure the loop below checks at least one menu bar.
        QVERIFY(!bars.isEmpty());
        for (QMenuBar* bar : bars) {
            // An Alt key navigation hint of 0 means a lone Alt does not move focus to the menu
            // bar, which would take the key from edit mode.
            QCOMPARE(bar->style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, bar), 0);
            // Other hints come from the application's style.
            QCOMPARE(bar->style()->styleHint(QStyle::SH_MenuBar_MouseTracking, nullptr, bar),
                     QApplication::style()->styleHint(QStyle::SH_MenuBar_MouseTracking, nullptr, bar));
        }
    }

    // Letters typed with pauses shorter than the retype delay make one text; a longer pause
    // starts a new one. Also after a search that found nothing, whose letter's pause must not
    // end the text typed since.
    void typedTextLastsTheRetypeDelay_data()
    {
        QTest::addColumn<QVariant>("setting"); // "RetypeDelay"
        QTest::addColumn<QString>("before"); // typed just before, finding nothing
        QTest::addColumn<double>("pause"); // between the second and the third letter
        QTest::addColumn<QString>("shown");
        // The retype delay is 0.8 s without a setting, 1.3 s for 1 and 2 s for 2. Example: a pause
        // of 0.81 s with no setting starts a new text, so only "R" is shown.
        QTest::newRow("a short pause") << QVariant() << "" << 0.35 << "MAR";
        // "zzz" found nothing, yet with only short pauses after it, the text keeps growing to
        // "ZZZMAR".
        QTest::newRow("a short pause after a search without result") << QVariant() << "zzz" << 0.35 << "ZZZMAR";
        QTest::newRow("just within 0.8 s") << QVariant() << "" << 0.79 << "MAR";
        QTest::newRow("past 0.8 s") << QVariant() << "" << 0.81 << "R";
        QTest::newRow("setting 1: within 1.3 s") << QVariant(1) << "" << 1.29 << "MAR";
        QTest::newRow("setting 1: past 1.3 s") << QVariant(1) << "" << 1.31 << "R";
        QTest::newRow("setting 2: within 2 s") << QVariant(2) << "" << 1.99 << "MAR";
        QTest::newRow("setting 2: past 2 s") << QVariant(2) << "" << 2.01 << "R";
    }
    void typedTextLastsTheRetypeDelay()
    {
        QFETCH(QVariant, setting);
        QFETCH(QString, before);
        QFETCH(double, pause);
        QFETCH(QString, shown);
        // Rows with an empty QVariant expect the 0.8 s delay.
        platform::UserDefaults::standard().set(QStringLiteral("RetypeDelay"), setting);
        show(3);
        if (!before.isEmpty()) {
            QTest::keyClicks(grid(), before);
            clock->advance(0.5); // its pause would end 0.3 s later, between "A" and "R"
        }
        QTest::keyClick(grid(), Qt::Key_M);
        clock->advance(0.1);
        QTest::keyClick(grid(), Qt::Key_A);
        clock->advance(pause);
        QTest::keyClick(grid(), Qt::Key_R);
        // The search label shows the typed text in capitals.
        QCOMPARE(vc->searchLabel()->text(), shown);
        platform::UserDefaults::standard().remove(QStringLiteral("RetypeDelay"));
    }

    // Return and a double click each show the item again after 0.3 s: no request at 0.29 s, one
    // request for the selected index at 0.31 s.
    void returnAndDoubleClickOpenTheSelectedApp()
    {
        // Launching is refused here (no launcher yet): the item is shown again 0.3 s later and
        // stays selected.
        show(3);
        RecordingDataSource source;
        source.vc = vc.get();
        grid()->setDataSource(&source);
        grid()->selectItemAt(1, ScrollPosition::None);
        QTest::keyClick(grid(), Qt::Key_Return);
        clock->advance(0.29);
        QVERIFY(source.asked.isEmpty());
        clock->advance(0.02);
        QCOMPARE(source.asked, QList<int>({1}));
        QCOMPARE(selected(), 1);

        source.asked.clear();
        const QPoint centre = grid()->frameForItem(2).center().toPoint() - grid()->contentOffset();
        // The double click selects item 2 before the delayed reload asks the source for it.
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, centre);
        QCOMPARE(selected(), 2);
        clock->advance(0.31);
        QCOMPARE(source.asked, QList<int>({2}));
        grid()->setDataSource(vc.get());
    }
};

// Expands to the program's entry point, which runs this fixture's slots.
MAVU_TEST_MAIN(TestAppCollectionView)
#include "tst_appcollectionview.moc"
