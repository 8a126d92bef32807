#pragma once
// Why a save failed, in words for the person: the store's sentence that names the file, followed
// by the cause when it is one people know (a full disk, a file or folder that cannot be written,
// a file in use).
#include "platform/store/PersistentStore.h"

namespace platform {

QString describeSaveFailure(const StoreError& error);

} // namespace platform
