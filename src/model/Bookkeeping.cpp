/*
 * Runs a bookkeeping write outside the undo history. Pending changes are flushed before and after
 * the write, with undo registration off in between. Then each persistent document on the object's
 * context is told of a change made without undo, so that document saves it later.
 */
#include "model/Bookkeeping.h"

#include "platform/document/DocumentController.h"
#include "platform/document/PersistentDocument.h"
#include "platform/document/UndoManager.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

void writeBookkeeping(platform::ManagedObject* object, const std::function<void()>& write)
{
    platform::ManagedObjectContext* context = object ? object->managedObjectContext() : nullptr;
    if (!context) {
        write();
        return;
    }
    platform::UndoManager* undo = context->undoManager();
    // Changes already made belong to the user's own undo step, not to this write.
    context->processPendingChanges();
    if (undo)
        undo->disableUndoRegistration();
    write();
    // The flush runs while registration is still off, so the write's own changes register no undo
    // step either.
    context->processPendingChanges();
    if (undo)
        undo->enableUndoRegistration();
    // Only documents on the same context are told; with no shared controller this step is skipped.
    if (auto* controller = platform::DocumentController::shared())
        for (platform::Document* document : controller->documents())
            if (auto* persistent = qobject_cast<platform::PersistentDocument*>(document);
                persistent && persistent->managedObjectContext() == context)
                persistent->noteChangeWithoutUndo();
}
