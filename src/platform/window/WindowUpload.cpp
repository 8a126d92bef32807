#include "platform/window/WindowUpload.h"

#include <QtGlobal>

namespace platform {

namespace {

constexpr char sharedMemoryOff[] = "QT_XCB_NO_MITSHM";
bool setHere = false;

} // namespace

void chooseWindowUpload()
{
    if (qEnvironmentVariableIsSet(sharedMemoryOff))
        return;
    setHere = qputenv(sharedMemoryOff, "1");
}

void windowUploadChosen()
{
    // Qt reads it once, as it opens its display connection.
    if (setHere)
        qunsetenv(sharedMemoryOff);
    setHere = false;
}

} // namespace platform
