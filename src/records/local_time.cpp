/*
 * Turns a moment into calendar fields with a UTC offset, prints those fields as ISO text or a file
 * name stamp, and checks text of the ISO form. ToLocalDateTime only works out the offset and hands
 * it to ToDateTimeAt, so both routes split a moment into fields in the same way. The checker needs
 * exactly the width that the printer gives to four-digit years. The one shared state is the C
 * library's calendar buffer, read under a lock.
 */
#include "records/local_time.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace zachet {

namespace {

// Days from 1970-01-01 to a civil date, for any year (H. Hinnant's algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // The year is counted from March, so that a leap day falls at its end: January and February
    // belong to the year before. For 1970-01-01 that gives year 1969, era 4, year of era 369, day
    // of year 306 and day of era 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2 ? 1 : 0;
    // Division rounds toward zero, so a negative year is moved down first: year -1 belongs to era
    // -1, not 0.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysIn(int year, int month) {
    // The month must already be 1 to 12, as it indexes the table.
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

std::string Two(int n) {
    return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

}  // namespace

LocalDateTime ToDateTimeAt(std::chrono::system_clock::time_point moment, int offsetMinutes) {
    using namespace std::chrono;
    // floor, not a cast: a moment before 1970 with a fraction of a second goes down to the earlier
    // second.
    const auto shifted = floor<seconds>(moment) + minutes(offsetMinutes);
    const auto day = floor<days>(shifted);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> time{shifted - day};
    LocalDateTime t;
    t.Year = int{ymd.year()};
    t.Month = static_cast<int>(unsigned{ymd.month()});
    t.Day = static_cast<int>(unsigned{ymd.day()});
    t.Hour = static_cast<int>(time.hours().count());
    t.Minute = static_cast<int>(time.minutes().count());
    t.Second = static_cast<int>(time.seconds().count());
    t.OffsetMinutes = offsetMinutes;
    return t;
}

LocalDateTime ToLocalDateTime(std::chrono::system_clock::time_point moment) {
    using namespace std::chrono;
    const std::time_t t = system_clock::to_time_t(floor<seconds>(moment));
    std::tm local{};
    {
        // The C library's calendar is one buffer shared by every thread.
        static std::mutex calendar;
        const std::lock_guard lock(calendar);
        // localtime returns a pointer into the shared buffer, so the fields are copied before the
        // lock is released.
        if (const std::tm* l = std::localtime(&t)) {
            local = *l;
        } else {
            return ToDateTimeAt(moment, 0);
        }
    }
    // The local calendar read as if it were UTC, less the moment itself: the offset.
    const long long localSeconds =
        DaysFromCivil(local.tm_year + 1900LL, static_cast<unsigned>(local.tm_mon + 1),
                      static_cast<unsigned>(local.tm_mday)) *
            86400 +
        local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
    // With 09:40:05 on the local clock and 06:40:05 in UTC the difference is 10800 seconds, or 180
    // minutes. Seconds left over in an offset are dropped, and the fields are then computed from
    // the whole minutes, so time and offset agree.
    const long long offsetSeconds = localSeconds - static_cast<long long>(t);
    return ToDateTimeAt(moment, static_cast<int>(offsetSeconds / 60));
}

std::string IsoDateTime(const LocalDateTime& t) {
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", t.Year, t.Month, t.Day,
                  t.Hour, t.Minute, t.Second);
    // The sign is printed apart, since division would leave it on both parts: -210 becomes "-",
    // "03" and "30".
    const int offset = t.OffsetMinutes < 0 ? -t.OffsetMinutes : t.OffsetMinutes;
    return std::string(date) + (t.OffsetMinutes < 0 ? "-" : "+") + Two(offset / 60) + ":" +
           Two(offset % 60);
}

std::string FileNameStamp(const LocalDateTime& t) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.Year, t.Month, t.Day, t.Hour,
                  t.Minute, t.Second);
    return stamp;
}

bool IsIsoDateTime(const std::string& text) {
    // 2026-12-21T09:40:05+03:00
    static constexpr const char* kShape = "dddd-dd-ddTdd:dd:dd+dd:dd";
    // The length comes first, as the loop below indexes kShape by positions in text.
    if (text.size() != 25) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char want = kShape[i];
        const char c = text[i];
        if (want == 'd' ? (c < '0' || c > '9') : want == '+' ? (c != '+' && c != '-') : c != want) {
            return false;
        }
    }
    const auto number = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    // Must precede DaysIn, which would read outside its table for month 0 or 13.
    if (month < 1 || month > 12) {
        return false;
    }
    const int day = number(8, 2);
    return day >= 1 && day <= DaysIn(year, month) && number(11, 2) < 24 && number(14, 2) < 60 &&
           number(17, 2) < 60 && number(20, 2) < 24 && number(23, 2) < 60;
}

}  // namespace zachet
