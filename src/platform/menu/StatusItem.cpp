#include "platform/menu/StatusItem.h"

#include "platform/core/Timer.h"
#include "platform/desktop/x11/X11Tray.h"
#include "platform/graphics/Color.h"
#include "platform/menu/Menu.h"
#include "platform/menu/MenuRenderer.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPalette>
#include <QMenu>
#include <QSystemTrayIcon>

namespace platform {

namespace {

std::function<bool()>& availabilityProbe()
{
    static std::function<bool()> probe;
    return probe;
}

} // namespace

StatusItem::StatusItem()
{
    // While it waits for a tray (and while it is in one, to notice the tray going away with
    // its panel), the item looks again every few seconds.
    m_trayWatch = new Timer(this);
    connect(m_trayWatch, &Timer::timeout, this, [this] {
        const bool wasShown = m_tray->isVisible();
        applyVisibility();
        if (!wasShown && m_tray->isVisible())
            applyTemplateImage(); // the new tray's colours
    });
    // The desktop switching between its light and dark look.
    qApp->installEventFilter(this);
    m_tray = new QSystemTrayIcon(this);
    // A plain click opens the menu too, as a status item's does.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && m_qMenu)
            m_qMenu->popup(QCursor::pos());
    });
}

StatusItem::~StatusItem()
{
    m_tray->setContextMenu(nullptr);
    delete m_qMenu.data();
}

QMenu* StatusItem::qMenu() const
{
    return m_qMenu;
}

void StatusItem::setMenu(Menu* menu)
{
    if (menu == m_menu)
        return;
    m_tray->setContextMenu(nullptr);
    delete m_qMenu.data();
    m_menu = menu;
    if (menu) {
        m_qMenu = MenuRenderer::createQMenu(menu);
        m_tray->setContextMenu(m_qMenu);
        // The menu's owner may delete it first; the Qt menu goes with it.
        connect(menu, &QObject::destroyed, m_qMenu, &QObject::deleteLater);
    }
}

bool StatusItem::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        applyTemplateImage();
    return QObject::eventFilter(watched, event);
}

bool StatusItem::isShownInTray() const
{
    return m_tray->isVisible();
}

void StatusItem::setTemplateImage(const Image& image)
{
    m_template = image;
    applyTemplateImage();
}

void StatusItem::applyTemplateImage()
{
    if (m_template.isNull())
        return;
    const Image shape = m_template.isTemplate() ? m_template : m_template.withTemplate(true);
    m_image = shape.tinted(Color::fromQColor(StatusBar::trayForeground())).toIcon();
    m_tray->setIcon(m_image);
    applyVisibility();
}

void StatusItem::setImage(const QIcon& image)
{
    m_template = Image();
    m_image = image;
    m_tray->setIcon(image);
    applyVisibility();
}

void StatusItem::setToolTip(const QString& toolTip)
{
    m_toolTip = toolTip;
    m_tray->setToolTip(toolTip);
}

void StatusItem::setVisible(bool visible)
{
    m_visible = visible;
    applyVisibility();
}

// Shown only with an image and a tray to show it in (Qt warns otherwise).
void StatusItem::applyVisibility()
{
    const bool wanted = m_visible && !m_image.isNull();
    const bool show = wanted && StatusBar::isAvailable();
    if (show != m_tray->isVisible())
        m_tray->setVisible(show);
    if (wanted && !m_trayWatch->isActive())
        m_trayWatch->start(StatusBar::TrayWatchInterval, true);
    else if (!wanted && m_trayWatch->isActive())
        m_trayWatch->stop();
}

StatusBar& StatusBar::system()
{
    static StatusBar bar;
    return bar;
}

bool StatusBar::isAvailable()
{
    if (availabilityProbe())
        return availabilityProbe()();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void StatusBar::setAvailabilityProbe(std::function<bool()> probe)
{
    availabilityProbe() = std::move(probe);
}

QColor StatusBar::trayForeground()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        if (const std::optional<QColor> announced = x11TrayForegroundColor())
            return *announced;
    return QApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

StatusItem* StatusBar::addStatusItem()
{
    auto* item = new StatusItem;
    m_items.append(item);
    return item;
}

void StatusBar::removeStatusItem(StatusItem* item)
{
    if (!item || !m_items.contains(item))
        return;
    m_items.removeAll(item);
    item->m_trayWatch->stop();
    item->m_tray->hide();
    item->deleteLater();
}

QList<StatusItem*> StatusBar::statusItems() const
{
    QList<StatusItem*> items;
    for (const QPointer<StatusItem>& item : m_items)
        if (item)
            items << item;
    return items;
}

} // namespace platform
