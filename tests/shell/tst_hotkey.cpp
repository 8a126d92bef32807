// The global hot key as the application keeps it: the stored combination, the default, a cleared
// key; registering and replacing it; each press posting "HotkeyCalled" before the collection
// windows change; and the recorder's refusals. The desktop's hot-key facility is a stand-in
// that records what it is asked (the X11 one has its own test).
#include "kit/Constants.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/desktop/GlobalHotKey.h"
#include "platform/dialog/Toasts.h"
#include "platform/window/Window.h"
#include "shell/AppDelegate.h"
#include "shell/HotKeyRecorder.h"

#include "TestMain.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QtTest>

using platform::HotKeyCenter;
using platform::HotKeyResult;
using platform::KeyCombo;

namespace {

// A hot-key backend that keeps, by identifier, each combination the application registers, so the
// tests can read what is held; setting takenByAnother makes every registration fail the way a key
// owned by another program would.
class RecordingHotKeys : public platform::HotKeyBackend {
public:
    // Entries leave only through unregisterHotKey, so an empty map after clearing shows that the
    // application released the key and did not just forget it.
    QMap<QString, KeyCombo> registered;
    bool takenByAnother = false;

    QString name() const override { return QStringLiteral("recording"); }
    bool isAvailable() const override { return true; }
    HotKeyResult registerHotKey(const QString& identifier, const KeyCombo& combo) override
    {
        // The refusal is checked before the insert, so a refused combination never appears in
        // registered.
        if (takenByAnother)
            return HotKeyResult::TakenByAnotherProgram;
        // Inserting under an existing identifier overwrites the entry, so registering again under
        // the same name leaves a single entry.
        registered.insert(identifier, combo);
        return HotKeyResult::Registered;
    }
    void unregisterHotKey(const QString& identifier) override { registered.remove(identifier); }
    // Emits the same activated signal a real key press would, so the tests can drive the
    // application's hot-key handler without a desktop.
    void press(const QString& identifier) { Q_EMIT activated(identifier); }
};

using testsupport::defaults;

// CtrlEscape is the combination the tests record; CtrlAltSpace is the one expected when nothing is
// stored (row "fresh").
const KeyCombo CtrlEscape{Qt::Key_Escape, Qt::ControlModifier};
const KeyCombo CtrlAltSpace{Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier};

} // namespace

class TestHotKey : public QObject {
    Q_OBJECT

    RecordingHotKeys* m_keys = nullptr;

private Q_SLOTS:
    // Runs before every test function: it installs a new recording backend and removes both
    // settings, so each test starts from the default combination with nothing registered.
    void init()
    {
        auto keys = std::make_unique<RecordingHotKeys>();
        // The raw pointer is taken before ownership moves into the shared center; the tests reach
        // the backend through it afterwards.
        m_keys = keys.get();
        HotKeyCenter::shared().setBackend(std::move(keys));
        defaults().remove(QStringLiteral("AppMainHotkey"));
        defaults().remove(AppMainHotkeyDisabledKey());
    }

