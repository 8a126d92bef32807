#pragma once
// The base of test classes that drive a collection window's controller without a document: a
// fresh context with its undo manager and a controller on them, on the virtual clock.
#include <QObject>
#include <memory>

class MyUndoManager;
class ViewController;

namespace platform {
class ManagedObjectContext;
}

namespace testsupport {

class VirtualClock;

class ControllerTest : public QObject {
public:
    ~ControllerTest() override;

protected:
    // Makes clock, context, undo manager and controller; `loadView` also builds its view.
    void makeController(bool loadView = true);
    // Releases them, the controller first.
    void releaseController();

    std::unique_ptr<VirtualClock> clock;
    std::unique_ptr<platform::ManagedObjectContext> context;
    std::unique_ptr<MyUndoManager> undo;
    std::unique_ptr<ViewController> vc;
};

} // namespace testsupport
