#pragma once

#include <cstdint>
#include <limits>

#include "bank/diagnostic.h"

namespace zachet {

// Counts, indices, minutes and thresholds are 16-bit signed, as in the file format.
using Int16 = std::int16_t;

constexpr long kInt16Min = std::numeric_limits<Int16>::min();
constexpr long kInt16Max = std::numeric_limits<Int16>::max();

// Narrows a wider result to 16 bits, throwing DiagnosticError instead of wrapping.
constexpr Int16 CheckedInt16(long value) {
    if (value < kInt16Min || value > kInt16Max) {
        throw DiagnosticError({}, "число вне пределов от -32768 до 32767");
    }
    return static_cast<Int16>(value);
}

constexpr Int16 Add16(Int16 a, Int16 b) {
    return CheckedInt16(long{a} + long{b});
}

constexpr Int16 Sub16(Int16 a, Int16 b) {
    return CheckedInt16(long{a} - long{b});
}

}  // namespace zachet
