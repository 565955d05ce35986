#pragma once

#include <cstdint>
#include <string>

#include "bank/int16.h"

namespace zachet {

// The question panel's heading: "Вопрос  3" for index 2.
std::string QuestionNumberText(Int16 index);

// The results panel.
std::string GradeText(Int16 grade);
std::string ResultNameText(const std::string& lastName, const std::string& firstName);
std::string ResultGroupText(const std::string& group);
std::string ResultCountText(Int16 correct, Int16 attemptSize);

// Minutes of the limit left, counting the minute that has begun: never 0 before the end,
// never more than the limit.
Int16 MinutesLeft(std::int32_t totalSeconds, std::int32_t elapsedSeconds);
std::string TimeLeftText(Int16 minutes);

}  // namespace zachet
