/*
 * Keeps an alert's settings in one shared Private that every copy of an Alert points to. The alert
 * is shown either through an AlertDialog or, under a test responder or without a display, through
 * answerWithoutDisplay, which records it in a process-wide TestHook. runModal blocks in the
 * dialog's own event loop. beginSheetModal opens the dialog and returns at once, handing the code
 * to a completion from the dialog's finished signal. Both paths copy the check box state back into
 * Private and take the accessory widget back from the dialog.
 */
#include "platform/dialog/Alert.h"

#include "platform/window/Display.h"

#include "platform/dialog/AlertDialog.h"
#include "platform/core/Application.h"
#include "platform/window/Window.h"
#include "platform/core/Dispatch.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace platform {

struct Alert::Private {
    AlertStyle style = AlertStyle::Warning;
    QString message;
    QString informative;
    QString windowTitle;
    QStringList buttons;
    QImage icon;
    QPointer<QWidget> accessory;
    bool showsSuppression = false;
    QString suppressionTitle = QStringLiteral("Do not show this message again");
    bool suppressionState = false;

    // Deletes the accessory only while it has no parent, so a widget given another parent is left
    // to that parent; QPointer makes this do nothing if the widget is already gone.
    ~Private()
    {
        if (accessory && !accessory->parent())
            delete accessory.data();
    }
};

namespace {

struct TestHook {
    Alert::Responder responder;
    QList<AlertRecord> records;
};

TestHook& testHook()
{
    // One hook for the whole process, built on first use; its responder and records outlive every
    // Alert.
    static TestHook hook;
    return hook;
}


// The window an alert belongs to: the active one, else (the program is in the background, a
// link or a Service asked) the front window of ours, so that the alert comes up in front of it
// instead of under a window that floats.
QWidget* alertParent(QWidget* asked)
{
    if (asked)
        return asked->window();
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (Application* app = Application::existing())
        for (Window* window : app->orderedWindows())
            if (window->isVisible() && !window->isMinimized() && window->canBecomeKeyWindow())
                return window;
    return nullptr;
}

// Brings a modal alert to the front with the keyboard focus, also while another program has it.
void bringForward(QDialog& dialog)
{
    dialog.raise();
    dialog.activateWindow();
}

} // namespace

Alert::Alert()
    : d(std::make_shared<Private>())
{
}

Alert::~Alert() = default;
Alert::Alert(const Alert&) = default;
Alert& Alert::operator=(const Alert&) = default;

AlertStyle Alert::alertStyle() const { return d->style; }
void Alert::setAlertStyle(Style style) { d->style = style; }
QString Alert::messageText() const { return d->message; }
void Alert::setMessageText(const QString& text) { d->message = text; }
QString Alert::informativeText() const { return d->informative; }
void Alert::setInformativeText(const QString& text) { d->informative = text; }
QString Alert::windowTitle() const { return d->windowTitle; }
void Alert::setWindowTitle(const QString& title) { d->windowTitle = title; }

int Alert::addButton(const QString& title)
{
    d->buttons << title;
    // The code is 1000 plus the button's index, so the third button added answers 1002.
    return FirstButtonReturn + int(d->buttons.size()) - 1;
}

QStringList Alert::buttonTitles() const { return d->buttons; }

bool Alert::hasIcon() const { return !d->icon.isNull(); }
QImage Alert::icon() const { return d->icon; }
void Alert::setIcon(const QImage& image) { d->icon = image; }

QWidget* Alert::accessoryView() const { return d->accessory; }

void Alert::setAccessoryView(QWidget* view)
{
    // Setting the same widget again must not delete it.
    if (d->accessory == view)
        return;
    // The previous widget is deleted only if no parent owns it.
    if (d->accessory && !d->accessory->parent())
        delete d->accessory.data();
    d->accessory = view;
}

bool Alert::showsSuppressionButton() const { return d->showsSuppression; }
void Alert::setShowsSuppressionButton(bool shows) { d->showsSuppression = shows; }
QString Alert::suppressionButtonTitle() const { return d->suppressionTitle; }
void Alert::setSuppressionButtonTitle(const QString& title) { d->suppressionTitle = title; }
bool Alert::suppressionButtonState() const { return d->suppressionState; }
void Alert::setSuppressionButtonState(bool ticked) { d->suppressionState = ticked; }

