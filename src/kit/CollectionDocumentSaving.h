#pragma once
// What the shared utility object needs of a collection document to save it or mark it changed.
// The collection document implements it.
#include <functional>

class CollectionDocumentSaving {
public:
    virtual ~CollectionDocumentSaving() = default;

    // True while applications are being imported into the collection: no save is started then.
    virtual bool importInProgress() const = 0;
    // Records one change done (the document becomes edited and autosaves in place later).
    virtual void updateChangeCountDone() = 0;
    // Starts an autosave in place; `implicitlyCancellable` false means nothing cancels it on the
    // way. `completion` gets whether it succeeded.
    virtual void autosaveWithImplicitCancellability(bool implicitlyCancellable,
                                                    std::function<void(bool)> completion) = 0;
};
