#pragma once

#include "attempt/attempt_state.h"
#include "bank/test_bank.h"

namespace zachet {

class MainWindow;

// Fills and shows the info panel. A count beyond 16 bits throws OverflowError at its
// label: the labels before it keep their new texts, the rest stays as it was.
void ShowTestInfo(MainWindow& window, const TestBank& bank, const AttemptState& state);

// Fills the question panel for CurrentIndex and restores its answer slots from the marks.
void ShowQuestion(MainWindow& window, AttemptState& state);

void ShowResults(MainWindow& window, const AttemptState& state, Int16 grade, Int16 correct);

void ShowTimeLeft(MainWindow& window, Int16 minutes);

}  // namespace zachet
