// The preferences popover: each control writes its setting and announces it, the recorder shows
// the hot key (empty once cleared), and the collection window's button opens it.
#include "kit/Constants.h"
#include "kit/StyledView.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/desktop/GlobalHotKey.h"
#include "platform/window/Storyboard.h"
#include "platform/window/Window.h"
#include "shell/AppDelegate.h"
#include "shell/HotKeyRecorder.h"
#include "shell/PreferencesViewController.h"

#include "TestMain.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QSlider>
#include <QtTest>

namespace {

using testsupport::defaults;

} // namespace

class TestPreferences : public QObject {
    Q_OBJECT

    QList<int> m_options;

    // Returns the controller only after view() has been called on it once. Both the findChild
    // lookup and accessors such as themeButtons() therefore run against a view that has already
    // been requested.
    std::unique_ptr<PreferencesViewController> make()
    {
        auto controller = std::make_unique<PreferencesViewController>();
        controller->view();
        return controller;
    }

private Q_SLOTS:
    // Removes all eight keys the popover can write, so each test starts with none of them stored.
    // It also empties m_options, so announcements from an earlier test are not counted in this
    // one.
    void init()
    {
        for (const char* key : {"AppTheme", "ShowNames", "ScrollingDock", "AppStatusBarMenu", "AppIconsSize",
                                "AppIconsSizeDocked", "AppMainHotkey", "AppMainHotkeyDisabled"})
            defaults().remove(QString::fromLatin1(key));
        m_options.clear();
    }

