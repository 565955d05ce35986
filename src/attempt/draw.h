#pragma once

#include "attempt/attempt_state.h"
#include "attempt/random.h"
#include "bank/test_bank.h"

namespace zachet {

// Draws the attempt's questions: from every category in use, AskCount distinct questions
// at random, categories in bank order. Marks become all false. The list holds exactly the
// drawn questions, with where each comes from; more than 32767 of them make an empty list, which
// the start refuses.
void BuildQuestionList(AttemptState& state, const TestBank& bank, RandomSource& random);

}  // namespace zachet
