#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace zachet {

// Counts, indices, minutes and thresholds are 16-bit signed, as in the file format.
using Int16 = std::int16_t;

constexpr long kInt16Min = std::numeric_limits<Int16>::min();
constexpr long kInt16Max = std::numeric_limits<Int16>::max();

// A 16-bit result that does not fit. Arithmetic on counts never wraps silently.
class OverflowError : public std::overflow_error {
  public:
    using std::overflow_error::overflow_error;
};

// Narrows a wider result to 16 bits, throwing instead of wrapping.
constexpr Int16 CheckedInt16(long value) {
    if (value < kInt16Min || value > kInt16Max) {
        throw OverflowError("16-bit overflow");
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
