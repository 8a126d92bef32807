#pragma once
// Records inverse operations in groups so that edits can be undone and redone.
//
// Grouping: a registration (or `setActionName`) made with no group open opens an automatic
// group that closes at the end of the current event-loop pass (a posted event). Explicit groups
// (`beginUndoGrouping` / `endUndoGrouping`) nest and merge into their parent; a top-level
// explicit group may span several passes, and nothing can be undone while it is open. A top-level
// group that closes empty is dropped together with its name. Registrations made outside undo and
// redo clear the redo stack; during `undo()` they build the redo group and during `redo()` the
// undo group. Registration can be switched off; `disable`/`enable` nest by count.
//
// Notifications (posted on the default NotificationCenter with the manager as object):
// the names below. Signals carry the same moments for direct Qt connections.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

class UndoManager : public QObject {
    Q_OBJECT
public:
    static inline const QString WillUndoChangeNotification = QStringLiteral("UndoManagerWillUndoChange");
    static inline const QString DidUndoChangeNotification = QStringLiteral("UndoManagerDidUndoChange");
    static inline const QString WillRedoChangeNotification = QStringLiteral("UndoManagerWillRedoChange");
    static inline const QString DidRedoChangeNotification = QStringLiteral("UndoManagerDidRedoChange");
    static inline const QString DidCloseUndoGroupNotification = QStringLiteral("UndoManagerDidCloseUndoGroup");

    explicit UndoManager(QObject* parent = nullptr);
    ~UndoManager() override;

    // Records `inverse` in the group being built. `target` (may be null) only serves
    // `removeAllActions(target)`. Ignored while registration is disabled.
    void registerUndo(const void* target, std::function<void()> inverse);

    void setActionName(const QString& name);
    QString undoActionName() const; // name of the step `undo()` would revert ("" when none)
    QString redoActionName() const;

    // Menu titles of the Edit menu's Undo and Redo items, built by the overridable operations.
    QString undoMenuItemTitle() const;
    QString redoMenuItemTitle() const;
    virtual QString undoMenuTitleForUndoActionName(const QString& actionName) const; // "Undo <name>" / "Undo"
    virtual QString redoMenuTitleForUndoActionName(const QString& actionName) const; // "Redo <name>" / "Redo"

    bool canUndo() const; // false while an explicit top-level group is open
    bool canRedo() const;
    void undo();
    void redo();
    bool isUndoing() const;
    bool isRedoing() const;

    void beginUndoGrouping();
    void endUndoGrouping(); // an unmatched call is a harmless no-op
    int groupingLevel() const;

    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const;

    void removeAllActions();
    void removeAllActions(const void* target);

Q_SIGNALS:
    // A non-empty top-level group closed (the document counts it as a change).
    void didCloseUndoGroup();
    void willUndoChange();
    void didUndoChange();
    void willRedoChange();
    void didRedoChange();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
