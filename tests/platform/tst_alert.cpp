// Alerts: button codes, default and cancel keys, plain text, the suppression check box, the
// accessory widget and the test responder.
#include "AlertResponder.h"
#include "TestSupport.h"
#include "platform/dialog/Alert.h"
#include "platform/dialog/AlertDialog.h"
#include "TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace platform;

namespace {

// Builds a Critical alert with the given message, the fixed informative text "Informative" and one
// button per title in list order, so index 0 is always the first title given.
Alert makeAlert(const QStringList& buttons, const QString& message = QStringLiteral("Message"))
{
    Alert alert;
    alert.setAlertStyle(AlertStyle::Critical);
    alert.setMessageText(message);
    alert.setInformativeText(QStringLiteral("Informative"));
    for (const QString& title : buttons)
        alert.addButton(title);
    return alert;
}

// Shows `alert` as a sheet of `window` and answers the dialog it opened.
AlertDialog* openSheet(Alert& alert, QWidget& window, int& answer)
{
    // Reset first so a test can tell "no answer yet" (0) from a real button code, which the tests
    // expect to start at 1000.
    answer = 0;
    // The completion captures answer by reference, so the caller's int must outlive the sheet; it
    // is written only when the dialog answers.
    alert.beginSheetModal(&window, [&answer](int code) { answer = code; });
    // The dialog is looked up among the window's children, so this yields null when the sheet
    // opened no dialog.
    return window.findChild<AlertDialog*>();
}

QPushButton* button(AlertDialog* dialog, int index)
{
    // Buttons are found by the object name AlertButton plus their index in the order they were
    // added, not by their position on screen.
    return dialog->findChild<QPushButton*>(QStringLiteral("AlertButton%1").arg(index));
}

} // namespace

