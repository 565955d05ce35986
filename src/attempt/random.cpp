/*
 * Seeds the generator from all 64 bits of the time's double, so equal times repeat the sequence.
 */
#include "attempt/random.h"

#include <bit>

namespace zachet {

void UniformRandom::SeedRandom(double secondsSinceMidnight) {
    const auto bits = std::bit_cast<std::uint64_t>(secondsSinceMidnight);
    std::seed_seq seq{static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
    engine_.seed(seq);
}

}  // namespace zachet
