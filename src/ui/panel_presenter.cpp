#include "ui/panel_presenter.h"

#include <QString>
#include <algorithm>

#include "attempt/attempt_text.h"
#include "attempt/scoring.h"
#include "bank/info_text.h"
#include "ui/main_window.h"

namespace zachet {

namespace {

QString FromUtf8(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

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

std::string QuestionAnnouncement(const AttemptState& state, const Вопрос& q, int focused) {
    const std::string wording = q.Text;
    std::string text =
        QuestionHeadingSpoken(state.CurrentIndex, state.AttemptSize) + ". " + wording;
    // The wording may end without a stop; the sentences after it should not run on.
    if (!wording.empty() && std::string(".?!:").find(wording.back()) == std::string::npos) {
        text += ".";
    }
    text += " " + ChoiceHintSpoken(q.SeveralCorrect) + " ";
    if (focused < 0) {
        return text + kNoAnswersSpoken;
    }
    return text + AnswerStateSpoken(focused, q.Answers[static_cast<std::size_t>(focused)],
                                    q.SeveralCorrect, Marked(state, focused));
}

}  // namespace

void PanelPresenter::ShowTestInfo(const TestBank& bank, const AttemptState& state) {
    if (!state.IsLoaded) {
        return;
    }
    window_.SetTestName(FromUtf8(bank.TestName));
    window_.SetCategoryCount(FromUtf8(CategoryCountText(bank)));
    window_.SetQuestionCount(FromUtf8(AllQuestionsText(bank)));
    window_.SetPlannedCount(FromUtf8(PlannedQuestionsText(bank)));
    window_.SetTimeLimit(FromUtf8(TimeLimitText(bank)));
    // All three, so that the next student starts under no one else's name.
    window_.SetFirstName(QString());
    window_.SetLastName(QString());
    window_.SetGroupName(QString());
    window_.SetPanelVisible(Panel::Info, true);

    window_.SetFirstNameDescription(FromUtf8(TestSummarySpoken(bank)));
    window_.FocusFirstName();  // the next thing a student does is type the name
}

void PanelPresenter::ShowQuestion(AttemptState& state, const std::string& lead) {
    if (state.CurrentIndex < 0 || state.CurrentIndex >= state.AttemptSize) {
        return;
    }
    const auto index = static_cast<std::size_t>(state.CurrentIndex);
    Вопрос& q = state.AttemptQuestions[index];
    const std::vector<bool>& marks = state.Marks[index];
    window_.SetQuestionNumber(FromUtf8(QuestionNumberText(state.CurrentIndex)));
    window_.SetQuestionWording(FromUtf8(q.Text));
    q.SeveralCorrect = HasSeveralCorrect(q);

    const AnswerFrame frame = FrameFor(q);
    if (q.SeveralCorrect) {
        window_.SetFrameVisible(AnswerFrame::Checks, true);
        window_.SetFrameVisible(AnswerFrame::Options, false);
    } else {
        window_.SetFrameVisible(AnswerFrame::Checks, false);
        window_.SetFrameVisible(AnswerFrame::Options, true);
    }
    for (int i = 0; i < kAnswerSlots; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        window_.SetSlotValue(frame, i, slot < marks.size() && marks[slot]);
        if (i < q.AnswerCount && slot < q.Answers.size()) {
            window_.SetSlotText(frame, i, FromUtf8(q.Answers[slot]));
            window_.SetSlotVisible(frame, i, true);
        } else {
            window_.SetSlotVisible(frame, i, false);
        }
    }

    window_.SetAnswersHeading(
        frame, FromUtf8(QuestionHeadingSpoken(state.CurrentIndex, state.AttemptSize)),
        FromUtf8(q.Text));
    const int focused = AnswerToFocus(state, q);
    if (focused >= 0) {
        window_.FocusAnswer(frame, focused);
    }
    window_.Announce(FromUtf8(WithLead(lead, QuestionAnnouncement(state, q, focused))));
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

void PanelPresenter::ShowResults(const AttemptState& state, Int16 grade, Int16 correct,
                                 const std::string& lead) {
    window_.SetGrade(FromUtf8(GradeText(grade)));
    window_.SetResultName(FromUtf8(ResultNameText(state.LastName, state.FirstName)));
    window_.SetResultGroup(FromUtf8(ResultGroupText(state.GroupName)));
    window_.SetResultCount(FromUtf8(ResultCountText(correct, state.AttemptSize)));

    const std::string whole = ResultsSpoken(grade, correct, state.AttemptSize, state.LastName,
                                            state.FirstName, state.GroupName);
    // Not «Закрыть»: the next key, meant for the box that has just gone, would wipe the
    // grade before anyone read it.
    window_.SetResultsText(FromUtf8(whole));
    window_.FocusResults();
    window_.Announce(FromUtf8(WithLead(lead, whole)));
}

void PanelPresenter::ShowTimeLeft(Int16 minutes) {
    window_.SetTimeLeft(FromUtf8(TimeLeftText(minutes)));
    window_.SetTimeUrgent(minutes <= 5);
}

void PanelPresenter::Announce(const std::string& text) {
    window_.Announce(FromUtf8(text));
}

}  // namespace zachet