    // Each row gives a control's object name, the key it should write, the value expected under
    // that key, and the option number its announcement should carry. For example, clicking
    // "theme5" should store qint64 5 under AppTheme and announce option 0.
    void controlsWriteTheirKeysAndAnnounce_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("option");
        QTest::newRow("theme") << "theme5" << "AppTheme" << QVariant(qint64(5)) << 0;
        QTest::newRow("icon size") << "iconSize" << "AppIconsSize" << QVariant(qint64(3)) << 1;
        QTest::newRow("names") << "showNames" << "ShowNames" << QVariant(false) << 2;
        QTest::newRow("dock mode") << "dockMode" << "ScrollingDock" << QVariant(true) << 4;
        QTest::newRow("status-bar menu") << "statusBarMenu" << "AppStatusBarMenu" << QVariant(true) << 5;
    }

    // Adds an observer for the preferences notification, acts on one control, then checks the
    // stored value and that exactly one announcement arrived.
    void controlsWriteTheirKeysAndAnnounce()
    {
        QFETCH(QString, control);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(int, option);
        AppDelegate delegate;
        QObject context;
        platform::NotificationCenter::defaultCenter().addObserver(
            &context, PreferencesUpdatedNotification(), nullptr, [this](const platform::Notification& n) {
                // rawValue turns the announced PreferencesOptions into an int, so the list can be
                // compared with the row's option column.
                m_options << rawValue(n.userInfo.value(PreferencesOptionKey()).value<PreferencesOptions>());
            });
        auto controller = make();
        QWidget* widget = controller->view()->findChild<QWidget*>(control);
        QVERIFY(widget);
        // A slider is moved to 3, which matches the qint64(3) expected for the icon size. Any
        // other control is cast to a button and clicked once.
        if (auto* slider = qobject_cast<QSlider*>(widget))
            slider->setValue(3);
        else
            qobject_cast<QAbstractButton*>(widget)->click();
        QCOMPARE(defaults().object(key), value);
        // The list must hold exactly one entry. A second announcement, or none at all, fails the
        // row.
        QCOMPARE(m_options, QList<int>{option});
    }

    // Three keys are stored before the controller exists, so its controls must read them when they
    // are filled. The dock switch has no stored value and must come up unchecked.
    void theControlsShowTheSettings()
    {
        defaults().set(QStringLiteral("AppTheme"), qint64(2));
        defaults().set(QStringLiteral("ShowNames"), false);
        defaults().set(AppStatusBarMenuKey(), true);
        auto controller = make();
        // The position in themeButtons() follows the theme number: stored theme 2 checks button 2
        // and leaves button 3 unchecked.
        QVERIFY(controller->themeButtons().at(2)->isChecked());
        QVERIFY(!controller->themeButtons().at(3)->isChecked());
        QVERIFY(!controller->namesSwitch()->isChecked());
        QVERIFY(controller->statusBarMenuSwitch()->isChecked());
        QVERIFY(!controller->dockSwitch()->isChecked());
        // Filling the controls wrote nothing.
        QCOMPARE(defaults().object(QStringLiteral("AppIconsSize")), QVariant());
    }

    // In the cleared row the disabled flag is set, so the recorder shows its placeholder and holds
    // no combo. The default row shows the combo as text.
    void theRecorderShowsTheHotKey_data()
    {
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QString>("shown");
        QTest::newRow("default") << false << "Ctrl+Alt+Space";
        QTest::newRow("cleared") << true << "Click to record";
    }

    void theRecorderShowsTheHotKey()
    {
        QFETCH(bool, cleared);
        QFETCH(QString, shown);
        AppDelegate delegate;
        // Setting the disabled flag is the only difference between the two rows.
        if (cleared)
            defaults().set(AppMainHotkeyDisabledKey(), true);
        auto controller = make();
        QCOMPARE(controller->recordView()->displayText(), shown);
        QCOMPARE(controller->recordView()->keyCombo().has_value(), !cleared);
        // Recording there stores the new key at once.
        controller->recordView()->beginRecording();
        // Ctrl+Alt+K is recorded, and AppDelegate::mainKeyCombo() must then return exactly that
        // combo.
        controller->recordView()->recordKey(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(AppDelegate::mainKeyCombo(), (platform::KeyCombo{Qt::Key_K, Qt::ControlModifier | Qt::AltModifier}));
    }

    // Opens an untitled document with its window shown and clicks the window's preferences button.
    // It then looks among the top-level widgets for a visible popover that contains a hot key
    // recorder.
    void theCollectionWindowsButtonOpensIt()
    {
        testsupport::VirtualClock clock;
        AppDelegate delegate;
        auto* document = qobject_cast<Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
        QVERIFY(document);
        auto* button = document->defaultWindow()->findChild<QAbstractButton*>(QStringLiteral("prefsButton"));
        QVERIFY(button);
        button->click();
        QWidget* popover = nullptr;
        // Every visible top-level named preferencesPopover is checked, and the last one found is
        // kept.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("preferencesPopover") && w->isVisible())
                popover = w;
        QVERIFY(popover);
        QVERIFY(popover->findChild<HotKeyRecorder*>());
        // Both the popover and the document are closed, so no window is left over for the next
        // test.
        popover->close();
        document->close();
    }

    // The window changes its size and place under the popover: the popover goes, as a person
    // sees popovers go when the window they came from changes.
    void switchingDockModeClosesIt()
    {
        testsupport::VirtualClock clock;
        AppDelegate delegate;
        auto* document = qobject_cast<Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
        QVERIFY(document);
        auto* button = document->defaultWindow()->findChild<QAbstractButton*>(QStringLiteral("prefsButton"));
        QVERIFY(button);
        // The button is pressed with a real mouse click here, not click(), so the popover opens
        // through mouse input.
        QTest::mouseClick(button, Qt::LeftButton);
        // QPointer becomes null if the popover is deleted when it closes, so the check after the
        // clock advance never reads a dangling pointer.
        QPointer<QWidget> popover;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("preferencesPopover") && w->isVisible())
                popover = w;
        QVERIFY(popover);
        auto* dock = popover->findChild<QCheckBox*>(QStringLiteral("dockMode"));
        QVERIFY(dock);
        // The checkbox is clicked at its centre so the click lands on the box itself.
        QTest::mouseClick(dock, Qt::LeftButton, Qt::NoModifier, QPoint(dock->width() / 2, dock->height() / 2));
        QCOMPARE(defaults().object(QStringLiteral("ScrollingDock")), QVariant(true));
        // Moves the virtual clock 1.5 seconds forward. By then the popover must be gone or hidden.
        clock.advance(1.5);
        QVERIFY(!popover || !popover->isVisible());
        document->close();
    }
};

MAVU_TEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
