#include "controller/attempt_controller.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <algorithm>
#include <cmath>
#include <new>

#include "attempt/attempt_text.h"
#include "attempt/draw.h"
#include "attempt/scoring.h"
#include "bank/diagnostic.h"
#include "controller/results_keeper.h"
#include "records/record_json.h"
#include "records/record_name.h"
#include "ui/busy_cursor.h"
#include "ui/core_bridge.h"
#include "ui/main_window.h"
#include "ui/panel_presenter.h"
#include "ui/user_dialogs.h"

namespace zachet {

AttemptController::AttemptController(MainWindow& window, TestBank& bank, UserDialogs& dialogs,
                                     RandomSource& random, const Clock& clock, QObject* parent)
    : QObject(parent),
      window_(window),
      bank_(bank),
      dialogs_(dialogs),
      random_(random),
      clock_(clock),
      presenter_(window) {
    window_.UseClock(clock_);
    connect(&window_, &MainWindow::openClicked, this, &AttemptController::OpenTest);
    connect(&window_, &MainWindow::startClicked, this, &AttemptController::OnStartRequest);
    connect(&window_, &MainWindow::backClicked, this,
            [this] { GoToQuestion(static_cast<Int16>(state_.CurrentIndex - 1)); });
    connect(&window_, &MainWindow::forwardClicked, this, [this] {
        if (state_.CurrentIndex < kInt16Max) {
            GoToQuestion(static_cast<Int16>(state_.CurrentIndex + 1));
        }
    });
    connect(&window_, &MainWindow::endClicked, this, &AttemptController::OnEndRequest);
    connect(&window_, &MainWindow::timerTicked, this, &AttemptController::OnTick);
    connect(&window_, &MainWindow::closeTestClicked, this, &AttemptController::CloseResults);
    connect(&window_, &MainWindow::closeRequested, this, &AttemptController::OnCloseRequested);
    connect(&window_, &MainWindow::timeLeftRequested, this, &AttemptController::SpeakTimeLeft);
    connect(&window_, &MainWindow::repeatRequested, this, [this] {
        if (state_.InProgress) {
            presenter_.RepeatQuestion(state_);
        } else if (window_.IsPanelVisible(Panel::Results)) {
            presenter_.RepeatResults();
        }
    });
    connect(&window_, &MainWindow::progressRequested, this, [this] {
        if (state_.InProgress) {
            presenter_.TellProgress(state_);
        } else {
            presenter_.Announce(kNoAttemptSpoken);
        }
    });
    connect(&window_, &MainWindow::pageRefused, this, [this](bool forward) {
        if (state_.InProgress) {
            presenter_.Announce(forward ? kLastQuestionSpoken : kFirstQuestionSpoken);
        }
    });
    connect(&window_, &MainWindow::optionClicked, this, [this](int slot) {
        if (state_.InProgress) {
            RecordOptionMark(state_, state_.CurrentIndex, static_cast<Int16>(slot));
            // Said once: by the screen reader where it tells the new state itself,
            // else by an announcement.
            if (!window_.ChoiceHeard()) {
                presenter_.AnnounceChosenOption(state_, slot);
            }
        }
    });
    connect(&window_, &MainWindow::checkClicked, this, [this](int slot, bool checked) {
        if (state_.InProgress) {
            RecordCheckMark(state_, state_.CurrentIndex, static_cast<Int16>(slot), checked);
            if (!window_.ChoiceHeard()) {
                presenter_.AnnounceChosenOption(state_, slot);
            }
        }
    });
    connect(&window_, &MainWindow::answerKeyRefused, this, [this](int number) {
        if (state_.InProgress) {
            presenter_.TellNoSuchAnswer(state_, number);
        }
    });
}

void AttemptController::Load() {
    state_.IsLoaded = false;
    random_.SeedRandom(clock_.TimeOfDaySeconds());
}

void AttemptController::OpenTest() {
    if (opening_) {
        return;  // one file at a time
    }
    const std::optional<QString> path = dialogs_.ChooseTestFile(&window_, lastFolder_);
    if (!path) {
        return;  // cancelled: nothing changes
    }
    OpenFile(*path);
}

void AttemptController::OpenFile(const QString& path) {
    BeginOpen(std::make_unique<TestLoad>(path, keeper_ != nullptr, readChosen_), {});
}

void AttemptController::OpenFileGivenAtStart(
    std::unique_ptr<TestLoad> load, std::function<void(const std::string&)> printDiagnostic) {
    if (keeper_ && !load->Digests()) {
        // Begun before the results folder was known: read again for the records' hash.
        load = std::make_unique<TestLoad>(load->Path(), true);
    }
    BeginOpen(std::move(load), std::move(printDiagnostic));
}

void AttemptController::BeginOpen(std::unique_ptr<TestLoad> load,
                                  std::function<void(const std::string&)> printDiagnostic) {
    // The next dialog starts where this test lies, however it was opened: a broken test
    // is mended and opened again from there, and the next one usually lies beside it.
    const QFileInfo where(load->Path());
    if (where.absoluteDir().exists()) {
        lastFolder_ = where.absolutePath();
    }
    ClearBank(bank_);
    TestLoad& started = *load;
    // Any load before this one is dropped with its hold.
    opening_.reset();
    opening_ = std::make_unique<PendingOpen>(std::move(load), std::move(printDiagnostic));
    // A small test named at start is read before the toolkit has started: shown at once,
    // it is there in the window's first paint.
    if (started.Ready()) {
        EndOpen();
        return;
    }
    started.WhenDone([this] {
        QMetaObject::invokeMethod(this, &AttemptController::EndOpen, Qt::QueuedConnection);
    });
}

void AttemptController::EndOpen() {
    // A load dropped since, or a call left over from one.
    if (!opening_ || !opening_->load->Ready()) {
        return;
    }
    const QString path = opening_->load->Path();
    const std::function<void(const std::string&)> print = std::move(opening_->printDiagnostic);
    // Shown under the wait cursor, which is gone before any box.
    const std::optional<std::string> failure = ShowLoadedTest(path, opening_->load->Take());
    opening_.reset();
    if (!failure) {
        return;
    }
    // Printed before the box waits for an answer. A test opened from a file manager has
    // no terminal, so the box is where the student or teacher reads why.
    if (print) {
        print(*failure);
    }
    ShowOpenFailure(*failure);
}

std::optional<std::string> AttemptController::ShowLoadedTest(const QString& path,
                                                             LoadedTest loaded) {
    // Every failure ends the open silently for the window; the caller says why.
    Diagnostic failure;
    try {
        testSha256_ = std::move(loaded.sha256);
        if (auto* test = std::get_if<TestBank>(&loaded.test)) {
            bank_ = std::move(*test);
            testFile_ = ToUtf8(QFileInfo(path).fileName());
            state_.IsLoaded = true;
            state_.InProgress = false;
            presenter_.ShowTestInfo(bank_, state_);
            return std::nullopt;
        }
        failure = std::get<Diagnostic>(std::move(loaded.test));
    } catch (const std::bad_alloc&) {
        failure.message = kNoMemoryToShowMessage;
    } catch (const std::exception&) {
        failure.message = kCannotShowMessage;
    }
    AbandonOpen();
    return FormatDiagnostic(CorePath(path), failure);
}

void AttemptController::ShowOpenFailure(const std::string& diagnostic) {
    dialogs_.ShowMessage(&window_, FromUtf8(kNotOpenedMessage) + FromUtf8(diagnostic),
                         MessageButtons::Ok, MessageIcon::Warning);
}

void AttemptController::AbandonOpen() {
    window_.SetPanelVisible(Panel::Info, false);
    ClearBank(bank_);
}

void AttemptController::OnStartRequest() {
    // Only an empty text fails: a name of spaces counts as typed.
    if (window_.FirstName().isEmpty() || window_.LastName().isEmpty()) {
        dialogs_.ShowMessage(&window_, FromUtf8(kNamesMissingMessage), MessageButtons::Ok,
                             MessageIcon::Information);
        // To the box that still needs typing, not to a name already there.
        if (window_.FirstName().isEmpty()) {
            window_.FocusFirstName();
        } else {
            window_.FocusLastName();
        }
        return;
    }
    if (window_.GroupName().isEmpty() &&
        dialogs_.ShowMessage(&window_, FromUtf8(kGroupMissingMessage), MessageButtons::YesNo,
                             MessageIcon::Question) != MessageAnswer::Yes) {
        // To the empty box, as the name check does: the student types the group next.
        window_.FocusGroupName();
        return;
    }
    StartTest();
}

void AttemptController::StartTest() {
    BuildQuestionList(state_, bank_, random_);
    if (state_.AttemptSize <= 0) {
        dialogs_.ShowMessage(&window_, FromUtf8(kNoQuestionsMessage), MessageButtons::Ok,
                             MessageIcon::Warning);
        return;
    }
    state_.FirstName = ToUtf8(window_.FirstName());
    state_.LastName = ToUtf8(window_.LastName());
    state_.GroupName = ToUtf8(window_.GroupName());
    // The start record is the check that the folder works: no attempt starts unkept.
    if (keeper_ && !WriteStartRecord()) {
        return;
    }
    state_.InProgress = true;
    // So that the strict-mode close guard holds in every attempt of a run.
    state_.ResultsShown = false;
    window_.SetPanelVisible(Panel::Question, true);
    minutesHeard_ = bank_.TimeLimitMinutes;
    std::string lead =
        bank_.TimeLimitMinutes > 0 ? TimeLeftSpoken(bank_.TimeLimitMinutes) : kNoTimeLimitSpoken;
    if (bank_.StrictMode) {
        lead += " ";
        lead += bank_.TimeLimitMinutes > 0 ? kStrictTimedSpoken : kStrictUntimedSpoken;
    }
    GoToQuestion(0, lead);
    // Hidden only now, once the first answer has the focus: hiding the start button
    // while it had the focus sent the focus on to «Открыть тест», and screen readers
    // said that before the question. Nothing is drawn in between.
    window_.SetPanelVisible(Panel::Info, false);
    state_.ElapsedSeconds = 0;
    startedAt_ = clock_.Now();
    state_.TotalSeconds = std::int32_t{bank_.TimeLimitMinutes} * 60;
    if (bank_.TimeLimitMinutes > 0) {
        // The whole limit from the first moment, in its own colour, not the last
        // attempt's time.
        presenter_.ShowTimeLeft(MinutesLeft(state_.TotalSeconds, state_.ElapsedSeconds));
        window_.SetTimeLabelVisible(true);
        window_.StartTimer();
    }
}

void AttemptController::GoToQuestion(Int16 index, const std::string& spokenLead) {
    if (index < 0 || index >= state_.AttemptSize) {
        return;
    }
    state_.CurrentIndex = index;
    // The question first: its announcement must come before any focus move, and its
    // answer takes the focus before a paging button that had it turns off.
    presenter_.ShowQuestion(state_, spokenLead);
    UpdateButtons();
}

void AttemptController::OnEndRequest() {
    if (!state_.InProgress || writing_) {
        return;
    }
    const Int16 first = FindFirstUnanswered(state_);
    if (first < 0) {
        FinishTest(AttemptEnd::Button);
        return;
    }
    const MessageAnswer answer =
        dialogs_.ShowMessage(&window_, FromUtf8(kUnansweredMessage), MessageButtons::YesNo,
                             MessageIcon::Question, FromUtf8(ProgressSpoken(state_)));
    if (!state_.InProgress) {
        return;  // the time ran out while the question was open
    }
    if (answer == MessageAnswer::No) {
        GoToQuestion(first);
    } else {
        FinishTest(AttemptEnd::Button);
    }
}

void AttemptController::OnTick() {
    if (!state_.InProgress || writing_) {
        return;
    }
    // Seconds by the steady clock, so that late ticks or a stalled event loop give no
    // extra time; with ticks on time this is one second a tick.
    const double elapsed = std::chrono::duration<double>(clock_.Now() - startedAt_).count();
    const auto rounded = static_cast<std::int32_t>(
        std::min(std::round(elapsed), static_cast<double>(state_.TotalSeconds)));
    state_.ElapsedSeconds = std::max(state_.ElapsedSeconds, rounded);
    const Int16 minutes = MinutesLeft(state_.TotalSeconds, state_.ElapsedSeconds);
    presenter_.ShowTimeLeft(minutes);
    if (state_.ElapsedSeconds >= state_.TotalSeconds) {
        FinishTest(AttemptEnd::Time);
        return;
    }
    if (CrossesTimeWarning(minutesHeard_, minutes)) {
        presenter_.Announce(TimeLeftSpoken(minutes));
    }
    minutesHeard_ = minutes;
}

void AttemptController::SpeakTimeLeft() {
    if (!state_.InProgress) {
        presenter_.Announce(kNoAttemptSpoken);
    } else if (bank_.TimeLimitMinutes <= 0) {
        presenter_.Announce(kNoTimeLimitSpoken);
    } else {
        presenter_.Announce(
            TimeLeftSpoken(MinutesLeft(state_.TotalSeconds, state_.ElapsedSeconds)));
    }
}

void AttemptController::FinishTest(AttemptEnd how) {
    // A question still open about this attempt no longer matters.
    dialogs_.CloseMessage();
    window_.SetTimeLabelVisible(false);
    window_.StopTimer();
    const Int16 correct = CountCorrectAnswers(state_);
    const Int16 grade = GradeFor(bank_, correct);
    // Kept before it is shown, so that a result on screen is a result in the folder.
    const std::string note = keeper_ ? WriteEndRecord(how) : std::string();
    // Shows the results panel in place of the question panel.
    presenter_.ShowResults(state_, grade, correct, how == AttemptEnd::Time, note);
    state_.InProgress = false;
    state_.ResultsShown = true;
    resultsShownAt_ = clock_.Now();
    // After the focus has gone to the results: the end button that had it turns off.
    UpdateButtons();
}

void AttemptController::UpdateButtons() {
    if (!state_.InProgress) {
        window_.SetButtonEnabled(CommandButton::Open, !state_.ResultsShown);
        window_.SetPagingEnabled(false, false);
        window_.SetButtonEnabled(CommandButton::EndTest, false);
        return;
    }
    window_.SetButtonEnabled(CommandButton::Open, false);
    window_.SetButtonEnabled(CommandButton::EndTest,
                             !(bank_.StrictMode && bank_.TimeLimitMinutes > 0));
    window_.SetPagingEnabled(state_.CurrentIndex > 0, state_.CurrentIndex < state_.AttemptSize - 1);
}

void AttemptController::CloseResults() {
    // A click or key that follows the end too closely was meant for what came before:
    // the box that has just closed, the answer under the pointer at the time-up.
    if (clock_.Now() - resultsShownAt_ < kResultsHold) {
        return;
    }
    ClearBank(bank_);
    window_.SetButtonEnabled(CommandButton::Open, true);
    window_.SetPanelVisible(Panel::Results, false);
}

void AttemptController::OnCloseRequested(bool* cancel) {
    // A record on its way is waited for, a few seconds at most.
    if (writing_) {
        *cancel = true;
        return;
    }
    *cancel = state_.InProgress && !state_.ResultsShown && bank_.StrictMode;
    if (*cancel) {
        // Nothing is shown, but a student who cannot see the window must know why it stays.
        window_.AnnounceThroughReactivation(FromUtf8(kCloseRefusedSpoken));
        return;
    }
    // A test still being read is never shown.
    opening_.reset();
    if (state_.InProgress && keeper_) {
        // The attempt ends with the window; its end record is kept locally if need be.
        WriteEndRecord(AttemptEnd::WindowClosed);
        state_.InProgress = false;
    }
}

void AttemptController::KeepResultsWith(ResultsKeeper* keeper) {
    keeper_ = keeper;
    presenter_.ShowResultsFolder(keeper ? ToUtf8(QDir::toNativeSeparators(keeper->Folder()))
                                        : std::string());
}

std::optional<CreateFailure> AttemptController::WriteRecord(const std::string& name,
                                                            const std::string& json) {
    const BusyCursor busy;
    writing_ = true;
    std::optional<CreateFailure> failure = keeper_->Write(name, json);
    writing_ = false;
    return failure;
}

bool AttemptController::WriteStartRecord() {
    std::array<std::uint8_t, 16> id{};
    QRandomGenerator::system()->generate(id.begin(), id.end());
    recordStamp_ = ToLocalDateTime(clock_.WallNow());
    record_ = {AttemptIdFromBytes(id), ToUtf8(QSysInfo::machineHostName()), testFile_, testSha256_,
               IsoDateTime(recordStamp_)};
    const std::string name =
        RecordFileName(recordStamp_, record_.Machine, record_.AttemptId, RecordKind::Start);
    if (const auto failure =
            WriteRecord(name, RecordToJson(StartRecordOf(state_, bank_, record_)))) {
        dialogs_.ShowMessage(&window_, FromUtf8(ResultsUnwritableMessage(failure->Reason)),
                             MessageButtons::Ok, MessageIcon::Warning);
        return false;
    }
    // The folder answers: records kept on this computer earlier go there too.
    writing_ = true;
    keeper_->MoveKept();
    writing_ = false;
    return true;
}

std::string AttemptController::WriteEndRecord(AttemptEnd how) {
    const std::string ended = IsoDateTime(ToLocalDateTime(clock_.WallNow()));
    const std::string json = RecordToJson(EndRecordOf(state_, bank_, record_, how, ended));
    const std::string name =
        RecordFileName(recordStamp_, record_.Machine, record_.AttemptId, RecordKind::End);
    const std::optional<CreateFailure> failure = WriteRecord(name, json);
    if (!failure) {
        return {};
    }
    keeper_->Keep(name, json);
    return ResultNotWrittenText(failure->Reason);
}

}  // namespace zachet
