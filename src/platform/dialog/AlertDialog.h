#pragma once
// The dialog that shows an `Alert`: icon on the left, texts, accessory and check box on the
// right, buttons in a row below. Each button ends the dialog with its alert code.
#include <QDialog>
#include <QList>
#include <QPointer>

class QCheckBox;
class QPushButton;

namespace platform {

class Alert;

class AlertDialog : public QDialog {
    Q_OBJECT
public:
    AlertDialog(const Alert& alert, QWidget* parent);

    bool suppressionTicked() const;
    // Gives the accessory widget back (without a parent) so it outlives the dialog.
    void releaseAccessory();

    // Escape and the close button: the cancel code, or nothing.
    void reject() override;

private:
    QList<QPushButton*> m_buttons;
    QCheckBox* m_suppression = nullptr;
    QPointer<QWidget> m_accessory;
    int m_cancelCode = 0;
};

} // namespace platform
