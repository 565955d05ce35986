#include "attempt/draw.h"

#include <algorithm>

namespace zachet {

namespace {

// Index of a question for r in [0, 1): the product in double precision, rounded down
// (the conversion truncates, which for a product of 0 or more is rounding down).
std::size_t PickIndex(double r, Int16 count) {
    const auto k = static_cast<std::size_t>(r * static_cast<double>(count));
    return std::min(k, static_cast<std::size_t>(count - 1));
}

}  // namespace

void BuildQuestionList(AttemptState& state, const TestBank& bank, RandomSource& random) {
    const std::size_t categories = CategoriesHeld(bank);
    const long total = SumOverCategories(bank, &Категория::AskCount, SumOf::DrawnCategories).total;
    if (total > kInt16Max) {
        state.AttemptQuestions.clear();
        state.Origins.clear();
        state.Marks.clear();
        state.AttemptSize = 0;
        return;
    }
    // Entries left by the previous attempt are overwritten in place: their texts' storage
    // is reused, which makes a repeated draw of a large test cost little more than a copy.
    const auto size = static_cast<std::size_t>(total);
    state.AttemptQuestions.resize(size);
    state.Origins.resize(size);
    state.Marks.resize(size);
    std::size_t n = 0;

    std::vector<bool> taken;
    for (std::size_t c = 0; c < categories; ++c) {
        const Категория& cat = bank.Categories[c];
        if (!TakesPartInDraw(cat)) {
            continue;
        }
        taken.assign(static_cast<std::size_t>(cat.QuestionCount), false);
        for (Int16 i = 0; i < cat.AskCount; ++i) {
            std::size_t k = PickIndex(random.NextRandom(), cat.QuestionCount);
            while (taken[k]) {
                k = PickIndex(random.NextRandom(), cat.QuestionCount);
            }
            taken[k] = true;
            const Вопрос& q = cat.Questions[k];
            state.AttemptQuestions[n] = q;
            state.Origins[n] = {static_cast<Int16>(c), static_cast<Int16>(k)};
            state.Marks[n].assign(std::max<std::size_t>(7, static_cast<std::size_t>(q.AnswerCount)),
                                  false);
            ++n;
        }
    }
    state.AttemptSize = static_cast<Int16>(n);
}

}  // namespace zachet
