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

class UniformRandom final : public RandomSource {
  public:
    void SeedRandom(double secondsSinceMidnight) override;
    // 53 random bits times 2^-53: never 1, unlike generate_canonical on some libraries.
    double NextRandom() override { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

  private:
    std::mt19937_64 engine_;
};

// Local time of day in seconds, fraction included.
double SecondsSinceMidnight();

}  // namespace zachet
