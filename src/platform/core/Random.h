#pragma once
// Random choices from the system's random number generator (QRandomGenerator::system(), the
// kernel's source), free of modulo bias.
#include <QString>
#include <cstdint>

namespace platform {

// A uniformly drawn index in 0 ..< upperBound; 0 when upperBound is 0. Draws that would
// favour the low indices are rejected and drawn again.
uint32_t randomIndex(uint32_t upperBound);

// `length` characters, each drawn uniformly and independently from `alphabet` (by default the
// 62 ASCII letters and digits). Empty for a length below 1 or an empty alphabet.
QString randomString(int length, const QString& alphabet = QStringLiteral(
                                     "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"));

} // namespace platform
