#pragma once

#include <cstdint>
#include <random>

namespace zachet {

// Source of uniform values r with 0 <= r < 1; tests replace it with a script.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual void SeedRandom(double secondsSinceMidnight) = 0;
    virtual double NextRandom() = 0;
};

// The top 53 of 64 random bits as a value in [0, 1): exact in a double, so never 1,
// unlike generate_canonical on some libraries.
constexpr double UnitIntervalFromBits(std::uint64_t bits) {
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

class UniformRandom final : public RandomSource {
  public:
    void SeedRandom(double secondsSinceMidnight) override;
    double NextRandom() override { return UnitIntervalFromBits(engine_()); }

  private:
    std::mt19937_64 engine_;
};

}  // namespace zachet
