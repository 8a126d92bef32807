#pragma once
// The program's menus as a model: a Menu holds MenuItems; an item has a title, an action (the
// name of a `Q_INVOKABLE void name(QObject* sender)` found through the responder chain unless
// the item names a target), a tag, a state, a key equivalent with a modifier mask, an optional
// submenu and a represented object. MenuRenderer (MenuRenderer.h) shows a Menu as Qt menus and
// keeps them in step with every change.
//
// Enabling: a menu that autoenables its items (the default) asks, each time it is about to show
// and before an item's action runs, the object that would receive the item's action: its
// `Q_INVOKABLE bool validateMenuItem(platform::MenuItem* item)` decides, and without one the
// item is enabled when some object handles the action. An item with a submenu is enabled; an
// item without action (and without submenu) is disabled. A menu that does not autoenable shows
// each item's own `isEnabled()`.
//
// Alternates: an item flagged alternate that follows an item with the same key equivalent
// takes that item's place while the modifiers it adds are held (Option when it adds none), as
// in a menu whose "Close" becomes "Close All" while Alt is held. Both keep their shortcuts.
//
// Titles are plain text (an '&' shows as '&').
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace platform {

class Menu;

// Modifier keys of key equivalents, named as the program's menus name them. On Linux Command is
// Ctrl, Option is Alt and Shift is Shift. Control becomes Ctrl+Alt, a chord desktops leave to
// programs (Super chords belong to the desktop: its dock, app grid, "show desktop"); Control with
// Option becomes Ctrl+Alt+Shift, as Alt is already in the chord. docs/HACKING.md lists every
// shortcut of the program.
enum class KeyModifier : unsigned {
    Shift = 0x1,
    Control = 0x2,
    Option = 0x4,
    Command = 0x8,
};
Q_DECLARE_FLAGS(KeyModifiers, KeyModifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(KeyModifiers)

// The Qt modifiers of a key equivalent's modifier mask (above).
Qt::KeyboardModifiers qtModifiers(KeyModifiers modifiers);
// The modifiers a person holds, by key: Ctrl is Command, Alt Option, Meta Control (for the
// alternates a held key shows, and for clicks).
KeyModifiers keyModifiersFromQt(Qt::KeyboardModifiers modifiers);

// The Qt shortcut of a key equivalent (one character) with its modifier mask: letters map to
// their key (an upper-case letter adds Shift), arrows (U+2190 to U+2193 and the function-key
// characters U+F700 to U+F703), Return ("\r"), Enter (U+0003), Escape (U+001B), Backspace
// (U+0008 and U+007F), Delete (U+F728), Tab, Space, Home, End, Page Up/Down and F1 to F12
// (U+F704 on) map to their keys, any other character to the key of that character. An empty
// key equivalent gives an empty sequence.
QKeySequence keySequenceFor(const QString& keyEquivalent, KeyModifiers modifiers);

class MenuItem : public QObject {
    Q_OBJECT
public:
    enum class State { Off, On, Mixed };

    explicit MenuItem(const QString& title = QString(), const QString& action = QString(),
                      const QString& keyEquivalent = QString(), QObject* parent = nullptr);
    ~MenuItem() override;
    // A separator line.
    static MenuItem* separatorItem();

    bool isSeparatorItem() const { return m_separator; }
    Menu* menu() const; // the menu holding this item, if any

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // The action's name ("" = none).
    QString action() const { return m_action; }
    void setAction(const QString& action);
    // The receiver of the action; none sends it along the responder chain. Held weakly.
    QObject* target() const { return m_target; }
    void setTarget(QObject* target);
    int tag() const { return m_tag; }
    void setTag(int tag);
    State state() const { return m_state; }
    void setState(State state);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    bool isAlternate() const { return m_alternate; }
    void setAlternate(bool alternate);
    QVariant representedObject() const { return m_represented; }
    void setRepresentedObject(const QVariant& object);
    QIcon image() const { return m_image; }
    void setImage(const QIcon& image);
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& toolTip);

    // One character, or "" for none. The mask defaults to Command.
    QString keyEquivalent() const { return m_keyEquivalent; }
    void setKeyEquivalent(const QString& key);
    KeyModifiers keyEquivalentModifierMask() const { return m_modifiers; }
    void setKeyEquivalentModifierMask(KeyModifiers modifiers);
    QKeySequence shortcut() const { return keySequenceFor(m_keyEquivalent, m_modifiers); }

    // The item owns its submenu; setting another one deletes the former one.
    Menu* submenu() const { return m_submenu; }
    void setSubmenu(Menu* submenu);
    bool hasSubmenu() const { return m_submenu != nullptr; }

Q_SIGNALS:
    // Any property changed (the renderer refreshes the item's Qt action).
    void changed();

private:
    template<typename T> void assign(T& field, const T& value);

    QString m_title;
    QString m_action;
    QPointer<QObject> m_target;
    int m_tag = 0;
    State m_state = State::Off;
    bool m_enabled = true;
    bool m_hidden = false;
    bool m_alternate = false;
    bool m_separator = false;
    QVariant m_represented;
    QIcon m_image;
    QString m_toolTip;
    QString m_keyEquivalent;
    KeyModifiers m_modifiers = KeyModifier::Command;
    Menu* m_submenu = nullptr;
};

class Menu : public QObject {
    Q_OBJECT
public:
    explicit Menu(const QString& title = QString(), QObject* parent = nullptr);
    ~Menu() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    bool autoenablesItems() const { return m_autoenables; }
    void setAutoenablesItems(bool autoenables);
    // The least width the menu shows at, in pixels (0: as wide as its items).
    int minimumWidth() const { return m_minimumWidth; }
    void setMinimumWidth(int width);
    // The item whose submenu this is, and the menu holding that item.
    MenuItem* parentItem() const;
    Menu* supermenu() const;

    const QList<MenuItem*>& items() const { return m_items; }
    int numberOfItems() const { return int(m_items.size()); }
    MenuItem* itemAt(int index) const;
    int indexOfItem(const MenuItem* item) const;
    MenuItem* itemWithTag(int tag) const;
    MenuItem* itemWithTitle(const QString& title) const;
    int indexOfItemWithTag(int tag) const;
    int indexOfItemWithTitle(const QString& title) const;

    // The menu takes ownership of added items.
    MenuItem* addItem(MenuItem* item);
    MenuItem* addItem(const QString& title, const QString& action = QString(),
                      const QString& keyEquivalent = QString());
    MenuItem* addSeparator();
    MenuItem* insertItem(MenuItem* item, int index);
    MenuItem* insertItem(const QString& title, const QString& action, const QString& keyEquivalent, int index);
    // Removes and destroys the item (after the current event, so an item may remove itself
    // from within its own action).
    void removeItem(MenuItem* item);
    void removeItemAt(int index);
    void removeAllItems();
    // Removes the item and hands it back, owned by the caller.
    MenuItem* takeItemAt(int index);

    // Validates every item now (autoenabling menus only); the renderer calls it before the
    // menu shows.
    void update();
    // Validates the item (autoenabling menus) and sends its action; false when the item is
    // disabled, has no action or nothing handled it.
    bool performActionForItemAt(int index);

    // Whether the item is shown while `held` modifiers are pressed: hidden items never are; of
    // an item and its alternates, exactly one is shown.
    bool isItemDisplayed(int index, KeyModifiers held) const;

    // Sent by the renderer when one of the menu's Qt menus opens or closes.
    void notifyWillOpen();
    void notifyDidClose();

Q_SIGNALS:
    void itemInserted(int index);
    void itemAboutToBeRemoved(int index); // still in the list
    void itemRemoved(int index);
    void itemChanged(platform::MenuItem* item);
    void titleChanged();
    void minimumWidthChanged();
    void menuWillOpen(platform::Menu* menu);
    void menuDidClose(platform::Menu* menu);

private:
    int displayedIndexInGroup(int index, KeyModifiers held) const;

    QString m_title;
    bool m_autoenables = true;
    int m_minimumWidth = 0;
    QList<MenuItem*> m_items;
};

} // namespace platform
