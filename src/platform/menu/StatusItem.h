#pragma once
// An item of the desktop's status area (the system tray), with an image, a tool tip and a menu
// shown on a click. Backed by QSystemTrayIcon; where the desktop has no tray the item keeps its
// state and shows nothing.
//
// The status bar makes and removes items; a removed item is gone from the tray at once and
// deleted at the end of the event-loop pass. The menu is not owned: its owner keeps it (and
// forgets it with the item).
//
// Main thread only.
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QMenu;
class QSystemTrayIcon;

namespace platform {

class Menu;

class StatusItem : public QObject {
    Q_OBJECT
public:
    ~StatusItem() override;

    Menu* menu() const { return m_menu; }
    void setMenu(Menu* menu);
    QIcon image() const { return m_image; }
    void setImage(const QIcon& image);
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& toolTip);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    // The Qt menu showing `menu()` (none without a menu).
    QMenu* qMenu() const;

private:
    friend class StatusBar;
    StatusItem();
    void applyVisibility();

    QSystemTrayIcon* m_tray = nullptr;
    QPointer<Menu> m_menu;
    QPointer<QMenu> m_qMenu;
    QIcon m_image;
    QString m_toolTip;
    bool m_visible = true;
};

class StatusBar {
public:
    static StatusBar& system();
    static bool isAvailable(); // the desktop shows a tray

    StatusItem* addStatusItem();
    void removeStatusItem(StatusItem* item);
    QList<StatusItem*> statusItems() const;

private:
    QList<QPointer<StatusItem>> m_items;
};

} // namespace platform
