#pragma once
// An item of the desktop's status area (the system tray), with an image, a tool tip and a menu
// shown on a click. Backed by QSystemTrayIcon; where the desktop has no tray the item keeps its
// state and shows nothing, and it watches for one: a tray that starts later (a panel that comes
// up after the program at login, or restarts) gets the item then.
//
// A template image (a shape) is drawn in the tray's own foreground colour, so it reads on light
// and dark panels alike: the colour the tray announces (X11 _NET_SYSTEM_TRAY_COLORS), else the
// text colour of the desktop's palette.
//
// The status bar makes and removes items; a removed item is gone from the tray at once and
// deleted at the end of the event-loop pass. The menu is not owned: its owner keeps it (and
// forgets it with the item).
//
// Main thread only.
#include "platform/graphics/Image.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QMenu;
class QSystemTrayIcon;

namespace platform {

class Menu;
class Timer;

class StatusItem : public QObject {
    Q_OBJECT
public:
    ~StatusItem() override;

    Menu* menu() const { return m_menu; }
    void setMenu(Menu* menu);
    QIcon image() const { return m_image; }
    void setImage(const QIcon& image);
    // A shape, tinted in the tray's foreground colour now and whenever a tray appears.
    void setTemplateImage(const Image& image);
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& toolTip);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    // The Qt menu showing `menu()` (none without a menu).
    QMenu* qMenu() const;
    // Whether the item is in a tray now.
    bool isShownInTray() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class StatusBar;
    StatusItem();
    void applyVisibility();
    void applyTemplateImage();

    QSystemTrayIcon* m_tray = nullptr;
    Timer* m_trayWatch = nullptr; // looks for a tray while the item waits for one
    Image m_template;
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
    // How often a waiting item looks for a tray, in seconds.
    static constexpr double TrayWatchInterval = 2.0;
    // The foreground colour of the tray's icons.
    static QColor trayForeground();
    // Tests stand in for the desktop (an empty function restores it).
    static void setAvailabilityProbe(std::function<bool()> probe);

    StatusItem* addStatusItem();
    void removeStatusItem(StatusItem* item);
    QList<StatusItem*> statusItems() const;

private:
    QList<QPointer<StatusItem>> m_items;
};

} // namespace platform
