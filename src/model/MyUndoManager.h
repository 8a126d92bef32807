#pragma once
// The undo manager of every collection. Edits name their undo steps with internal action names
// ("AppMoved", "TagsAdded", ...); this manager turns them into the Edit menu's Undo and Redo
// titles so that the user never sees an internal name.
#include "platform/document/UndoManager.h"

class MyUndoManager : public platform::UndoManager {
    Q_OBJECT
public:
    explicit MyUndoManager(QObject* parent = nullptr);

    // The title for a known action name (exact, case-sensitive match); bare "Undo" / "Redo"
    // for any other name, the empty one included.
    QString undoMenuTitleForUndoActionName(const QString& actionName) const override;
    QString redoMenuTitleForUndoActionName(const QString& actionName) const override;
};
