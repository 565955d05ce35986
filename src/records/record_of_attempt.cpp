/*
 * Builds the two records of an attempt from its state, its test and its fixed context. EndRecordOf
 * starts from a fresh StartRecordOf, so both records fill their shared fields by the same code,
 * then adds the outcome and each question's marks.
 */
#include "records/record_of_attempt.h"

#include "attempt/scoring.h"

namespace zachet {

AttemptRecord StartRecordOf(const AttemptState& state, const TestBank& bank,
                            const AttemptContext& context) {
    AttemptRecord r;
    r.Kind = RecordKind::Start;
    r.AttemptId = context.AttemptId;
    r.Machine = context.Machine;
    r.LastName = state.LastName;
    r.FirstName = state.FirstName;
    r.Group = state.GroupName;
    r.TestName = bank.TestName;
    r.TestFile = context.TestFile;
    r.TestSha256 = context.TestSha256;
    r.TimeLimitMinutes = bank.TimeLimitMinutes;
    r.StrictMode = bank.StrictMode;
    r.Started = context.Started;
    r.Questions.reserve(state.Origins.size());
    for (const QuestionOrigin& origin : state.Origins) {
        // Origins count from zero, the record from one: category 0, question 4 is stored as 1 and
        // 5.
        r.Questions.push_back({origin.Category + 1, origin.Question + 1, {}, false});
    }
    return r;
}

AttemptRecord EndRecordOf(const AttemptState& state, const TestBank& bank,
                          const AttemptContext& context, AttemptEnd end, const std::string& ended) {
    AttemptRecord r = StartRecordOf(state, bank, context);
    r.Kind = RecordKind::End;
    r.Ended = ended;
    r.End = end;
    r.Asked = state.AttemptSize;
    const Int16 correct = CountCorrectAnswers(state);
    r.CorrectCount = correct;
    r.Grade = GradeFor(bank, correct);
    // Exactly five are copied without a size check, so the bank must hold at least five.
    r.Thresholds.assign(bank.GradeThresholds.begin(), bank.GradeThresholds.begin() + 5);
    // Questions and Marks share an index; a question without an entry in Marks keeps no marks and
    // stays not correct.
    for (std::size_t q = 0; q < r.Questions.size() && q < state.Marks.size(); ++q) {
        const std::vector<bool>& marks = state.Marks[q];
        for (std::size_t s = 0; s < marks.size(); ++s) {
            if (marks[s]) {
                r.Questions[q].Marked.push_back(static_cast<int>(s) + 1);
            }
        }
        r.Questions[q].Correct = IsCorrect(state, static_cast<Int16>(q));
    }
    return r;
}

}  // namespace zachet
