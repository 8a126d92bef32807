/*
 * Translates internal undo action names into Edit menu titles by a linear search of one constant
 * table. The undo and redo lookups share that search and differ only in the column they read and
 * in their generic fallback.
 */
#include "model/MyUndoManager.h"

namespace {

// One row per action name. The views point at string literals, so the table is built at compile
// time, and a QString is only made when a title is returned.
struct UndoMenuTitles {
    QLatin1StringView actionName;
    QLatin1StringView undoTitle;
    QLatin1StringView redoTitle;
};

// Every undo action name the collection's edits set, with its Edit menu titles.
constexpr UndoMenuTitles undoMenuTitles[] = {
    { QLatin1StringView("CategoryAdded"), QLatin1StringView("Undo New Category"), QLatin1StringView("Redo New Category") },
    { QLatin1StringView("CategoryRenamed"), QLatin1StringView("Undo Rename Category"), QLatin1StringView("Redo Rename Category") },
    { QLatin1StringView("CategoryDeleted"), QLatin1StringView("Undo Delete Category"), QLatin1StringView("Redo Delete Category") },
    { QLatin1StringView("CategoryTypeChanged"), QLatin1StringView("Undo Change Category Type"), QLatin1StringView("Redo Change Category Type") },
    { QLatin1StringView("CategoryIcon"), QLatin1StringView("Undo Change Category Icon"), QLatin1StringView("Redo Change Category Icon") },
    { QLatin1StringView("AppAdded"), QLatin1StringView("Undo Add App"), QLatin1StringView("Redo Add App") },
    { QLatin1StringView("AppRemoved"), QLatin1StringView("Undo Remove App"), QLatin1StringView("Redo Remove App") },
    { QLatin1StringView("AppDeleted"), QLatin1StringView("Undo Delete App"), QLatin1StringView("Redo Delete App") },
    { QLatin1StringView("AppMoved"), QLatin1StringView("Undo Move App"), QLatin1StringView("Redo Move App") },
    { QLatin1StringView("AppRenamed"), QLatin1StringView("Undo Rename App"), QLatin1StringView("Redo Rename App") },
    { QLatin1StringView("AppRating"), QLatin1StringView("Undo Change Rating"), QLatin1StringView("Redo Change Rating") },
    { QLatin1StringView("ChangeWebsiteURL"), QLatin1StringView("Undo Modify Website URL"), QLatin1StringView("Redo Modify Website URL") },
    { QLatin1StringView("ChangeSupportURL"), QLatin1StringView("Undo Modify Support URL"), QLatin1StringView("Redo Modify Support URL") },
    { QLatin1StringView("ModifyIcon"), QLatin1StringView("Undo Modify Icon"), QLatin1StringView("Redo Modify Icon") },
    { QLatin1StringView("TagAdded"), QLatin1StringView("Undo Add Tag"), QLatin1StringView("Redo Add Tag") },
    { QLatin1StringView("TagRenamed"), QLatin1StringView("Undo Rename Tag"), QLatin1StringView("Redo Rename Tag") },
    { QLatin1StringView("TagDeleted"), QLatin1StringView("Undo Delete Tag"), QLatin1StringView("Redo Delete Tag") },
    { QLatin1StringView("TagsAdded"), QLatin1StringView("Undo Add Tags"), QLatin1StringView("Redo Add Tags") },
    { QLatin1StringView("TagsDeleted"), QLatin1StringView("Undo Delete Tags"), QLatin1StringView("Redo Delete Tags") },
    { QLatin1StringView("TagColor"), QLatin1StringView("Undo Color Tag"), QLatin1StringView("Redo Color Tag") },
};

// Scans the rows in table order and returns the first whose name matches, as a pointer into the
// static table that stays valid for the whole run, or null. For example, "AppMoved" finds its row
// and yields "Undo Move App", while "appmoved" or an empty name finds nothing.
const UndoMenuTitles* titlesFor(const QString& actionName)
{
    for (const UndoMenuTitles& row : undoMenuTitles) {
        if (actionName == row.actionName) // QString == QLatin1StringView compares case-sensitively
            return &row;
    }
    return nullptr;
}

} // namespace

MyUndoManager::MyUndoManager(QObject* parent)
    : platform::UndoManager(parent)
{
}

QString MyUndoManager::undoMenuTitleForUndoActionName(const QString& actionName) const
{
    // Each call searches again and nothing is cached, which stays cheap at twenty rows.
    const UndoMenuTitles* row = titlesFor(actionName);
    // Any name without a row falls back to the plain title, so an edit only gets a specific title
    // once its action name has a row here.
    return row ? QString(row->undoTitle) : QStringLiteral("Undo");
}

QString MyUndoManager::redoMenuTitleForUndoActionName(const QString& actionName) const
{
    const UndoMenuTitles* row = titlesFor(actionName);
    return row ? QString(row->redoTitle) : QStringLiteral("Redo");
}
