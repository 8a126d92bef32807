// The collection window's touch bar: its identifiers, the bar's composition and the items the
// person may choose, every item's kind and label, the filters strip's geometry, the two
// scrubbers' items, sizes and touches, and the icon-size slider that writes only a new step and
// follows the zoom items.
#include "CollectionFixtures.h"
#include "CollectionWindowFixture.h"
#include "ControllerTest.h"
#include "MenuRoad.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/CollectionTouchBar.h"
#include "collection/TouchBarButton.h"
#include "collection/TouchBarIdentifiers.h"
#include "collection/ViewController.h"
#include "grid/AppCollectionView.h"
#include "inspectors/TagColorButton.h"
#include "inspectors/TagColorControlView.h"
#include "kit/Constants.h"
#include "kit/Utility.h"
#include "model/App.h"
#include "model/Category.h"
#include "model/MainWindow.h"
#include "model/MyUndoManager.h"
#include "model/Tag.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/touchbar/TouchBarStrip.h"
#include "shell/AppDelegate.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QtTest>

using namespace touchbarids;
namespace sys = platform::TouchBarItemIdentifier;

class TestTouchBar : public testsupport::ControllerTest {
    Q_OBJECT

    // View › Customize Toolbar… with the icon-size slider ticked (the dialog is modal: ticked
    // and confirmed from inside it), then View › Show Toolbar.
    static void showToolbarWithTheSlider(testsupport::CollectionWindowFixture& collection)
    {
        // The timer is queued before "Customize Toolbar…" because that command opens a modal
        // dialog whose own event loop blocks choose(). The zero-delay timer fires inside that
        // loop, finds the active dialog, ticks "Icons Size" and clicks OK. If no modal dialog is
        // active, it does nothing.
        QTimer::singleShot(0, [] {
            QDialog* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            auto* list = dialog ? dialog->findChild<QListWidget*>() : nullptr;
            // The loop condition also checks for a null list, so a dialog without a QListWidget is
            // passed over.
            for (int i = 0; list && i < list->count(); ++i)
                if (list->item(i)->text() == QLatin1String("Icons Size"))
                    list->item(i)->setCheckState(Qt::Checked);
            if (auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr)
                QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        QVERIFY(collection.choose(QStringLiteral("View"), QStringLiteral("Customize Toolbar…")));
        // The slider only appears once the toolbar is shown, so this step must come after the
        // customisation is confirmed.
        QVERIFY(collection.choose(QStringLiteral("View"), QStringLiteral("Show Toolbar")));
    }


    // These return the controller's touch-bar controller and an item built for an identifier.
    CollectionTouchBar* bar() { return vc->touchBarController(); }
    platform::TouchBarItem* item(const QString& identifier)
    {
        return vc->touchBar()->makeItem(identifier);
    }
    // Returns null when no item is made for the identifier, or when the item's view is not a
    // Scrubber.
    platform::Scrubber* scrubberOf(const QString& identifier)
    {
        platform::TouchBarItem* made = item(identifier);
        return made ? qobject_cast<platform::Scrubber*>(made->view()) : nullptr;
    }

private Q_SLOTS:
    void init()
    {
        // This clears the stored icon sizes, the scrolling dock flag and the saved customisation
        // of this bar (its key is "TouchBar " plus the bar's identifier). The slider table's "same
        // step" row relies on AppIconsSize being absent afterwards.
        for (const char* key : {"AppIconsSize", "AppIconsSizeDocked", "ScrollingDock", "TouchBar io.brelmot.mavu.touchBar"})
            platform::UserDefaults::standard().remove(QString::fromLatin1(key));
        makeController();
    }

    void cleanup()
    {
        // The browsing flag is shared by the whole program, and touchingAnAppSelectsIt turns it
        // on.
        Utility::shared().setBrowsingVersions(false);
        releaseController();
    }

    void identifiers()
    {
        // Every item identifier is this prefix plus its short name, while the bar itself has its
        // own identifier.
        const QString prefix = QStringLiteral("io.brelmot.mavu.touchbarItem.");
        const QList<QPair<QString, QString>> expected{
            {Scrubber, "scrubber"}, {Info, "info"}, {Popover, "popover"}, {SizeSlider, "sizeSlider"},
            {FiltersPopover, "filtersPopover"}, {Dock, "dock"}, {Categories, "categories"}, {Filters, "filters"},
            {Edit, "edit"}, {Close, "close"}, {BrowserBack, "browserBack"}, {BrowserForward, "browserForward"},
            {BrowserReload, "browserReload"}, {BrowserTitleVisibility, "browserTitleVisibility"},
            {BrowserFloatOnTop, "browserFloatOnTop"}};
        for (const auto& [identifier, name] : expected)
            QCOMPARE(identifier, prefix + name);
        QCOMPARE(CollectionBar, QStringLiteral("io.brelmot.mavu.touchBar"));
    }

    void composition()
    {
        platform::TouchBar* touchBar = vc->touchBar();
        // Asking twice returns the same bar.
        QCOMPARE(touchBar, vc->touchBar()); // made once
        QCOMPARE(touchBar->customizationIdentifier(), CollectionBar);
        // By default the bar shows the apps scrubber, followed by the system's proxy for other
        // items.
        QCOMPARE(touchBar->defaultItemIdentifiers(), (QStringList{Scrubber, sys::OtherItemsProxy}));
        QCOMPARE(touchBar->itemIdentifiers(), touchBar->defaultItemIdentifiers());
        // The allowed list and the labels below pair up in order. For example, Popover is "More",
        // Scrubber is "Applications" and the character picker is "Emoji & Symbols". Categories,
        // Filters and Close are not offered.
        const QStringList allowed{Popover, Info, Dock, Edit, FiltersPopover, SizeSlider, Scrubber, sys::CharacterPicker,
                                  sys::FlexibleSpace, sys::FixedSpaceSmall, sys::FixedSpaceLarge};
        QCOMPARE(touchBar->customizationAllowedItemIdentifiers(), allowed);
        QStringList labels;
        for (const auto& entry : platform::touchBarCustomizationEntries(touchBar))
            labels << entry.second;
        QCOMPARE(labels, (QStringList{"More", "Info", "Dock", "Edit", "Filters", "Icons Size", "Applications",
                                      "Emoji & Symbols", "Flexible Space", "Space", "Large Space"}));
    }

    void customisingKeepsOnlyAllowedItems()
    {
        platform::TouchBar* touchBar = vc->touchBar();
        // A customisation keeps only allowed identifiers, in the given order: Categories and Close
        // drop out, leaving Info and Dock. An empty customisation falls back to the defaults.
        touchBar->setCustomizedItemIdentifiers({Info, Categories, Close, Dock});
        QCOMPARE(touchBar->itemIdentifiers(), (QStringList{Info, Dock}));
        QVERIFY(!touchBar->itemForIdentifier(Categories)); // not on the bar
        QVERIFY(touchBar->itemForIdentifier(Info));
        touchBar->setCustomizedItemIdentifiers({});
        QCOMPARE(touchBar->itemIdentifiers(), touchBar->defaultItemIdentifiers());
    }

    // In this table, "none" rows expect no item at all. BrowserBack belongs to another bar, and
    // the last identifier is unknown.
    void items_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("label");
        QTest::newRow("apps scrubber") << Scrubber << "scrubber" << "Applications";
        QTest::newRow("more") << Popover << "popover" << "More";
        QTest::newRow("info") << Info << "button" << "Info";
        QTest::newRow("dock") << Dock << "button" << "Dock";
        QTest::newRow("size slider") << SizeSlider << "slider" << "Icons Size";
        QTest::newRow("categories scrubber") << Categories << "scrubber" << "Categories";
        QTest::newRow("filters popover") << FiltersPopover << "popover" << "Filters";
        QTest::newRow("filters") << Filters << "view" << "Filters";
        QTest::newRow("edit") << Edit << "button" << "Edit";
        QTest::newRow("close") << Close << "button" << "Close";
        QTest::newRow("browser back: not this bar's") << BrowserBack << "none" << "";
        QTest::newRow("unknown") << "io.brelmot.mavu.touchbarItem.other" << "none" << "";
    }
    void items()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, kind);
        QFETCH(QString, label);
        platform::TouchBarItem* made = item(identifier);
        if (kind == QLatin1String("none")) {
            QVERIFY(!made);
            return;
        }
        QVERIFY(made);
        QCOMPARE(made->identifier(), identifier);
        QCOMPARE(made->customizationLabel(), label);
        // The "view" kind used by Filters matches none of these branches, so only its identity and
        // label are checked.
        QWidget* view = made->view();
        if (kind == QLatin1String("scrubber"))
            QVERIFY(qobject_cast<platform::Scrubber*>(view));
        else if (kind == QLatin1String("popover"))
            QVERIFY(qobject_cast<platform::PopoverTouchBarItem*>(made));
        else if (kind == QLatin1String("button"))
            QVERIFY(qobject_cast<TouchBarButton*>(view));
        else if (kind == QLatin1String("slider"))
            QVERIFY(qobject_cast<platform::SliderTouchBarItem*>(made));
        // Edit alone has visibility priority 1000; every other item made here has 0.
        QCOMPARE(made->visibilityPriority(), identifier == Edit ? 1000.0 : 0.0);
    }

    void popoverBars()
    {
        // Tapping More opens a bar of Categories, Info and Dock. Pressing and holding it opens a
        // bar holding only the size slider.
        auto* more = qobject_cast<platform::PopoverTouchBarItem*>(item(Popover));
        QCOMPARE(more->popoverTouchBar()->defaultItemIdentifiers(), (QStringList{Categories, Info, Dock}));
        QCOMPARE(more->pressAndHoldTouchBar()->defaultItemIdentifiers(), QStringList{SizeSlider});
        auto* filters = qobject_cast<platform::PopoverTouchBarItem*>(item(FiltersPopover));
        // The Filters popover uses one bar for both gestures, with Filters as its principal item.
        // Its collapsed form is 60 wide with no label.
        QCOMPARE(filters->popoverTouchBar(), filters->pressAndHoldTouchBar());
        QCOMPARE(filters->popoverTouchBar()->defaultItemIdentifiers(), QStringList{Filters});
        QCOMPARE(filters->popoverTouchBar()->principalItemIdentifier(), Filters);
        QCOMPARE(filters->collapsedRepresentationWidth(), std::optional<int>(60));
        QVERIFY(filters->collapsedRepresentationLabel().isEmpty());
        // The slider is taken from the press-and-hold bar. Its label is "Size", and its track is
        // at least 190 wide.
        auto* slider = qobject_cast<platform::SliderTouchBarItem*>(more->pressAndHoldTouchBar()->itemForIdentifier(SizeSlider));
        QVERIFY(slider);
        QCOMPARE(slider->label(), QStringLiteral("Size"));
        QCOMPARE(slider->slider()->minimumWidth(), 190);
    }

    void filtersStripGeometry()
    {
        QWidget* filters = item(Filters)->view();
        QCOMPARE(filters->size(), QSize(600, 30));
        // At its least width the strip still holds all five stars.
        QVERIFY(filters->minimumWidth() >= 470);
        QWidget* fifthStar = filters->findChild<QWidget*>(QStringLiteral("ratingButton5"));
        QVERIFY(fifthStar);
        // Star 5 sits at x 476 with width 45, so right() is 520. This check therefore needs a
        // minimum width of at least 521, which is stricter than the 470 above.
        QVERIFY(fifthStar->geometry().right() < filters->minimumWidth());
        auto* control = filters->findChild<TagColorControlView*>(QStringLiteral("tagColorControl"));
        QVERIFY(control);
        QCOMPARE(control->geometry(), QRect(0, 0, 276, 29)); // eight spots of 25 points, 8 apart
        // A spot searches by its colour.
        testsupport::makeCategories(*vc, {"Apps:2"});
        // A tag of colour index 3 is put on the first of the two apps, so only that app can match
        // the fourth spot.
        Tag* red = context->insertNew<Tag>();
        red->setName(QStringLiteral("red"));
        red->setColor(3);
        context->fetch<App>(App::fetchRequest())->at(0)->tags().add(red);
        control->makeColorButtons();
        QCOMPARE(control->buttons().size(), TagColors().size());
        // Clicking the spot at index 3 searches by that colour. endEventLoopPass lets the search
        // run before the mode and count are read.
        control->buttons().at(3)->click();
        testsupport::endEventLoopPass();
        QCOMPARE(vc->searchCurrentMode(), SearchMode::byColor);
        QCOMPARE(vc->apps()->count(), 1); // the one app with a tag of that colour
        for (int i = 1; i <= 5; ++i) {
            auto* star = filters->findChild<QPushButton*>(QStringLiteral("ratingButton%1").arg(i));
            QVERIFY(star);
            QVERIFY(!qobject_cast<TouchBarButton*>(star));
            // Star i stands at x = 276 + 50·(i−1) and is 45 wide, leaving 5 between stars. Each
            // star is a plain QPushButton whose "tag" property is its number from 1 to 5.
            QCOMPARE(star->geometry(), QRect(276 + 50 * (i - 1), 0, 45, 30));
            QCOMPARE(star->property("tag").toInt(), i);
        }
    }

    void scrubberItems()
    {
        testsupport::makeCategories(*vc, {"Apps:3", "Games", "@RunningApps"});
        Category* unnamed = testsupport::categoryNamed(*vc, QStringLiteral("Games"));
        platform::Scrubber* apps = scrubberOf(Scrubber);
        platform::Scrubber* categories = scrubberOf(Categories);
        // The apps scrubber scrolls freely with 15 between items, while the categories scrubber is
        // fixed with 8 between items.
        QCOMPARE(apps->mode(), platform::Scrubber::Mode::Free);
        QCOMPARE(apps->itemSpacing(), 15.0);
        QCOMPARE(categories->mode(), platform::Scrubber::Mode::Fixed);
        QCOMPARE(categories->itemSpacing(), 8.0);
        apps->reloadData();
        QCOMPARE(apps->numberOfItems(), 3);
        // Each app item is 32 by 32.
        QCOMPARE(bar()->sizeForItemAtIndex(apps, 1), QSize(32, 32));
        QVERIFY(!apps->itemViewAt(0)->image().isNull()); // no icon data: the default app icon
        vc->configureCategoriesViews(); // the category list follows the menus
        QCOMPARE(categories->numberOfItems(), 3);
        const QFontMetrics metrics(QApplication::font());
        const int running = int(vc->categories()->indexOf(testsupport::categoryNamed(*vc, QStringLiteral("RunningApps"))));
        // The running-apps item shows "Running Apps", but its width comes from the category's name
        // "RunningApps": its text advance plus 20, with height 32.
        QCOMPARE(categories->itemViewAt(running)->title(), QStringLiteral("Running Apps"));
        QCOMPARE(bar()->sizeForItemAtIndex(categories, running),
                 QSize(metrics.horizontalAdvance(QStringLiteral("RunningApps")) + 20, 32));
        QCOMPARE(bar()->sizeForItemAtIndex(categories, 0), QSize(metrics.horizontalAdvance(QStringLiteral("Apps")) + 20, 32));
        // A category with no name and an index past the end, 99 here, both get the fallback size
        // of 50 by 32.
        unnamed->setName(QString());
        const int games = int(vc->categories()->indexOf(unnamed));
        QCOMPARE(bar()->sizeForItemAtIndex(categories, games), QSize(50, 32));
        QCOMPARE(bar()->sizeForItemAtIndex(categories, 99), QSize(50, 32));

        // While the running-apps category is shown, the apps scrubber reports no items.
        vc->setIsRunningAppsCategory(true);
        QCOMPARE(bar()->numberOfItemsForScrubber(apps), 0);
    }

    void touchingAnAppSelectsIt()
    {
        testsupport::makeCategories(*vc, {"Work:4"});
        platform::Scrubber* apps = scrubberOf(Scrubber);
        apps->reloadData();
        // A touch while browsing versions leaves the grid unselected (-1). The same touch after
        // browsing ends selects grid index 2.
        Utility::shared().setBrowsingVersions(true);
        apps->selectItemByTouch(2);
        QCOMPARE(vc->appCollectionView()->selectedAppIndex(), -1);
        Utility::shared().setBrowsingVersions(false);
        apps->selectItemByTouch(2);
        QCOMPARE(vc->appCollectionView()->selectedAppIndex(), 2);
        // The scrubber clears its own selection after each touch.
        QCOMPARE(apps->selectedIndex(), -1); // the same icon can be touched again
    }

    void touchingACategorySwitches()
    {
        testsupport::makeCategories(*vc, {"A", "B", "C"});
        platform::Scrubber* categories = scrubberOf(Categories);
        categories->reloadData();
        // Touching index 2 makes the third category current, and the scrubber's selection is
        // cleared again.
        categories->selectItemByTouch(2);
        QCOMPARE(vc->currentCategory(), vc->categories()->at(2));
        QCOMPARE(categories->selectedIndex(), -1);
    }

    void sliderWritesOnlyANewStep_data()
    {
        QTest::addColumn<bool>("dock");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("written"); // -1: nothing
        // The window's step is 2. A value of 2.4 stays on step 2, so nothing is written or
        // announced. A value of 3.0 writes 3, and 0.5 writes 0. In dock mode the step goes under
        // AppIconsSizeDocked instead.
        QTest::newRow("same step") << false << 2.4 << "AppIconsSize" << -1;
        QTest::newRow("new step") << false << 3.0 << "AppIconsSize" << 3;
        QTest::newRow("left end") << false << 0.5 << "AppIconsSize" << 0;
        QTest::newRow("dock mode") << true << 1.0 << "AppIconsSizeDocked" << 1;
    }
    void sliderWritesOnlyANewStep()
    {
        QFETCH(bool, dock);
        QFETCH(double, value);
        QFETCH(QString, key);
        QFETCH(int, written);
        AppDelegate delegate;
        Utility::shared().setIsDockMode(dock);
        // Step 2 is the baseline that the "same step" row compares against.
        vc->setUserIconSize(2);
        int announced = 0;
        QObject observer;
        // This counts every PreferencesUpdatedNotification posted while the row runs. The observer
        // object lives only for the row.
        platform::NotificationCenter::defaultCenter().addObserver(&observer, PreferencesUpdatedNotification(), nullptr,
                                                                  [&](const platform::Notification&) { ++announced; });
        auto* slider = qobject_cast<platform::SliderTouchBarItem*>(item(SizeSlider));
        QCOMPARE(slider->integerValue(), 2); // shows the window's step
        slider->setDoubleValue(value);
        // The handler is called directly, as the bar would call it after a change, with the slider
        // carrying the new value.
        vc->touchbarSliderValueUpdated(slider);
        auto& defaults = platform::UserDefaults::standard();
        if (written < 0) {
            QVERIFY(!defaults.contains(key));
            QCOMPARE(announced, 0);
        } else {
            QCOMPARE(defaults.object(key).toInt(), written);
            QCOMPARE(announced, 1);
        }
    }

    // The person adds the icon-size slider to the toolbar (View › Customize Toolbar…), shows the
    // toolbar (View › Show Toolbar) and drags the slider's knob: the step it is dragged to is
    // stored and announced, up to the largest one at the right end.
    void draggingTheSliderStoresTheStepDraggedTo()
    {
        testsupport::CollectionWindowFixture collection(
            [](platform::ManagedObjectContext& c) { c.insertNew<Category>()->setName(QStringLiteral("Work")); });
        QVERIFY(collection.isOpen());
        ViewController* own = collection.viewController();
        own->setUserIconSize(2);
        int announced = 0;
        QObject observer;
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, PreferencesUpdatedNotification(), nullptr, [&](const platform::Notification&) { ++announced; });
        showToolbarWithTheSlider(collection);
        platform::TouchBarStrip* strip = own->touchBarStrip();
        QVERIFY(strip && strip->isVisible());
        QSlider* slider = strip->findChild<QSlider*>();
        QVERIFY(slider && slider->isVisible());
        // The style option mirrors the slider's range, position and value, so the handle's
        // rectangle, and so its centre, match what this style draws.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        const QPoint knob
            = slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
        QTest::mousePress(slider, Qt::LeftButton, {}, knob);
        // The drag ends 50 pixels past the slider's right end and clamps to the largest step, 3.
        // Moving from step 2 is a single step, so the announcement count must be 1.
        QTest::mouseMove(slider, QPoint(slider->width() + 50, knob.y()));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() + 50, knob.y()));
        QCOMPARE(platform::UserDefaults::standard().object(QStringLiteral("AppIconsSize")).toInt(), 3);
        QCOMPARE(announced, 1);
        // The toolbar is hidden again before the window fixture closes.
        QVERIFY(collection.choose(QStringLiteral("View"), QStringLiteral("Hide Toolbar")));
    }

    // With the slider in the shown toolbar, View › Zoom › Zoom In, Zoom Out and Actual Size move
    // its knob to the step the grid now uses.
    void theSliderFollowsTheZoomItems()
    {
        testsupport::CollectionWindowFixture collection(
            [](platform::ManagedObjectContext& c) { c.insertNew<Category>()->setName(QStringLiteral("Work")); });
        QVERIFY(collection.isOpen());
        ViewController* own = collection.viewController();
        showToolbarWithTheSlider(collection);
        QSlider* slider = own->touchBarStrip() ? own->touchBarStrip()->findChild<QSlider*>() : nullptr;
        QVERIFY(slider && slider->isVisible());
        // The knob of step s stands at s (step 0 at the slider's left end).
        const auto knobStep = [slider] { return slider->value() / platform::SliderTouchBarItem::Scale; };
        QCOMPARE(knobStep(), 2);
        // Zoom Out moves from 3 down to 0 one step at a time. Actual Size then returns to step 2,
        // and Zoom In reaches 3 from there.
        const std::pair<const char*, int> steps[] = {
            {"Zoom In", 3}, {"Zoom Out", 2}, {"Zoom Out", 1}, {"Zoom Out", 0}, {"Actual Size", 2}, {"Zoom In", 3}};
        for (const auto& [title, step] : steps) {
            QVERIFY(testsupport::chooseInMenuBar(collection.window(), {QStringLiteral("View"), QStringLiteral("Zoom"),
                                                                       QString::fromUtf8(title)}));
            QCOMPARE(own->appCollectionView()->appIconSize(), step);
            QCOMPARE(knobStep(), step);
        }
        QVERIFY(collection.choose(QStringLiteral("View"), QStringLiteral("Hide Toolbar")));
    }

    void stripShowsTheBar()
    {
        QVERIFY(!vc->isTouchBarShown());
        vc->toggleTouchBarShown(nullptr);
        QVERIFY(vc->isTouchBarShown());
        platform::TouchBarStrip* strip = vc->touchBarStrip();
        QVERIFY(strip && strip->touchBar() == vc->touchBar());
        QVERIFY(strip->isAncestorOf(scrubberOf(Scrubber)));
        // Customising the shown bar updates the strip: Edit's view enters it and the scrubber
        // leaves.
        vc->touchBar()->setCustomizedItemIdentifiers({Popover, Edit});
        QVERIFY(strip->isAncestorOf(item(Edit)->view()));
        QVERIFY(!strip->isAncestorOf(scrubberOf(Scrubber)));
        auto* more = qobject_cast<platform::PopoverTouchBarItem*>(item(Popover));
        // Emitting with true stands for a press and hold, so the strip opens the press-and-hold
        // bar. Closing the popover leaves no bar shown.
        Q_EMIT more->showPopoverRequested(true); // press and hold
        QVERIFY(strip->openPopover());
        QCOMPARE(more->shownBar(), more->pressAndHoldTouchBar());
        strip->closePopover();
        QVERIFY(!more->shownBar());
        vc->toggleTouchBarShown(nullptr);
        QVERIFY(!vc->isTouchBarShown());
    }
};

MAVU_TEST_MAIN(TestTouchBar)
#include "tst_touchbar.moc"
