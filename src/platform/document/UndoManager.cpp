#include "platform/document/UndoManager.h"

#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

struct Action {
    const void* target = nullptr;
    std::function<void()> inverse;
};

// One undo (or redo) step: the inverses in the order they were registered, and its name.
struct Group {
    std::vector<Action> actions;
    QString name;
};

enum class Replay { None, Undoing, Redoing };

} // namespace

struct UndoManager::Private {
    explicit Private(UndoManager* manager) : q(manager) {}

    UndoManager* q;
    std::vector<Group> undoStack;
    std::vector<Group> redoStack;
    // Groups being built, outermost first. Only the outermost carries a name; nested groups
    // merge their inverses into their parent when they close. While undoing or redoing the
    // outermost one is the step being built for the opposite stack.
    std::vector<Group> open;
    bool automaticGroup = false;        // the outermost open group was opened by the manager itself
    uint64_t automaticGroupId = 0;      // which automatic group a scheduled close belongs to
    bool automaticClosePending = false; // its pass ended while an explicit group inside it was open
    int disableCount = 0;
    Replay replay = Replay::None;

    bool onlyAutomaticGroupOpen() const { return automaticGroup && open.size() == 1; }
    void openAutomaticGroup();
    void scheduleAutomaticClose();
    void automaticPassEnded(uint64_t id);
    void closeTopLevelGroup();
    void replayTopGroup(bool undoing);
    void notify(const QString& name);
};

// Opens the group that collects the changes of the current event-loop pass; it closes when the
// pass ends (a posted event runs after everything the pass is doing now).
void UndoManager::Private::openAutomaticGroup()
{
    open.push_back({});
    automaticGroup = true;
    automaticClosePending = false;
    ++automaticGroupId;
    scheduleAutomaticClose();
}

void UndoManager::Private::scheduleAutomaticClose()
{
    const uint64_t id = automaticGroupId;
    Private* self = this;
    Dispatch::mainAsync(q, [self, id] { self->automaticPassEnded(id); });
}

void UndoManager::Private::automaticPassEnded(uint64_t id)
{
    if (!automaticGroup || automaticGroupId != id || open.empty())
        return; // closed already (by undo, redo or removal), or another group by now
    if (open.size() > 1) {
        // An explicit group inside the automatic one is still open: close both when it ends.
        automaticClosePending = true;
        return;
    }
    closeTopLevelGroup();
}

void UndoManager::Private::closeTopLevelGroup()
{
    Group group = std::move(open.back());
    open.pop_back();
    automaticGroup = false;
    automaticClosePending = false;
    if (group.actions.empty())
        return; // nothing changed: the group goes, its name with it
    undoStack.push_back(std::move(group));
    notify(DidCloseUndoGroupNotification);
    Q_EMIT q->didCloseUndoGroup();
}

// Runs the inverses of the top step of one stack, newest first, while the inverses they register
// build the step of the other stack.
void UndoManager::Private::replayTopGroup(bool undoing)
{
    auto& from = undoing ? undoStack : redoStack;
    Group group = std::move(from.back());
    from.pop_back();

    replay = undoing ? Replay::Undoing : Replay::Redoing;
    open.push_back({});
    for (auto it = group.actions.rbegin(); it != group.actions.rend(); ++it)
        it->inverse();
    replay = Replay::None;

    // Groups an inverse left open belong to the step just built.
    Group built;
    for (Group& g : open)
        built.actions.insert(built.actions.end(), std::make_move_iterator(g.actions.begin()),
                             std::make_move_iterator(g.actions.end()));
    open.clear();
    if (built.actions.empty())
        return;
    built.name = group.name; // names set by the inverses do not rename the step
    (undoing ? redoStack : undoStack).push_back(std::move(built));
}

void UndoManager::Private::notify(const QString& name)
{
    NotificationCenter::defaultCenter().post(name, q);
}

UndoManager::UndoManager(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this))
{
}

UndoManager::~UndoManager() = default;

// --- building groups

void UndoManager::registerUndo(const void* target, std::function<void()> inverse)
{
    if (!inverse || d->disableCount > 0)
        return;
    if (d->replay == Replay::None) {
        // A new change makes the undone steps unreachable.
        d->redoStack.clear();
        if (d->open.empty())
            d->openAutomaticGroup();
    }
    if (d->open.empty())
        return; // everything was removed while undoing or redoing
    d->open.back().actions.push_back({ target, std::move(inverse) });
}

// The name belongs to the outermost group, so the name set last in a step is the one it keeps.
void UndoManager::setActionName(const QString& name)
{
    // Book-keeping done with registration off names nothing: neither the step being built nor,
    // through an empty group, the previous one.
    if (d->disableCount > 0)
        return;
    if (d->replay == Replay::None && d->open.empty())
        d->openAutomaticGroup();
    if (!d->open.empty())
        d->open.front().name = name;
}

