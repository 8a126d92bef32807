#include "platform/text/FontDatabaseWarmUp.h"

#include <QFontDatabase>

namespace platform {

FontDatabaseWarmUp::FontDatabaseWarmUp()
{
    // QFontDatabase guards its data with a lock of its own: a font the main thread asks for
    // meanwhile waits for the database, then finds it complete.
    m_thread = std::thread([] { (void)QFontDatabase::families(); });
}

FontDatabaseWarmUp::~FontDatabaseWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace platform
