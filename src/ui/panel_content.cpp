/*
 * Copies the test and the attempt into the window's labels and answer slots, each text passing
 * through Q() to become a QString. ShowQuestion() also writes to the state: it works out
 * SeveralCorrect, which picks the answer frame here and which PresentQuestion() later reads
 * without computing it.
 */
#include "ui/panel_content.h"

#include <QString>

#include "attempt/attempt_text.h"
#include "attempt/scoring.h"
#include "bank/info_text.h"
#include "ui/main_window.h"

namespace zachet {

namespace {

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QString Q(const BankText& text) {
    QString s;
    // Each piece is decoded by itself, so it must hold whole UTF-8 characters: a two-byte letter
    // split between pieces would turn into replacement characters.
    text.ForEachUtf8Piece([&s](std::string_view piece) {
        s += QString::fromUtf8(piece.data(), static_cast<qsizetype>(piece.size()));
    });
    return s;
}

}  // namespace

void ShowTestInfo(MainWindow& window, const TestBank& bank, const AttemptState& state) {
    if (!state.IsLoaded) {
        return;
    }
    window.SetLabelText(TextLabel::TestName, Q(bank.TestName));
    window.SetLabelText(TextLabel::CatCount, Q(CategoryCountText(bank)));
    window.SetLabelText(TextLabel::AskCount, Q(AllQuestionsText(bank)));
    window.SetLabelText(TextLabel::AskInTest, Q(PlannedQuestionsText(bank)));
    window.SetLabelText(TextLabel::TestTime, Q(TimeLimitText(bank)));
    // All three, so that the next student starts under no one else's name.
    window.SetFirstName(QString());
    window.SetLastName(QString());
    window.SetGroupName(QString());
    window.SetPanelVisible(Panel::Info, true);
}

void ShowQuestion(MainWindow& window, AttemptState& state) {
    // Checked before the cast below, where -1 would become a huge index. AttemptSize must not
    // exceed the sizes of AttemptQuestions and Marks.
    if (state.CurrentIndex < 0 || state.CurrentIndex >= state.AttemptSize) {
        return;
    }
    const auto index = static_cast<std::size_t>(state.CurrentIndex);
    Вопрос& q = state.AttemptQuestions[index];
    const std::vector<bool>& marks = state.Marks[index];
    window.SetLabelText(TextLabel::AskNumber, Q(QuestionNumberText(state.CurrentIndex)));
    window.SetLabelText(TextLabel::AskExpr, Q(q.Text));
    q.SeveralCorrect = HasSeveralCorrect(q);

    const AnswerFrame frame = q.SeveralCorrect ? AnswerFrame::Checks : AnswerFrame::Options;
    if (q.SeveralCorrect) {
        window.SetFrameVisible(AnswerFrame::Checks, true);
        window.SetFrameVisible(AnswerFrame::Options, false);
    } else {
        window.SetFrameVisible(AnswerFrame::Checks, false);
        window.SetFrameVisible(AnswerFrame::Options, true);
    }
    for (int i = 0; i < kAnswerSlots; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        // Set for hidden slots too, so that no mark of the previous question lingers. With marks
        // {false, true, false}, slot 1 gets true, and slots from 3 on get false without a read
        // past the end.
        window.SetSlotValue(frame, i, slot < marks.size() && marks[slot]);
        if (i < q.AnswerCount && slot < q.Answers.size()) {
            window.SetSlotText(frame, i, Q(q.Answers[slot]));
            window.SetSlotVisible(frame, i, true);
        } else {
            window.SetSlotVisible(frame, i, false);
        }
    }
}

void ShowResults(MainWindow& window, const AttemptState& state, Int16 grade, Int16 correct) {
    window.SetLabelText(TextLabel::Rate, Q(GradeText(grade)));
    window.SetLabelText(TextLabel::ResName, Q(ResultNameText(state.LastName, state.FirstName)));
    window.SetLabelText(TextLabel::ResGroup, Q(ResultGroupText(state.GroupName)));
    window.SetLabelText(TextLabel::Res, Q(ResultCountText(correct, state.AttemptSize)));
}

void ShowTimeLeft(MainWindow& window, Int16 minutes) {
    window.SetLabelText(TextLabel::Time, Q(TimeLeftText(minutes)));
    // The limit itself counts as urgent: 6 gives false, 5 gives true.
    window.SetTimeUrgent(minutes <= 5);
}

}  // namespace zachet
