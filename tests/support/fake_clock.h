#pragma once

#include "attempt/clock.h"

namespace zachet::testing {

// A clock that moves only when the test moves it.
class FakeClock final : public Clock {
  public:
    static constexpr double kTimeOfDay = 36000.5;

    TimePoint Now() const override { return now; }
    double TimeOfDaySeconds() const override { return kTimeOfDay; }
    void Advance(double seconds) {
        now +=
            std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(seconds));
    }
    TimePoint now{};
};

}  // namespace zachet::testing
