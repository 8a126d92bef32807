// The category commands of a collection window: switching (by index, from the Categories menu,
// Next and Previous), creating and renaming by editing the label, the duplicate-name toast, Esc,
// deleting after a confirmation, converting, and the fade of the label and icon.
#include "AlertResponder.h"
#include "TestSupport.h"
#include "collection/CategoryLabelTextField.h"
#include "collection/ViewController.h"
#include "model/MainWindow.h"
#include "grid/AppCollectionView.h"
#include "kit/TemplateImageView.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/CollectionModel.h"
#include "model/Document.h"
#include "model/MyUndoManager.h"
#include "platform/window/Animator.h"
#include "platform/core/Application.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/menu/Menu.h"
#include "platform/dialog/Toasts.h"
#include "platform/core/UserDefaults.h"
#include "shell/MainMenu.h"

#include "CollectionFixtures.h"

#include "CollectionWindowFixture.h"
#include "ControllerTest.h"
#include "TestMain.h"

#include <QtTest>

using platform::ManagedObjectContext;

namespace {

// UserDefaults key under which the controller remembers the current category as its object's URI
// string (see switchingRemembersAndShowsTheCategory). It is removed in init and cleanup so that no
// test starts with a category remembered by an earlier one.
const QString CategoryCurrent = QStringLiteral("CategoryCurrent");


using testsupport::toastLines;

// Alpha values pass through a float opacity.
bool near(double a, double b) { return qAbs(a - b) < 1e-4; }

} // namespace

// Each test gets a fresh controller and Document from init. The category list comes in sorted
// order, with classic categories first and then special ones, each group by name: {"Alpha",
// "@Zeta", "Beta"} lists as Alpha, Beta, @Zeta.
class TestCategoryActions : public testsupport::ControllerTest {
    Q_OBJECT

    std::unique_ptr<Document> document;

    // An entry like "Beta:2" gives the category two apps, and a leading "@" makes it special. The
    // event-loop pass lets queued work from the creation finish before the test checks anything.
    void makeCategories(const QStringList& entries)
    {
        testsupport::makeCategories(*vc, entries);
        testsupport::endEventLoopPass();
    }

    // Looks up a category by its stored name, which for a special category has no "@": in
    // {"Alpha", "@Tools"}, indexOf("Tools") is 1. Returns -1 when no category has that name.
    int indexOf(const QString& name) const
    {
        for (int i = 0; i < vc->categories()->size(); ++i)
            if (vc->categories()->at(i)->name() == name)
                return i;
        return -1;
    }

    // Returns an empty string when there is no current category, so a comparison fails instead of
    // dereferencing null.
    QString current() const { return vc->currentCategory() ? vc->currentCategory()->name() : QString(); }

    // A bare item that carries only a tag, which is all that selectCategory and
    // navigateIntoCategories read. In these tests 600 + i picks category i, 500 is Next, 501 is
    // Previous, and other values such as 502 go to the first category.
    platform::MenuItem* menuItem(int tag)
    {
        auto* item = new platform::MenuItem(QString(), QString(), QString(), this);
        item->setTag(tag);
        return item;
    }

    CategoryLabelTextField* label() const { return vc->categoryLabel(); }

    // Types into the label as a person would, then ends the edit with `key`.
    void typeIntoLabel(const QString& text, Qt::Key key)
    {
        // Selecting first makes the typed text replace the placeholder or the old name instead of
        // being appended to it. Return or Enter commits the edit and Escape abandons it.
        label()->selectAll();
        QTest::keyClicks(label(), text);
        QTest::keyClick(label(), key);
    }

private Q_SLOTS:
    // Builds the main menu once for the class, so the Categories and Edit menus exist before any
    // controller fills them.
    void initTestCase() { shell::buildMainMenu(platform::Application::shared()->mainMenu()); }

    void init()
    {
        // Cleared before the controller is made, so that the controller does not restore a
        // category from an earlier test.
        platform::UserDefaults::standard().remove(CategoryCurrent);
        document = std::make_unique<Document>();
        makeController();
        vc->setDocument(document.get());
    }

    void cleanup()
    {
        // Dismissing toasts first keeps toastLines() of the next test from seeing toasts left over
        // from this one.
        platform::Toasts::shared().dismissAll();
        releaseController();
        document.reset();
        platform::UserDefaults::standard().remove(CategoryCurrent);
    }

