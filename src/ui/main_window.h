#pragma once

#include <QWidget>
#include <array>

#include "bank/test_bank.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QButtonGroup;

namespace zachet {

// The faces the layout was made for, then the nearest sans-serif faces with Cyrillic,
// those of the closest widths first.
QStringList LayoutFaces();
// Called once the application exists (ConfigureApplication does): on Windows, where the
// system's own dialog face is missing, the program's default face becomes the layout's.
void UseLayoutFacesWhereTheSystemFaceIsMissing();

class AnswerArea;
struct SlotColumn;
class AnswerSlot;
class Clock;
class Announcer;
class FittedLabel;
class PressGuard;
class WordingArea;

enum class Panel { Info, Question, Results };
enum class AnswerFrame { Options, Checks };
enum class CommandButton { Open, Back, Forward, EndTest };

// One slot for each answer the window shows; the layout draws six of them.
inline constexpr int kAnswerSlots = kMaxShownAnswers;
// The answers that a digit key chooses.
inline constexpr int kDigitAnswers = 9;

// The program's one window. Its layout is fixed; other code reaches the controls only
// through the operations below, and hears of the user's actions through the signals.
class MainWindow final : public QWidget {
    Q_OBJECT

  public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The clock that times the hold after a click (see PressGuard) and the retelling
    // after a reactivation: the system's until the attempt hands the window its own.
    void UseClock(const Clock& clock);

    void SetPanelVisible(Panel panel, bool visible);
    bool IsPanelVisible(Panel panel) const;
    void SetFrameVisible(AnswerFrame frame, bool visible);
    void SetTimeLabelVisible(bool visible);

    // A paging button that has the focus hands it to the other one, or to the answers,
    // when it is disabled.
    void SetButtonEnabled(CommandButton button, bool enabled);
    void SetPagingEnabled(bool back, bool forward);
    void StartTimer();
    void StopTimer();

    // Texts are shown as they are: never as markup, "&" never a shortcut marker. A label
    // given the text it shows already is left alone, so that screen readers hear nothing.
    // The info panel.
    void SetTestName(const QString& text);
    // Line `index` of the panel, in the order of kTestInfoLines: 0 is the test's name.
    void SetTestInfoLine(std::size_t index, const QString& text);
    // The small line under the summary that says where results are kept: `lead`, then the
    // folder; an empty folder hides it. A long folder is cut in its middle, and is whole
    // in the tip and for screen readers.
    void SetResultsFolder(const QString& lead, const QString& folder);
    // The question panel. Each wording is shown from its beginning, even one worded like
    // the last.
    void SetQuestionNumber(const QString& text);
    void SetQuestionWording(const QString& text);
    // The results panel. The grade's digit is named with a word for screen readers; the
    // three lines beside it each take a second line when they need one, and push the
    // lines below them down.
    void SetGrade(const QString& text);
    void SetResultName(const QString& text);
    void SetResultGroup(const QString& text);
    void SetResultCount(const QString& text);
    // Under the count: that the time ran out; an empty text hides it.
    void SetResultTimeUp(const QString& text);
    // Under the count, in red: that the result could not be kept; an empty text hides it.
    void SetResultNote(const QString& text);
    // The countdown above the panels.
    void SetTimeLeft(const QString& text);

    // The answers of the frame: slot i shows texts[i] and the slots past them are hidden.
    // The question panel's height is then shared out between the wording and the answers
    // as each needs it.
    void SetAnswerTexts(AnswerFrame frame, const QStringList& texts);
    void SetSlotValue(AnswerFrame frame, int slot, bool value);
    bool SlotValue(AnswerFrame frame, int slot) const;

    QString FirstName() const;
    QString LastName() const;
    QString GroupName() const;
    void SetFirstName(const QString& text);
    void SetLastName(const QString& text);
    void SetGroupName(const QString& text);
    void FocusFirstName();
    void FocusLastName();
    void FocusGroupName();

    // For screen readers: where the focus goes when a question or the results are
    // shown, what the answer frame and the first-name box are called beyond their
    // captions, and a line spoken at once without anything shown.
    void FocusAnswer(AnswerFrame frame, int slot);
    // The slot of the shown frame that has the focus, or -1.
    int FocusedAnswer() const;
    // The results as one text, which takes the focus when they appear; screen readers say
    // all of it.
    void SetResultsText(const QString& text);
    void FocusResults();
    // The slot of that frame that has the focus, or -1.
    int FocusedAnswer(AnswerFrame frame) const;
    void SetFirstNameDescription(const QString& description);
    void Announce(const QString& text);
    // Announced now and, if the window manager deactivates and reactivates the window
    // right after, once more when it is active again.
    void AnnounceThroughReactivation(const QString& text);
    // Whether the answer chosen or checked last had its new state told by the screen
    // reader itself, with the answer's name.
    bool ChoiceHeard() const { return choiceHeard_; }
    // The time label in the grade's red, for the last minutes.
    void SetTimeUrgent(bool urgent);

