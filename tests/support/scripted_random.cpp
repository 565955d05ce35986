/*
 * Serves the scripted draws front to back, then throws or steps on; a call that throws is counted
 * too.
 */
#include "scripted_random.h"

#include <stdexcept>

namespace zachet::testing {

ScriptedRandom::ScriptedRandom(std::deque<double> values, AfterScript after)
    : values_(std::move(values)), after_(after) {}

double ScriptedRandom::NextRandom() {
    ++calls;
    if (!values_.empty()) {
        const double r = values_.front();
        values_.pop_front();
        return r;
    }
    if (after_ == AfterScript::Throw) {
        throw std::logic_error("the random script is used up");
    }
    // Stays below 1: 0.37, 0.74, then 1.11 wraps to 0.11.
    next_ += 0.37;
    if (next_ >= 1.0) {
        next_ -= 1.0;
    }
    return next_;
}

}  // namespace zachet::testing