    void switchingRemembersAndShowsTheCategory()
    {
        makeCategories({"Alpha", "Beta:2"});
        // Id 7 is past the two categories and -1 is below them: both calls leave Alpha current and
        // store nothing.
        vc->switchToCategoryWithId(7);
        vc->switchToCategoryWithId(-1);
        QCOMPARE(current(), QStringLiteral("Alpha"));
        QVERIFY(!platform::UserDefaults::standard().contains(CategoryCurrent));

        // Switching turns the delete-alert flag back on, so it is cleared first to show the reset.
        vc->setDisplayDeleteAlertDialog(false);
        vc->switchToCategoryWithId(1);
        QCOMPARE(current(), QStringLiteral("Beta"));
        QCOMPARE(vc->appCollectionView()->numberOfItems(), 2);
        QVERIFY(vc->displayDeleteAlertDialog());
        Category* beta = vc->currentCategory();
        // The stored value is the URI of the category object's id, not its name.
        QCOMPARE(platform::UserDefaults::standard().stringForKey(CategoryCurrent),
                 context->uriRepresentation(beta->objectID()).toString());
    }

    void switchingLeavesSearchMode()
    {
        makeCategories({"Alpha", "Beta"});
        // Puts the controller into a search state that switching must clear: isSearching becomes
        // false, the mode none and the last count -1.
        vc->appCollectionView()->setIsSearching(true);
        vc->setSearchCurrentMode(SearchMode::webApps);
        vc->setSearchLastCount(4);
        vc->switchToCategoryWithId(1);
        QVERIFY(!vc->appCollectionView()->isSearching());
        QCOMPARE(vc->searchCurrentMode(), SearchMode::none);
        QCOMPARE(vc->searchLastCount(), -1);
        QCOMPARE(current(), QStringLiteral("Beta"));
    }

