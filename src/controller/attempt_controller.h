#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "attempt/attempt_state.h"
#include "attempt/clock.h"
#include "attempt/random.h"
#include "bank/test_bank.h"
#include "controller/test_load.h"
#include "records/attempt_record.h"
#include "records/durable_file.h"
#include "records/local_time.h"
#include "records/record_of_attempt.h"
#include "ui/input_hold.h"
#include "ui/panel_presenter.h"

namespace zachet {

class MainWindow;
class ResultsKeeper;
class UserDialogs;

// Runs everything the student does in the window: opening a test, the start with its
// checks, moving between questions, the countdown, the end and the results.
class AttemptController final : public QObject {
    Q_OBJECT

  public:
    AttemptController(MainWindow& window, TestBank& bank, UserDialogs& dialogs,
                      RandomSource& random, const Clock& clock, QObject* parent = nullptr);

    // The start-up step, once, before the window is first shown: no test is open yet,
    // and the draw is seeded from the time of day.
    void Load();

    // Opens a test as if it had been chosen in the open dialog. The file is read on a
    // thread of its own: until the summary or the failure's box shows, the window paints
    // under the wait cursor and takes no input.
    void OpenFile(const QString& path);

    // Opens the file named on the command line, whose load may have begun before the
    // window. One that cannot be opened is explained twice: printDiagnostic gets the
    // checker's line first, then a warning box shows it.
    void OpenFileGivenAtStart(std::unique_ptr<TestLoad> load,
                              std::function<void(const std::string&)> printDiagnostic);

    // A test file is being read.
    bool Opening() const { return opening_ != nullptr; }
    // How the open dialog's choices are read; by default as OpenTestFile does.
    void ReadChosenFilesWith(TestLoad::Reader read) { readChosen_ = std::move(read); }

    // Keeps each attempt's records in the keeper's folder from now on; nullptr: nowhere.
    // The info panel says where.
    void KeepResultsWith(ResultsKeeper* keeper);

    const AttemptState& State() const { return state_; }

  private:
    // An open under way: the file read on its thread, and the window held meanwhile.
    struct PendingOpen {
        std::unique_ptr<TestLoad> load;
        std::function<void(const std::string&)> printDiagnostic;  // may be empty
        InputHold hold;
    };

    // The open dialog, and the same warning box as for a file given at start.
    void OpenTest();
    void BeginOpen(std::unique_ptr<TestLoad> load,
                   std::function<void(const std::string&)> printDiagnostic);
    // On the window's thread once the load is done: the summary, or why not.
    void EndOpen();
    // Shows the loaded test; what the checker would say when it does not open.
    std::optional<std::string> ShowLoadedTest(const QString& path, LoadedTest loaded);
    void ShowOpenFailure(const std::string& diagnostic);
    void OnStartRequest();
    void StartTest();
    // `spokenLead` is told to screen readers before the question.
    void GoToQuestion(Int16 index, const std::string& spokenLead = {});
    void OnEndRequest();
    void OnTick();
    // Time's end is shown and told on the results.
    void FinishTest(AttemptEnd how);
    // The attempt's records: false, with the box shown, when the start record cannot be
    // written; the end record's note for the results panel, empty when it was written.
    bool WriteStartRecord();
    std::string WriteEndRecord(AttemptEnd how);
    std::optional<CreateFailure> WriteRecord(const std::string& name, const std::string& json);
    void UpdateButtons();
    void CloseResults();
    void OnCloseRequested(bool* cancel);
    // A failed open leaves no test behind: no summary of another test, no half bank.
    void AbandonOpen();
    // Ctrl+T: the time left, spoken.
    void SpeakTimeLeft();

    MainWindow& window_;
    TestBank& bank_;
    UserDialogs& dialogs_;
    RandomSource& random_;
    const Clock& clock_;
    PanelPresenter presenter_;
    AttemptState state_;
    Clock::TimePoint startedAt_{};
    // «Закрыть» does nothing for this long after the results appear.
    static constexpr std::chrono::seconds kResultsHold{2};
    Clock::TimePoint resultsShownAt_{};
    // The minutes left last told or shown, so that each warning is spoken once.
    long minutesHeard_ = 0;
    QString lastFolder_;  // of the test last opened, where the open dialog starts
    ResultsKeeper* keeper_ = nullptr;
    std::unique_ptr<PendingOpen> opening_;  // none: no file is being read
    TestLoad::Reader readChosen_;
    // The open test's file name and the SHA-256 of its bytes, for the records.
    std::string testFile_;
    std::string testSha256_;
    AttemptContext record_;
    LocalDateTime recordStamp_;  // the start, which both record names carry
    // A record is being written: the window waits, and nothing else may end the attempt.
    bool writing_ = false;
};

}  // namespace zachet
