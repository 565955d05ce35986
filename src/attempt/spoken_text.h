#pragma once

#include <string>

#include "bank/int16.h"
#include "bank/test_bank.h"

namespace zachet {

// What a screen reader is told besides the texts on screen: whole sentences, numbers
// without the sign position, minutes in their Russian form.

// "1 минута", "3 минуты", "5 минут", "11 минут", "21 минута".
std::string MinutesPhrase(long minutes);
// "Осталось 5 минут.", "Осталась 1 минута."
std::string TimeLeftSpoken(long minutes);
// The minutes left after which a warning is spoken: 10, 5 and 1. Crossing one of them
// between two readings of the time left (ticks may come late) gives the warning.
bool CrossesTimeWarning(long minutesBefore, long minutesNow);

// The info panel's summary as one passage: "Основы алгебры. Категорий в тесте: 3. ...
// Время на тест: 20 минут." Throws OverflowError where the panel's counts do.
std::string TestSummarySpoken(const TestBank& bank);

// "Вопрос 2 из 5".
std::string QuestionHeadingSpoken(Int16 index, Int16 attemptSize);
std::string ChoiceHintSpoken(bool severalCorrect);
// "Вариант 2" for slot 1: the answer's name; its text is told apart.
std::string AnswerNameSpoken(int slot);
// "Вариант 2: Париж, выбран."
std::string AnswerStateSpoken(int slot, const std::string& text, bool severalCorrect, bool marked);

// "Оценка 4. Правильных ответов 7 из 10. Иванов Иван, группа ИТ-11."
std::string ResultsSpoken(Int16 grade, Int16 correct, Int16 attemptSize,
                          const std::string& lastName, const std::string& firstName,
                          const std::string& group);

inline constexpr const char* kNoAnswersSpoken = "Вариантов ответа нет.";
inline constexpr const char* kTimeUpSpoken = "Время истекло.";
inline constexpr const char* kNoTimeLimitSpoken = "Время не ограничено.";
inline constexpr const char* kNoAttemptSpoken = "Тестирование не идёт.";
inline constexpr const char* kCloseRefusedSpoken =
    "Окно нельзя закрыть, пока тестирование не закончено.";

}  // namespace zachet
