#pragma once
// Shows a Menu as Qt widgets and keeps them in step with the model: each item becomes a QAction
// of a QMenu or QMenuBar (a submenu becomes a QMenu of its own), inserted, removed and updated
// as the model changes.
//
// When one of its QMenus is about to show, the menu validates its items (Menu::update), puts
// each alternate in its place for the modifiers held, and tells the model it opens; pressing or
// releasing a modifier while it is open swaps alternates. While a menu is closed, all its
// actions stay live so that every key equivalent works, and an action's item is validated
// again before its action is sent.
//
// Key equivalents are window shortcuts: they work in the window holding the bar, and in the
// `shortcutHost` widget when one is given (a window whose bar is hidden).
//
// From the keyboard: every title gets a mnemonic (an underlined letter: Alt and the letter open a
// menu of the bar, the letter alone chooses an item of an open menu), picked per menu so that no
// two shown titles share one: the first letter of the title when free, else the first free letter
// of another word, else any free letter or digit. The model's titles stay plain text. F10 in the
// shortcut host opens the bar's first menu, or, while the bar is hidden, a menu of the bar's
// menus where the bar would be.
//
// A title of several lines (a note, such as a version and counts) shows every line, as text in
// the menu that is not chosen.
#include "platform/menu/Menu.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;
class QWidget;

namespace platform {

class MenuRenderer : public QObject {
    Q_OBJECT
public:
    // `container` is a QMenu or a QMenuBar; neither it nor `menu` is owned.
    MenuRenderer(Menu* menu, QWidget* container, QWidget* shortcutHost = nullptr, QObject* parent = nullptr);
    ~MenuRenderer() override;

    // A QMenu showing `menu`, for context menus; the renderer lives as long as the QMenu.
    static QMenu* createQMenu(Menu* menu, QWidget* parent = nullptr);

    Menu* menu() const { return m_menu; }
    QWidget* container() const { return m_container; }
    // The Qt action of an item of this menu or of one of its submenus.
    QAction* actionFor(const MenuItem* item) const;
    bool isOpen() const { return m_open; }

    // Shows, of each item and its alternates, the one for the modifiers `held` (while open).
    void applyModifiers(KeyModifiers held);

    // The index of the mnemonic letter in the item's title (-1: none); items of this menu only.
    int mnemonicIndex(const MenuItem* item) const;
    // What F10 does (bar renderers with a shortcut host).
    void openFirstMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<MenuItem> item;
        QPointer<QAction> action;
        QPointer<QMenu> submenu;           // owned when set
        MenuRenderer* child = nullptr;     // renderer of the submenu
        Menu* renderedSubmenu = nullptr;
        int mnemonic = -1;                 // index in the title, -1 for none
        bool renderedAsLines = false; // shown as a label of several lines
    };

    void insertEntry(int index);
    void removeEntry(int index);
    void updateEntry(MenuItem* item);
    void buildAction(Entry& entry);
    void dropAction(Entry& entry);
    void refresh(Entry& entry);
    void placeAction(int index);
    void triggered(MenuItem* item);
    void aboutToShow();
    void aboutToHide();
    void assignMnemonics();
    bool isBar() const;

    QPointer<Menu> m_menu;
    QPointer<QWidget> m_container;
    QPointer<QWidget> m_shortcutHost;
    QList<Entry> m_entries;
    bool m_open = false;
    KeyModifiers m_held;
};

} // namespace platform
