/*
 * Puts together the sentences meant for a screen reader, passes them to the window and moves the
 * focus. PresentQuestion() and RepeatQuestion() share QuestionAnnouncement(), and differ in which
 * answer they name. The attempt is only read here, so SeveralCorrect must already be set for the
 * current question, as ShowQuestion() does.
 */
#include "ui/spoken_content.h"

#include <QString>
#include <algorithm>

#include "attempt/attempt_text.h"
#include "ui/main_window.h"

namespace zachet {

namespace {

QString FromUtf8(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// The pointer leads into the state itself, so it holds only while AttemptQuestions is left
// unchanged.
const Вопрос* CurrentQuestion(const AttemptState& state) {
    if (state.CurrentIndex < 0 || state.CurrentIndex >= state.AttemptSize) {
        return nullptr;
    }
    return &state.AttemptQuestions[static_cast<std::size_t>(state.CurrentIndex)];
}

int ShownAnswers(const Вопрос& q) {
    // The smallest of the three limits keeps each slot below the result a valid index into
    // Answers: a count of 5 with 4 stored texts gives at most 4.
    return std::min({int{q.AnswerCount}, static_cast<int>(q.Answers.size()), kAnswerSlots});
}

// Indexes Marks unchecked, so call it only once CurrentQuestion() has returned a question. A slot
// without a stored mark counts as unmarked.
bool Marked(const AttemptState& state, int slot) {
    const auto& marks = state.Marks[static_cast<std::size_t>(state.CurrentIndex)];
    return static_cast<std::size_t>(slot) < marks.size() && marks[static_cast<std::size_t>(slot)];
}

// `focused` must be negative or below ShownAnswers(), since it indexes Answers directly.
std::string QuestionAnnouncement(const AttemptState& state, const Вопрос& q, int focused,
                                 const std::string& lead) {
    std::string text = lead.empty() ? std::string() : lead + " ";
    const std::string wording = q.Text.Utf8();
    text += QuestionHeadingSpoken(state.CurrentIndex, state.AttemptSize) + ". " + wording;
    // The wording may end without a stop; the sentences after it should not run on.
    if (!wording.empty() && std::string(".?!:").find(wording.back()) == std::string::npos) {
        text += ".";
    }
    text += " " + ChoiceHintSpoken(q.SeveralCorrect) + " ";
    if (focused < 0) {
        return text + kNoAnswersSpoken;
    }
    return text + AnswerStateSpoken(focused, q.Answers[static_cast<std::size_t>(focused)].Utf8(),
                                    q.SeveralCorrect, Marked(state, focused));
}

}  // namespace

void PresentTestInfo(MainWindow& window, const TestBank& bank) {
    window.SetFirstNameDescription(FromUtf8(TestSummarySpoken(bank)));
}

int AnswerToFocus(const AttemptState& state) {
    const Вопрос* q = CurrentQuestion(state);
    if (!q) {
        return -1;
    }
    const int shown = ShownAnswers(*q);
    // The lowest marked slot wins: marks {false, true, true} give 1.
    for (int i = 0; i < shown; ++i) {
        if (Marked(state, i)) {
            return i;
        }
    }
    return shown > 0 ? 0 : -1;
}

void PresentQuestion(MainWindow& window, const AttemptState& state, const std::string& lead) {
    const Вопрос* q = CurrentQuestion(state);
    if (!q) {
        return;
    }
    const AnswerFrame frame = q->SeveralCorrect ? AnswerFrame::Checks : AnswerFrame::Options;
    window.SetAnswersHeading(frame,
                             FromUtf8(QuestionHeadingSpoken(state.CurrentIndex, state.AttemptSize)),
                             FromUtf8(q->Text.Utf8()));
    const int focused = AnswerToFocus(state);
    if (focused >= 0) {
        window.FocusAnswer(frame, focused);
    }
    window.Announce(FromUtf8(QuestionAnnouncement(state, *q, focused, lead)));
}

void RepeatQuestion(MainWindow& window, const AttemptState& state) {
    const Вопрос* q = CurrentQuestion(state);
    if (!q) {
        return;
    }
    int focused = window.FocusedAnswer();
    // The focus may be on no answer, or on a slot this question does not use; either would be a
    // bad index for the announcement.
    if (focused < 0 || focused >= ShownAnswers(*q)) {
        focused = AnswerToFocus(state);
    }
    window.Announce(FromUtf8(QuestionAnnouncement(state, *q, focused, {})));
}

void AnnounceChosenOption(MainWindow& window, const AttemptState& state, int slot) {
    const Вопрос* q = CurrentQuestion(state);
    if (!q || slot < 0 || slot >= ShownAnswers(*q)) {
        return;
    }
    window.Announce(
        FromUtf8(AnswerStateSpoken(slot, q->Answers[static_cast<std::size_t>(slot)].Utf8(),
                                   q->SeveralCorrect, Marked(state, slot))));
}

void PresentResults(MainWindow& window, const AttemptState& state, Int16 grade, Int16 correct,
                    const std::string& lead) {
    // The focus moves before the announcement is made, so the results come after whatever is
    // spoken for the button.
    window.FocusCloseButton();
    std::string text = lead.empty() ? std::string() : lead + " ";
    text += ResultsSpoken(grade, correct, state.AttemptSize, state.LastName, state.FirstName,
                          state.GroupName);
    window.Announce(FromUtf8(text));
}

void Announce(MainWindow& window, const std::string& text) {
    window.Announce(FromUtf8(text));
}

}  // namespace zachet
