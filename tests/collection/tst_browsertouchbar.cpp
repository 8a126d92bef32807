// The browser's touch bar items: the bar's order, one button per browser identifier with its
// label and the action it sends along the responder chain, nothing for other identifiers, and a
// tap on the title-bar button flipping the browser option for every browser window.
#include "TestMain.h"
#include "TestSupport.h"
#include "collection/BrowserTouchBarItems.h"
#include "collection/TouchBarButton.h"
#include "collection/TouchBarIdentifiers.h"
#include "kit/Constants.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "shell/AppDelegate.h"

#include <QtTest>

class TestBrowserTouchBar : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void defaultItems()
    {
        // Back and Forward come first, then a flexible space, Reload, the two option buttons, and
        // last the proxy for other items.
        QCOMPARE(BrowserTouchBarItems::defaultItemIdentifiers(),
                 QStringList({"io.brelmot.mavu.touchbarItem.browserBack", "io.brelmot.mavu.touchbarItem.browserForward",
                              platform::TouchBarItemIdentifier::FlexibleSpace,
                              "io.brelmot.mavu.touchbarItem.browserReload",
                              "io.brelmot.mavu.touchbarItem.browserTitleVisibility",
                              "io.brelmot.mavu.touchbarItem.browserFloatOnTop",
                              platform::TouchBarItemIdentifier::OtherItemsProxy}));
    }

    void items_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("action");
        QTest::newRow("back") << touchbarids::BrowserBack << "Back" << "goBack";
        QTest::newRow("forward") << touchbarids::BrowserForward << "Forward" << "goForward";
        QTest::newRow("reload") << touchbarids::BrowserReload << "Reload" << "reload";
        QTest::newRow("title bar") << touchbarids::BrowserTitleVisibility << "Title Bar Visibility"
                                   << "notifyTitleBarVisibilityValueChanged";
        QTest::newRow("float") << touchbarids::BrowserFloatOnTop << "Float on Top" << "notifyFloatOnTopValueChanged";
        // The collection window's Info identifier is not the browser's, so no item and no action
        // come from it.
        QTest::newRow("collection item") << touchbarids::Info << "" << "";
        QTest::newRow("unknown") << "io.brelmot.mavu.touchbarItem.other" << "" << "";
    }

    void items()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, label);
        QFETCH(QString, action);
        platform::TouchBar bar;
        // The bar parents the delegate, so the delegate is freed with the bar.
        auto* delegate = new BrowserTouchBarItems(&bar);
        bar.setDelegate(delegate);
        // Info is in the default list here, yet its row still gets no item: being listed does not
        // make the browser delegate build one.
        bar.setDefaultItemIdentifiers(BrowserTouchBarItems::defaultItemIdentifiers() << touchbarids::Info);
        platform::TouchBarItem* item = bar.makeItem(identifier);
        QCOMPARE(item != nullptr, !label.isEmpty());
        QCOMPARE(BrowserTouchBarItems::actionFor(identifier), action);
        if (!item)
            return;
        QCOMPARE(item->identifier(), identifier);
        QCOMPARE(item->customizationLabel(), label);
        auto* button = qobject_cast<TouchBarButton*>(item->view());
        QVERIFY(button);
        // Every browser button is drawn on the same dark grey bezel and shows either an icon or a
        // label.
        QCOMPARE(button->bezelColor(), QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1.0f));
        QVERIFY(!button->icon().isNull() || !button->text().isEmpty());
    }

    void tappingTheTitleBarButtonFlipsTheOption()
    {
        testsupport::VirtualClock clock;
        AppDelegate delegate;
        // The option starts out shown, so one tap must set it to hidden.
        platform::UserDefaults::standard().set(BrowserTitleBarHiddenKey(), false);
        int posted = 0;
        QObject observer;
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, TitleBarVisibilityValueChangedNotification(), nullptr,
            [&posted](const platform::Notification&) { ++posted; });
        BrowserTouchBarItems items;
        // Made without a bar; the test owns the item and deletes it at the end.
        std::unique_ptr<platform::TouchBarItem> item(items.makeItemForIdentifier(nullptr, touchbarids::BrowserTitleVisibility));
        auto* button = qobject_cast<TouchBarButton*>(item->view());
        QVERIFY(button);
        button->click();
        QVERIFY(platform::UserDefaults::standard().boolForKey(BrowserTitleBarHiddenKey()));
        // The option is stored at once, but the notification waits on the clock: none right after
        // the tap, one after 0.1 s.
        QCOMPARE(posted, 0);
        clock.advance(0.1);
        QCOMPARE(posted, 1);
    }
};

MAVU_TEST_MAIN(TestBrowserTouchBar)
#include "tst_browsertouchbar.moc"
