#pragma once
// A new, untitled collection in its window, opened as File › New Collection opens it: the
// delegate (which owns the document controller) is made first and must outlive the window.
#include <QPointer>
#include <memory>

class AppDelegate;
class Document;
class MainWindow;

namespace testsupport {

// Makes `delegate`, opens the collection and lets the event loop pass once, so the window has
// settled; false when no collection opened.
bool openUntitledCollection(std::unique_ptr<AppDelegate>& delegate, QPointer<::Document>& document,
                            QPointer<MainWindow>& window);
// Closes the collection, if still open, then drops the delegate.
void closeUntitledCollection(std::unique_ptr<AppDelegate>& delegate, QPointer<::Document>& document);

} // namespace testsupport
