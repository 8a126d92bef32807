/*
 * Maps key equivalents and their modifier masks to Qt shortcuts, and keeps the Menu and MenuItem
 * models. Every MenuItem setter reports a real change through `changed`, which the holding Menu
 * forwards as `itemChanged`. Menu owns its items as Qt children and brackets each removal with
 * `itemAboutToBeRemoved` and `itemRemoved`. Enabling goes through `platform::validateMenuItem` and
 * actions through `Application::sendAction`. Alternates are resolved by index: of a primary item
 * and the following alternates that share its key equivalent, one is shown for the modifiers held.
 */
#include "platform/menu/Menu.h"

#include "platform/core/Application.h"
#include "platform/window/Responder.h"

#include <algorithm>
#include <bit>

namespace platform {

// --- key equivalents

Qt::KeyboardModifiers qtModifiers(KeyModifiers modifiers)
{
    // Command and Option map straight to Ctrl and Alt, Control to Ctrl+Alt, and Control with
    // Option adds Shift. For example, Control|Option gives Ctrl+Alt+Shift, and Command|Control
    // gives Ctrl+Alt, since the flags merge.
    Qt::KeyboardModifiers result;
    if (modifiers & KeyModifier::Command)
        result |= Qt::ControlModifier;
    if (modifiers & KeyModifier::Option)
        result |= Qt::AltModifier;
    if (modifiers & KeyModifier::Control) {
        result |= Qt::ControlModifier | Qt::AltModifier;
        if (modifiers & KeyModifier::Option)
            result |= Qt::ShiftModifier;
    }
    if (modifiers & KeyModifier::Shift)
        result |= Qt::ShiftModifier;
    return result;
}

// Not the inverse of qtModifiers: qtModifiers(Control) gives Ctrl+Alt, which reads back as
// Command|Option, and only Meta reads as Control.
KeyModifiers keyModifiersFromQt(Qt::KeyboardModifiers modifiers)
{
    KeyModifiers result;
    if (modifiers & Qt::ControlModifier)
        result |= KeyModifier::Command;
    if (modifiers & Qt::AltModifier)
        result |= KeyModifier::Option;
    if (modifiers & Qt::MetaModifier)
        result |= KeyModifier::Control;
    if (modifiers & Qt::ShiftModifier)
        result |= KeyModifier::Shift;
    return result;
}

// Named keys are matched first. The sixteen codes U+F704 to U+F70F count up from F1, so 0xF706
// gives Key_F3.
static int keyForCharacter(char16_t c)
{
    switch (c) {
    case 0x2190: case 0xF702: return Qt::Key_Left;
    case 0x2191: case 0xF700: return Qt::Key_Up;
    case 0x2192: case 0xF703: return Qt::Key_Right;
    case 0x2193: case 0xF701: return Qt::Key_Down;
    case u'\r': case u'\n': return Qt::Key_Return;
    case 0x0003: return Qt::Key_Enter;
    case 0x001B: return Qt::Key_Escape;
    case 0x0008: case 0x007F: return Qt::Key_Backspace;
    case 0xF728: return Qt::Key_Delete;
    case u'\t': return Qt::Key_Tab;
    case u' ': return Qt::Key_Space;
    case 0xF729: return Qt::Key_Home;
    case 0xF72B: return Qt::Key_End;
    case 0xF72C: return Qt::Key_PageUp;
    case 0xF72D: return Qt::Key_PageDown;
    default: break;
    }
    if (c >= 0xF704 && c <= 0xF70F)
        return Qt::Key_F1 + (c - 0xF704);
    // Qt names a printable key by the code of its upper-case character.
    return QChar(c).toUpper().unicode();
}

// Only the first character counts, and the key is always its upper-case code. "N" with Command
// gives Ctrl+Shift+N, while "n" gives Ctrl+N.
QKeySequence keySequenceFor(const QString& keyEquivalent, KeyModifiers modifiers)
{
    if (keyEquivalent.isEmpty())
        return QKeySequence();
    const QChar c = keyEquivalent.at(0);
    Qt::KeyboardModifiers mods = qtModifiers(modifiers);
    if (c.isLetter() && c.isUpper())
        mods |= Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(mods, Qt::Key(keyForCharacter(c.unicode()))));
}

// --- MenuItem

MenuItem::MenuItem(const QString& title, const QString& action, const QString& keyEquivalent, QObject* parent)
    : QObject(parent), m_title(title), m_action(action), m_keyEquivalent(keyEquivalent.left(1))
{
}

MenuItem::~MenuItem() = default;

// Disabled from the start, and Menu::update never validates separators, so one stays disabled
// unless set otherwise.
MenuItem* MenuItem::separatorItem()
{
    auto* item = new MenuItem;
    item->m_separator = true;
    item->m_enabled = false;
    return item;
}

Menu* MenuItem::menu() const
{
    return qobject_cast<Menu*>(parent());
}

