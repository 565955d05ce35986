#include "attempt/draw.h"

#include <algorithm>
#include <cmath>

namespace zachet {

namespace {

bool TakesPart(const Категория& c) { return c.InUse && c.AskCount > 0; }

// Index of a question for r in [0, 1), computed in double precision.
std::size_t PickIndex(double r, Int16 count) {
    const auto k = static_cast<std::size_t>(std::floor(r * static_cast<double>(count)));
    return std::min(k, static_cast<std::size_t>(count - 1));
}

}  // namespace

void BuildQuestionList(AttemptState& state, const TestBank& bank, RandomSource& random) {
    const std::size_t categories =
        bank.CategoryCount > 0
            ? std::min(static_cast<std::size_t>(bank.CategoryCount), bank.Categories.size())
            : 0;
    long total = 0;
    for (std::size_t c = 0; c < categories; ++c) {
        if (TakesPart(bank.Categories[c])) {
            total += bank.Categories[c].AskCount;
        }
    }
    state.AttemptQuestions.clear();
    state.Marks.clear();
    state.AttemptSize = 0;
    if (total > kInt16Max) {
        return;
    }
    state.AttemptQuestions.reserve(static_cast<std::size_t>(total));
    state.Marks.reserve(static_cast<std::size_t>(total));

    std::vector<bool> taken;
    for (std::size_t c = 0; c < categories; ++c) {
        const Категория& cat = bank.Categories[c];
        if (!TakesPart(cat)) {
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
            state.AttemptQuestions.push_back(q);
            state.Marks.emplace_back(std::max<std::size_t>(7, static_cast<std::size_t>(q.AnswerCount)),
                                     false);
        }
    }
    state.AttemptSize = static_cast<Int16>(state.AttemptQuestions.size());
}

}  // namespace zachet
