#include "platform/core/Random.h"

#include <QRandomGenerator>
#include <limits>

namespace platform {

uint32_t randomIndex(uint32_t upperBound)
{
    if (upperBound == 0)
        return 0;
    // Accept only draws below the largest multiple of upperBound, so that each remainder is
    // equally likely.
    const uint64_t range = uint64_t(std::numeric_limits<uint32_t>::max()) + 1;
    const uint64_t limit = range - range % upperBound;
    for (;;) {
        const uint32_t draw = QRandomGenerator::system()->generate();
        if (draw < limit)
            return draw % upperBound;
    }
}

QString randomString(int length, const QString& alphabet)
{
    QString out;
    if (length < 1 || alphabet.isEmpty())
        return out;
    out.reserve(length);
    for (int i = 0; i < length; ++i)
        out.append(alphabet.at(randomIndex(uint32_t(alphabet.size()))));
    return out;
}

} // namespace platform
