/*
 * Records the student's marks and judges them. The two Record functions write state.Marks;
 * IsAnswered and IsCorrect read it beside the drawn questions, and the loops over AttemptSize
 * build on those two. A question index out of range is ignored on writing and reads as unanswered
 * and not correct.
 */
#include "attempt/scoring.h"

#include <algorithm>

namespace zachet {

namespace {

// Both vectors are checked because callers go on to index both with q.
bool ValidQuestion(const AttemptState& state, Int16 q) {
    return q >= 0 && static_cast<std::size_t>(q) < state.Marks.size() &&
           static_cast<std::size_t>(q) < state.AttemptQuestions.size();
}

// The row may be longer than the question's AnswerCount, so a slot with no answer behind it can
// pass here; IsAnswered and IsCorrect leave such slots out.
bool ValidSlot(const AttemptState& state, Int16 q, Int16 s) {
    return ValidQuestion(state, q) && s >= 0 &&
           static_cast<std::size_t>(s) < state.Marks[static_cast<std::size_t>(q)].size();
}

}  // namespace

bool HasSeveralCorrect(const Вопрос& q) {
    // Held between 0 and the number of flags, so the end iterator below stays inside Correct.
    const auto n =
        std::min(static_cast<std::size_t>(std::max<Int16>(q.AnswerCount, 0)), q.Correct.size());
    return std::count(q.Correct.begin(), q.Correct.begin() + static_cast<long>(n), true) > 1;
}

void RecordOptionMark(AttemptState& state, Int16 q, Int16 s) {
    if (!ValidSlot(state, q, s)) {
        return;
    }
    auto& row = state.Marks[static_cast<std::size_t>(q)];
    std::fill(row.begin(), row.end(), false);
    row[static_cast<std::size_t>(s)] = true;
}

void RecordCheckMark(AttemptState& state, Int16 q, Int16 s, bool checked) {
    if (!ValidSlot(state, q, s)) {
        return;
    }
    state.Marks[static_cast<std::size_t>(q)][static_cast<std::size_t>(s)] = checked;
}

bool IsAnswered(const AttemptState& state, Int16 q) {
    if (!ValidQuestion(state, q)) {
        return false;
    }
    const auto& row = state.Marks[static_cast<std::size_t>(q)];
    const auto a = static_cast<std::size_t>(
        std::max<Int16>(state.AttemptQuestions[static_cast<std::size_t>(q)].AnswerCount, 0));
    return std::any_of(row.begin(), row.begin() + static_cast<long>(std::min(a, row.size())),
                       [](bool m) { return m; });
}

bool IsCorrect(const AttemptState& state, Int16 q) {
    if (!ValidQuestion(state, q)) {
        return false;
    }
    const Вопрос& question = state.AttemptQuestions[static_cast<std::size_t>(q)];
    const auto& row = state.Marks[static_cast<std::size_t>(q)];
    // All or nothing: with answers 1 and 3 correct, marking only 1 fails, and so does marking 1, 2
    // and 3. A missing mark or flag counts as false.
    for (Int16 j = 0; j < question.AnswerCount; ++j) {
        const auto i = static_cast<std::size_t>(j);
        const bool mark = i < row.size() && row[i];
        const bool correct = i < question.Correct.size() && question.Correct[i];
        if (mark != correct) {
            return false;
        }
    }
    return true;
}

Int16 FindFirstUnanswered(const AttemptState& state) {
    for (Int16 q = 0; q < state.AttemptSize; ++q) {
        if (!IsAnswered(state, q)) {
            return q;
        }
    }
    return -1;
}

Int16 CountCorrectAnswers(const AttemptState& state) {
    Int16 count = 0;
    for (Int16 q = 0; q < state.AttemptSize; ++q) {
        if (IsCorrect(state, q)) {
            ++count;
        }
    }
    return count;
}

Int16 GradeFor(const TestBank& bank, Int16 correct) {
    Int16 g = 0;
    // With thresholds 2, 4, 6, 8, 10 and 7 correct, g climbs to 3 and stops at 8. The test g < 5
    // comes first to keep the index in range.
    while (g < 5 && correct >= bank.GradeThresholds[static_cast<std::size_t>(g)]) {
        ++g;
    }
    return g;
}

}  // namespace zachet