int Alert::cancelReturnCode() const
{
    // An alert with no buttons will show a single OK, so it counts as one. ["Save", "Cancel"]
    // gives 1001, ["OK"] gives 1000 and ["Yes", "No"] gives 0.
    const QStringList titles = d->buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : d->buttons;
    const int cancel = int(titles.indexOf(QStringLiteral("Cancel")));
    if (cancel >= 0)
        return FirstButtonReturn + cancel;
    return titles.size() == 1 ? FirstButtonReturn : 0;
}

int Alert::answerWithoutDisplay(bool asSheet)
{
    AlertRecord record;
    record.messageText = d->message;
    record.informativeText = d->informative;
    record.windowTitle = d->windowTitle;
    record.buttons = d->buttons;
    record.style = d->style;
    record.showsSuppressionButton = d->showsSuppression;
    record.suppressionButtonTitle = d->suppressionTitle;
    record.hasIcon = hasIcon();
    record.hasAccessoryView = d->accessory;
    record.asSheet = asSheet;

    TestHook& hook = testHook();
    if (hook.responder) {
        // A copy: the responder may replace the hook while it runs.
        Responder responder = hook.responder;
        record.response = responder(*this);
    } else {
        qWarning("Alert \"%s\" answered without a display; set a test responder",
                 qUtf8Printable(d->message));
        // Without a responder, answers as Escape would, or with the first button when Escape is
        // ignored (code 0).
        record.response = cancelReturnCode() ? cancelReturnCode() : FirstButtonReturn;
    }
    // Appended after the responder has run, so the record holds the response it gave.
    testHook().records << record;
    return record.response;
}

int Alert::runModal()
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    // Added before either path, so the record, the dialog and cancelReturnCode all see the same
    // single button.
    if (d->buttons.isEmpty())
        addButton(QStringLiteral("OK"));
    if (testHook().responder || isHeadless())
        return answerWithoutDisplay(false);

    AlertDialog dialog(*this, alertParent(nullptr));
    dialog.setWindowModality(Qt::ApplicationModal);
    // Queued so that it runs once exec() has started its loop and the dialog is on screen.
    QMetaObject::invokeMethod(&dialog, [&dialog] { bringForward(dialog); }, Qt::QueuedConnection);
    const int code = dialog.exec();
    // Read back while the dialog still exists; releaseAccessory hands the widget back without a
    // parent, so Private owns it again.
    d->suppressionState = dialog.suppressionTicked();
    dialog.releaseAccessory();
    return code;
}

void Alert::beginSheetModal(QWidget* window, std::function<void(int)> completion)
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (d->buttons.isEmpty())
        addButton(QStringLiteral("OK"));
    if (testHook().responder) {
        const int code = answerWithoutDisplay(true);
        // Posted instead of called, so the completion never runs inside beginSheetModal itself.
        Dispatch::mainAsync([completion = std::move(completion), code] {
            if (completion)
                completion(code);
        });
        return;
    }

    // The dialog keeps this alert alive until it has answered.
    auto* dialog = new AlertDialog(*this, alertParent(window));
    // Modal only to the given window; without one, the whole program waits.
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    Alert self = *this;
    QObject::connect(dialog, &QDialog::finished, dialog, [self, dialog, completion = std::move(completion)](int code) {
        // Written through the captured handle, so the caller's copies see the state; deleteLater
        // defers the deletion until the signal has returned.
        self.d->suppressionState = dialog->suppressionTicked();
        dialog->releaseAccessory();
        dialog->deleteLater();
        if (completion)
            completion(code);
    });
    // open() shows the dialog without a nested loop, so this call returns at once.
    dialog->open();
    bringForward(*dialog);
}

void Alert::setTestResponder(Responder responder)
{
    testHook().responder = std::move(responder);
}

bool Alert::hasTestResponder()
{
    return bool(testHook().responder);
}

QList<AlertRecord> Alert::recordedAlerts()
{
    return testHook().records;
}

void Alert::clearRecordedAlerts()
{
    testHook().records.clear();
}

} // namespace platform