class TestAlert : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this after every test function; it is also called by hand mid-test so a later
    // findChild on the same window finds only the newer dialog.
    void cleanup()
    {
        // Dialogs of a test must not linger into the next one.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Only top-level AlertDialog widgets are deleted; any other top-level widget is left
            // alone.
            if (qobject_cast<AlertDialog*>(widget))
                delete widget;
        }
    }

    // Each row pairs a button index with its return constant; the test body also pins each code to
    // 1000 plus the index, e.g. index 2 answers 1002.
    void eachButtonAnswersItsCode_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("code");
        QTest::newRow("first") << 0 << int(Alert::FirstButtonReturn);
        QTest::newRow("second") << 1 << int(Alert::SecondButtonReturn);
        QTest::newRow("third") << 2 << int(Alert::ThirdButtonReturn);
    }

    void eachButtonAnswersItsCode()
    {
        QFETCH(int, index);
        QFETCH(int, code);
        QWidget window;
        Alert alert = makeAlert({QStringLiteral("Hide"), QStringLiteral("Close"), QStringLiteral("Cancel")});
        int answer = 0;
        AlertDialog* dialog = openSheet(alert, window, answer);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // A sheet is window-modal: it blocks only its parent window, not the whole application.
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        // The first button is the default and sits rightmost.
        QVERIFY(button(dialog, 0)->isDefault());
        // Buttons are laid out right to left in the order added, so index 0 has the largest x,
        // then 1, then 2.
        QVERIFY(button(dialog, 0)->x() > button(dialog, 1)->x());
        QVERIFY(button(dialog, 1)->x() > button(dialog, 2)->x());

        // The click must close the sheet and run the completion synchronously, since answer is
        // read at once without processing events.
        button(dialog, index)->click();
        QCOMPARE(answer, code);
        QCOMPARE(code, 1000 + index);
    }

    // expected is the code the completion receives; 0 means no answer, and then the dialog must
    // still be visible.
    void keysAnswerTheDefaultAndCancelButtons_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("focusedButton");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected"); // 0: the dialog stays open

        const QStringList okCancel{QStringLiteral("OK"), QStringLiteral("Cancel")};
        QTest::newRow("Return is the first button") << okCancel << 0 << int(Qt::Key_Return) << 1000;
        // Return answers the first, default button even when another button has focus, instead of
        // pressing the focused one.
        QTest::newRow("Return while another button has focus") << okCancel << 1 << int(Qt::Key_Return) << 1000;
        QTest::newRow("Enter") << okCancel << 0 << int(Qt::Key_Enter) << 1000;
        QTest::newRow("Escape is Cancel") << okCancel << 0 << int(Qt::Key_Escape) << 1001;
        // Cancel is found by its title wherever it sits: as the third button here, Escape answers
        // 1002.
        QTest::newRow("Escape finds Cancel anywhere")
            << QStringList{QStringLiteral("Hide"), QStringLiteral("Close"), QStringLiteral("Cancel")} << 0
            << int(Qt::Key_Escape) << 1002;
        // With no button titled Cancel and more than one button, Escape is ignored.
        QTest::newRow("Escape without Cancel does nothing")
            << QStringList{QStringLiteral("Yes"), QStringLiteral("No")} << 0 << int(Qt::Key_Escape) << 0;
        // A lone button also serves as the cancel button, so Escape answers its code 1000.
        QTest::newRow("Escape on a single button") << QStringList{QStringLiteral("OK")} << 0 << int(Qt::Key_Escape) << 1000;
    }

    void keysAnswerTheDefaultAndCancelButtons()
    {
        QFETCH(QStringList, buttons);
        QFETCH(int, focusedButton);
        QFETCH(int, key);
        QFETCH(int, expected);
        QWidget window;
        Alert alert = makeAlert(buttons);
        int answer = 0;
        AlertDialog* dialog = openSheet(alert, window, answer);
        QPushButton* focused = button(dialog, focusedButton);
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key(key));
        QCOMPARE(answer, expected);
        // The dialog stays visible exactly when no answer was given.
        QCOMPARE(dialog->isVisible(), expected == 0);

        // Closing the window behaves like Escape.
        if (expected == 0) {
            dialog->close();
            // With no cancel button, close() is refused just as Escape is.
            QVERIFY(dialog->isVisible());
        }
    }

    void textsAreShownLiterally()
    {
        QWidget window;
        // Every text holds markup or an ampersand, so the test sees whether any of them is
        // interpreted instead of shown as typed.
        Alert alert = makeAlert({QStringLiteral("Save & Quit"), QStringLiteral("Cancel")}, QStringLiteral("<b>x</b>"));
        alert.setInformativeText(QStringLiteral("<i>y</i> &amp;"));
        alert.setShowsSuppressionButton(true);
        alert.setSuppressionButtonTitle(QStringLiteral("<u>z</u> & more"));
        int answer = 0;
        AlertDialog* dialog = openSheet(alert, window, answer);

        auto* message = dialog->findChild<QLabel*>(QStringLiteral("AlertMessage"));
        auto* informative = dialog->findChild<QLabel*>(QStringLiteral("AlertInformative"));
        // Plain text format keeps "<b>x</b>" showing its angle brackets; a label left to detect
        // the format itself could render it as bold.
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QCOMPARE(message->text(), QStringLiteral("<b>x</b>"));
        QCOMPARE(informative->textFormat(), Qt::PlainText);
        // The entity "&amp;" stays five characters, so no HTML decoding takes place.
        QCOMPARE(informative->text(), QStringLiteral("<i>y</i> &amp;"));
        // '&' would otherwise turn the next letter into a mnemonic and vanish.
        QCOMPARE(button(dialog, 0)->text(), QStringLiteral("Save && Quit"));
        // The check box title gets the same ampersand doubling as button titles, while its markup
        // stays literal.
        QCOMPARE(dialog->findChild<QCheckBox*>()->text(), QStringLiteral("<u>z</u> && more"));
    }

    void longTextsShowEveryLine()
    {
        QWidget window;
        Alert alert = makeAlert({QStringLiteral("Delete \"Photo Terminal 5\""), QStringLiteral("Cancel")},
                                QStringLiteral("Delete \"Photo Terminal 5\" App from the collection?"));
        alert.setInformativeText(
            QStringLiteral("The app will be deleted from your collection and its information will be lost."));
        alert.setShowsSuppressionButton(true);
        alert.setSuppressionButtonTitle(QStringLiteral("Do not show this message again until the end of the session."));
        int answer = 0;
        AlertDialog* dialog = openSheet(alert, window, answer);
        // Waiting until the dialog is exposed lets layout give the labels their final widths
        // before their heights are measured.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        for (const char* name : {"AlertMessage", "AlertInformative"}) {
            auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
            // A height for the current width above one line's height shows that the text needed
            // more than one line.
            QVERIFY(label->heightForWidth(label->width()) > label->fontMetrics().height()); // wraps
            QVERIFY2(label->height() >= label->heightForWidth(label->width()), name);
        }
    }

    void suppressionCheckBoxIsReadAfterTheAnswer()
    {
        QWidget window;
        Alert plain = makeAlert({QStringLiteral("OK")});
        int answer = 0;
        // Without setShowsSuppressionButton the dialog has no check box at all.
        QVERIFY(!openSheet(plain, window, answer)->findChild<QCheckBox*>());
        cleanup();

        Alert alert = makeAlert({QStringLiteral("Delete \"App\""), QStringLiteral("Cancel")});
        alert.setShowsSuppressionButton(true);
        alert.setSuppressionButtonTitle(QStringLiteral("Do not show this message again until the end of the session."));
        bool tickedSeenInCompletion = false;
        // The completion captures a copy of the alert, and the test expects that copy to see the
        // ticked box, so the box must be read before the completion runs and the copies must
        // report the same state.
        alert.beginSheetModal(&window, [alert, &answer, &tickedSeenInCompletion](int code) {
            answer = code;
            tickedSeenInCompletion = alert.suppressionButtonState();
        });
        auto* dialog = window.findChild<AlertDialog*>();
        auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("AlertSuppression"));
        QVERIFY(box);
        QVERIFY(!box->isChecked());
        QCOMPARE(box->text(), alert.suppressionButtonTitle());
        // Ticking the box gives no answer by itself; only the button click below ends the sheet.
        box->click();
        button(dialog, 0)->click();
        QCOMPARE(answer, 1000);
        QVERIFY(tickedSeenInCompletion);
        // The original alert still reports the ticked state after the dialog has gone.
        QVERIFY(alert.suppressionButtonState());
    }

    void accessoryIsShownAndHandedBack()
    {
        QWidget window;
        // QPointer becomes null when the line edit is deleted, so the last check can see which
        // owner destroyed it.
        QPointer<QLineEdit> field = new QLineEdit;
        {
            Alert alert = makeAlert({QStringLiteral("OK"), QStringLiteral("Cancel")});
            alert.setAccessoryView(field);
            int answer = 0;
            AlertDialog* dialog = openSheet(alert, window, answer);
            // While the sheet is shown, the field sits inside the dialog's widget tree.
            QVERIFY(dialog->isAncestorOf(field));
            field->setText(QStringLiteral("typed"));
            button(dialog, 0)->click();
            QCOMPARE(answer, 1000);
            QCOMPARE(alert.accessoryView(), field.data());
            // After the answer the field is taken back out with no parent, so deleting the dialog
            // cannot delete it, and its typed text survives.
            QVERIFY(!field->parent());
            QCOMPARE(field->text(), QStringLiteral("typed"));
        }
        // Runs the closed dialog's pending deferred deletion now, so anything the dialog still
        // owned would be destroyed before the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed dialog
        QVERIFY(!field); // went with the alert's last handle
    }

    void responderAnswersWithoutADialogAndRecords()
    {
        // The responder's function answers in place of a user: it ticks the suppression state and
        // picks the second button, code 1001.
        testsupport::AlertResponder responder([](Alert& alert) {
            alert.setSuppressionButtonState(true);
            return int(Alert::SecondButtonReturn);
        });
        // Creating the responder installs it; a later test expects none to be installed once this
        // responder is gone.
        QVERIFY(Alert::hasTestResponder());
        Alert alert = makeAlert({QStringLiteral("Remove \"Work\""), QStringLiteral("Cancel")},
                                QStringLiteral("Are you sure you want to delete the category?"));
        alert.setShowsSuppressionButton(true);
        alert.setIcon(QImage(8, 8, QImage::Format_ARGB32));
        // runModal returns the responder's 1001, and the responder's change to the suppression
        // state stays on the alert.
        QCOMPARE(alert.runModal(), 1001);
        QVERIFY(alert.suppressionButtonState());
        // No dialog of any kind is created while a responder answers.
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QDialog*>(widget));

        // A sheet answers after the current event-loop pass, as a click would.
        QWidget window;
        Alert sheet = makeAlert({QStringLiteral("OK")}, QStringLiteral("Sheet"));
        int answer = 0;
        sheet.beginSheetModal(&window, [&answer](int code) { answer = code; });
        // The sheet opens no dialog either, and its answer does not arrive synchronously.
        QVERIFY(!window.findChild<QDialog*>());
        QCOMPARE(answer, 0);
        // One pass of pending events delivers the responder's queued answer to the completion.
        testsupport::endEventLoopPass();
        QCOMPARE(answer, 1001);

        // The responder records each alert it answers, in order: the modal one first, then the
        // sheet.
        const QList<AlertRecord> records = responder.alerts();
        QCOMPARE(records.size(), 2);
        const AlertRecord& first = records.at(0);
        QCOMPARE(first.messageText, QStringLiteral("Are you sure you want to delete the category?"));
        // "Informative" comes from makeAlert, not from this test.
        QCOMPARE(first.informativeText, QStringLiteral("Informative"));
        QCOMPARE(first.buttons, QStringList({QStringLiteral("Remove \"Work\""), QStringLiteral("Cancel")}));
        QCOMPARE(first.style, AlertStyle::Critical);
        QVERIFY(first.showsSuppressionButton);
        // Only the presence of an icon is recorded, not the image itself.
        QVERIFY(first.hasIcon);
        QVERIFY(!first.hasAccessoryView);
        QVERIFY(!first.asSheet);
        QCOMPARE(first.response, 1001);
        QVERIFY(records.at(1).asSheet);
        QCOMPARE(records.at(1).messageText, QStringLiteral("Sheet"));
    }

    void anAlertWithoutButtonsGetsOK()
    {
        testsupport::AlertResponder responder;
        Alert alert;
        alert.setMessageText(QStringLiteral("Document open limit reached."));
        // With no buttons added, the alert gains a single OK button, so the default responder's
        // answer is that button's 1000.
        QCOMPARE(alert.runModal(), 1000);
        QCOMPARE(responder.alerts().at(0).buttons, QStringList{QStringLiteral("OK")});
    }

    void runModalWithoutDisplayOrResponderDeclines_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("expected");
        // Without a display, a Cancel button is chosen (1001); a lone button is answered as itself
        // (1000).
        QTest::newRow("cancel") << QStringList{QStringLiteral("Delete"), QStringLiteral("Cancel")} << 1001;
        QTest::newRow("single") << QStringList{QStringLiteral("OK")} << 1000;
    }

    void runModalWithoutDisplayOrResponderDeclines()
    {
        QFETCH(QStringList, buttons);
        QFETCH(int, expected);
        // This test checks the fallback path, so no responder may be left over from an earlier
        // test.
        QVERIFY(!Alert::hasTestResponder());
        // The expected warning is not counted as a failure, and the test fails if it never
        // appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("answered without a display")));
        Alert alert = makeAlert(buttons);
        QCOMPARE(alert.runModal(), expected);
        // Clears the recorded alerts so none carry over into later tests.
        Alert::clearRecordedAlerts();
    }
};

MAVU_TEST_MAIN(TestAlert)
#include "tst_alert.moc"