  signals:
    // Any request to close the window; a handler sets *cancel to keep it open.
    void closeRequested(bool* cancel);
    void openClicked();
    void startClicked();
    void backClicked();
    void forwardClicked();
    void endClicked();
    void closeTestClicked();
    void optionClicked(int slot);
    void checkClicked(int slot, bool checked);
    void timerTicked();
    void timeLeftRequested();  // Ctrl+T
    void repeatRequested();    // Ctrl+R
    void progressRequested();  // Ctrl+P
    // Page Up on the first question or Page Down on the last: the button is off.
    void pageRefused(bool forward);
    // A digit key with no answer of its number on the question shown.
    void answerKeyRefused(int number);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void BuildInfoPanel();
    void BuildQuestionPanel();
    void BuildResultsPanel();
    void SetTabOrder();
    void BuildReaderKeys();
    AnswerSlot* Slot(AnswerFrame frame, int slot) const;
    QPushButton* Button(CommandButton button) const;
    void FocusAnswers();
    AnswerArea* MakeAnswerArea(QGroupBox* frame);
    void PlaceAnswerArea(QGroupBox* frame, AnswerArea* area);
    SlotColumn ColumnOf(const AnswerArea* area) const;
    void StackSlots(AnswerFrame frame);
    // Shares the question panel's height out between the wording and the answers of the
    // frame, places both and fits the wording's face.
    void LayOutQuestion(AnswerFrame frame);
    AnswerFrame ShownFrame() const;
    void StackResultLines();
    QWidget* PanelWidget(Panel panel) const;

    PressGuard* pressGuard_ = nullptr;
    QPushButton* btnOpen_ = nullptr;
    FittedLabel* lblTime_ = nullptr;
    QWidget* box_ = nullptr;
    QPushButton* btnBack_ = nullptr;
    QPushButton* btnEndTest_ = nullptr;
    QPushButton* btnForward_ = nullptr;
    QTimer* tmrMain_ = nullptr;

    QWidget* frmInfo_ = nullptr;
    QWidget* frmQuestion_ = nullptr;
    QWidget* frmResults_ = nullptr;

    FittedLabel* lblTestName_ = nullptr;
    QLabel* lblCatCount_ = nullptr;
    QLabel* lblAskCount_ = nullptr;
    QLabel* lblAskInTest_ = nullptr;
    QLabel* lblTestTime_ = nullptr;
    QLabel* lblResultsFolder_ = nullptr;
    QLineEdit* tbxName_ = nullptr;
    QLineEdit* tbxLastName_ = nullptr;
    QLineEdit* tbxGroup_ = nullptr;
    QPushButton* btnStartTest_ = nullptr;

    QLabel* lblAskNumber_ = nullptr;
    WordingArea* scrAskExpr_ = nullptr;
    FittedLabel* lblAskExpr_ = nullptr;
    QWidget* cueMoreWording_ = nullptr;
    QGroupBox* frmAnsRadio_ = nullptr;
    QGroupBox* frmAnsChk_ = nullptr;
    QButtonGroup* radioGroup_ = nullptr;
    AnswerArea* radArea_ = nullptr;
    AnswerArea* chkArea_ = nullptr;
    std::array<AnswerSlot*, kAnswerSlots> radAns_{};
    std::array<AnswerSlot*, kAnswerSlots> chkAns_{};

    QLabel* lblRate_ = nullptr;
    FittedLabel* lblResName_ = nullptr;
    FittedLabel* lblResGroup_ = nullptr;
    FittedLabel* lblRes_ = nullptr;
    FittedLabel* lblResTimeUp_ = nullptr;
    FittedLabel* lblResNote_ = nullptr;
    QLabel* txtResults_ = nullptr;
    QPushButton* btnCloseTest_ = nullptr;
    Announcer* announcer_ = nullptr;
    bool choiceHeard_ = false;
    bool digitKey_ = false;  // while a digit key chooses an answer
};

}  // namespace zachet
