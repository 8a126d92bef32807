#include "platform/menu/StatusItem.h"

#include "platform/menu/Menu.h"
#include "platform/menu/MenuRenderer.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace platform {

StatusItem::StatusItem()
{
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

void StatusItem::setImage(const QIcon& image)
{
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
    const bool show = m_visible && !m_image.isNull() && StatusBar::isAvailable();
    if (show != m_tray->isVisible())
        m_tray->setVisible(show);
}

StatusBar& StatusBar::system()
{
    static StatusBar bar;
    return bar;
}

bool StatusBar::isAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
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
