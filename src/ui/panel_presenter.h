#pragma once

#include <string>

#include "attempt/attempt_state.h"
#include "bank/test_bank.h"

namespace zachet {

class MainWindow;

// Writes each panel and tells screen readers about it in one call, so that nothing is
// shown unheard. Screen readers speak a newly shown notification, a focus change and a
// new name of the focused control one after the other, in the order they come; a key
// cuts them off. So the announcement of what matters comes first, and the focus moves
// after it, to where the student acts next.
class PanelPresenter {
  public:
    explicit PanelPresenter(MainWindow& window) : window_(window) {}

    // Fills and shows the info panel, empties the name boxes and gives the focus to the
    // first-name box, which tells the summary. Nothing while no test is loaded. A count
    // beyond 16 bits throws DiagnosticError at its label: the labels before it keep their
    // new texts, the rest stays as it was.
    void ShowTestInfo(const TestBank& bank, const AttemptState& state);

    // Where results are kept (empty: nowhere): the info panel's small line, which the
    // summary told to screen readers ends with.
    void ShowResultsFolder(const std::string& folder);

    // Announces the question, what may be chosen and, where the focus stays on its slot,
    // the focused answer with its state; fills the question panel for CurrentIndex and
    // restores its answer slots from the marks; gives the focus to the first marked
    // answer (else the first one), whose focus speech tells it; then announces `lead`
    // ("Осталось 15 минут."). Nothing for an index outside the attempt.
    void ShowQuestion(AttemptState& state, const std::string& lead = {});

    // The question's announcement once more, for the answer that has the focus now.
    void RepeatQuestion(const AttemptState& state);

    // After an answer is chosen or checked: "2: Париж, выбран."
    void AnnounceChosenOption(const AttemptState& state, int slot);
    // A digit with no answer of its number: "Ответа 6 нет: у вопроса 3 ответа".
    void TellNoSuchAnswer(const AttemptState& state, int number);

    // Shows the results panel in place of the question panel, fills it and gives the
    // focus to the results text, which holds the grade, the count and the name whole and
    // which screen readers say. When the time ran out, that stands under the count and is
    // announced first. `note` ("Результат не записан: папки нет.") stands under them and
    // ends the spoken results; empty, nothing does.
    void ShowResults(const AttemptState& state, Int16 grade, Int16 correct, bool timeUp = false,
                     const std::string& note = {});
    // The results' announcement once more.
    void RepeatResults();

    // "Отвечено 3 из 5; без ответа: вопросы 3 и 5."
    void TellProgress(const AttemptState& state);

    // The countdown, in the grade's red for the last five minutes. Screen readers read the
    // label as it changes; the warnings are the caller's to announce.
    void ShowTimeLeft(Int16 minutes);

    // A line spoken at once, with nothing shown.
    void Announce(const std::string& text);

  private:
    MainWindow& window_;
    std::string results_;
    std::string resultsFolder_;
};

}  // namespace zachet
