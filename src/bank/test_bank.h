#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "bank/int16.h"

namespace zachet {

// One question with its answers. Texts are UTF-8.
struct Вопрос {
    std::string Text;
    std::vector<std::string> Answers;
    std::vector<bool> Correct;  // same indices as Answers
    Int16 AnswerCount = 0;
    // Filled only on an attempt's copy, each time the question is shown.
    bool SeveralCorrect = false;

    friend bool operator==(const Вопрос&, const Вопрос&) = default;
};

// The most answers the window shows of one question, one for each letter of the Latin
// alphabet; a question with more shows its first ones, and the checker warns of it.
inline constexpr int kMaxShownAnswers = 26;

struct Категория {
    std::string Name;  // stored, never shown
    std::vector<Вопрос> Questions;
    Int16 QuestionCount = 0;
    bool InUse = false;
    // Never above QuestionCount after a load; may be negative.
    Int16 AskCount = 0;

    friend bool operator==(const Категория&, const Категория&) = default;
};

// The test that is currently open. The program owns exactly one.
struct TestBank {
    std::string TestName;
    Int16 TimeLimitMinutes = 0;  // 0 or less: no limit
    bool StrictMode = false;
    // Slot k: fewest correct answers for grade k + 1. Slot 5 is never filled.
    std::array<Int16, 6> GradeThresholds{};
    Int16 CategoryCount = 0;
    std::vector<Категория> Categories;
};

// Empties the categories; the header fields keep the last load's values.
void ClearBank(TestBank& bank);

Int16 CountCategories(const TestBank& bank);
// How many categories the bank holds records for: CategoryCount, but none when a
// failed load left it negative or ahead of the list.
std::size_t CategoriesHeld(const TestBank& bank);

// Whether the draw takes questions from a category: in use and asking some.
inline bool TakesPartInDraw(const Категория& c) {
    return c.InUse && c.AskCount > 0;
}

// Which categories a sum takes: all of them, or those the draw takes questions from.
enum class SumOf { AllCategories, DrawnCategories };

// A running sum of one count over categories in file order: the total, and the first
// category at which the running total left the 16-bit range (npos when it never did),
// and whether it left above it.
struct CategorySum {
    long total = 0;
    std::size_t leftRangeAt = std::string::npos;
    bool leftAbove = false;
};
CategorySum SumOverCategories(const Категория* first, std::size_t n, Int16 Категория::*count,
                              SumOf which = SumOf::AllCategories, long start = 0);
// The same over the categories the bank holds.
CategorySum SumOverCategories(const TestBank& bank, Int16 Категория::*count,
                              SumOf which = SumOf::AllCategories);

// "всего вопросов больше 32767: «Зачёт» не сможет показать их число": a running sum of counts
// that leaves the 16-bit range, where the window could not show it.
std::string SumOutOfRangeMessage(const std::string& sum, bool above);

// Both sums throw DiagnosticError when they leave the 16-bit range.
Int16 CountAllQuestions(const TestBank& bank);
// Counts every category, in use or not, with the sign of its AskCount.
Int16 CountPlannedQuestions(const TestBank& bank);

}  // namespace zachet