// Emits only when the value differs, so setting an unchanged value makes the renderer do no work.
template<typename T> void MenuItem::assign(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

void MenuItem::setTitle(const QString& title) { assign(m_title, title); }
void MenuItem::setAction(const QString& action) { assign(m_action, action); }
void MenuItem::setTag(int tag) { assign(m_tag, tag); }
void MenuItem::setState(State state) { assign(m_state, state); }
void MenuItem::setEnabled(bool enabled) { assign(m_enabled, enabled); }
void MenuItem::setHidden(bool hidden) { assign(m_hidden, hidden); }
void MenuItem::setAlternate(bool alternate) { assign(m_alternate, alternate); }
// Stored with no `changed` signal: the represented object plays no part in how the item shows.
void MenuItem::setRepresentedObject(const QVariant& object) { m_represented = object; }
void MenuItem::setToolTip(const QString& toolTip) { assign(m_toolTip, toolTip); }
void MenuItem::setKeyEquivalent(const QString& key) { assign(m_keyEquivalent, key.left(1)); }
void MenuItem::setKeyEquivalentModifierMask(KeyModifiers modifiers) { assign(m_modifiers, modifiers); }

void MenuItem::setTarget(QObject* target)
{
    if (m_target == target)
        return;
    m_target = target;
    Q_EMIT changed();
}

// Emits on every call, even for the same icon, since the value is not compared.
void MenuItem::setImage(const QIcon& image)
{
    m_image = image;
    Q_EMIT changed();
}

// The new submenu is adopted before the old one is detached. The old one is deleted after the
// current event rather than at once, and every nested item goes with it.
void MenuItem::setSubmenu(Menu* submenu)
{
    if (submenu == m_submenu)
        return;
    Menu* old = m_submenu;
    m_submenu = submenu;
    if (submenu)
        submenu->setParent(this);
    if (old) {
        old->setParent(nullptr);
        old->deleteLater();
    }
    Q_EMIT changed();
}

// --- Menu

Menu::Menu(const QString& title, QObject* parent) : QObject(parent), m_title(title) {}

Menu::~Menu()
{
    // Items are children and go with the menu; forget them first so no signal names them.
    const QList<MenuItem*> items = m_items;
    m_items.clear();
    for (MenuItem* item : items)
        item->disconnect(this);
}

void Menu::setTitle(const QString& title)
{
    if (m_title == title)
        return;
    m_title = title;
    Q_EMIT titleChanged();
}

void Menu::setMinimumWidth(int width)
{
    // Negative widths are clamped, so -5 is stored as 0 and emits nothing if 0 was already set.
    width = std::max(width, 0);
    if (m_minimumWidth == width)
        return;
    m_minimumWidth = width;
    Q_EMIT minimumWidthChanged();
}

// Emits nothing. The new setting applies at the next update or performActionForItemAt.
void Menu::setAutoenablesItems(bool autoenables)
{
    m_autoenables = autoenables;
}

MenuItem* Menu::parentItem() const
{
    return qobject_cast<MenuItem*>(parent());
}

Menu* Menu::supermenu() const
{
    const MenuItem* item = parentItem();
    return item ? item->menu() : nullptr;
}

MenuItem* Menu::itemAt(int index) const
{
    // Any out-of-range index gives null, including the -1 of a failed lookup, so itemWithTag and
    // itemWithTitle return null on a miss.
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

int Menu::indexOfItem(const MenuItem* item) const
{
    return int(m_items.indexOf(const_cast<MenuItem*>(item)));
}

// With duplicate tags, the first item in list order wins; the same holds for titles below.
int Menu::indexOfItemWithTag(int tag) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i)->tag() == tag)
            return i;
    return -1;
}

int Menu::indexOfItemWithTitle(const QString& title) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items.at(i)->title() == title)
            return i;
    return -1;
}

MenuItem* Menu::itemWithTag(int tag) const
{
    return itemAt(indexOfItemWithTag(tag));
}

MenuItem* Menu::itemWithTitle(const QString& title) const
{
    return itemAt(indexOfItemWithTitle(title));
}

MenuItem* Menu::addItem(MenuItem* item)
{
    return insertItem(item, numberOfItems());
}

MenuItem* Menu::addItem(const QString& title, const QString& action, const QString& keyEquivalent)
{
    return addItem(new MenuItem(title, action, keyEquivalent));
}

MenuItem* Menu::addSeparator()
{
    return addItem(MenuItem::separatorItem());
}

MenuItem* Menu::insertItem(const QString& title, const QString& action, const QString& keyEquivalent, int index)
{
    return insertItem(new MenuItem(title, action, keyEquivalent), index);
}

