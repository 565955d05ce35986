#pragma once

#include "attempt/clock.h"

namespace zachet::testing {

// A clock that moves only when the test moves it.
class FakeClock final : public Clock {
  public:
    static constexpr double kTimeOfDay = 36000.5;

    // 2026-12-21T06:40:05Z, which the wall clock shows until moved.
    static constexpr std::chrono::seconds kWallStart{1797835205};

    TimePoint Now() const override { return now; }
    double TimeOfDaySeconds() const override { return kTimeOfDay; }
    std::chrono::system_clock::time_point WallNow() const override { return wall; }
    // Both clocks move together.
    void Advance(double seconds) {
        const auto step = std::chrono::duration<double>(seconds);
        now += std::chrono::duration_cast<TimePoint::duration>(step);
        wall += std::chrono::duration_cast<std::chrono::system_clock::duration>(step);
    }
    TimePoint now{};
    std::chrono::system_clock::time_point wall{kWallStart};
};

}  // namespace zachet::testing
