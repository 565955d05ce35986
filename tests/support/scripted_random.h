#pragma once

#include <deque>
#include <vector>

#include "attempt/random.h"

namespace zachet::testing {

// Plays back the values given. Past the script it either goes on in steady steps, so
// that any draw ends, or fails the test's expectation by throwing.
class ScriptedRandom final : public RandomSource {
  public:
    enum class AfterScript { Step, Throw };

    explicit ScriptedRandom(std::deque<double> values = {}, AfterScript after = AfterScript::Step);
    void SeedRandom(double seconds) override { seededWith.push_back(seconds); }
    double NextRandom() override;

    int calls = 0;
    std::vector<double> seededWith;

  private:
    std::deque<double> values_;
    AfterScript after_;
    double next_ = 0.0;
};

}  // namespace zachet::testing
