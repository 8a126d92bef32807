/*
 * Builds the single About panel and keeps it reachable through a guarded pointer. orderFront makes
 * the panel only when that pointer is null. Because the panel deletes itself on close, the
 * QPointer then becomes null and the next call builds a fresh panel. The constructor lays out
 * icon, name, version and licence labels on a content widget with a fixed light palette, then
 * fixes the window to its size hint and centres it.
 */
#include "shell/AboutPanel.h"

#include "kit/PlatformExtensions.h"
#include "kit/Utility.h"
#include "platform/core/Bundle.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QPointer<AboutPanel>& shownPanel()
{
    static QPointer<AboutPanel> panel;
    return panel;
}

// Plain text format, so a name or version string is never read as rich text.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

QString AboutPanel::licenceLine()
{
    return QStringLiteral("Copyright © Brelmot. All rights reserved.");
}

AboutPanel* AboutPanel::orderFront()
{
    QPointer<AboutPanel>& panel = shownPanel();
    // A panel closed earlier was deleted and cleared the guarded pointer, so this makes a new one.
    if (!panel)
        panel = new AboutPanel;
    panel->makeKeyAndOrderFront();
    return panel;
}

AboutPanel::AboutPanel()
{
    setObjectName(QStringLiteral("aboutPanel"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About Mavu"));
    setMenuBarVisible(false);
    setMovableByWindowBackground(true);
    setLevel(Utility::shared().floatWindowLevel());

    // White, and light whatever the theme.
    auto* content = new QWidget(this);
    // The palette is set on the content widget, with automatic background fill, so it stays white
    // under a dark theme.
    QPalette light = content->palette();
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, QColor(30, 30, 30));
    content->setPalette(light);
    content->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(40, 24, 40, 24);
    layout->setSpacing(6);

    const platform::Bundle& bundle = platform::Bundle::main();
    m_icon = new QLabel(content);
    m_icon->setTextFormat(Qt::PlainText);
    m_icon->setAlignment(Qt::AlignHCenter);
    // The bundle's icon is drawn at 128 by 128 pixels.
    m_icon->setPixmap(bundle.image(QStringLiteral("MavuIcon")).toIcon().pixmap(QSize(128, 128)));
    m_name = plainLabel(QStringLiteral("Mavu"), content);
    QFont bold = m_name->font();
    bold.setBold(true);
    // 1.4 times the label's default point size; the licence line below uses 0.9 times.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    m_name->setFont(bold);
    m_version = plainLabel(
        QStringLiteral("Version %1 (%2)").arg(kit::shortVersion(bundle), kit::buildVersion(bundle)), content);
    m_licence = plainLabel(licenceLine(), content);
    QFont small = m_licence->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    m_licence->setFont(small);
    // Only the version can be selected with the mouse, so it can be copied.
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse);

    layout->addWidget(m_icon);
    layout->addSpacing(6);
    layout->addWidget(m_name);
    layout->addWidget(m_version);
    layout->addSpacing(10);
    layout->addWidget(m_licence);
    setCentralWidget(content);
    // adjustSize first lets the layout settle; fixing the size to the hint then stops the panel
    // from being resized.
    adjustSize();
    setFixedSize(sizeHint());
    center();
}

void AboutPanel::keyPressEvent(QKeyEvent* event)
{
    // Only Escape with no modifier closes the panel; any other key goes to the window's own
    // handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    platform::Window::keyPressEvent(event);
}
