#pragma once

#include <array>
#include <vector>

#include "bank/bank_text.h"
#include "bank/int16.h"

namespace zachet {

// One question with its answers.
struct Вопрос {
    BankText Text;
    std::vector<BankText> Answers;
    std::vector<bool> Correct;  // same indices as Answers
    Int16 AnswerCount = 0;
    // Filled only on an attempt's copy, each time the question is shown.
    bool SeveralCorrect = false;

    friend bool operator==(const Вопрос&, const Вопрос&) = default;
};

struct Категория {
    BankText Name;  // stored, never shown
    std::vector<Вопрос> Questions;
    Int16 QuestionCount = 0;
    bool InUse = false;
    // Never above QuestionCount after a load; may be negative.
    Int16 AskCount = 0;

    friend bool operator==(const Категория&, const Категория&) = default;
};

// The test that is currently open. The program owns exactly one.
struct TestBank {
    BankText TestName;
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
// Both sums throw OverflowError when they leave the 16-bit range.
Int16 CountAllQuestions(const TestBank& bank);
// Counts every category, in use or not, with the sign of its AskCount.
Int16 CountPlannedQuestions(const TestBank& bank);

}  // namespace zachet