void UndoManager::beginUndoGrouping()
{
    d->open.push_back({});
}

void UndoManager::endUndoGrouping()
{
    // The automatic group and the step being built by undo/redo are closed by the manager only.
    const size_t ownGroups = (d->automaticGroup || d->replay != Replay::None) ? 1 : 0;
    if (d->open.size() <= ownGroups)
        return;
    if (d->open.size() == 1) {
        d->closeTopLevelGroup();
        return;
    }
    Group nested = std::move(d->open.back());
    d->open.pop_back();
    auto& parent = d->open.back().actions;
    parent.insert(parent.end(), std::make_move_iterator(nested.actions.begin()),
                  std::make_move_iterator(nested.actions.end()));
    if (d->onlyAutomaticGroupOpen() && d->automaticClosePending) {
        d->automaticClosePending = false;
        d->scheduleAutomaticClose();
    }
}

int UndoManager::groupingLevel() const
{
    return int(d->open.size());
}

// --- registration switch

void UndoManager::disableUndoRegistration()
{
    ++d->disableCount;
}

void UndoManager::enableUndoRegistration()
{
    if (d->disableCount > 0)
        --d->disableCount;
}

bool UndoManager::isUndoRegistrationEnabled() const
{
    return d->disableCount == 0;
}

// --- names and titles

QString UndoManager::undoActionName() const
{
    // A pass's changes not yet closed into a step are what undo() reverts first.
    if (d->replay == Replay::None && d->onlyAutomaticGroupOpen() && !d->open.front().actions.empty())
        return d->open.front().name;
    return d->undoStack.empty() ? QString() : d->undoStack.back().name;
}

QString UndoManager::redoActionName() const
{
    return d->redoStack.empty() ? QString() : d->redoStack.back().name;
}

QString UndoManager::undoMenuItemTitle() const
{
    return undoMenuTitleForUndoActionName(undoActionName());
}

QString UndoManager::redoMenuItemTitle() const
{
    return redoMenuTitleForUndoActionName(redoActionName());
}

QString UndoManager::undoMenuTitleForUndoActionName(const QString& actionName) const
{
    return actionName.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo ") + actionName;
}

QString UndoManager::redoMenuTitleForUndoActionName(const QString& actionName) const
{
    return actionName.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo ") + actionName;
}

// --- undo and redo

bool UndoManager::canUndo() const
{
    if (d->replay != Replay::None)
        return false;
    if (!d->open.empty() && !d->onlyAutomaticGroupOpen())
        return false; // an explicit group is being built
    if (d->automaticGroup && !d->open.front().actions.empty())
        return true;
    return !d->undoStack.empty();
}

bool UndoManager::canRedo() const
{
    if (d->replay != Replay::None)
        return false;
    if (!d->open.empty() && !d->onlyAutomaticGroupOpen())
        return false;
    return !d->redoStack.empty();
}

bool UndoManager::isUndoing() const
{
    return d->replay == Replay::Undoing;
}

bool UndoManager::isRedoing() const
{
    return d->replay == Replay::Redoing;
}

void UndoManager::undo()
{
    if (d->replay != Replay::None)
        return;
    // The current pass's changes become a step of their own, so they are what gets undone.
    if (d->onlyAutomaticGroupOpen())
        d->closeTopLevelGroup();
    if (!canUndo())
        return;
    d->notify(WillUndoChangeNotification);
    Q_EMIT willUndoChange();
    d->replayTopGroup(true);
    d->notify(DidUndoChangeNotification);
    Q_EMIT didUndoChange();
}

void UndoManager::redo()
{
    if (d->replay != Replay::None)
        return;
    if (d->onlyAutomaticGroupOpen())
        d->closeTopLevelGroup();
    if (!canRedo())
        return;
    d->notify(WillRedoChangeNotification);
    Q_EMIT willRedoChange();
    d->replayTopGroup(false);
    d->notify(DidRedoChangeNotification);
    Q_EMIT didRedoChange();
}

// --- removal

void UndoManager::removeAllActions()
{
    d->undoStack.clear();
    d->redoStack.clear();
    d->open.clear();
    d->automaticGroup = false;
    d->automaticClosePending = false;
}

void UndoManager::removeAllActions(const void* target)
{
    if (!target)
        return;
    const auto ofTarget = [target](const Action& a) { return a.target == target; };
    for (Group& g : d->open)
        std::erase_if(g.actions, ofTarget);
    for (auto* stack : { &d->undoStack, &d->redoStack }) {
        for (Group& g : *stack)
            std::erase_if(g.actions, ofTarget);
        std::erase_if(*stack, [](const Group& g) { return g.actions.empty(); });
    }
}

} // namespace platform
