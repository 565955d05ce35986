#include "bank/test_bank.h"

#include <algorithm>

namespace zachet {

void ClearBank(TestBank& bank) {
    bank.CategoryCount = 0;
    bank.Categories.clear();
    bank.Categories.shrink_to_fit();
}

Int16 CountCategories(const TestBank& bank) {
    return bank.CategoryCount;
}

std::size_t CategoriesHeld(const TestBank& bank) {
    if (bank.CategoryCount <= 0) {
        return 0;
    }
    return std::min(static_cast<std::size_t>(bank.CategoryCount), bank.Categories.size());
}

namespace {

template <typename Field>
Int16 SumOverCategories(const TestBank& bank, Field field) {
    Int16 total = 0;
    const std::size_t n = CategoriesHeld(bank);
    for (std::size_t c = 0; c < n; ++c) {
        total = Add16(total, bank.Categories[c].*field);
    }
    return total;
}

}  // namespace

Int16 CountAllQuestions(const TestBank& bank) {
    return SumOverCategories(bank, &Категория::QuestionCount);
}

Int16 CountPlannedQuestions(const TestBank& bank) {
    return SumOverCategories(bank, &Категория::AskCount);
}

}  // namespace zachet
