#pragma once

#include <string>

#include "attempt/attempt_state.h"
#include "bank/test_bank.h"

namespace zachet {

class MainWindow;

// What screen readers hear when a panel changes. They speak a focus change and a newly
// shown notification reliably, and what comes later cuts off what came before; so the
// focus moves first, to where the student acts next, and one announcement then says
// everything that matters.

// After ShowTestInfo: the summary is told with the first-name box.
void PresentTestInfo(MainWindow& window, const TestBank& bank);

// The slot that takes the focus when a question is shown: its first marked answer, else
// its first one; -1 for a question without answers.
int AnswerToFocus(const AttemptState& state);

// After ShowQuestion: names the answer frame after the question, moves the focus to
// AnswerToFocus and announces the question, what may be chosen and the focused answer
// with its state, after `lead` ("Осталось 15 минут.").
void PresentQuestion(MainWindow& window, const AttemptState& state, const std::string& lead = {});

// The announcement once more, for the answer that has the focus now.
void RepeatQuestion(MainWindow& window, const AttemptState& state);

// After an option is chosen: "Вариант 2: Париж, выбран."
void AnnounceChosenOption(MainWindow& window, const AttemptState& state, int slot);

// After ShowResults: the focus goes to «Закрыть»; the grade, the count and the name are
// announced after `lead` ("Время истекло.").
void PresentResults(MainWindow& window, const AttemptState& state, Int16 grade, Int16 correct,
                    const std::string& lead = {});

void Announce(MainWindow& window, const std::string& text);

}  // namespace zachet
