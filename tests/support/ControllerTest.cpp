/*
 * Builds and tears down what a controller test needs: a virtual clock, and a context and a
 * controller that share one undo manager.
 */
#include "ControllerTest.h"

#include "TestSupport.h"
#include "collection/ViewController.h"
#include "model/CollectionModel.h"
#include "model/MyUndoManager.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"

namespace testsupport {

ControllerTest::~ControllerTest() = default;

void ControllerTest::makeController(bool loadView)
{
    clock = std::make_unique<VirtualClock>();
    context = std::make_unique<platform::ManagedObjectContext>(CollectionModel::shared());
    undo = std::make_unique<MyUndoManager>();
    context->setUndoManager(undo.get());
    vc = std::make_unique<ViewController>();
    vc->setManagedObjectContext(context.get());
    vc->setUndoManager(undo.get());
    if (loadView)
        vc->view();
}

void ControllerTest::releaseController()
{
    // The controller was handed the context and undo manager as plain pointers, so it goes first;
    // the context, which was also given the undo manager, goes next.
    vc.reset();
    context.reset();
    undo.reset();
    clock.reset();
}

} // namespace testsupport
