#include "ui/panel_presenter.h"

#include <QString>
#include <algorithm>

#include "attempt/attempt_text.h"
#include "attempt/scoring.h"
#include "bank/info_text.h"
#include "ui/core_bridge.h"
#include "ui/main_window.h"

namespace zachet {

namespace {

const Вопрос* CurrentQuestion(const AttemptState& state) {
    if (state.CurrentIndex < 0 || state.CurrentIndex >= state.AttemptSize) {
        return nullptr;
    }
    return &state.AttemptQuestions[static_cast<std::size_t>(state.CurrentIndex)];
}

AnswerFrame FrameFor(const Вопрос& q) {
    return q.SeveralCorrect ? AnswerFrame::Checks : AnswerFrame::Options;
}

int ShownAnswers(const Вопрос& q) {
    return std::min({int{q.AnswerCount}, static_cast<int>(q.Answers.size()), kAnswerSlots});
}

bool Marked(const AttemptState& state, int slot) {
    const auto& marks = state.Marks[static_cast<std::size_t>(state.CurrentIndex)];
    return static_cast<std::size_t>(slot) < marks.size() && marks[static_cast<std::size_t>(slot)];
}

// The slot that takes the focus when a question is shown: its first marked answer, else
// its first one; -1 for a question without answers.
int AnswerToFocus(const AttemptState& state, const Вопрос& q) {
    const int shown = ShownAnswers(q);
    for (int i = 0; i < shown; ++i) {
        if (Marked(state, i)) {
            return i;
        }
    }
    return shown > 0 ? 0 : -1;
}

std::string WithLead(const std::string& lead, const std::string& text) {
    return lead.empty() ? text : lead + " " + text;
}

// The question's heading and wording, what may be chosen, and the focused answer with its
// state unless `withAnswer` is false: a screen reader says the answer itself when the
// focus moves to it.
std::string QuestionAnnouncement(const AttemptState& state, const Вопрос& q, int focused,
                                 bool withAnswer = true) {
    const std::string wording(q.Text);
    std::string text =
        QuestionHeadingSpoken(state.CurrentIndex, state.AttemptSize) + ". " + wording;
    // The wording may end without a stop; the sentences after it should not run on.
    if (!wording.empty() && std::string(".?!:").find(wording.back()) == std::string::npos) {
        text += ".";
    }
    if (focused < 0) {
        return text + " " + ChoiceHintSpoken(q.SeveralCorrect) + " " + kNoAnswersSpoken;
    }
    // How many there are: a digit past the last one chooses nothing.
    text += " " + AnswerCountSpoken(ShownAnswers(q)) + " " + ChoiceHintSpoken(q.SeveralCorrect);
    if (!withAnswer) {
        return text;
    }
    text += " ";
    return text + AnswerStateSpoken(focused, q.Answers[static_cast<std::size_t>(focused)],
                                    q.SeveralCorrect, Marked(state, focused));
}

}  // namespace

void PanelPresenter::ShowTestInfo(const TestBank& bank, const AttemptState& state) {
    if (!state.IsLoaded) {
        return;
    }
    for (std::size_t i = 0; i < kTestInfoLines.size(); ++i) {
        window_.SetTestInfoLine(i, FromUtf8(kTestInfoLines[i](bank)));
    }
    // All three, so that the next student starts under no one else's name.
    window_.SetFirstName(QString());
    window_.SetLastName(QString());
    window_.SetGroupName(QString());
    window_.SetPanelVisible(Panel::Info, true);

    std::string summary = TestSummarySpoken(bank);
    if (!resultsFolder_.empty()) {
        summary += " " + ResultsFolderText(resultsFolder_) + ".";
    }
    window_.SetFirstNameDescription(FromUtf8(summary));
    window_.FocusFirstName();  // the next thing a student does is type the name
}

void PanelPresenter::ShowResultsFolder(const std::string& folder) {
    resultsFolder_ = folder;
    window_.SetResultsFolder(FromUtf8(kResultsFolderLead), FromUtf8(folder));
}

void PanelPresenter::ShowQuestion(AttemptState& state, const std::string& lead) {
    if (state.CurrentIndex < 0 || state.CurrentIndex >= state.AttemptSize) {
        return;
    }
    const auto index = static_cast<std::size_t>(state.CurrentIndex);
    Вопрос& q = state.AttemptQuestions[index];
    const std::vector<bool>& marks = state.Marks[index];
    q.SeveralCorrect = HasSeveralCorrect(q);
    const AnswerFrame frame = FrameFor(q);
    const int focused = AnswerToFocus(state, q);

    // Told before anything changes on screen: a screen reader speaks what it hears in
    // order, and the question must come first, ahead of the focus and of the answers'
    // new names. Where the focus stays on its slot nothing else tells the answer.
    const bool focusStays = focused < 0 || window_.FocusedAnswer(frame) == focused;
    window_.Announce(FromUtf8(QuestionAnnouncement(state, q, focused, focusStays)));

    window_.SetQuestionNumber(FromUtf8(QuestionNumberText(state.CurrentIndex)));
    window_.SetQuestionWording(FromUtf8(q.Text));
    const AnswerFrame other = q.SeveralCorrect ? AnswerFrame::Options : AnswerFrame::Checks;
    window_.SetFrameVisible(frame, true);
    QStringList texts;
    for (int i = 0; i < kAnswerSlots; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        window_.SetSlotValue(frame, i, slot < marks.size() && marks[slot]);
        if (i < ShownAnswers(q)) {
            texts << FromUtf8(q.Answers[slot]);
        }
    }
    window_.SetAnswerTexts(frame, texts);
    if (focused >= 0) {
        window_.FocusAnswer(frame, focused);
    }
    // Hidden only once the focus has left it: hiding the frame that had the focus would
    // send the focus to a button first, and screen readers would say that button.
    window_.SetFrameVisible(other, false);
    // The time left and the rules of a strict test: after the answer, not before the
    // question.
    if (!lead.empty()) {
        window_.Announce(FromUtf8(lead));
    }
}

void PanelPresenter::RepeatQuestion(const AttemptState& state) {
    const Вопрос* q = CurrentQuestion(state);
    if (!q) {
        return;
    }
    int focused = window_.FocusedAnswer();
    if (focused < 0 || focused >= ShownAnswers(*q)) {
        focused = AnswerToFocus(state, *q);
    }
    window_.Announce(FromUtf8(QuestionAnnouncement(state, *q, focused)));
}

void PanelPresenter::AnnounceChosenOption(const AttemptState& state, int slot) {
    const Вопрос* q = CurrentQuestion(state);
    if (!q || slot < 0 || slot >= ShownAnswers(*q)) {
        return;
    }
    window_.Announce(FromUtf8(AnswerStateSpoken(slot, q->Answers[static_cast<std::size_t>(slot)],
                                                q->SeveralCorrect, Marked(state, slot))));
}

void PanelPresenter::TellNoSuchAnswer(const AttemptState& state, int number) {
    if (const Вопрос* q = CurrentQuestion(state)) {
        window_.Announce(FromUtf8(NoSuchAnswerSpoken(number, ShownAnswers(*q))));
    }
}

void PanelPresenter::ShowResults(const AttemptState& state, Int16 grade, Int16 correct, bool timeUp,
                                 const std::string& note) {
    const std::string lead = timeUp ? kTimeUpSpoken : "";
    std::string whole = ResultsSpoken(grade, correct, state.AttemptSize, state.LastName,
                                      state.FirstName, state.GroupName);
    if (!note.empty()) {
        whole += " " + note;
    }
    results_ = WithLead(lead, whole);
    // The lead first («Время истекло.»); the results text that takes the focus says the
    // rest, before anything about «Закрыть».
    if (!lead.empty()) {
        window_.Announce(FromUtf8(lead));
    }
    window_.SetPanelVisible(Panel::Results, true);
    window_.SetGrade(FromUtf8(GradeText(grade)));
    window_.SetResultName(FromUtf8(ResultNameText(state.LastName, state.FirstName)));
    window_.SetResultGroup(FromUtf8(ResultGroupText(state.GroupName)));
    window_.SetResultCount(FromUtf8(ResultCountText(correct, state.AttemptSize)));
    window_.SetResultTimeUp(timeUp ? FromUtf8(kTimeUpText) : QString());
    window_.SetResultNote(FromUtf8(note));
    // Not «Закрыть»: the next key, meant for the box that has just gone, would wipe the
    // grade before anyone read it.
    window_.SetResultsText(FromUtf8(whole));
    window_.FocusResults();
    // Hidden once the focus has left it: else the focus would pass through another
    // control first, and a screen reader would say that before the results.
    window_.SetPanelVisible(Panel::Question, false);
}

void PanelPresenter::RepeatResults() {
    if (!results_.empty()) {
        window_.Announce(FromUtf8(results_));
    }
}

void PanelPresenter::TellProgress(const AttemptState& state) {
    window_.Announce(FromUtf8(ProgressSpoken(state)));
}

void PanelPresenter::ShowTimeLeft(Int16 minutes) {
    window_.SetTimeLeft(FromUtf8(TimeLeftText(minutes)));
    window_.SetTimeUrgent(minutes <= 5);
}

void PanelPresenter::Announce(const std::string& text) {
    window_.Announce(FromUtf8(text));
}

}  // namespace zachet
