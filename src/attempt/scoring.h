#pragma once

#include "attempt/attempt_state.h"

namespace zachet {

// More than one of the question's answers is correct: shown with check boxes.
bool HasSeveralCorrect(const Вопрос& q);

// An option button chosen: only slot s of question q stays marked.
void RecordOptionMark(AttemptState& state, Int16 q, Int16 s);
// A check box changed: slot s of question q follows it, the others stay.
void RecordCheckMark(AttemptState& state, Int16 q, Int16 s, bool checked);

// Some answer below AnswerCount is marked; a question with no answers never is.
bool IsAnswered(const AttemptState& state, Int16 q);
// The marks equal the correct flags exactly; a question with no answers always is.
bool IsCorrect(const AttemptState& state, Int16 q);

// Lowest index of an unanswered question, or -1.
Int16 FindFirstUnanswered(const AttemptState& state);
Int16 CountCorrectAnswers(const AttemptState& state);

// Climbs the five thresholds in their stored order, stopping at the first one missed.
Int16 GradeFor(const TestBank& bank, Int16 correct);

}  // namespace zachet
