#pragma once

#include <chrono>
#include <string>

namespace zachet {

// A moment as the local calendar shows it, with the local offset from UTC at that moment.
struct LocalDateTime {
    int Year = 1970;
    int Month = 1;  // 1..12
    int Day = 1;    // 1..31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int OffsetMinutes = 0;  // east of UTC positive: +03:00 is 180
};

// The moment in the system's time zone.
LocalDateTime ToLocalDateTime(std::chrono::system_clock::time_point moment);
// The moment at a fixed offset from UTC.
LocalDateTime ToDateTimeAt(std::chrono::system_clock::time_point moment, int offsetMinutes);

// ISO 8601 with the offset, to the second: "2026-12-21T09:40:05+03:00" ("+00:00" for UTC).
std::string IsoDateTime(const LocalDateTime& t);
// The same for a file name, where colons are not allowed everywhere: "20261221-094005".
std::string FileNameStamp(const LocalDateTime& t);

// Whether text is a time as IsoDateTime writes it, with a real date and time of day.
bool IsIsoDateTime(const std::string& text);

}  // namespace zachet
