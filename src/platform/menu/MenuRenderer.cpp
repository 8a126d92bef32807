/*
 * MenuRenderer mirrors a Menu model into QActions on a QMenu or QMenuBar, keeping one Entry per
 * model item at the same index, driven by the model's insert, remove and change signals. A submenu
 * gets its own QMenu and a child renderer parented to this one, so a menu tree becomes a tree of
 * renderers. buildAction creates the Qt object for an entry, placeAction puts it before the next
 * built action, refresh copies the item's state onto it, and dropAction detaches it and defers its
 * deletion. The open flag and held modifiers, set by aboutToShow, aboutToHide and the event
 * filter, decide which alternates are shown. Mnemonics are reassigned on every bar change and each
 * time a menu opens.
 */
#include "platform/menu/MenuRenderer.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QWidgetAction>

namespace platform {

// A Qt menu draws an item's title on one line: a title of several lines is shown as a label.
static bool showsAsLines(const MenuItem* item)
{
    // Separators and items holding a submenu are never shown as lines.
    return item && !item->isSeparatorItem() && !item->hasSubmenu() && item->title().contains(u'\n');
}

// Titles are plain text: '&' would mark a mnemonic and a tab would start the shortcut column.
// Only the character at `mnemonic` (an index in `title`) is marked.
static QString qtTitle(const QString& title, int mnemonic = -1)
{
    QString text;
    text.reserve(title.size() + 2);
    // For example, title "A&B\tC" with mnemonic 0 gives "&A&&B C".
    for (int i = 0; i < title.size(); ++i) {
        const QChar c = title.at(i);
        if (i == mnemonic)
            text += u'&';
        if (c == u'&')
            text += QStringLiteral("&&");
        else if (c == u'\t')
            text += u' ';
        else
            text += c;
    }
    return text;
}

// The letter of `title` to mark, none of those `used` (lower case) already: the first letter of
// the first word that has a free one, else any free letter or digit. -1 when none is free.
static int chooseMnemonic(const QString& title, QSet<QChar>& used)
{
    const auto isFree = [&](int i) { return title.at(i).isLetterOrNumber() && !used.contains(title.at(i).toLower()); };
    int chosen = -1;
    // First pass: word starts only. For example, with 'f' used, "File Format" finds no free word
    // start, and the second pass takes 'i' at index 1.
    for (int i = 0; i < title.size() && chosen < 0; ++i)
        if ((i == 0 || !title.at(i - 1).isLetterOrNumber()) && isFree(i))
            chosen = i;
    for (int i = 0; i < title.size() && chosen < 0; ++i)
        if (isFree(i))
            chosen = i;
    if (chosen >= 0)
        used.insert(title.at(chosen).toLower());
    return chosen;
}

MenuRenderer::MenuRenderer(Menu* menu, QWidget* container, QWidget* shortcutHost, QObject* parent)
    : QObject(parent), m_menu(menu), m_container(container), m_shortcutHost(shortcutHost)
{
    // Without a menu or a container nothing is connected and the entry list stays empty.
    if (!menu || !container)
        return;
    connect(menu, &Menu::itemInserted, this, &MenuRenderer::insertEntry);
    connect(menu, &Menu::itemAboutToBeRemoved, this, &MenuRenderer::removeEntry);
    connect(menu, &Menu::itemChanged, this, &MenuRenderer::updateEntry);
    if (auto* qmenu = qobject_cast<QMenu*>(container)) {
        // A submenu shows the title of the item holding it; a menu of its own shows its title.
        if (!qobject_cast<MenuRenderer*>(parent)) {
            qmenu->setTitle(qtTitle(menu->title()));
            connect(menu, &Menu::titleChanged, qmenu, [qmenu, menu] { qmenu->setTitle(qtTitle(menu->title())); });
        }
        qmenu->setMinimumWidth(menu->minimumWidth());
        connect(
            menu, &Menu::minimumWidthChanged, qmenu, [qmenu, menu] { qmenu->setMinimumWidth(menu->minimumWidth()); });
        connect(qmenu, &QMenu::aboutToShow, this, &MenuRenderer::aboutToShow);
        connect(qmenu, &QMenu::aboutToHide, this, &MenuRenderer::aboutToHide);
        // Lets modifier key presses swap alternates while this menu is open.
        qmenu->installEventFilter(this);
    }
    // Existing items are built in order. On a bar each insertion reassigns every mnemonic.
    for (int i = 0; i < menu->numberOfItems(); ++i)
        insertEntry(i);
    if (isBar() && shortcutHost) {
        // Owned by the renderer, so the F10 shortcut goes away with it.
        auto* firstMenu = new QAction(this);
        firstMenu->setObjectName(QStringLiteral("openFirstMenu"));
        firstMenu->setShortcut(QKeySequence(Qt::Key_F10));
        connect(firstMenu, &QAction::triggered, this, &MenuRenderer::openFirstMenu);
        shortcutHost->addAction(firstMenu);
    }
}

MenuRenderer::~MenuRenderer()
{
    // Every entry is detached here, and its Qt objects are deleted later by the event loop.
    for (Entry& entry : m_entries)
        dropAction(entry);
}

QMenu* MenuRenderer::createQMenu(Menu* menu, QWidget* parent)
{
    auto* qmenu = new QMenu(parent);
    // Parented to the QMenu, so the renderer dies with it. With no shortcut host there is no F10
    // action, and item shortcuts are only in the menu.
    new MenuRenderer(menu, qmenu, nullptr, qmenu);
    return qmenu;
}

QAction* MenuRenderer::actionFor(const MenuItem* item) const
{
    // Depth first, in entry order: an entry's own item is checked before its submenu's subtree.
    for (const Entry& entry : m_entries) {
        if (entry.item == item)
            return entry.action;
        if (entry.child)
            if (QAction* found = entry.child->actionFor(item))
                return found;
    }
    return nullptr;
}

bool MenuRenderer::isBar() const
{
    return qobject_cast<QMenuBar*>(m_container.data()) != nullptr;
}

int MenuRenderer::mnemonicIndex(const MenuItem* item) const
{
    for (const Entry& entry : m_entries)
        if (entry.item == item)
            return entry.item && entry.mnemonic < entry.item->title().size() ? entry.mnemonic : -1;
    return -1;
}

// A bar's titles are shown all the time, so its mnemonics follow every change; a menu's are
// chosen when it opens.
void MenuRenderer::assignMnemonics()
{
    QSet<QChar> used;
    // Holds the letter of the last ordinary item, for the alternates that follow it.
    QChar groupLetter; // the letter of the item that alternates stand in for
    for (Entry& entry : m_entries) {
        entry.mnemonic = -1;
        const MenuItem* item = entry.item;
        // Hidden items and separators claim no letter.
        if (!item || item->isSeparatorItem() || item->isHidden())
            continue;
        const QString title = item->title();
        // For example, "Close" takes 'c' at 0, and its alternate "Close All" reuses 'c' at 0
        // without claiming it again. An alternate lacking the letter picks a free one of its own.
        if (item->isAlternate() && !groupLetter.isNull()) {
            // Shown in its item's place: the same letter, where its title has it.
            for (int i = 0; i < title.size() && entry.mnemonic < 0; ++i)
                if (title.at(i).toLower() == groupLetter)
                    entry.mnemonic = i;
            if (entry.mnemonic >= 0)
                continue;
        }
        entry.mnemonic = chooseMnemonic(title, used);
        if (!item->isAlternate())
            groupLetter = entry.mnemonic >= 0 ? title.at(entry.mnemonic).toLower() : QChar();
    }
}

void MenuRenderer::insertEntry(int index)
{
    Entry entry;
    entry.item = m_menu->itemAt(index);
    // The entry is inserted before it is built, so placeAction sees the later entries at their
    // model indices.
    m_entries.insert(index, entry);
    buildAction(m_entries[index]);
    placeAction(index);
    // One new title on a bar can shift other titles' letters, so all are refreshed. A menu waits
    // for aboutToShow.
    if (isBar()) {
        assignMnemonics();
        for (Entry& each : m_entries)
            refresh(each);
    }
}

void MenuRenderer::removeEntry(int index)
{
    // Out-of-range indices are ignored.
    if (index < 0 || index >= m_entries.size())
        return;
    Entry entry = m_entries.takeAt(index);
    dropAction(entry);
    if (isBar()) {
        assignMnemonics();
        for (Entry& each : m_entries)
            refresh(each);
    }
}

void MenuRenderer::updateEntry(MenuItem* item)
{
    const int index = m_menu->indexOfItem(item);
    if (index < 0 || index >= m_entries.size())
        return;
    Entry& entry = m_entries[index];
    // A change of submenu or of line mode needs a different kind of Qt object, so the entry is
    // rebuilt. buildAction has already refreshed it.
    if (item->submenu() != entry.renderedSubmenu || showsAsLines(item) != entry.renderedAsLines) {
        dropAction(entry);
        buildAction(entry);
        placeAction(index);
        return;
    }
    if (isBar()) {
        assignMnemonics();
        for (Entry& each : m_entries)
            refresh(each);
        return;
    }
    refresh(entry);
    // An item's change can change which of its group (its neighbours) is shown.
    if (m_open)
        for (int i = qMax(0, index - 2); i <= qMin(int(m_entries.size()) - 1, index + 2); ++i)
            if (i != index)
                refresh(m_entries[i]);
}

void MenuRenderer::buildAction(Entry& entry)
{
    MenuItem* item = entry.item;
    entry.renderedSubmenu = item->submenu();
    entry.renderedAsLines = showsAsLines(item);
    if (Menu* submenu = item->submenu()) {
        entry.submenu = new QMenu(m_container);
        // The child shares the shortcut host, so submenu items' shortcuts work there too.
        entry.child = new MenuRenderer(submenu, entry.submenu, m_shortcutHost, this);
        entry.action = entry.submenu->menuAction();
    } else if (showsAsLines(item)) {
        auto* action = new QWidgetAction(m_container);
        // The label has no parent; setDefaultWidget gives its ownership to the action.
        auto* label = new QLabel;
        label->setTextFormat(Qt::PlainText);
        label->setContentsMargins(24, 4, 24, 4);
        action->setDefaultWidget(label);
        entry.action = action;
    } else {
        auto* action = new QAction(m_container);
        action->setSeparator(item->isSeparatorItem());
        // The guard skips an item deleted after the action was built.
        connect(action, &QAction::triggered, this, [this, guarded = QPointer<MenuItem>(item)] {
            if (guarded)
                triggered(guarded);
        });
        // Added to the host so its shortcut works in that widget even when the bar is hidden.
        if (m_shortcutHost && !item->isSeparatorItem())
            m_shortcutHost->addAction(action);
        entry.action = action;
    }
    refresh(entry);
}

// Actions leave their widgets at once but are destroyed later: the action being removed may be
// the one whose signal is running (an action that rebuilds its own menu).
void MenuRenderer::dropAction(Entry& entry)
{
    if (entry.child) {
        MenuRenderer* child = entry.child;
        entry.child = nullptr;
        // The child and its subtree are cut from all signals and emptied first, so its deferred
        // destructor finds no entries and no model change reaches it meanwhile.
        child->disconnect();
        if (child->m_menu)
            child->m_menu->disconnect(child);
        for (Entry& grandChild : child->m_entries)
            child->dropAction(grandChild);
        child->m_entries.clear();
        child->deleteLater();
    }
    if (entry.submenu) {
        if (m_container)
            m_container->removeAction(entry.submenu->menuAction());
        entry.submenu->deleteLater();
    } else if (QAction* action = entry.action) {
        if (m_container)
            m_container->removeAction(action);
        if (m_shortcutHost)
            m_shortcutHost->removeAction(action);
        // A trigger still queued on the dying action no longer reaches this renderer.
        action->disconnect(this);
        action->deleteLater();
    }
    entry.action = nullptr;
    entry.submenu = nullptr;
    // Cleared so buildAction, called next by updateEntry, starts from an empty entry.
    entry.renderedSubmenu = nullptr;
}

void MenuRenderer::placeAction(int index)
{
    QAction* before = nullptr;
    // Entries without an action are skipped. If no later entry has one, the action is appended at
    // the end.
    for (int i = index + 1; i < m_entries.size() && !before; ++i)
        before = m_entries.at(i).action;
    if (m_container && m_entries.at(index).action)
        m_container->insertAction(before, m_entries.at(index).action);
}

void MenuRenderer::refresh(Entry& entry)
{
    MenuItem* item = entry.item;
    QAction* action = entry.action;
    if (!item || !action || !m_menu)
        return;
    const int index = m_menu->indexOfItem(item);
    bool visible = !item->isHidden();
    // While closed only the hidden flag counts, so every alternate's action stays live for its
    // shortcut.
    if (visible && m_open)
        visible = m_menu->isItemDisplayed(index, m_held);
    action->setVisible(visible);
    if (item->isSeparatorItem())
        return;

    if (entry.renderedAsLines) {
        action->setText(item->title());
        // Shown as lines, the item is disabled so it can never be chosen.
        action->setEnabled(false);
        // Entries in line mode were built as QWidgetAction, so the cast holds.
        if (auto* label = qobject_cast<QLabel*>(static_cast<QWidgetAction*>(action)->defaultWidget())) {
            label->setText(item->title());
            label->setEnabled(false);
        }
        return;
    }
    const QString text = qtTitle(item->title(), mnemonicIndex(item));
    if (entry.submenu)
        entry.submenu->setTitle(text);
    else
        action->setText(text);
    // Comparing cache keys avoids resetting an unchanged icon on every refresh.
    if (action->icon().cacheKey() != item->image().cacheKey())
        action->setIcon(item->image());
    action->setToolTip(item->toolTip());
    action->setIconVisibleInMenu(!item->image().isNull());
    if (!entry.submenu) {
        action->setShortcut(item->shortcut());
        // Any state other than Off shows the check mark.
        const bool checkable = item->state() != MenuItem::State::Off;
        action->setCheckable(checkable);
        action->setChecked(checkable);
    }

    bool enabled = item->isEnabled();
    // Submenu holders stay enabled. While closed with auto-enabling, any item with an action name
    // stays enabled so its shortcut can fire.
    if (item->hasSubmenu())
        enabled = true;
    else if (m_menu->autoenablesItems() && !m_open)
        enabled = !item->action().isEmpty(); // validated again when it fires
    action->setEnabled(enabled);
}

void MenuRenderer::triggered(MenuItem* item)
{
    // Kept in a local guard, checked after the refresh and before the item's action is performed.
    QPointer<Menu> menu = m_menu;
    for (Entry& entry : m_entries)
        if (entry.item == item)
            refresh(entry); // Qt toggled the check mark by itself; the model decides
    if (menu)
        menu->performActionForItemAt(menu->indexOfItem(item));
}

void MenuRenderer::aboutToShow()
{
    if (!m_menu)
        return;
    m_open = true;
    // Read once at opening, so the first view already shows the alternates for the held keys.
    m_held = keyModifiersFromQt(QGuiApplication::queryKeyboardModifiers());
    m_menu->update();
    // Letters come after update so they match the validated titles.
    assignMnemonics(); // after the titles the validation gives
    for (Entry& entry : m_entries)
        refresh(entry);
    m_menu->notifyWillOpen();
}

void MenuRenderer::openFirstMenu()
{
    auto* bar = qobject_cast<QMenuBar*>(m_container.data());
    if (!bar || !m_shortcutHost)
        return;
    QList<QAction*> menus;
    for (const Entry& entry : m_entries)
        if (entry.submenu && entry.action && entry.action->isVisible() && entry.action->isEnabled())
            menus << entry.action;
    if (menus.isEmpty())
        return;
    if (bar->isVisible()) {
        // With the bar shown, F10 only highlights its first menu.
        bar->setActiveAction(menus.first());
        return;
    }
    // The bar's menus (the same ones) in a menu of their own, below the window's top bars.
    auto* popup = new QMenu(m_shortcutHost);
    popup->setObjectName(QStringLiteral("barMenus"));
    // The popup is deleted on close; the bar's actions it shows are not owned by it.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->addActions(menus);
    // Defaults to the host's top-left corner, or just below a different visible top widget of a
    // main window.
    QPoint at = m_shortcutHost->mapToGlobal(QPoint(0, 0));
    if (auto* window = qobject_cast<QMainWindow*>(m_shortcutHost.data()))
        if (QWidget* top = window->menuWidget(); top && top != bar && top->isVisible())
            at = top->mapToGlobal(QPoint(0, top->height()));
    popup->popup(at);
}

void MenuRenderer::aboutToHide()
{
    if (!m_menu)
        return;
    // Cleared before refreshing, so visibility and enabling return to the closed rules.
    m_open = false;
    for (Entry& entry : m_entries)
        refresh(entry);
    m_menu->notifyDidClose();
}

void MenuRenderer::applyModifiers(KeyModifiers held)
{
    m_held = held;
    for (Entry& entry : m_entries)
        refresh(entry);
}

static KeyModifiers modifierOfKey(int key)
{
    switch (key) {
    // Alt maps to Option, Control to Command, and Meta or Super to Control.
    case Qt::Key_Alt: case Qt::Key_AltGr: return KeyModifier::Option;
    case Qt::Key_Control: return KeyModifier::Command;
    case Qt::Key_Meta: case Qt::Key_Super_L: case Qt::Key_Super_R: return KeyModifier::Control;
    case Qt::Key_Shift: return KeyModifier::Shift;
    default: return {};
    }
}

bool MenuRenderer::eventFilter(QObject* watched, QEvent* event)
{
    // Only while open. Modifier keys are consumed here, and all other keys pass on to the menu.
    if (m_open && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        const KeyModifiers key = modifierOfKey(keyEvent->key());
        if (key) {
            // A modifier's own press or release may or may not be in the event's modifiers.
            KeyModifiers held = keyModifiersFromQt(keyEvent->modifiers());
            // For example, a Shift press reported without Shift adds it, and its release removes
            // it even if it is still reported.
            if (event->type() == QEvent::KeyPress)
                held |= key;
            else
                held &= ~key;
            applyModifiers(held);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
