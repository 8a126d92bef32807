#pragma once
// A modal question or notice: a bold message, an informative text, an optional icon and
// accessory widget, an optional "do not show again" check box and a row of buttons.
//
// Buttons keep the order in which they were added. The first one is the default button (Return
// activates it) and answers `FirstButtonReturn` (1000), the second 1001, and so on. A button
// titled exactly "Cancel" answers Escape and the window's close button; in an alert with a single
// button those answer that button; otherwise Escape and closing do nothing, so the person has to
// choose. The buttons are laid out from the right: the default button sits rightmost, as on
// GNOME and KDE dialogs. Every text is shown as plain text, never as rich text.
//
// An `Alert` is a handle: copies refer to the same alert, so a completion can capture it and read
// `suppressionButtonState()` after the person answered.
//
// Tests answer alerts without a display through `setTestResponder`; while a responder is set no
// dialog is shown and every alert is recorded. Without a display (offscreen or minimal platform)
// and without a responder, `runModal` does not wait for an answer that cannot come: it warns and
// answers as Escape would, or with the first button when Escape is ignored.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QImage;
class QPixmap;
class QWidget;

namespace platform {

enum class AlertStyle { Warning = 0, Informational = 1, Critical = 2 };

struct AlertRecord;

class Alert {
public:
    using Style = AlertStyle;
    static constexpr int FirstButtonReturn = 1000;
    static constexpr int SecondButtonReturn = 1001;
    static constexpr int ThirdButtonReturn = 1002;

    Alert();
    ~Alert();
    Alert(const Alert&);
    Alert& operator=(const Alert&);

    Style alertStyle() const;
    void setAlertStyle(Style style);

    QString messageText() const;
    void setMessageText(const QString& text);
    QString informativeText() const;
    void setInformativeText(const QString& text);
    // The title of the alert's window; empty (the default) gives the program's name.
    QString windowTitle() const;
    void setWindowTitle(const QString& title);

    // Adds a button after the others and answers the code it will return.
    int addButton(const QString& title);
    QStringList buttonTitles() const;

    // No icon (the default) shows the standard picture of the alert's style.
    bool hasIcon() const;
    QImage icon() const;
    void setIcon(const QImage& image);

    // The alert takes the widget over and deletes it with its last handle, unless the widget has
    // been given another parent by then. It is shown below the texts and is handed back (without
    // a parent) once the dialog has closed, so its state can be read after running. A text field
    // there (or inside it) has the keyboard focus when the alert opens, its text selected, so
    // the person types the answer at once; Return still chooses the first button.
    QWidget* accessoryView() const;
    void setAccessoryView(QWidget* view);

    bool showsSuppressionButton() const;
    void setShowsSuppressionButton(bool shows);
    QString suppressionButtonTitle() const; // "Do not show this message again" unless set
    void setSuppressionButtonTitle(const QString& title);
    // Whether the check box is ticked; set before running to preset it, read after running.
    bool suppressionButtonState() const;
    void setSuppressionButtonState(bool ticked);

    // Shows the alert application-modal and answers the code of the chosen button.
    int runModal();
    // Shows the alert modal to `window` (application-modal without one) and returns at once;
    // `completion` gets the code when the person has answered. With a test responder the
    // completion runs after the current event-loop pass, as it would after a click.
    void beginSheetModal(QWidget* window, std::function<void(int)> completion);

    // The code Escape and the close button answer, or 0 when they are ignored.
    int cancelReturnCode() const;

    // Test hook: while set, alerts are answered by `responder` (which may tick the suppression
    // check box through the handle it gets) and recorded. An empty function removes the hook.
    using Responder = std::function<int(Alert&)>;
    static void setTestResponder(Responder responder);
    static bool hasTestResponder();
    static QList<AlertRecord> recordedAlerts();
    static void clearRecordedAlerts();

private:
    struct Private;
    std::shared_ptr<Private> d;
    int answerWithoutDisplay(bool asSheet);
};

// What an alert looked like when it was answered without a display.
struct AlertRecord {
    QString messageText;
    QString informativeText;
    QString windowTitle;
    QStringList buttons;
    AlertStyle style = AlertStyle::Warning;
    bool showsSuppressionButton = false;
    QString suppressionButtonTitle;
    bool hasIcon = false;
    bool hasAccessoryView = false;
    bool asSheet = false;
    int response = 0;
};

} // namespace platform