    void menuItemChoosesByItsTag_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("importing");
        QTest::addColumn<QString>("expected");
        // Tag 602 is index 2 in {Alpha, Beta, Gamma}.
        QTest::newRow("third") << 602 << false << "Gamma";
        // A tag below 600 is treated as index 0.
        QTest::newRow("tag below 600 counts as the first") << 5 << false << "Alpha";
        // Index 9 is past the three categories, so Beta, set current in the test, stays.
        QTest::newRow("outside the list") << 609 << false << "Beta";
        // While the document is importing, selection is ignored.
        QTest::newRow("while importing") << 602 << true << "Beta";
    }
    void menuItemChoosesByItsTag()
    {
        QFETCH(int, tag);
        QFETCH(bool, importing);
        QFETCH(QString, expected);
        makeCategories({"Alpha", "Beta", "Gamma"});
        // Every row starts from Beta, so an ignored choice shows up as "Beta".
        vc->switchToCategoryWithId(1);
        document->setImportInProgress(importing);
        vc->selectCategory(menuItem(tag));
        QCOMPARE(current(), expected);
        // A sender that is not a menu item is ignored.
        vc->selectCategory(this); // not a menu item
        QCOMPARE(current(), expected);
    }

    void chooseWithoutDocumentDoesNothing()
    {
        makeCategories({"Alpha", "Beta"});
        // With no document, both commands return early and Alpha, the first category, stays
        // current.
        vc->setDocument(nullptr);
        vc->selectCategory(menuItem(601));
        vc->navigateIntoCategories(menuItem(500));
        QCOMPARE(current(), QStringLiteral("Alpha"));
    }

    void nextAndPrevious_data()
    {
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("expected");
        const QStringList four{"Alpha", "Beta", "Gamma", "@Tools"};
        // Next and Previous cycle only through the classic categories, wrapping at both ends.
        QTest::newRow("next") << four << "Alpha" << 500 << "Beta";
        QTest::newRow("next after the last classic goes to the first") << four << "Gamma" << 500 << "Alpha";
        QTest::newRow("previous") << four << "Beta" << 501 << "Alpha";
        QTest::newRow("previous from the first goes to the last classic") << four << "Alpha" << 501 << "Gamma";
        // From a special category, Previous goes to the last classic category and Next to the
        // first.
        QTest::newRow("previous from a special category") << four << "Tools" << 501 << "Gamma";
        QTest::newRow("next from a special category") << four << "Tools" << 500 << "Alpha";
        QTest::newRow("another tag goes to the first") << four << "Gamma" << 502 << "Alpha";
        // With no classic category there is nowhere to go, so Zeta stays current.
        QTest::newRow("previous without classic categories") << QStringList{"@Tools", "@Zeta"} << "Zeta" << 501 << "Zeta";
    }
    void nextAndPrevious()
    {
        QFETCH(QStringList, categories);
        QFETCH(QString, from);
        QFETCH(int, tag);
        QFETCH(QString, expected);
        makeCategories(categories);
        vc->switchToCategoryWithId(indexOf(from));
        vc->navigateIntoCategories(menuItem(tag));
        QCOMPARE(current(), expected);
    }

    void withTheSideBarOpenNextAndPreviousMoveTheSelection()
    {
        // Alpha has three apps. With the side bar open, the commands move the grid selection and
        // leave the category alone.
        makeCategories({"Alpha:3", "Beta"});
        AppCollectionView* grid = vc->appCollectionView();
        grid->selectItemAt(0, platform::ScrollPosition::TrailingEdge);
        vc->openSideBar();
        vc->navigateIntoCategories(menuItem(500));
        QCOMPARE(grid->selectionIndexPaths(), QList<int>{1});
        // Previous from item 1 goes to 0, then wraps to the last item, 2.
        vc->navigateIntoCategories(menuItem(501));
        vc->navigateIntoCategories(menuItem(501));
        QCOMPARE(grid->selectionIndexPaths(), QList<int>{2}); // before the first comes the last
        // Tag 502 leaves the selection where it is, and Alpha is still current.
        vc->navigateIntoCategories(menuItem(502));
        QCOMPARE(grid->selectionIndexPaths(), QList<int>{2});
        QCOMPARE(current(), QStringLiteral("Alpha"));
    }

    void creatingWithAtMakesASpecialCurrentCategory()
    {
        makeCategories({"Alpha", "Beta", "@Zeta"});
        // Opens the label for editing with the placeholder name, fully opaque.
        vc->createCategory(nullptr);
        QVERIFY(!label()->isReadOnly());
        QCOMPARE(label()->text(), QStringLiteral("Untitled Category"));
        QCOMPARE(platform::alphaValue(label()), 1.0);
        typeIntoLabel(QStringLiteral("@Tools"), Qt::Key_Return);
        // The new special category is placed in sorted order among the special ones, before @Zeta.
        QCOMPARE(testsupport::categoryNames(vc->categories()), (QStringList{"Alpha", "Beta", "@Tools", "@Zeta"}));
        QCOMPARE(current(), QStringLiteral("Tools"));
        QVERIFY(vc->currentCategory()->special());
        QVERIFY(label()->isReadOnly());
        // Once committed, the label shows the name without its "@".
        QCOMPARE(label()->text(), QStringLiteral("Tools"));
        // The undo action name is only read after an event-loop pass.
        testsupport::endEventLoopPass();
        QCOMPARE(undo->undoActionName(), QStringLiteral("CategoryAdded"));
    }

    void droppedNamesCreateNothing_data()
    {
        QTest::addColumn<QString>("typed");
        // An empty name, a lone "@" and the unchanged placeholder all end the edit without
        // creating a category.
        QTest::newRow("empty") << "";
        QTest::newRow("only the at sign") << "@";
        QTest::newRow("the placeholder") << "Untitled Category";
    }
    void droppedNamesCreateNothing()
    {
        QFETCH(QString, typed);
        makeCategories({"Alpha"});
        vc->createCategory(nullptr);
        label()->setText(typed);
        // Ends the edit through the signal directly, with the text set as is, so no key press is
        // involved.
        Q_EMIT label()->textDidEndEditing();
        QCOMPARE(testsupport::categoryNames(vc->categories()), QStringList{"Alpha"});
        // Counts the objects in the store too, so a category that was inserted but left out of the
        // list would still be caught.
        QCOMPARE(context->count(Category::fetchRequest()), 1);
        QVERIFY(label()->isReadOnly());
        QCOMPARE(label()->text(), QStringLiteral("Alpha"));
        QVERIFY(toastLines().isEmpty());
    }

    void focusMovingWithinTheWindowEndsTheEdit_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("created");
        // Focus leaving for another widget in the same window, by a click or Tab, commits Games.
        QTest::newRow("click elsewhere") << int(Qt::MouseFocusReason) << true;
        QTest::newRow("tab") << int(Qt::TabFocusReason) << true;
        // Focus lost to another window or to a popup keeps the edit open: nothing is created and
        // the label stays editable.
        QTest::newRow("another window") << int(Qt::ActiveWindowFocusReason) << false;
        QTest::newRow("a popup") << int(Qt::PopupFocusReason) << false;
    }
    void focusMovingWithinTheWindowEndsTheEdit()
    {
        QFETCH(int, reason);
        QFETCH(bool, created);
        makeCategories({"Alpha"});
        vc->createCategory(nullptr);
        label()->setText(QStringLiteral("Games"));
        QFocusEvent out(QEvent::FocusOut, Qt::FocusReason(reason));
        // Delivers the focus-out event synchronously, so the outcome can be checked on the next
        // line.
        QApplication::sendEvent(label(), &out);
        QCOMPARE(testsupport::categoryNames(vc->categories()), created ? (QStringList{"Alpha", "Games"}) : QStringList{"Alpha"});
        QCOMPARE(label()->isReadOnly(), created);
    }

    void renamingASpecialCategorySelectsTheName()
    {
        makeCategories({"Alpha", "@Tools"});
        vc->switchToCategoryWithId(indexOf(QStringLiteral("Tools")));
        vc->renameCategory(nullptr);
        QVERIFY(vc->renamingCategory());
        QVERIFY(!label()->isReadOnly());
        QCOMPARE(label()->text(), QStringLiteral("@Tools"));
        // For a special category the selection starts after the "@", covering only "Tools".
        QCOMPARE(label()->selectionStart(), 1);
        QCOMPARE(label()->selectedText(), QStringLiteral("Tools"));
        QTest::keyClicks(label(), QStringLiteral("Gear")); // replaces the selection, keeps the "@"
        QTest::keyClick(label(), Qt::Key_Return);
        QCOMPARE(testsupport::categoryNames(vc->categories()), (QStringList{"Alpha", "@Gear"}));
        QCOMPARE(current(), QStringLiteral("Gear"));
        QVERIFY(!vc->renamingCategory());
        QVERIFY(label()->isReadOnly());
        testsupport::endEventLoopPass();
        QCOMPARE(undo->undoActionName(), QStringLiteral("CategoryRenamed"));
    }

    void renamingWithoutTheAtSignMakesItClassic_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("another name") << "Gear";
        QTest::newRow("the same name") << "Tools";
    }
    // Committing a name without "@" turns the special category into a classic one, even when the
    // name stays "Tools". That is a change, so no duplicate-name toast appears.
    void renamingWithoutTheAtSignMakesItClassic()
    {
        QFETCH(QString, typed);
        makeCategories({"Alpha", "@Tools"});
        vc->switchToCategoryWithId(1);
        vc->renameCategory(nullptr);
        // Key_Enter, from the keypad, commits like Return.
        typeIntoLabel(typed, Qt::Key_Enter);
        QCOMPARE(testsupport::categoryNames(vc->categories()), (QStringList{"Alpha", typed}));
        QCOMPARE(current(), typed);
        QVERIFY(toastLines().isEmpty());
    }

    // In the collection window, Edit › New Category takes a typed name with its blanks.
    void aNewCategoryNamedInTheWindowKeepsItsBlanks()
    {
        // Opens a real collection window whose store is seeded with one category named Work.
        testsupport::CollectionWindowFixture collection(
            [](platform::ManagedObjectContext& c) { c.insertNew<Category>()->setName(QStringLiteral("Work")); });
        QVERIFY(collection.isOpen());
        collection.window()->activateWindow();
        // The window must be active before the Edit menu command reaches its controller and the
        // label can take focus.
        QVERIFY(QTest::qWaitForWindowActive(collection.window()));
        QVERIFY(collection.choose(QStringLiteral("Edit"), QStringLiteral("New Category")));
        CategoryLabelTextField* typed = collection.viewController()->categoryLabel();
        QVERIFY(typed->hasFocus());
        QTest::keyClicks(typed, QStringLiteral("Board Games"));
        QTest::keyClick(typed, Qt::Key_Return);
        // "Board Games" keeps its space and sorts before Work.
        QCOMPARE(testsupport::categoryNames(collection.viewController()->categories()),
                 (QStringList{"Board Games", "Work"}));
    }

    // A rename cut short (another category chosen meanwhile) leaves no rename behind: the next
    // edit that creates creates.
    void anInterruptedRenameLeavesCreatingAlone()
    {
        makeCategories({"Alpha", "Beta"});
        vc->switchToCategoryWithId(0);
        vc->renameCategory(nullptr);
        // Switching while a rename is open closes the label and clears the renaming flag.
        vc->switchToCategoryWithId(1);
        QVERIFY(label()->isReadOnly());
        QVERIFY(!vc->renamingCategory());
        // If a rename were still pending, this edit would rename instead of creating; the third
        // category shows that it created.
        vc->createCategory(nullptr);
        typeIntoLabel(QStringLiteral("Games"), Qt::Key_Return);
        QCOMPARE(testsupport::categoryNames(vc->categories()), (QStringList{"Alpha", "Beta", "Games"}));
    }

    void existingNameShowsAToastAndSwitches_data()
    {
        QTest::addColumn<bool>("renaming");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // Creating a category with a name that is taken, and renaming @Tools to "@Tools"
        // unchanged, both count as an existing name.
        QTest::newRow("create with a taken name") << false << "Beta" << "Beta";
        QTest::newRow("rename a special category without change") << true << "@Tools" << "Tools";
    }
    void existingNameShowsAToastAndSwitches()
    {
        QFETCH(bool, renaming);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        makeCategories({"Alpha", "Beta", "@Tools"});
        // Index 2 is @Tools, the category being renamed. Index 0 is Alpha, the starting point for
        // creating.
        vc->switchToCategoryWithId(renaming ? 2 : 0);
        renaming ? vc->renameCategory(nullptr) : vc->createCategory(nullptr);
        typeIntoLabel(typed, Qt::Key_Return);
        QCOMPARE(testsupport::categoryNames(vc->categories()), (QStringList{"Alpha", "Beta", "@Tools"}));
        QCOMPARE(context->count(Category::fetchRequest()), 3);
        // The edit ends by switching to the category that already has the name.
        QCOMPARE(current(), expected);
        QCOMPARE(toastLines(),
                 QStringList{QStringLiteral("Category Already Exist|Category %1 already exists.|1").arg(expected)});
        QVERIFY(!vc->renamingCategory());
        QVERIFY(label()->isReadOnly());
    }

    void escapeAbandonsTheEdit_data()
    {
        QTest::addColumn<bool>("renaming");
        QTest::newRow("creating") << false;
        QTest::newRow("renaming") << true;
    }
    void escapeAbandonsTheEdit()
    {
        QFETCH(bool, renaming);
        makeCategories({"Alpha", "@Tools"});
        vc->switchToCategoryWithId(1);
        // Both kinds of edit start from @Tools, so both must return the label to "Tools".
        renaming ? vc->renameCategory(nullptr) : vc->createCategory(nullptr);
        typeIntoLabel(QStringLiteral("Other"), Qt::Key_Escape);
        QCOMPARE(testsupport::categoryNames(vc->categories()), (QStringList{"Alpha", "@Tools"}));
        QCOMPARE(context->count(Category::fetchRequest()), 2);
        QVERIFY(!vc->renamingCategory());
        QVERIFY(label()->isReadOnly());
        QCOMPARE(label()->text(), QStringLiteral("Tools"));
        // Other commands and controls are not the label's cancel.
        QVERIFY(!vc->control(label(), nullptr, QStringLiteral("insertNewline")));
        QVERIFY(!vc->control(this, nullptr, QStringLiteral("cancelOperation")));
    }

    void deletingAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("after");
        // The first button removes the category and the second cancels.
        QTest::newRow("remove") << int(platform::Alert::FirstButtonReturn) << QStringList{"Alpha"};
        QTest::newRow("cancel") << int(platform::Alert::SecondButtonReturn) << QStringList{"Alpha", "Work"};
    }
    void deletingAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, after);
        // Work has two apps, which the alert says will be left without a category.
        makeCategories({"Alpha", "Work:2"});
        vc->switchToCategoryWithId(1);
        // Answers every alert with the row's button and records each one, so the test can check
        // that exactly one was shown.
        testsupport::AlertResponder responder(answer);
        vc->removeCategory(nullptr);
        QCOMPARE(responder.alerts().size(), 1);
        const platform::AlertRecord alert = responder.alerts().first();
        QCOMPARE(alert.style, platform::AlertStyle::Critical);
        QCOMPARE(alert.messageText, QStringLiteral("Are you sure you want to delete the category?"));
        QCOMPARE(alert.informativeText,
                 QStringLiteral("All applications that are only associated with this category will remain without category."));
        // The remove button's title quotes the category's name.
        QCOMPARE(alert.buttons, (QStringList{"Remove \"Work\"", "Cancel"}));
        QCOMPARE(testsupport::categoryNames(vc->categories()), after);
        const bool removed = answer == platform::Alert::FirstButtonReturn;
        QCOMPARE(toastLines(), removed ? QStringList{"Delete Category|Category \"Work\" deleted!|2"} : QStringList());
        // After a removal, the first category, Alpha, becomes current.
        QCOMPARE(current(), removed ? QStringLiteral("Alpha") : QStringLiteral("Work"));
        testsupport::endEventLoopPass();
        // A cancelled delete registers no undo action, so the name stays empty.
        QCOMPARE(undo->undoActionName(), removed ? QStringLiteral("CategoryDeleted") : QString());
    }

    void convertingFlipsTheGroup()
    {
        makeCategories({"Alpha", "Beta", "@Tools"});
        // Alpha is current as the first category. Toggling makes it special, so the list re-sorts
        // to Beta, @Alpha, @Tools.
        vc->toggleTypeOfCurrentCategory(nullptr);
        QCOMPARE(testsupport::categoryNames(vc->categories()), (QStringList{"Beta", "@Alpha", "@Tools"}));
        QCOMPARE(current(), QStringLiteral("Alpha")); // still shown in its new group
        testsupport::endEventLoopPass();
        QCOMPARE(undo->undoActionName(), QStringLiteral("CategoryTypeChanged"));
        vc->toggleTypeOfCurrentCategory(nullptr);
        // Toggling again makes Alpha classic once more and restores the first order.
        QCOMPARE(testsupport::categoryNames(vc->categories()), (QStringList{"Alpha", "Beta", "@Tools"}));
    }

    void labelFadesAfterASwitch_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("searching");
        QTest::addColumn<double>("iconAlpha");
        QTest::addColumn<double>("labelAlpha");
        // After the delay the icon fades to 0.5 and then the label to 0.9 in the light theme, or
        // to 0.25 and 0.6 in the dark one. While searching they go to 0.9 and 1.0.
        QTest::newRow("light theme") << false << false << 0.5 << 0.9;
        QTest::newRow("dark theme") << true << false << 0.25 << 0.6;
        QTest::newRow("searching") << true << true << 0.9 << 1.0;
    }
    void labelFadesAfterASwitch()
    {
        QFETCH(bool, dark);
        QFETCH(bool, searching);
        QFETCH(double, iconAlpha);
        QFETCH(double, labelAlpha);
        Utility::shared().setIsDarkTheme(dark);
        makeCategories({"Alpha", "Beta"});
        QWidget* icon = vc->categoryIcon();
        vc->switchToCategoryWithId(1);
        vc->appCollectionView()->setIsSearching(searching);
        // One second after the switch, a new call restarts the delay, so the fade waits a full 4 s
        // from here and not from the switch.
        clock->advance(1.0);
        vc->animateCategoryLabelWithDelay(4.0); // a later change keeps the label lit its full delay
        QVERIFY(near(platform::alphaValue(label()), 1.0));
        QVERIFY(near(platform::alphaValue(icon), 1.0));
        clock->advance(3.9);
        QVERIFY(near(platform::alphaValue(label()), 1.0));
        QVERIFY(near(platform::alphaValue(icon), 1.0));
        // At exactly 4 s the icon already has its final alpha, while the label stays lit.
        clock->advance(0.1);
        QVERIFY(near(platform::alphaValue(icon), iconAlpha));
        QVERIFY(near(platform::alphaValue(label()), 1.0));
        // The label reaches its alpha after a further 0.1 s plus the animator's default duration.
        clock->advance(0.1 + platform::Animator::defaultDuration);
        QVERIFY(near(platform::alphaValue(icon), iconAlpha));
        QVERIFY(near(platform::alphaValue(label()), labelAlpha));
        // The theme setting is shared and outlives the test, so every row leaves it set to dark.
        Utility::shared().setIsDarkTheme(true);
    }
};

MAVU_TEST_MAIN(TestCategoryActions)
#include "tst_categoryactions.moc"
