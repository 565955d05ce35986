#pragma once

#include <chrono>

namespace zachet {

// Where the attempt reads the time; tests move it by hand.
class Clock {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~Clock() = default;
    // A steady time that never goes back, for the countdown.
    virtual TimePoint Now() const = 0;
    // The local time of day, for seeding the draw.
    virtual double TimeOfDaySeconds() const = 0;
    // The calendar time, for the records a results folder keeps.
    virtual std::chrono::system_clock::time_point WallNow() const = 0;
};

class SystemClock final : public Clock {
  public:
    TimePoint Now() const override { return std::chrono::steady_clock::now(); }
    // Seconds since local midnight, fraction included.
    double TimeOfDaySeconds() const override;
    std::chrono::system_clock::time_point WallNow() const override {
        return std::chrono::system_clock::now();
    }
};

}  // namespace zachet
