#include "attempt/clock.h"

#include <ctime>

namespace zachet {

double SystemClock::TimeOfDaySeconds() const {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    // The program reads the time on one thread only, so the shared result is safe here.
    const std::tm local = *std::localtime(&t);
    const auto sinceEpoch = now.time_since_epoch();
    const double fraction = duration<double>(sinceEpoch - floor<seconds>(sinceEpoch)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

}  // namespace zachet
