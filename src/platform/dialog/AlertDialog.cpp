/*
 * Builds a modal dialog from an `Alert`, with an icon column beside the message, optional
 * informative text, an accessory widget and a suppression check box, and a row of buttons below.
 * Each button ends the dialog through `done()` with `Alert::FirstButtonReturn` plus its index, and
 * `reject` turns Escape and the close button into the alert's cancel code. The accessory is
 * reparented into the dialog, so Qt deletes it with the dialog unless `releaseAccessory` hands it
 * back first. Focus goes to a line edit inside the accessory if there is one, and otherwise to the
 * first button.
 */
#include "platform/dialog/AlertDialog.h"

#include "platform/dialog/Alert.h"
#include "platform/window/Appearance.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace platform {
namespace {

// Both a caller's image and the style icon are scaled to this size, and the icon column is 8
// pixels wider than it.
constexpr int IconSize = 64;
constexpr int TextWidth = 340;

// Plain text format keeps markup in a message from being interpreted, so it shows literally.
QLabel* plainLabel(const QString& text, QWidget* parent, bool bold = false)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    // The width must be fixed before the `heightForWidth` call below, so that the height is
    // computed for exactly 340 pixels.
    label->setFixedWidth(TextWidth);
    // The dialog's layout does not ask wrapped labels for their height: every line is kept.
    label->setMinimumHeight(label->heightForWidth(TextWidth));
    return label;
}

// Any style other than Informational or Critical falls back to the warning icon.
QPixmap styleIcon(AlertStyle style, const QStyle* qstyle)
{
    QStyle::StandardPixmap which = QStyle::SP_MessageBoxWarning;
    if (style == AlertStyle::Informational)
        which = QStyle::SP_MessageBoxInformation;
    else if (style == AlertStyle::Critical)
        which = QStyle::SP_MessageBoxCritical;
    return qstyle->standardIcon(which).pixmap(IconSize, IconSize);
}

// Button titles come from callers and may hold '&', which would otherwise mark a mnemonic.
QString literalButtonText(QString title)
{
    // For example, "Save & Quit" becomes "Save && Quit", which the button shows with one literal
    // ampersand.
    return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

AlertDialog::AlertDialog(const Alert& alert, QWidget* parent)
    : QDialog(parent)
    , m_cancelCode(alert.cancelReturnCode())
{
    setObjectName(QStringLiteral("AlertDialog"));
    // Light or dark like the window it asks for.
    if (parent)
        followAppearanceOf(this, parent);
    // An empty title falls back to the application's display name.
    setWindowTitle(alert.windowTitle().isEmpty() ? QApplication::applicationDisplayName() : alert.windowTitle());

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    outer->addLayout(top);

    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("AlertIcon"));
    // Aspect ratio is kept, so a non-square image is 64 pixels only on its longer side.
    if (alert.hasIcon())
        iconLabel->setPixmap(QPixmap::fromImage(alert.icon()).scaled(IconSize, IconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        iconLabel->setPixmap(styleIcon(alert.alertStyle(), style()));
    iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    iconLabel->setFixedWidth(IconSize + 8);
    top->addWidget(iconLabel, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    top->addLayout(texts);
    QLabel* message = plainLabel(alert.messageText(), this, true);
    message->setObjectName(QStringLiteral("AlertMessage"));
    texts->addWidget(message);
    if (!alert.informativeText().isEmpty()) {
        QLabel* info = plainLabel(alert.informativeText(), this);
        info->setObjectName(QStringLiteral("AlertInformative"));
        texts->addWidget(info);
    }
    if (QWidget* accessory = alert.accessoryView()) {
        m_accessory = accessory;
        // `setParent` hides a widget, which is why `show()` follows. `m_accessory` is a
        // `QPointer`, so it becomes null if the widget is deleted elsewhere.
        accessory->setParent(this);
        texts->addWidget(accessory);
        accessory->show();
    }
    if (alert.showsSuppressionButton()) {
        m_suppression = new QCheckBox(literalButtonText(alert.suppressionButtonTitle()), this);
        m_suppression->setObjectName(QStringLiteral("AlertSuppression"));
        // The box starts in the alert's state; `suppressionTicked` reads the answer back.
        m_suppression->setChecked(alert.suppressionButtonState());
        texts->addWidget(m_suppression);
    }
    // The stretch keeps the texts at the top when the icon column is taller than they are.
    texts->addStretch();

    // The first button sits rightmost; Return always means the first button, whatever has focus.
    auto* row = new QHBoxLayout;
    outer->addLayout(row);
    row->addStretch();
    const QStringList titles = alert.buttonTitles();
    for (int i = 0; i < titles.size(); ++i) {
        auto* button = new QPushButton(literalButtonText(titles.at(i)), this);
        button->setObjectName(QStringLiteral("AlertButton%1").arg(i));
        // With auto-default off, a focused button never becomes the default, so only button 0
        // takes Return.
        button->setAutoDefault(false);
        button->setDefault(i == 0);
        // For example, the third title (i = 2) ends the dialog with `FirstButtonReturn + 2`.
        const int code = Alert::FirstButtonReturn + i;
        connect(button, &QPushButton::clicked, this, [this, code] { done(code); });
        m_buttons << button;
    }
    // The buttons are added in reverse, so titles {OK, Cancel} appear as Cancel then OK, with OK
    // rightmost.
    for (int i = int(m_buttons.size()) - 1; i >= 0; --i)
        row->addWidget(m_buttons.at(i));
    // A text field to answer in takes the focus, its text selected; otherwise the first button.
    auto* field = qobject_cast<QLineEdit*>(m_accessory.data());
    // `findChild` searches the accessory's descendants recursively.
    if (!field && m_accessory)
        field = m_accessory->findChild<QLineEdit*>();
    if (field) {
        field->setFocus();
        field->selectAll();
    } else if (!m_buttons.isEmpty()) {
        m_buttons.first()->setFocus();
    }
}

bool AlertDialog::suppressionTicked() const
{
    // This is false when the alert shows no check box.
    return m_suppression && m_suppression->isChecked();
}

void AlertDialog::releaseAccessory()
{
    // The widget is only detached while it is still a child of this dialog, so the dialog's
    // destruction does not delete it. If it was deleted or moved elsewhere, nothing happens.
    if (m_accessory && m_accessory->parent() == this) {
        m_accessory->hide();
        m_accessory->setParent(nullptr);
    }
}

void AlertDialog::reject()
{
    // `QDialog::reject` is not called, so with a cancel code of 0, Escape and the close button
    // leave the dialog open.
    if (m_cancelCode)
        done(m_cancelCode);
}

} // namespace platform