    // An invalid QVariant in stored or disabled means that setting is left unset; an empty combo
    // means no hot key is expected.
    void theStoredCombination_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QVariant>("disabled");
        QTest::addColumn<QString>("combo"); // empty: none
        // Traced rows: with nothing set, the default Ctrl+Alt+Space is used. A stored combination
        // wins even when the disabled flag is true. Bytes that do not unarchive fall back to the
        // default. A string in place of data, with the flag true, gives no key at all.
        QTest::newRow("fresh") << QVariant() << QVariant() << "Ctrl+Alt+Space";
        QTest::newRow("recorded") << QVariant(CtrlEscape.archived()) << QVariant(false) << "Ctrl+Esc";
        QTest::newRow("cleared") << QVariant() << QVariant(true) << "";
        QTest::newRow("cleared but one stored") << QVariant(CtrlEscape.archived()) << QVariant(true) << "Ctrl+Esc";
        QTest::newRow("unreadable data") << QVariant(QByteArray("junk")) << QVariant() << "Ctrl+Alt+Space";
        QTest::newRow("not data") << QVariant(QStringLiteral("Ctrl+A")) << QVariant(true) << "";
    }

    void theStoredCombination()
    {
        QFETCH(QVariant, stored);
        QFETCH(QVariant, disabled);
        QFETCH(QString, combo);
        // Only valid values are written, so the invalid rows really leave the key absent rather
        // than storing an empty value.
        if (stored.isValid())
            defaults().set(QStringLiteral("AppMainHotkey"), stored);
        if (disabled.isValid())
            defaults().set(AppMainHotkeyDisabledKey(), disabled);
        // The static lookup is checked first; an empty optional is compared as an empty string,
        // matching the rows that expect no key.
        const std::optional<KeyCombo> found = AppDelegate::mainKeyCombo();
        QCOMPARE(found ? found->toString() : QString(), combo);
        // With the virtual clock, the delayed registration after launch runs by advancing time
        // instead of waiting in real time.
        testsupport::VirtualClock clock;
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        testsupport::endEventLoopPass(); // the menus' hooks
        clock.advance(0.5);                // the hot key, once the window is up
        // The key is registered after launch exactly when a combination was found above.
        QCOMPARE(m_keys->registered.contains(QStringLiteral("AppMainHotkey")), !combo.isEmpty());
    }

    void recordingReplacesAndClearingRemoves()
    {
        testsupport::VirtualClock clock;
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        testsupport::endEventLoopPass(); // the menus' hooks
        clock.advance(0.5);                // the hot key, once the window is up
        // Before anything is recorded, the default combination is the one registered.
        QCOMPARE(m_keys->registered.value(QStringLiteral("AppMainHotkey")), CtrlAltSpace);
        HotKeyRecorder recorder;
        recorder.setDelegate(&delegate);
        recorder.beginRecording();
        // One accepted key does three things at once: it registers Ctrl+Escape, stores its archive
        // under AppMainHotkey, and sets the disabled flag to false.
        recorder.recordKey(Qt::Key_Escape, Qt::ControlModifier);
        QCOMPARE(m_keys->registered.value(QStringLiteral("AppMainHotkey")), CtrlEscape);
        // Only this one identifier is held, so recording did not leave any other registration
        // behind.
        QCOMPARE(m_keys->registered.size(), 1);
        QCOMPARE(KeyCombo::fromArchive(defaults().dataForKey(QStringLiteral("AppMainHotkey"))), CtrlEscape);
        QCOMPARE(defaults().object(AppMainHotkeyDisabledKey()), QVariant(false));

        // Clearing removes the stored combination and sets the disabled flag to true. That flag is
        // what tells a cleared key apart from a fresh start, which would bring back the default.
        recorder.clear();
        QVERIFY(m_keys->registered.isEmpty());
        QVERIFY(!defaults().contains(QStringLiteral("AppMainHotkey")));
        QCOMPARE(defaults().object(AppMainHotkeyDisabledKey()), QVariant(true));
        // The next start registers nothing.
        AppDelegate next;
        next.applicationDidFinishLaunching();
        testsupport::endEventLoopPass(); // the menus' hooks
        clock.advance(0.5);                // the hot key, once the window is up
        QVERIFY(m_keys->registered.isEmpty());
    }

    // Another program holding the key changes nothing of the setting.
    void aKeyTakenByAnotherProgramKeepsTheSetting()
    {
        // From here on every registration is refused, as when another program already owns the
        // key.
        m_keys->takenByAnother = true;
        AppDelegate delegate;
        // registerMainHotkey passes the backend's result through unchanged.
        QCOMPARE(delegate.registerMainHotkey(CtrlAltSpace), HotKeyResult::TakenByAnotherProgram);
        // The refused combination is still written to the settings, even though the center does
        // not count it as registered.
        QCOMPARE(KeyCombo::fromArchive(defaults().dataForKey(QStringLiteral("AppMainHotkey"))), CtrlAltSpace);
        QVERIFY(!HotKeyCenter::shared().isRegistered(QStringLiteral("AppMainHotkey")));
    }

    // A key that does nothing is told: a toast once the collection window is up, and a line
    // under the preferences' hot-key row until a key that works is recorded there.
    void aKeyThatDoesNothingIsTold_data()
    {
        QTest::addColumn<bool>("desktopHasHotKeys");
        QTest::addColumn<QString>("problem");
        QTest::newRow("taken by another program")
            << true << "Ctrl+Alt+Space is taken by another program. Record another key, or bind the command \"mavu --toggle\" "
                       "to a key in the desktop's keyboard settings.";
        QTest::newRow("no hot keys on this desktop")
            << false << "This desktop gives programs no global hot key: bind the command \"mavu --toggle\" to a key in "
                        "the desktop's keyboard settings.";
    }
    void aKeyThatDoesNothingIsTold()
    {
        QFETCH(bool, desktopHasHotKeys);
        QFETCH(QString, problem);
        // Both rows refuse the key. In the second row the backend is then removed entirely, so
        // there is no hot-key facility at all and m_keys is not touched again.
        m_keys->takenByAnother = true;
        if (!desktopHasHotKeys)
            HotKeyCenter::shared().setBackend(nullptr);
        testsupport::VirtualClock clock;
        AppDelegate delegate;
        // The collection window is opened before launch, because the toast waits for a window to
        // be up.
        auto* document = qobject_cast<Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
        delegate.applicationDidFinishLaunching();
        testsupport::endEventLoopPass(); // the menus' hooks
        clock.advance(0.5);                // the hot key, once the window is up
        clock.advance(1.0); // the toast, a moment after
        QList<platform::Toast*> toasts = platform::Toasts::shared().messages();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first()->title(), QStringLiteral("Hot Key Not Available"));
        // startsWith is used because the toast may say more after the problem sentence that the
        // preferences line shows in full.
        QVERIFY(toasts.first()->text().startsWith(problem));

        auto* button = document->defaultWindow()->findChild<QAbstractButton*>(QStringLiteral("prefsButton"));
        QVERIFY(button);
        button->click();
        // The popover is found among the top-level widgets by its name, and it must be visible.
        QWidget* popover = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("preferencesPopover") && widget->isVisible())
                popover = widget;
        QVERIFY(popover);
        QLabel* line = popover->findChild<QLabel*>(QStringLiteral("hotKeyProblem"));
        QVERIFY(line && line->isVisible());
        QCOMPARE(line->text(), problem);
        // A new key can only help when a facility exists; without one the line stays, since no key
        // would work.
        if (desktopHasHotKeys) {
            // Another key, free this time, recorded in the row.
            m_keys->takenByAnother = false;
            auto* recorder = popover->findChild<HotKeyRecorder*>();
            recorder->beginRecording();
            recorder->recordKey(Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier);
            // Recording a key that registers hides the problem line and empties the delegate's
            // problem text.
            QVERIFY(!line->isVisible());
            QCOMPARE(delegate.hotKeyProblem(), QString());
        }
        // The popover, the toasts and the document are closed so that the shared toast list and
        // open windows do not carry into later tests.
        popover->close();
        platform::Toasts::shared().dismissAll();
        document->close();
    }

    void eachPressPostsAndTogglesTheWindows()
    {
        testsupport::VirtualClock clock;
        AppDelegate delegate;
        bool active = true;
        // The probe replaces the real activity check, so the test decides whether the application
        // counts as active.
        delegate.setActiveApplicationProbe([&active] { return active; });
        auto* document = qobject_cast<Document*>(delegate.documentController()->openUntitledDocumentAndDisplay(true, nullptr));
        platform::Window* window = document->defaultWindow();
        delegate.applicationDidFinishLaunching();
        testsupport::endEventLoopPass(); // the menus' hooks
        clock.advance(0.5);                // the hot key, once the window is up
        QStringList seen;
        QObject context;
        // Each notification records whether the windows are hidden at that moment. Because the
        // notification is posted before the toggle, each entry is the state before its press.
        platform::NotificationCenter::defaultCenter().addObserver(
            &context, HotkeyCalledNotification(), nullptr,
            [&](const platform::Notification&) { seen << (delegate.collectionWindowsHidden() ? "hidden" : "shown"); });

        m_keys->press(QStringLiteral("AppMainHotkey")); // shown and active: hide
        clock.advance(1);
        QVERIFY(!window->isVisible());
        m_keys->press(QStringLiteral("AppMainHotkey")); // hidden: show
        clock.advance(1);
        QVERIFY(window->isVisible());
        active = false;
        m_keys->press(QStringLiteral("AppMainHotkey")); // shown but in the background: show
        clock.advance(1);
        QVERIFY(window->isVisible());
        // The expected entries, traced press by press: shown then hidden; hidden then shown; shown
        // and kept visible, because the application was in the background.
        QCOMPARE(seen, (QStringList{"shown", "hidden", "shown"}));
        document->close();
    }

    void theRecorderRefusesKeysEveryProgramNeeds_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("accepted");
        // Accepted: a key with Ctrl, Alt or Super, or a function key even bare or with Shift
        // alone. Refused: a plain letter or Space, Shift with a letter, and a modifier key on its
        // own.
        QTest::newRow("Ctrl+Escape") << int(Qt::Key_Escape) << int(Qt::ControlModifier) << true;
        QTest::newRow("Alt+Space") << int(Qt::Key_Space) << int(Qt::AltModifier) << true;
        QTest::newRow("Super+A") << int(Qt::Key_A) << int(Qt::MetaModifier) << true;
        QTest::newRow("F5") << int(Qt::Key_F5) << 0 << true;
        QTest::newRow("Shift+F12") << int(Qt::Key_F12) << int(Qt::ShiftModifier) << true;
        QTest::newRow("A") << int(Qt::Key_A) << 0 << false;
        QTest::newRow("Shift+A") << int(Qt::Key_A) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Space") << int(Qt::Key_Space) << 0 << false;
        QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << int(Qt::ControlModifier) << false;
    }

    void theRecorderRefusesKeysEveryProgramNeeds()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, accepted);
        AppDelegate delegate;
        HotKeyRecorder recorder;
        recorder.setDelegate(&delegate);
        // A combination is preset so that a refused key can be seen leaving it unchanged.
        recorder.setKeyCombo(CtrlEscape);
        recorder.beginRecording();
        recorder.recordKey(key, Qt::KeyboardModifiers(modifiers));
        // A refused key keeps the recorder waiting for another; an accepted one ends recording.
        QCOMPARE(recorder.isRecording(), !accepted);
        const KeyCombo typed{key, Qt::KeyboardModifiers(modifiers)};
        QCOMPARE(recorder.keyCombo(), std::optional<KeyCombo>(accepted ? typed : CtrlEscape));
        // The setting is written only when a key is accepted, since init removed it.
        QCOMPARE(defaults().contains(QStringLiteral("AppMainHotkey")), accepted);
    }

    void theRecorderEndsOrClearsWithoutAChord_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("Escape ends") << int(Qt::Key_Escape) << false;
        QTest::newRow("Backspace clears") << int(Qt::Key_Backspace) << true;
        QTest::newRow("Delete clears") << int(Qt::Key_Delete) << true;
    }

    void theRecorderEndsOrClearsWithoutAChord()
    {
        QFETCH(int, key);
        QFETCH(bool, cleared);
        AppDelegate delegate;
        HotKeyRecorder recorder;
        recorder.setDelegate(&delegate);
        recorder.setKeyCombo(CtrlEscape);
        recorder.beginRecording();
        // Without modifiers, Escape ends recording and keeps the preset combination. Backspace and
        // Delete end it and clear the combination, which sets the disabled flag.
        recorder.recordKey(key, Qt::NoModifier);
        QVERIFY(!recorder.isRecording());
        QCOMPARE(recorder.keyCombo().has_value(), !cleared);
        // A missing flag reads as false here, that is, as not cleared.
        QCOMPARE(defaults().boolForKey(AppMainHotkeyDisabledKey(), false), cleared);
    }

    void combinationsSurviveTheirArchive()
    {
        // Round trip through the archive, including a key with no modifiers (F1).
        for (const KeyCombo& combo : {CtrlEscape, CtrlAltSpace, KeyCombo{Qt::Key_F1, {}}})
            QCOMPARE(KeyCombo::fromArchive(combo.archived()), combo);
        // Archive data of the wrong shape, such as a key given as text or an array, unarchives to
        // an empty optional.
        QVERIFY(!KeyCombo::fromArchive(QByteArray("{\"key\":\"x\"}")));
        QVERIFY(!KeyCombo::fromArchive(QByteArray("[]")));
    }
};

MAVU_TEST_MAIN(TestHotKey)
#include "tst_hotkey.moc"