// An item already in this menu is returned as it is, neither moved nor re-signalled. An item in
// another menu is taken from it first, which sends that menu's removal signals.
MenuItem* Menu::insertItem(MenuItem* item, int index)
{
    if (!item)
        return nullptr;
    if (Menu* former = item->menu()) {
        if (former == this)
            return item;
        former->takeItemAt(former->indexOfItem(item));
    }
    // Out-of-range indexes clamp, so 99 in a menu of three items appends at 3 and -1 inserts at 0.
    index = qBound(0, index, numberOfItems());
    item->setParent(this);
    m_items.insert(index, item);
    connect(item, &MenuItem::changed, this, [this, item] { Q_EMIT itemChanged(item); });
    // An item deleted directly (not removed first) leaves the list too.
    connect(item, &QObject::destroyed, this, [this, item] {
        // Runs while the item is being destroyed, so only the pointer is compared and nothing on
        // it is called. The Menu destructor clears the list first, so items deleted with their
        // menu find nothing here.
        const int at = int(m_items.indexOf(item));
        if (at < 0)
            return;
        Q_EMIT itemAboutToBeRemoved(at);
        m_items.removeAt(at);
        Q_EMIT itemRemoved(at);
    });
    Q_EMIT itemInserted(index);
    return item;
}

MenuItem* Menu::takeItemAt(int index)
{
    MenuItem* item = itemAt(index);
    if (!item)
        return nullptr;
    // Sent while the item is still in the list. The connections are cut before it is released, so
    // a taken item reports nothing more to this menu.
    Q_EMIT itemAboutToBeRemoved(index);
    m_items.removeAt(index);
    item->disconnect(this);
    item->setParent(nullptr);
    Q_EMIT itemRemoved(index);
    return item;
}

void Menu::removeItem(MenuItem* item)
{
    removeItemAt(indexOfItem(item));
}

void Menu::removeItemAt(int index)
{
    // Nothing happens for an invalid index, which covers removeItem of an item not in this menu
    // (index -1).
    if (MenuItem* item = takeItemAt(index))
        item->deleteLater();
}

void Menu::removeAllItems()
{
    // Removing from the end keeps the indexes of the remaining items stable, so each pair of
    // signals names the current last index.
    while (!m_items.isEmpty())
        removeItemAt(numberOfItems() - 1);
}

void Menu::update()
{
    if (!m_autoenables)
        return;
    for (MenuItem* item : std::as_const(m_items))
        if (!item->isSeparatorItem())
            item->setEnabled(platform::validateMenuItem(item));
}

bool Menu::performActionForItemAt(int index)
{
    QPointer<MenuItem> item = itemAt(index);
    if (!item || item->isSeparatorItem() || item->action().isEmpty())
        return false;
    // Validated again right before sending, so a menu that was never opened still refuses a
    // disabled action.
    if (m_autoenables)
        item->setEnabled(platform::validateMenuItem(item));
    if (!item->isEnabled())
        return false;
    return Application::shared()->sendAction(item->action(), item->target(), item);
}

// A group is an item followed by the alternates that share its key equivalent.
static bool pairsWith(const MenuItem* primary, const MenuItem* alternate)
{
    // The key equivalents compare case-insensitively, so "w" and "W" pair even though "W" also
    // adds Shift to its shortcut.
    return alternate->isAlternate()
        && primary->keyEquivalent().compare(alternate->keyEquivalent(), Qt::CaseInsensitive) == 0;
}

// Walks back to the group's primary item, stopping at a hidden predecessor, then scans the visible
// alternates that follow. Each alternate needs the modifiers its mask adds beyond the primary's,
// or Option if it adds none. The one whose modifiers are all held, with the most of them, wins,
// and ties go to the earlier. For example, Close (Command "w") with Close All (Command|Option
// "w"): holding Option shows Close All, and holding nothing shows Close.
int Menu::displayedIndexInGroup(int index, KeyModifiers held) const
{
    int first = index;
    while (first > 0 && m_items.at(first)->isAlternate() && !m_items.at(first - 1)->isHidden()
           && pairsWith(m_items.at(first - 1), m_items.at(first)))
        --first;
    const MenuItem* primary = m_items.at(first);
    int shown = first;
    int bestCount = -1;
    for (int i = first + 1; i < m_items.size(); ++i) {
        const MenuItem* alternate = m_items.at(i);
        if (alternate->isHidden() || !pairsWith(primary, alternate))
            break;
        KeyModifiers extra = alternate->keyEquivalentModifierMask() & ~primary->keyEquivalentModifierMask();
        if (!extra)
            extra = KeyModifier::Option;
        const int count = std::popcount(unsigned(extra.toInt()));
        if ((held & extra) == extra && count > bestCount) {
            shown = i;
            bestCount = count;
        }
    }
    return shown;
}

// A visible item shows only when its group resolves to its own index.
bool Menu::isItemDisplayed(int index, KeyModifiers held) const
{
    const MenuItem* item = itemAt(index);
    if (!item || item->isHidden())
        return false;
    return displayedIndexInGroup(index, held) == index;
}

void Menu::notifyWillOpen()
{
    Q_EMIT menuWillOpen(this);
}

void Menu::notifyDidClose()
{
    Q_EMIT menuDidClose(this);
}

} // namespace platform
