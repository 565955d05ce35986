#include "attempt/attempt_text.h"

#include <algorithm>
#include <cmath>

#include "bank/info_text.h"

namespace zachet {

std::string QuestionNumberText(Int16 index) {
    return "Вопрос " + NumberText(Add16(index, 1));
}

std::string GradeText(Int16 grade) {
    const std::string text = NumberText(grade);
    return text.substr(text.size() - 1);
}

std::string ResultNameText(const std::string& lastName, const std::string& firstName) {
    return "Имя - " + lastName + " " + firstName;
}

std::string ResultGroupText(const std::string& group) {
    return "Группа - " + group;
}

std::string ResultCountText(Int16 correct, Int16 attemptSize) {
    return "Правильных ответов - " + NumberText(correct) + " / " + NumberText(attemptSize);
}

Int16 MinutesLeft(std::int32_t totalSeconds, std::int32_t elapsedSeconds) {
    const double left = static_cast<double>(totalSeconds) - static_cast<double>(elapsedSeconds);
    const long begun = static_cast<long>(std::floor(left / 60.0)) + 1;
    // Counting the begun minute would show one minute over the limit before the first
    // second has passed.
    const long limit = std::max(1L, (static_cast<long>(totalSeconds) + 59) / 60);
    return CheckedInt16(std::clamp(begun, 1L, limit));
}

std::string TimeLeftText(Int16 minutes) {
    return "Время - " + NumberText(minutes) + " минут(ы)";
}

}  // namespace zachet
