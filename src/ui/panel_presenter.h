#pragma once

#include <string>

#include "attempt/attempt_state.h"
#include "bank/test_bank.h"

namespace zachet {

class MainWindow;

// Writes each panel and tells screen readers about it in one call, so that nothing is
// shown unheard. Screen readers speak a focus change and a newly shown notification
// reliably, and what comes later cuts off what came before; so once a panel is filled,
// the focus moves first, to where the student acts next, and one announcement then says
// everything that matters.
class PanelPresenter {
  public:
    explicit PanelPresenter(MainWindow& window) : window_(window) {}

    // Fills and shows the info panel, empties the name boxes and gives the focus to the
    // first-name box, which tells the summary. Nothing while no test is loaded. A count
    // beyond 16 bits throws DiagnosticError at its label: the labels before it keep their
    // new texts, the rest stays as it was.
    void ShowTestInfo(const TestBank& bank, const AttemptState& state);

    // Fills the question panel for CurrentIndex and restores its answer slots from the
    // marks; then names the answer frame after the question, gives the focus to the
    // first marked answer (else the first one) and announces the question, what may be
    // chosen and the focused answer with its state, after `lead` ("Осталось 15 минут.").
    // Nothing for an index outside the attempt.
    void ShowQuestion(AttemptState& state, const std::string& lead = {});

    // The question's announcement once more, for the answer that has the focus now.
    void RepeatQuestion(const AttemptState& state);

    // After an option is chosen: "Вариант 2: Париж, выбран."
    void AnnounceChosenOption(const AttemptState& state, int slot);

    // Fills the results panel, gives the focus to the results text, which holds them
    // whole, and announces the grade, the count and the name after `lead` ("Время истекло.").
    void ShowResults(const AttemptState& state, Int16 grade, Int16 correct,
                     const std::string& lead = {});

    // The countdown, in the grade's red for the last five minutes. Screen readers read the
    // label as it changes; the warnings are the caller's to announce.
    void ShowTimeLeft(Int16 minutes);

    // A line spoken at once, with nothing shown.
    void Announce(const std::string& text);

  private:
    MainWindow& window_;
};

}  // namespace zachet
