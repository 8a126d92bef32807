/*
 * Opens an untitled collection for a test through the application delegate's document controller
 * and closes it again, writing the delegate, document and window into references the caller holds.
 * The delegate is created first and destroyed last.
 */
#include "UntitledCollection.h"

#include "TestSupport.h"
#include "model/DocController.h"
#include "model/Document.h"
#include "model/MainWindow.h"
#include "shell/AppDelegate.h"

namespace testsupport {

bool openUntitledCollection(std::unique_ptr<AppDelegate>& delegate, QPointer<::Document>& document,
                            QPointer<MainWindow>& window)
{
    // Replaces any delegate the caller already held.
    delegate = std::make_unique<AppDelegate>();
    document = qobject_cast<::Document*>(delegate->documentController()->openUntitledDocumentAndDisplay(true, nullptr));
    // Without a document the window reference is left untouched.
    if (!document)
        return false;
    window = qobject_cast<MainWindow*>(document->defaultWindow());
    // The posted events are flushed before returning, so the window has settled when the test
    // looks at it; a null window gives false.
    endEventLoopPass();
    return window;
}

void closeUntitledCollection(std::unique_ptr<AppDelegate>& delegate, QPointer<::Document>& document)
{
    if (document)
        document->close();
    // The delegate goes last, after the document it controls has closed.
    delegate.reset();
}

} // namespace testsupport
