/*
 * Plays whole attempts in the real window: a test builds a question file as text, writes it to a
 * scratch folder and opens it in a Session, which joins window, controller, bank, clock, random
 * source and dialogs. Clicks, keys and clock ticks go in; the controller's state, the bank and the
 * texts on screen are compared afterwards. An answer for a message box must be set before the
 * click that raises the box, because that click returns after the box has closed. The attempt's
 * time is moved by hand through the session's clock. HeldFile holds a read back until a test lets
 * it go, and ProgramRun starts the built programs as separate processes.
 */
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>

#include "accessible_spy.h"
#include "bank/open_test.h"
#include "controller/attempt_controller.h"
#include "controller/test_load.h"
#include "fake_clock.h"
#include "fake_dialogs.h"
#include "modal_answerer.h"
#include "program_run.h"
#include "program_session.h"
#include "scratch_files.h"
#include "scripted_random.h"
#include "tst_text.h"
#include "ui/answer_slot.h"
#include "ui/main_window.h"
#include "window_probe.h"

using namespace zachet;
using namespace zachet::testing;
using namespace Qt::StringLiterals;

namespace {

// A test of one category that asks all of its questions (or `ask`); answer 1 of each is
// right.
std::string TestFile(int minutes, bool strict, int questions, std::optional<int> ask = {}) {
    // The thresholds suit three questions: two right answers reach the first three of 1, 2, 2, 3,
    // 3, and oneFullAttempt then sees the rate 3. Passing 0 for `ask` stores the questions but
    // draws none, which differs from leaving it out.
    TstText text;
    text.Name("Тест контроллера")
        .Minutes(minutes)
        .Strict(strict)
        .Thresholds({1, 2, 2, 3, 3})
        .Category("К", true, ask.value_or(questions));
    // The texts count from 0 while the window's label counts from 1, so the first question in the
    // file reads "Вопрос 0". Questions go to the category added before them.
    for (int q = 0; q < questions; ++q) {
        text.Question("Вопрос " + std::to_string(q), {{"верно", true}, {"неверно", false}});
    }
    return text.Utf8();
}

// A file that is read only once the test lets it go, as one on a share that hangs: the
// reader waits for the test, at most ten seconds, or for its load to be stopped unless it
// is deaf to that (as a read that hangs in the system is); then it reads the file.
class HeldFile {
  public:
    explicit HeldFile(bool deaf = false) { state_->deaf = deaf; }
    // The returned function holds its own share of the state, not a pointer to this object. A
    // loading thread that outlives the HeldFile therefore still has a valid mutex to lock.
    TestLoad::Reader Reader() {
        return [state = state_](const std::string& path,
                                const std::function<void(std::string_view)>& seen,
                                std::stop_token stop) -> std::variant<OpenedTest, Diagnostic> {
            std::unique_lock lock(state->mutex);
            // Checked under the lock before and after each wait, so a Release() that came before
            // the reader started lets it through at once.
            const auto released = [&] { return state->released; };
            if (state->deaf) {
                // This wait is not given the stop token, so a request to stop goes unnoticed until
                // Release() or the ten seconds.
                state->changed.wait_for(lock, std::chrono::seconds(10), released);
            } else {
                // The token is part of the wait, so a request to stop wakes the reader without
                // Release(). It then goes on to the read below, whose next piece ends it.
                state->changed.wait_for(lock, stop, std::chrono::seconds(10), released);
            }
            // Must come before the read: `end` locks the same mutex, which is not recursive, and
            // Ended() would otherwise block the test for as long as the file is read.
            lock.unlock();
            bool whole = false;
            // Sets both flags under one lock, so whoever sees `ended` also sees whether the file
            // was read through. It runs on the normal and on the throwing path; without it
            // WaitUntilEnded() would wait forever.
            const auto end = [&] {
                const std::lock_guard ended(state->mutex);
                state->readToTheEnd = whole;
                state->ended = true;
                state->changed.notify_all();
            };
            try {
                std::variant<OpenedTest, Diagnostic> opened = OpenTestFile(path, seen);
                // Reached when the read returned at all, with a test or with a diagnostic: a
                // broken file counts as read to the end, a stopped one does not.
                whole = true;
                end();
                return opened;
            } catch (...) {
                end();  // a stopped load ends with its next piece
                throw;
            }
        };
    }
    // May be called before the reader has reached its wait; the flag stays set, so no wake-up is
    // lost.
    void Release() {
        const std::lock_guard lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }
    // Has no time limit, so it is for a reader that has been started and either released or told
    // to stop. It blocks the calling thread without running its event loop, which
    // closingWhileATestIsReadDropsIt depends on.
    void WaitUntilEnded() {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait(lock, [&] { return state_->ended; });
    }
    // Looks without waiting, which lets a test show that a hanging read is still going on.
    bool Ended() const {
        const std::lock_guard lock(state_->mutex);
        return state_->ended;
    }
    // Has its final value once WaitUntilEnded() has returned; before that, false may just mean not
    // yet.
    bool ReadToTheEnd() const {
        const std::lock_guard lock(state_->mutex);
        return state_->readToTheEnd;
    }

  private:
    struct State {
        std::mutex mutex;
        // The `_any` kind is needed because the plain condition variable has no wait that takes a
        // stop token.
        std::condition_variable_any changed;
        bool deaf = false;
        bool released = false;
        bool ended = false;
        bool readToTheEnd = false;
    };
    // Shared with each function Reader() returned, so it lives until the last of them is gone.
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A program started on one file, its standard error gathered as it comes; with a memory
// limit in KiB, under `ulimit -v`.
class ProgramRun {
  public:
    // Starts the program and returns without waiting for output. The text is gathered while the
    // event loop runs, as it does in the QTRY checks that poll Diagnostic().
    ProgramRun(const QString& program, const QString& file, int memoryLimitKib = 0) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Lets the window program run where there is no display.
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        // As in CI, whatever the desktop running the tests has: the toolkit then warns first.
        env.remove(u"XDG_RUNTIME_DIR"_s);
        process_.setProcessEnvironment(env);
        // The function keeps a pointer to this object, which is sound because the QProcess member
        // rules out copying and moving it.
        QObject::connect(&process_, &QProcess::readyReadStandardError,
                         [this] { err_ += process_.readAllStandardError(); });
        if (memoryLimitKib > 0) {
            // The second "sh" becomes $0 of the script, so "$@" is the program and its file, with
            // no quoting to go wrong in paths with spaces. `&&` keeps the program from starting
            // without the limit, and `exec` puts it in the shell's place, so that killing this
            // process kills the program itself.
            process_.start(u"sh"_s, {u"-c"_s, u"ulimit -v %1 && exec \"$@\""_s.arg(memoryLimitKib),
                                     u"sh"_s, program, file});
        } else {
            process_.start(program, {file});
        }
    }
    // The window stays open after it prints; it is stopped with the run.
    ~ProgramRun() {
        // The wait lets the process end before the members go. Output that still arrives meanwhile
        // is added to err_, which is alive until this body is done.
        process_.kill();
        process_.waitForFinished();
    }
    // The first whole line that holds a diagnostic, whatever the toolkit wrote before it.
    QString Diagnostic() const {
        // An empty result means that no complete line has come yet, so callers ask again until
        // there is one. Splitting all the text each time keeps a line that arrived in two chunks
        // in one piece.
        const QStringList lines = ProgramText(err_).split(u'\n');
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {  // the last piece is not whole
            const QString& line = lines[i];
            // A diagnostic is told from the toolkit's warnings by this word between colons, since
            // both go to standard error.
            if (line.contains(u": ошибка: "_s)) {
                return line;
            }
        }
        return {};
    }

  private:
    QProcess process_;
    QByteArray err_;
};

// Typed key by key into the focused widget, as a keyboard with that layout would.
void TypeText(QWidget* widget, const QString& text) {
    // Goes by UTF-16 unit, which is one letter each for the Cyrillic and Latin names typed here.
    // The letter travels as the event's text, with no key code of its own.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

}  // namespace

class TestController : public QObject {
    Q_OBJECT

    ScratchFiles files_;

  private slots:
    // One session runs through the numbered steps, each starting from what the step before left on
    // screen. A step moved or dropped changes what the later ones find.
    void oneFullAttempt() {
        const std::string path = files_.Write("full.tst", TestFile(2, false, 3));
        Session s;
        // 1. No test: no panel, only the open button; the draw seeded once.
        QVERIFY(!s.Visible("frmInfo") && !s.Visible("frmTest") && !s.Visible("frmResults"));
        // One digit for a button: open, back, forward, end. The first question of three gives
        // 0011, the middle one 0111 and the last one 0101.
        QCOMPARE(s.Buttons(), u"1000"_s);
        // Comparing the whole list catches a second seeding as well as a wrong seed.
        QCOMPARE(s.random.seededWith, std::vector<double>{36000.5});
        QVERIFY(!s.controller.State().IsLoaded);

        // 2. Open: the summary shows with the three name boxes empty.
        s.TypeNames(u"старое"_s, u"Старов"_s, u"старая"_s);
        // The boxes were filled beforehand so that the checks below can fail: boxes empty from the
        // start would look the same if opening cleared nothing.
        s.Open(path);
        QVERIFY(s.controller.State().IsLoaded);
        QVERIFY(s.Visible("frmInfo"));
        QCOMPARE(s.Text("lblTestName"), u"Тест контроллера"_s);
        QCOMPARE(s.window.FirstName(), QString());
        QCOMPARE(s.window.GroupName(), QString());
        QCOMPARE(s.window.LastName(), QString());
        QCOMPARE(s.window.focusWidget(), FindControl(s.window, "tbxName"));

        // 3. Start.
        s.TypeNames(u"Иван"_s, u"Иванов"_s, u"ИТ-11"_s);
        s.Click("btnStartTest");
        // A reference, not a copy, so the later checks through `st` see the state as it is at that
        // moment.
        const AttemptState& st = s.controller.State();
        QVERIFY(s.dialogs.messages.empty());
        QCOMPARE(st.AttemptSize, Int16{3});
        QVERIFY(st.InProgress);
        QVERIFY(!s.Visible("frmInfo") && s.Visible("frmTest"));
        QCOMPARE(s.Text("lblAskNumber"), u"Вопрос  1"_s);
        QCOMPARE(s.Buttons(), u"0011"_s);
        QCOMPARE(st.ElapsedSeconds, 0);
        // Two minutes at 60 seconds each.
        QCOMPARE(st.TotalSeconds, 120);
        QVERIFY(s.Visible("lblTime"));
        QCOMPARE(s.Text("lblTime"), u"Время -  2 минут(ы)"_s);  // the whole limit at once
        QVERIFY(FindControl<QTimer>(s.window, "tmrMain")->isActive());
        QCOMPARE(st.LastName, std::string("Иванов"));

        // 4. The countdown.
        s.Tick();
        QCOMPARE(s.Text("lblTime"), u"Время -  2 минут(ы)"_s);
        for (int t = 2; t <= 60; ++t) {
            s.Tick();
        }
        // 60 of the 120 seconds are gone and the text still says 2. It changes on the 61st tick,
        // when fewer than 60 seconds are left.
        QCOMPARE(s.Text("lblTime"), u"Время -  2 минут(ы)"_s);
        s.Tick();
        QCOMPARE(s.Text("lblTime"), u"Время -  1 минут(ы)"_s);

        // 5. Mark question 1, then forward twice.
        s.Click("radAns0");
        // Slots count from 0, so the one just chosen is the first answer, the right one.
        s.Click("btnForward");
        QCOMPARE(s.Text("lblAskNumber"), u"Вопрос  2"_s);
        QCOMPARE(s.Buttons(), u"0111"_s);
        s.Click("btnForward");
        QCOMPARE(s.Buttons(), u"0101"_s);

        // 6. End with question 2 unanswered; No goes back to it.
        s.dialogs.answers = {MessageAnswer::No};
        // The student is on question 3 with questions 2 and 3 blank. "No" moves back to the first
        // blank one rather than staying here.
        s.Click("btnEndTest");
        QCOMPARE(s.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(s.dialogs.messages[0].text,
                 u"Вы ответили не на все вопросы. Уверены, что хотите закончить "
                 "тестирование?"_s);
        QCOMPARE(s.dialogs.messages[0].icon, MessageIcon::Question);
        QCOMPARE(s.dialogs.messages[0].buttons, MessageButtons::YesNo);
        // The index counts from 0, so 1 is question 2. This is why back and forward are both on
        // again below.
        QCOMPARE(st.CurrentIndex, Int16{1});
        QCOMPARE(s.Buttons(), u"0111"_s);

        // 7. Answer the rest and end: no question, straight to the results.
        s.Click("radAns1");
        s.Click("btnForward");
        s.Click("radAns0");
        s.Click("btnEndTest");
        // Still the one message from step 6: with no gaps left the end button asks nothing.
        QCOMPARE(s.dialogs.messages.size(), std::size_t{1});
        QVERIFY(s.Visible("frmResults") && !s.Visible("frmTest") && !s.Visible("lblTime"));
        QVERIFY(!FindControl<QTimer>(s.window, "tmrMain")->isActive());
        // Question 2 got its second, wrong answer, so questions 1 and 3 are the two right ones.
        // Two reaches three of the five thresholds, which is the rate checked next.
        QCOMPARE(s.Text("lblRes"), u"Правильных ответов -  2 /  3"_s);
        QCOMPARE(s.Text("lblRate"), u"3"_s);
        QCOMPARE(s.Text("lblResName"), u"Имя - Иванов Иван"_s);
        QCOMPARE(s.Text("lblResGroup"), u"Группа - ИТ-11"_s);
        QVERIFY(!st.InProgress && st.ResultsShown);
        // While the results are up even the open button is off; they have to be closed first.
        QCOMPARE(s.Buttons(), u"0000"_s);

        // 8. Close the results: the window is empty again.
        s.clock.Advance(2.0);  // «Закрыть» waits for the results to be read
        s.Click("btnCloseTest");
        QCOMPARE(s.bank.CategoryCount, Int16{0});
        QCOMPARE(s.Buttons(), u"1000"_s);
        QVERIFY(!s.Visible("frmInfo") && !s.Visible("frmTest") && !s.Visible("frmResults"));
        // Closing leaves the names in their boxes. It is the next opening that clears them, as the
        // second test below shows.
        QCOMPARE(s.window.FirstName(), u"Иван"_s);

        // A second test: the next student inherits no name from the last one.
        s.Open(ExamplePath("demo.tst"));
        QCOMPARE(s.Text("lblTestName"), u"Основы информатики"_s);
        QCOMPARE(s.window.LastName(), QString());
        QCOMPARE(s.window.FirstName(), QString());
        QCOMPARE(s.window.GroupName(), QString());
        QCOMPARE(s.Buttons(), u"1000"_s);

        // 9. Close the window.
        QVERIFY(s.CloseWindow());
    }

    void missingNamesAreRefused_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("focused");  // the first empty box of the two
        QTest::newRow("no first name") << ""
                                       << "Иванов"
                                       << "tbxName";
        QTest::newRow("no last name") << "Иван"
                                      << ""
                                      << "tbxLastName";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "tbxName";
    }
    // An empty name is refused before anything is drawn, so the summary stays and the attempt has
    // not begun.
    void missingNamesAreRefused() {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, focused);
        Session s;
        s.Open(files_.Write("t.tst", TestFile(0, false, 2)));
        s.TypeNames(first, last, u"ИТ-11"_s);
        // Opening puts the focus on the first name. Moving it to the group box first means that
        // the focus checked below can have come from the refusal alone.
        FindControl(s.window, "tbxGroup")->setFocus();
        s.Click("btnStartTest");
        QCOMPARE(s.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(s.dialogs.messages[0].text, u"Вы должны ввести имя и фамилию"_s);
        QCOMPARE(s.dialogs.messages[0].icon, MessageIcon::Information);
        QCOMPARE(s.dialogs.messages[0].buttons, MessageButtons::Ok);
        QCOMPARE(s.window.focusWidget(), FindControl(s.window, qPrintable(focused)));
        QVERIFY(!s.controller.State().InProgress);
        QVERIFY(s.Visible("frmInfo"));
    }

    void namesTypedWithTabLandInTheirBoxes() {
        Session s;
        s.Open(files_.Write("t.tst", TestFile(0, false, 2)));
        s.window.activateWindow();
        // QApplication::focusWidget() is null while no window of the program is active, so typing
        // has to wait for this.
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        // As a student types them: the name, Tab, the surname, Tab, the group, Tab, Enter.
        for (const QString& typed : {u"Иван"_s, u"Петров"_s, u"ИТ-11"_s}) {
            TypeText(QApplication::focusWidget(), typed);
            // The focused widget is looked up anew for each key because Tab has just moved it. A
            // wrong tab order puts a name in the wrong box and shows in the state below.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), FindControl(s.window, "btnStartTest"));
        // Enter works here as a press of the focused start button, so the whole start is done
        // without the mouse.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(s.dialogs.messages.empty());
        QVERIFY(s.controller.State().InProgress);
        QCOMPARE(s.controller.State().FirstName, std::string("Иван"));
        QCOMPARE(s.controller.State().LastName, std::string("Петров"));
        QCOMPARE(s.controller.State().GroupName, std::string("ИТ-11"));
    }

    void namesOfSpacesPass() {
        Session s;
        s.Open(files_.Write("t.tst", TestFile(0, false, 2)));
        // What counts is whether a box is empty: spaces are not trimmed, and the single space is
        // kept as the first name.
        s.TypeNames(u" "_s, u"  "_s, u"ИТ-11"_s);
        s.Click("btnStartTest");
        QVERIFY(s.dialogs.messages.empty());
        QVERIFY(s.controller.State().InProgress);
        QCOMPARE(s.controller.State().FirstName, std::string(" "));
    }

    void emptyGroupAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes starts") << true;
        QTest::newRow("no stays") << false;
    }
    void emptyGroupAsksFirst() {
        QFETCH(bool, yes);
        Session s;
        // Both names are given in this test, so the refusal for missing names cannot come before
        // the question about the group.
        s.Open(files_.Write("t.tst", TestFile(0, false, 2)));
        s.TypeNames(u"Иван"_s, u"Иванов"_s, QString());
        s.dialogs.answers = {yes ? MessageAnswer::Yes : MessageAnswer::No};
        s.Click("btnStartTest");
        QCOMPARE(s.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(s.dialogs.messages[0].text, u"Вы не ввели группу. Продолжить?"_s);
        QCOMPARE(s.dialogs.messages[0].icon, MessageIcon::Question);
        QCOMPARE(s.dialogs.messages[0].buttons, MessageButtons::YesNo);
        // The answer decides both ways: "Yes" starts with an empty group, "No" leaves the summary
        // open with nothing started.
        QCOMPARE(s.controller.State().InProgress, yes);
        QCOMPARE(s.Visible("frmInfo"), !yes);
        if (yes) {
            QCOMPARE(s.controller.State().GroupName, std::string());
        } else {
            // In the empty box, where the group is typed next; not on the button, where
            // the keys typed would go nowhere.
            QCOMPARE(s.window.focusWidget(), FindControl(s.window, "tbxGroup"));
        }
    }

    void emptyDrawIsRefusedWithAWarning_data() {
        QTest::addColumn<QByteArray>("file");
        // Three questions are stored and none is asked, so the file opens well and the trouble
        // shows when the questions are drawn.
        QTest::newRow("asks nothing") << QByteArray::fromStdString(TestFile(5, false, 3, 0));
        QTest::newRow("no categories")
            << QByteArray::fromStdString(TstText().Name("Пусто").Minutes(5).Utf8());
        // The category has a question and asks for one, but its second value says it is not in
        // use, so it adds nothing to the draw.
        QTest::newRow("category not in use") << QByteArray::fromStdString(
            TstText().Minutes(5).Category("К", false, 1).Question("В", {{"о", true}}).Utf8());
    }
    void emptyDrawIsRefusedWithAWarning() {
        QFETCH(QByteArray, file);
        Session s;
        s.Open(files_.Write("t.tst", file.toStdString()));
        s.TypeNames(u"Иван"_s, u"Иванов"_s, u"ИТ-11"_s);
        s.Click("btnStartTest");
        QCOMPARE(s.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(s.dialogs.messages[0].text, u"Список вопросов не может быть составлен"_s);
        QCOMPARE(s.dialogs.messages[0].icon, MessageIcon::Warning);
        QVERIFY(!s.controller.State().InProgress);
        // The refusal leaves the student on the summary with the open button on, so another test
        // can be chosen.
        QVERIFY(s.Visible("frmInfo") && !s.Visible("frmTest"));
        QCOMPARE(s.Buttons(), u"1000"_s);
    }

    void answerClicksMarkAndScore_data() {
        QTest::addColumn<QList<bool>>("correct");
        QTest::addColumn<QList<int>>("clicks");  // slots, from 0
        QTest::addColumn<bool>("byKeys");
        QTest::addColumn<QList<bool>>("marks");
        QTest::addColumn<int>("score");
        // Two right answers make a question with check boxes; a single right one makes option
        // buttons.
        const QList<bool> firstAndThird{true, false, true};
        // Slot 0 is switched on, off and on again, slot 2 on once. The marks equal the right set,
        // so the question scores.
        QTest::newRow("check boxes: check, uncheck, check again")
            << firstAndThird << QList<int>{0, 2, 0, 0} << false << QList<bool>{true, false, true}
            << 1;
        // Just one of the two right answers is left marked. A part of the right set earns nothing.
        QTest::newRow("check boxes: the third unchecked again")
            << firstAndThird << QList<int>{0, 2, 2} << false << QList<bool>{true, false, false}
            << 0;
        // Key 2 is pressed twice, so slot 1 goes on and off again, and slots 2 and 0 stay on.
        QTest::newRow("check boxes by digit keys") << firstAndThird << QList<int>{2, 1, 0, 1}
                                                   << true << QList<bool>{true, false, true} << 1;
        const QList<bool> second{false, true, false};
        // Each choice replaces the one before, so after slots 0, 2 and 1 only the last is marked.
        QTest::newRow("option buttons: a changed choice leaves one mark")
            << second << QList<int>{0, 2, 1} << false << QList<bool>{false, true, false} << 1;
        QTest::newRow("option buttons: changed away from the right one")
            << second << QList<int>{1, 0} << false << QList<bool>{true, false, false} << 0;
        QTest::newRow("option buttons by digit keys")
            << second << QList<int>{1, 2} << true << QList<bool>{false, false, true} << 0;
    }
    void answerClicksMarkAndScore() {
        QFETCH(QList<bool>, correct);
        QFETCH(QList<int>, clicks);
        QFETCH(bool, byKeys);
        QFETCH(QList<bool>, marks);
        QFETCH(int, score);
        std::vector<KeyedAnswer> answers;
        for (qsizetype k = 0; k < correct.size(); ++k) {
            answers.emplace_back("Ответ " + std::to_string(k + 1), correct[k]);
        }
        Session s;
        s.OpenAndStart(files_.Write("one.tst", TstText()
                                                   .Thresholds({1, 1, 1, 1, 1})
                                                   .Category("К", true, 1)
                                                   .Question("В", answers)
                                                   .Utf8()));
        // Picks the control names and the frame by the number of right answers, which is what the
        // window's choice is held against below.
        const bool checks = std::count(correct.begin(), correct.end(), true) > 1;
        for (const int slot : clicks) {
            if (byKeys) {
                // The digit keys count from 1 and the slots from 0: slot 2 is reached with
                // Qt::Key_1 + 2, the key 3.
                QTest::keyClick(s.window.focusWidget(), Qt::Key(Qt::Key_1 + slot));
            } else {
                s.Click(qPrintable((checks ? u"chkAns"_s : u"radAns"_s) + QString::number(slot)));
            }
        }
        const AnswerFrame frame = checks ? AnswerFrame::Checks : AnswerFrame::Options;
        for (qsizetype k = 0; k < marks.size(); ++k) {
            // The controller's marks and the controls on screen are compared separately, so the
            // two cannot drift apart unnoticed.
            QCOMPARE(s.controller.State().Marks[0][std::size_t(k)], marks[k]);
            QCOMPARE(s.window.SlotValue(frame, int(k)), marks[k]);
        }
        s.Click("btnEndTest");
        QCOMPARE(s.Text("lblRes"), u"Правильных ответов -  %1 /  1"_s.arg(score));
        // All five thresholds are 1, so one right answer reaches them all for a 5, and none right
        // reaches none for a 0.
        QCOMPARE(s.Text("lblRate"), score == 1 ? u"5"_s : u"0"_s);
    }

    void endQuestionYesFinishesNoGoesToTheFirstGap() {
        Session s;
        s.OpenAndStart(files_.Write("t.tst", TestFile(0, false, 4)));
        s.Click("btnForward");
        s.Click("radAns0");  // only question 2 answered
        // Now on question 3, with question 1 passed over and question 2 answered. "No" must search
        // from the beginning: a search onward from here would stop at question 3 instead.
        s.Click("btnForward");
        // Two answers in the order the two boxes will ask for them.
        s.dialogs.answers = {MessageAnswer::No, MessageAnswer::Yes};
        s.Click("btnEndTest");
        QCOMPARE(s.controller.State().CurrentIndex, Int16{0});  // the earlier gap
        QVERIFY(s.Visible("frmTest"));
        s.Click("btnEndTest");
        QCOMPARE(s.dialogs.messages.size(), std::size_t{2});
        QVERIFY(s.Visible("frmResults"));
        QCOMPARE(s.Text("lblRes"), u"Правильных ответов -  1 /  4"_s);
    }

    void clicksOnTheStartButtonMarkNoAnswer_data() {
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<double>("secondClickAfter");  // seconds, when not a double click
        QTest::addColumn<bool>("checks");
        QTest::newRow("double click, option buttons") << true << 0.0 << false;
        QTest::newRow("double click, check boxes") << true << 0.0 << true;
        QTest::newRow("second click at once, option buttons") << false << 0.0 << false;
        QTest::newRow("second click 0.6 s later, option buttons") << false << 0.6 << false;
        QTest::newRow("second click 0.6 s later, check boxes") << false << 0.6 << true;
    }
    // The answers appear under the pointer the moment the attempt starts. The rows differ in how
    // the second press comes: as a double click, at once, or 0.6 seconds later.
    void clicksOnTheStartButtonMarkNoAnswer() {
        QFETCH(bool, doubleClick);
        QFETCH(double, secondClickAfter);
        QFETCH(bool, checks);
        std::vector<KeyedAnswer> answers;
        for (int k = 1; k <= 6; ++k) {
            // Long enough to reach under the start button.
            answers.emplace_back("Ответ " + std::to_string(k) + ", одной строкой до середины рамки",
                                 k == 1 || (checks && k == 2));
        }
        Session s;
        s.Open(files_.Write(
            "six.tst", TstText().Category("К", true, 1).Question("Шесть ответов", answers).Utf8()));
        s.TypeNames(u"Иван"_s, u"Иванов"_s, u"ИТ-11"_s);
        // The clicks below go to the native window, which has to be on screen to take them.
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QWindow* window = s.window.windowHandle();
        const QWidget* start = FindControl(s.window, "btnStartTest");
        // Worked out before the click, while the start button is still laid out and visible.
        const QPoint at = start->mapTo(&s.window, start->rect().center());
        // Through the window, as Qt delivers them: the second press of a double click
        // comes as a double-click event to whatever lies there by then.
        if (doubleClick) {
            QTest::mouseDClick(window, Qt::LeftButton, {}, at);
        } else {
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
            // This moves the session's clock alone, so the delay the program sees is exact however
            // fast the test runs.
            s.clock.Advance(secondClickAfter);
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
        }
        QVERIFY(s.controller.State().InProgress);
        const QString sixth = checks ? u"chkAns5"_s : u"radAns5"_s;
        // Answer 6's text lies where the start button was.
        const auto* answer6 = FindControl<AnswerSlot>(s.window, qPrintable(sixth));
        // Shows that an answer really does lie at that point. Without this check the test would
        // pass just as well if a layout change put nothing there.
        QCOMPARE(s.window.childAt(at), answer6);
        // The point must also be on the answer's text line, where a click would normally choose
        // it, and not in the blank space beside it.
        QVERIFY(answer6->ShownLineRects().front().contains(answer6->mapFrom(&s.window, at)));
        const std::vector<bool> none(s.controller.State().Marks[0].size(), false);
        QCOMPARE(s.controller.State().Marks[0], none);
        QVERIFY(s.window.focusWidget() != answer6);  // nor does Space choose it next

        // A click meant for an answer counts at once.
        const QWidget* first = FindControl(s.window, checks ? "chkAns0" : "radAns0");
        // The clock has not moved since the second click, so answers away from the start button
        // are not held back by the waiting time.
        QTest::mouseClick(window, Qt::LeftButton, {}, first->mapTo(&s.window, ClickPoint(*first)));
        QVERIFY(s.controller.State().Marks[0][0]);
        if (!doubleClick) {
            // And so does answer 6 itself, once the moment after the start has passed.
            s.clock.Advance(1.1 - secondClickAfter);
            // The clock now stands 1.1 seconds after the start in each of these rows: 0.6 + 0.5 or
            // 0.0 + 1.1. The very same click is now taken.
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
            QVERIFY(s.controller.State().Marks[0][5]);
        }
    }

    void theSecondPressOfADoubleClickOnNoMarksNoAnswer() {
        // Declared before the session, which is given a pointer to it, so that it is destroyed
        // after the session.
        QtUserDialogs real;
        Session s(&real);
        s.Open(files_.Write("t.tst", TestFile(0, false, 2)));
        s.TypeNames(u"Иван"_s, u"Иванов"_s, u"ИТ-11"_s);
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        // Started by key, so that no mouse press on the start button is recent when the answers
        // are clicked.
        QTest::keyClick(FindControl(s.window, "btnStartTest"), Qt::Key_Space);
        QVERIFY(s.controller.State().InProgress);
        // Answer 2 of question 1 by mouse, a while ago.
        auto* answer2 = FindControl<AnswerSlot>(s.window, "radAns1");
        // The same point serves three times: for the answer to question 1, for the "No" button
        // moved over it, and for the press that must be ignored.
        const QPoint at = ClickPoint(*answer2);
        QTest::mouseClick(answer2, Qt::LeftButton, {}, at);
        QVERIFY(s.controller.State().Marks[0][1]);
        QTest::qWait(500);  // longer than a double click
        // The end question, its «Нет» lying over answer 2, double-clicked: the first press
        // and its release close the box, and question 2 shows with the same slots.
        ModalAnswerer answerer;
        // Set up before the key that raises the box: that key press does not return until the box
        // has closed, so the box must be handled from inside its own event loop.
        answerer.Start([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QAbstractButton* no = box ? box->button(QMessageBox::No) : nullptr;
            if (!no) {
                return;  // left to the timeout, which closes it and fails below
            }
            // Shifts the box by the distance from the middle of "No" to the point on answer 2. If
            // the button is 40 pixels left of that point, the box moves 40 to the right.
            box->move(box->pos() + answer2->mapToGlobal(at) - no->mapToGlobal(no->rect().center()));
            QTest::mouseClick(no, Qt::LeftButton, {}, no->rect().center());
        });
        QTest::keyClick(FindControl(s.window, "btnEndTest"), Qt::Key_Space);
        QVERIFY(answerer.Answered());
        QVERIFY(!answerer.TimedOut());
        // "No" went to the first gap, question 2. The answer 2 slot now belongs to that question,
        // so a stray press there would mark it.
        QCOMPARE(s.controller.State().CurrentIndex, Int16{1});
        // The second press, where the button was: question 2 gets no answer from it.
        QTest::mouseClick(answer2, Qt::LeftButton, {}, at);
        // Compared with a row of the same length with nothing marked, so a mark on any answer of
        // question 2 fails.
        QCOMPARE(s.controller.State().Marks[1],
                 std::vector<bool>(s.controller.State().Marks[1].size(), false));
        // A press meant for an answer elsewhere counts at once.
        auto* answer1 = FindControl<AnswerSlot>(s.window, "radAns0");
        QTest::mouseClick(answer1, Qt::LeftButton, {}, ClickPoint(*answer1));
        QVERIFY(s.controller.State().Marks[1][0]);
    }

    void closeWaitsUntilTheResultsCanBeRead() {
        Session s;
        s.OpenAndStart(files_.Write("t.tst", TestFile(0, false, 1)));
        s.Click("radAns0");
        s.Click("btnEndTest");
        QVERIFY(s.Visible("frmResults"));
        // A click, Space and Enter on «Закрыть» within the first two seconds do nothing.
        s.clock.Advance(1.9);
        s.Click("btnCloseTest");
        auto* close = FindControl(s.window, "btnCloseTest");
        // Focus is set by hand because the results leave it elsewhere; without that the two keys
        // would not reach this button and would prove nothing.
        close->setFocus();
        QTest::keyClick(close, Qt::Key_Space);
        QTest::keyClick(close, Qt::Key_Return);
        QVERIFY(s.Visible("frmResults"));
        // The test is still in the bank, so the refused presses did not do half of the closing
        // either.
        QCOMPARE(s.bank.CategoryCount, Int16{1});
        // The refused presses came at 1.9 seconds and this makes 2.1, so the limit of two seconds
        // lies between the two clicks.
        s.clock.Advance(0.2);
        s.Click("btnCloseTest");
        QVERIFY(!s.Visible("frmResults"));
        QCOMPARE(s.bank.CategoryCount, Int16{0});
    }

    void keysFromBeforeTheResultsLeaveThemShown_data() {
        QTest::addColumn<bool>("timeUp");
        QTest::newRow("Enter twice in the end box, 150 ms apart") << false;
        QTest::newRow("Space tapped on a check box across the time-up") << true;
    }
    void keysFromBeforeTheResultsLeaveThemShown() {
        QFETCH(bool, timeUp);
        QtUserDialogs real;
        Session s(&real);
        TstText text;
        // One minute gives the row that runs out of time its limit; 0 makes the other attempt
        // untimed, so just the end button can finish it.
        text.Minutes(timeUp ? 1 : 0).Thresholds({1, 2, 2, 3, 3}).Category("К", true, 2);
        text.Question("Вопрос 1", {{"а", true}, {"б", true}, {"в", false}});
        text.Question("Вопрос 2", {{"а", true}, {"б", true}, {"в", false}});
        s.Open(files_.Write("t.tst", text.Utf8()));
        s.TypeNames(u"Иван"_s, u"Иванов"_s, u"ИТ-11"_s);
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        QTest::keyClick(FindControl(s.window, "btnStartTest"), Qt::Key_Space);
        QVERIFY(s.controller.State().InProgress);
        // Whatever box or dialog opens once the results are up is closed and counted: none
        // should.
        int boxesAfter = 0;
        QTimer closer;
        // Closing the box as well as counting it keeps the test from hanging: a modal box opened
        // by a stray key would otherwise hold that key press forever.
        QObject::connect(&closer, &QTimer::timeout, [&boxesAfter] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++boxesAfter;
                modal->close();
            }
        });
        if (timeUp) {
            // Brings the clock to one second before the limit without a tick, so the countdown is
            // not told yet.
            s.clock.Advance(59);
            // Sends Space to whatever has the focus at that moment, so the taps after the time is
            // up land where a real key would, not on the vanished check box.
            const auto tap = [&] {
                QTest::keyClick(s.window.focusWidget(), Qt::Key_Space);
                QTest::qWait(100);
            };
            tap();  // on the check box that has the focus
            tap();
            s.Tick(1);  // the time is up between two taps
            QVERIFY(s.Visible("frmResults"));
            // Started only now. Running earlier, it might also have closed boxes that belong to
            // the attempt itself.
            closer.start(20);
            tap();
            tap();
        } else {
            ModalAnswerer answerer;
            // Return presses the box's default button, and the results that follow show that it
            // ended the attempt.
            answerer.Start([](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); });
            QTest::keyClick(FindControl(s.window, "btnEndTest"), Qt::Key_Space);
            QVERIFY(answerer.Answered());
            QVERIFY(s.Visible("frmResults"));
            closer.start(20);
            QTest::qWait(150);
            // To where the window's focus is, as the window manager hands the keys back.
            QVERIFY(s.window.focusWidget());
            QTest::keyClick(s.window.focusWidget(), Qt::Key_Return);
        }
        // Gives the 20 millisecond timer several turns to find a box before the count is read.
        QTest::qWait(100);
        QVERIFY(s.Visible("frmResults"));
        QCOMPARE(boxesAfter, 0);
        // The focus is on the results' text, not on the close button, so a stray Enter or Space
        // has nothing to press.
        QCOMPARE(s.window.focusWidget(), FindControl(s.window, "txtResults"));
    }

    void singleQuestionHasNoPaging() {
        Session s;
        s.OpenAndStart(files_.Write("t.tst", TestFile(0, false, 1)));
        QCOMPARE(s.Buttons(), u"0001"_s);
        // The keys, and the buttons' own signals as if they had fired anyway.
        QTest::keyClick(&s.window, Qt::Key_PageDown);
        QTest::keyClick(&s.window, Qt::Key_PageUp);
        // A signal sent this way reaches the controller although the button is disabled. The index
        // must therefore be held inside the attempt by more than the state of the buttons.
        emit s.window.forwardClicked();
        emit s.window.backClicked();
        QCOMPARE(s.controller.State().CurrentIndex, Int16{0});
        QCOMPARE(s.Text("lblAskNumber"), u"Вопрос  1"_s);
        QCOMPARE(s.Text("lblAskExpr"), u"Вопрос 0"_s);
    }

    void strictModeAndTheCloseGuard_data() {
        QTest::addColumn<bool>("strict");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("endEnabled");
        QTest::addColumn<bool>("closeRefused");
        QTest::addColumn<bool>("timed");
        // A strict test with a time limit runs until the limit, so its end button is off.
        QTest::newRow("strict, timed") << true << 5 << false << true << true;
        // With no limit nothing else would end the attempt, so the end button is on even though
        // the test is strict. Closing the window is still refused.
        QTest::newRow("strict, untimed") << true << 0 << true << true << false;
        // A limit below zero counts as no limit, not as a time that is already up.
        QTest::newRow("strict, negative limit") << true << -546 << true << true << false;
        QTest::newRow("lenient, timed") << false << 5 << true << false << true;
        QTest::newRow("lenient, untimed") << false << 0 << true << false << false;
    }
    void strictModeAndTheCloseGuard() {
        QFETCH(bool, strict);
        QFETCH(int, minutes);
        QFETCH(bool, endEnabled);
        QFETCH(bool, closeRefused);
        QFETCH(bool, timed);
        Session s;
        s.OpenAndStart(files_.Write("t.tst", TestFile(minutes, strict, 2)));
        QCOMPARE(s.Enabled("btnEndTest"), endEnabled);
        QCOMPARE(s.Visible("lblTime"), timed);
        // An untimed attempt leaves the timer stopped as well as hiding the label.
        QCOMPARE(FindControl<QTimer>(s.window, "tmrMain")->isActive(), timed);
        QCOMPARE(s.CloseWindow(), !closeRefused);
        // The close result and the window must agree: refused means still on screen, accepted
        // means gone.
        QCOMPARE(s.window.isVisible(), closeRefused);
        if (closeRefused) {
            // Ended by the time or the button, the window can close again.
            if (timed) {
                s.Tick(minutes * 60.0);
            } else {
                // Neither question has been answered, so the end button asks first and needs this
                // answer.
                s.dialogs.answers = {MessageAnswer::Yes};
                s.Click("btnEndTest");
            }
            QVERIFY(s.Visible("frmResults"));
            QVERIFY(s.CloseWindow());
        }
    }

    // The guard must come back with each attempt: ending the first lifts it, and starting the
    // second has to set it again.
    void closeGuardHoldsInTheSecondAttempt() {
        const std::string path = files_.Write("t.tst", TestFile(0, true, 2));
        Session s;
        s.OpenAndStart(path);
        s.dialogs.answers = {MessageAnswer::Yes};
        s.Click("btnEndTest");
        s.clock.Advance(2.0);  // «Закрыть» waits for the results to be read
        s.Click("btnCloseTest");
        s.OpenAndStart(path);
        QVERIFY(s.controller.State().InProgress);
        QVERIFY(!s.CloseWindow());
        QVERIFY(s.window.isVisible());
    }

    void countdownTicks_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QList<int>>("ticks");
        QTest::addColumn<QStringList>("texts");
        // From the first tick on, the text is the whole minutes left plus one. After 60 of 600
        // seconds, 540 are left: 9 + 1 = 10. After 61, 539 give 8 + 1 = 9. Before any tick it is
        // the limit itself.
        QTest::newRow("10 minutes")
            << 10 << QList<int>{0, 1, 60, 61, 120, 121, 541, 599}
            << QStringList{u"10"_s, u"10"_s, u"10"_s, u"9"_s, u"9"_s, u"8"_s, u"1"_s, u"1"_s};
        QTest::newRow("1 minute") << 1 << QList<int>{0, 1, 30, 59}
                                  << QStringList{u"1"_s, u"1"_s, u"1"_s, u"1"_s};
        // Beyond 546 minutes the seconds no longer fit 16 bits.
        QTest::newRow("600 minutes") << 600 << QList<int>{0, 1, 60, 61, 35999}
                                     << QStringList{u"600"_s, u"600"_s, u"600"_s, u"599"_s, u"1"_s};
        // 32767 minutes are 1966020 seconds, so the last tick listed is one second before the end.
        QTest::newRow("32767 minutes")
            << 32767 << QList<int>{0, 1, 1966019} << QStringList{u"32767"_s, u"32767"_s, u"1"_s};
    }
    void countdownTicks() {
        QFETCH(int, minutes);
        QFETCH(QList<int>, ticks);
        QFETCH(QStringList, texts);
        Session s;
        s.OpenAndStart(files_.Write("t.tst", TestFile(minutes, false, 2)));
        int done = 0;
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            if (ticks[i] - done > 120) {  // a long stretch passes as one late tick
                // From tick 121 to 541, for example, 420 seconds are missing: one tick brings 419
                // of them and the loop below adds the last, so the tick just before the check is
                // an ordinary one.
                s.Tick(ticks[i] - done - 1);
                done = ticks[i] - 1;
            }
            while (done < ticks[i]) {
                s.Tick();
                ++done;
            }
            QCOMPARE(s.Text("lblTime"), u"Время -  "_s + texts[i] + u" минут(ы)"_s);
            QVERIFY(s.Visible("frmTest"));
        }
        s.Tick();  // the last second: the text says 1 minute, then the results
        // Each row's last tick is one second short of its limit, so the tick above lands exactly
        // on it.
        QCOMPARE(s.controller.State().ElapsedSeconds, minutes * 60);
        QCOMPARE(s.Text("lblTime"), u"Время -  1 минут(ы)"_s);
        QVERIFY(s.Visible("frmResults") && !s.Visible("lblTime"));
        QVERIFY(!FindControl<QTimer>(s.window, "tmrMain")->isActive());
    }

    // The elapsed time comes from the clock, not from the number of ticks.
    void lateTicksGiveNoExtraTime() {
        Session s;
        s.OpenAndStart(files_.Write("t.tst", TestFile(1, false, 2)));
        s.Tick(5.0);  // the event loop stalled for five seconds
        QCOMPARE(s.controller.State().ElapsedSeconds, 5);
        s.Tick(0.3);  // a tick too soon counts nothing more, and nothing less
        QCOMPARE(s.controller.State().ElapsedSeconds, 5);
        // The clock has moved 5.0 + 0.3 + 0.9 = 6.2 seconds since the start, and the whole seconds
        // count. The early tick's 0.3 was not lost.
        s.Tick(0.9);
        QCOMPARE(s.controller.State().ElapsedSeconds, 6);
        s.Tick(120.0);  // long after the limit: the attempt ends at once
        // The clock is at 126.2 seconds, but the elapsed time stops at the limit of one minute.
        QCOMPARE(s.controller.State().ElapsedSeconds, 60);
        QVERIFY(s.Visible("frmResults"));
    }

    void timeRunningOutWhileTheEndQuestionIsOpen_data() {
        QTest::addColumn<bool>("realBox");
        QTest::addColumn<bool>("yes");
        QTest::newRow("scripted, then yes") << false << true;
        QTest::newRow("scripted, then no") << false << false;
        QTest::newRow("real box, left unanswered") << true << false;
    }
    void timeRunningOutWhileTheEndQuestionIsOpen() {
        QFETCH(bool, realBox);
        QFETCH(bool, yes);
        QtUserDialogs real;
        // A null pointer leaves the session with its scripted dialogs; the real ones are made in
        // either case and just not used.
        Session s(realBox ? &real : nullptr);
        s.OpenAndStart(files_.Write("t.tst", TestFile(1, false, 3)));
        // Goes to question 3 with nothing answered. The index 2 checked at the end depends on
        // starting from here.
        s.Click("btnForward");
        s.Click("btnForward");
        ModalAnswerer answerer;
        if (realBox) {
            // The time runs out while the box waits; nobody presses anything.
            answerer.Start([&s](QWidget*) { s.Tick(60.0); });
        } else {
            s.dialogs.answers = {yes ? MessageAnswer::Yes : MessageAnswer::No};
            // Runs in the middle of the scripted question, as the timer would in the event loop of
            // a real box.
            s.dialogs.whileMessageOpen = [&s] { s.Tick(60.0); };
        }
        s.Click("btnEndTest");
        if (realBox) {
            QVERIFY(answerer.Answered());
            // Nobody presses a button in this row, so without the end of the attempt the box would
            // have stayed until the answerer's timeout.
            QVERIFY(!answerer.TimedOut());  // the end of the attempt closed it
            QCOMPARE(QApplication::activeModalWidget(), nullptr);
        } else {
            QCOMPARE(s.dialogs.closedWhileOpen, 1);
        }
        QVERIFY(s.Visible("frmResults") && !s.Visible("frmTest"));
        // The answer that comes back after the time is up no longer counts: "No" would otherwise
        // have moved to question 1, index 0.
        QCOMPARE(s.controller.State().CurrentIndex, Int16{2});
        QVERIFY(s.controller.State().ResultsShown);
        QCOMPARE(s.Buttons(), u"0000"_s);
    }

    void secondTimedAttemptShowsItsOwnLimitAtOnce() {
        const std::string path = files_.Write("t.tst", TestFile(3, false, 1));
        Session s;
        s.OpenAndStart(path);
        s.Tick(61.0);
        // 61 of 180 seconds are gone and 119 are left: one whole minute plus one gives 2.
        QCOMPARE(s.Text("lblTime"), u"Время -  2 минут(ы)"_s);
        s.Click("radAns0");
        s.Click("btnEndTest");
        s.clock.Advance(2.0);  // «Закрыть» waits for the results to be read
        s.Click("btnCloseTest");
        s.OpenAndStart(path);
        // The label last said 2 in the first attempt. The limit must be written at the start,
        // before any tick has come.
        QCOMPARE(s.Text("lblTime"), u"Время -  3 минут(ы)"_s);
        QCOMPARE(s.controller.State().ElapsedSeconds, 0);
        // Opening the file again and drawing a second time left the single seed from the session's
        // start.
        QCOMPARE(s.random.seededWith.size(), std::size_t{1});  // never reseeded
    }

    void cancelledOpenChangesNothing() {
        const std::string path = files_.Write("t.tst", TestFile(0, false, 2));
        Session s;
        // No file has been set for the dialog yet, which the scripted dialogs treat as a cancel.
        s.Click("btnOpen");  // cancelled in the empty window
        QCOMPARE(s.dialogs.fileDialogs, 1);
        QVERIFY(!s.Visible("frmInfo"));
        s.Open(path);
        s.TypeNames(u"Иван"_s, u"Иванов"_s, u"ИТ-11"_s);
        // Opening the test above left a chosen file behind; without the reset this click would
        // open it once more.
        s.dialogs.chosenFile.reset();
        s.Click("btnOpen");  // cancelled while a test is open
        QVERIFY(s.Visible("frmInfo"));
        // The names are cleared when another test opens, so a cancelled dialog must leave the ones
        // already typed.
        QCOMPARE(s.window.FirstName(), u"Иван"_s);
        QCOMPARE(s.bank.CategoryCount, Int16{1});
    }

    void openDialogStartsWhereTheLastTestLay_data() {
        QTest::addColumn<bool>("givenAtStart");
        QTest::addColumn<bool>("broken");
        QTest::newRow("chosen in the dialog") << false << false;
        QTest::newRow("given at start") << true << false;
        // A file that fails still sets the folder, so the corrected one is found where it was.
        QTest::newRow("given at start, does not open") << true << true;
    }
    void openDialogStartsWhereTheLastTestLay() {
        QFETCH(bool, givenAtStart);
        QFETCH(bool, broken);
        const QString folder = QString::fromStdString(files_.Path("inner"));
        QVERIFY(QDir().mkpath(folder));
        const std::string path =
            files_.Write("inner/t.tst", broken ? "\"Т\",пять" : TestFile(0, false, 2));
        Session s;
        // The first dialog has to come before any file has been used; an empty folder means that
        // no start folder is given.
        s.Click("btnOpen");  // cancelled: the toolkit's own choice of folder
        QCOMPARE(s.dialogs.dialogFolder, QString());
        if (givenAtStart) {
            s.OpenGivenAtStart(path);
        } else {
            s.Open(path);
        }
        // Makes the next dialog a cancelled one too: the folder it is given is what matters, not
        // its result.
        s.dialogs.chosenFile.reset();
        s.Click("btnOpen");
        QCOMPARE(s.dialogs.dialogFolder, folder);
    }

    void openingOverWhatIsOpen_data() {
        QTest::addColumn<bool>("openGoodFirst");
        QTest::addColumn<QByteArray>("next");
        QTest::addColumn<bool>("opens");
        // Says it has one question and then ends, so reading fails after the header and the
        // category have been read.
        const QByteArray broken = QByteArray::fromStdString(
            TstText().Minutes(5).Category("К", true, 1).DeclaredQuestions(1).Utf8());
        // The numbers of questions to ask add up to -32769, one below the smallest 16-bit value,
        // so each count is fine by itself and the sum is not.
        const QByteArray overflow = QByteArray::fromStdString(
            TstText().Minutes(5).Category("А", true, -32768).Category("Б", true, -1).Utf8());
        const QByteArray second = QByteArray::fromStdString(TstText()
                                                                .Name("Второй тест")
                                                                .Minutes(7)
                                                                .Category("А", true, 1)
                                                                .Question("В", {{"о", true}})
                                                                .Category("Б", true, 1)
                                                                .Question("Г", {{"п", true}})
                                                                .Utf8());
        QTest::newRow("broken, nothing open before") << false << broken << false;
        QTest::newRow("broken, after a good open") << true << broken << false;
        QTest::newRow("counts overflow, after a good open") << true << overflow << false;
        QTest::newRow("a good test while another is open") << true << second << true;
    }
    void openingOverWhatIsOpen() {
        QFETCH(bool, openGoodFirst);
        QFETCH(QByteArray, next);
        QFETCH(bool, opens);
        Session s;
        if (openGoodFirst) {
            s.Open(files_.Write("good.tst", TestFile(0, false, 2)));
            QVERIFY(s.Visible("frmInfo"));
            s.TypeNames(u"Иван"_s, u"Иванов"_s, u"ИТ-11"_s);
        }
        s.Open(files_.Write("next.tst", next.toStdString()));
        // A file that does not open says why, with the checker's line.
        QCOMPARE(s.dialogs.messages.size(), std::size_t{opens ? 0U : 1U});
        if (!opens) {
            QCOMPARE(s.dialogs.messages[0].icon, MessageIcon::Warning);
            QCOMPARE(s.dialogs.messages[0].buttons, MessageButtons::Ok);
            // The beginning is the window's own sentence; the file name and the word in the middle
            // come from the diagnostic line under it.
            QVERIFY2(s.dialogs.messages[0].text.startsWith(u"Тест не удалось открыть.\n\n"_s) &&
                         s.dialogs.messages[0].text.contains(u"next.tst:"_s) &&
                         s.dialogs.messages[0].text.contains(u": ошибка: "_s),
                     qPrintable(s.dialogs.messages[0].text));
        }
        QCOMPARE(s.Buttons(), u"1000"_s);
        // Once a test has opened, this stays true even if the next file fails. The bank is emptied
        // all the same, as the category count below shows.
        QCOMPARE(s.controller.State().IsLoaded, openGoodFirst || opens);
        QCOMPARE(s.Visible("frmInfo"), opens);
        if (!opens) {
            QCOMPARE(s.bank.CategoryCount, Int16{0});
            return;
        }
        // The second test in place of the first, for a new student.
        QCOMPARE(s.bank.CategoryCount, Int16{2});
        QCOMPARE(s.Text("lblTestName"), u"Второй тест"_s);
        QCOMPARE(s.Text("lblCatCount"), u"Категорий в тесте -  2"_s);
        QCOMPARE(s.Text("lblTestTime"), u"Время на тест -  7"_s);
        // The three are joined, so the result is empty only if every one of them is.
        QCOMPARE(s.window.FirstName() + s.window.LastName() + s.window.GroupName(), QString());
        s.TypeNames(u"Пётр"_s, u"Петров"_s, u"ИТ-12"_s);
        s.Click("btnStartTest");
        // One question from each of the two categories, so both took part in the draw.
        QCOMPARE(s.controller.State().AttemptSize, Int16{2});
        QCOMPARE(s.Text("lblTime"), u"Время -  7 минут(ы)"_s);
    }

    void fileGivenAtStartOpensLikeTheDialogButSaysWhyItFails() {
        Session s;
        std::vector<std::string> printed;
        const auto print = [&printed](const std::string& line) { printed.push_back(line); };
        std::size_t printedBeforeTheBox = 0;
        // Notes how many lines had been printed at the moment the box opened. With the check for 1
        // below, this fixes the order: first the line, then the box.
        s.dialogs.whileMessageOpen = [&] { printedBeforeTheBox = printed.size(); };
        s.OpenGivenAtStart(files_.Write("bad.tst", "\"Т\",пять"), print);
        QCOMPARE(printed.size(), std::size_t{1});
        // The column counts characters: the quoted letter takes 1 to 3, the comma 4, and the word
        // starts at 5. Counted in UTF-8 bytes, it would be 6.
        QVERIFY2(printed[0].ends_with("bad.tst:1:5: ошибка: ожидалось целое число (время на тест в "
                                      "минутах), найдено «пять» — заголовок теста"),
                 printed[0].c_str());
        QCOMPARE(printedBeforeTheBox, std::size_t{1});
        QCOMPARE(s.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(s.dialogs.messages[0].icon, MessageIcon::Warning);
        QCOMPARE(s.dialogs.messages[0].buttons, MessageButtons::Ok);
        // The box carries the very line that was printed, so what the student sees and what the
        // log holds cannot differ.
        QVERIFY(s.dialogs.messages[0].text.contains(QString::fromStdString(printed[0])));
        QVERIFY(!s.Visible("frmInfo"));

        // The open dialog shows the same box for the same file.
        s.Open(files_.Path("bad.tst"));
        QCOMPARE(s.dialogs.messages.size(), std::size_t{2});
        QCOMPARE(s.dialogs.messages[1].text, s.dialogs.messages[0].text);
        QCOMPARE(s.dialogs.messages[1].icon, MessageIcon::Warning);

        // Opened in the same session after two failures, so a good file must also recover from the
        // empty window they left.
        s.OpenGivenAtStart(ExamplePath("demo.tst"), print);
        QCOMPARE(printed.size(), std::size_t{1});  // a good file opens in silence
        QCOMPARE(s.dialogs.messages.size(), std::size_t{2});
        QCOMPARE(s.Text("lblTestName"), u"Основы информатики"_s);
        QVERIFY(s.Visible("frmInfo"));
    }

    // While a test is read the window paints under the wait cursor and takes nothing the
    // student does; once the summary shows, it takes input again.
    void inputWaitsWhileATestIsRead_data() {
        QTest::addColumn<bool>("givenAtStart");
        QTest::addColumn<QString>("input");
        // Gives eight rows, since each way to open a file is tried with each kind of input.
        for (const bool givenAtStart : {false, true}) {
            const char* how = givenAtStart ? "given at start" : "chosen in the dialog";
            for (const char* input : {"click open", "open signal", "type a name", "Ctrl+P"}) {
                QTest::addRow("%s, %s", how, input) << givenAtStart << QString::fromLatin1(input);
            }
        }
    }
    void inputWaitsWhileATestIsRead() {
        QFETCH(bool, givenAtStart);
        QFETCH(QString, input);
        Session s;
        s.Open(files_.Write("first.tst", TestFile(0, false, 1)));
        // The first test is open with names typed, so there is something on screen that a leaking
        // click or key could change.
        s.TypeNames(u"Иван"_s, u"Иванов"_s, u"ИТ-11"_s);
        s.window.FocusFirstName();
        s.window.activateWindow();
        // Keys sent to the window reach the first name box only while the window is active;
        // otherwise "nothing was typed" would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        const std::string second = files_.Write("second.tst", TestFile(5, false, 2));
        HeldFile file;
        if (givenAtStart) {
            s.controller.OpenFileGivenAtStart(
                std::make_unique<TestLoad>(QString::fromStdString(second), false, file.Reader()),
                {});
        } else {
            // The reader has to be in place before the click, since the load starts from it.
            s.controller.ReadChosenFilesWith(file.Reader());
            s.dialogs.chosenFile = QString::fromStdString(second);
            s.Click("btnOpen");
        }
        // The click has returned while the file is still held, so the reading does not block the
        // window.
        QVERIFY(s.controller.Opening());
        QVERIFY(QGuiApplication::overrideCursor() != nullptr);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Created after the opening has begun, so the events it gathers can come from the input
        // below only.
        AccessibleEventSpy spy;
        s.dialogs.chosenFile.reset();
        // With no file chosen, a dialog that opened by mistake would change nothing else, so the
        // number of dialogs is what gives it away.
        const int dialogs = s.dialogs.fileDialogs;
        // Through the window, as the system delivers them.
        QWindow* window = s.window.windowHandle();
        if (input == u"click open"_s) {
            const QWidget* open = FindControl(s.window, "btnOpen");
            QTest::mouseClick(window, Qt::LeftButton, {},
                              open->mapTo(&s.window, open->rect().center()));
        } else if (input == u"open signal"_s) {
            // Passes by the window's own blocking of clicks, so the controller has to refuse it
            // too.
            emit s.window.openClicked();
        } else if (input == u"type a name"_s) {
            for (const char key : {'a', 'b', 'c'}) {
                QTest::keyClick(window, key);
            }
        } else {
            QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
        }
        QCOMPARE(s.dialogs.fileDialogs, dialogs);
        QCOMPARE(s.window.FirstName(), u"Иван"_s);
        QVERIFY(spy.events.empty());  // nothing said either
        QVERIFY(s.controller.Opening());

        file.Release();
        s.WaitForOpen();
        // The first test has no limit and the second has five minutes, so this text shows that the
        // held file took its place after all.
        QCOMPARE(s.Text("lblTestTime"), u"Время на тест -  5"_s);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        s.Click("btnOpen");  // heard again, and cancelled
        QCOMPARE(s.dialogs.fileDialogs, dialogs + 1);
    }

    // A test read before the window was ready, as a small one named at start is, is shown
    // at once: it is there when the window first paints.
    void aTestReadBeforeTheWindowIsShownAtOnce() {
        auto load = std::make_unique<TestLoad>(
            QString::fromStdString(files_.Write("t.tst", TestFile(0, false, 2))), false);
        // The load works before any session exists; it has to be finished here for the case to be
        // the one meant.
        QVERIFY(QTest::qWaitFor([&] { return load->Ready(); }));
        Session s;
        // The load is handed over, and the checks follow without running the event loop: the
        // summary has to be there when this call returns.
        s.controller.OpenFileGivenAtStart(std::move(load), {});
        QVERIFY(!s.controller.Opening());
        QVERIFY(s.Visible("frmInfo"));
        QCOMPARE(s.Text("lblTestName"), u"Тест контроллера"_s);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // A window closed while its test is read shows nothing of it, and closes at once, even
    // while the read hangs.
    void closingWhileATestIsReadDropsIt_data() {
        QTest::addColumn<bool>("givenAtStart");
        QTest::addColumn<bool>("broken");
        QTest::addColumn<bool>("readFirst");
        QTest::addColumn<bool>("hangs");  // the read hears no stop
        // The first four rows go through a file named at start. There a failure would also print a
        // line, so more can leak out than from the dialog.
        QTest::newRow("given at start, still being read") << true << false << false << false;
        QTest::newRow("given at start, the read hangs") << true << false << false << true;
        QTest::newRow("given at start, read, the window not yet told")
            << true << false << true << false;
        QTest::newRow("given at start, broken, the window not yet told")
            << true << true << true << false;
        QTest::newRow("chosen in the dialog, still being read") << false << false << false << false;
        QTest::newRow("chosen in the dialog, the read hangs") << false << false << false << true;
        QTest::newRow("chosen in the dialog, broken, the window not yet told")
            << false << true << true << false;
    }
    // Closing can meet the read in three states: waiting and able to hear a stop, hanging and deaf
    // to it, or finished with its result not yet delivered.
    void closingWhileATestIsReadDropsIt() {
        QFETCH(bool, givenAtStart);
        QFETCH(bool, broken);
        QFETCH(bool, readFirst);
        QFETCH(bool, hangs);
        const std::string path =
            files_.Write("t.tst", broken ? "\"Т\",пять" : TestFile(0, false, 2));
        Session s;
        // A deaf file stands for a read that hangs in the system.
        HeldFile file(hangs);
        std::vector<std::string> printed;
        if (givenAtStart) {
            s.controller.OpenFileGivenAtStart(
                std::make_unique<TestLoad>(QString::fromStdString(path), false, file.Reader()),
                [&printed](const std::string& line) { printed.push_back(line); });
        } else {
            s.controller.ReadChosenFilesWith(file.Reader());
            s.dialogs.chosenFile = QString::fromStdString(path);
            s.Click("btnOpen");
        }
        if (readFirst) {
            file.Release();
            // Blocks without running the event loop, so the read is finished while its news to the
            // window is still undelivered. A wait that handled events would lose this case.
            file.WaitUntilEnded();
        }
        QVERIFY(s.CloseWindow());
        QVERIFY(!s.controller.Opening());
        if (hangs) {
            // Closing that joined the reading thread would have come back with the read over. The
            // file is then let go so that the thread can finish.
            QVERIFY(!file.Ended());  // the window did not wait for it
            file.Release();
        }
        file.WaitUntilEnded();
        // In the other rows the stop comes before the release or wakes the wait itself, so the
        // read breaks off at its first piece.
        QCOMPARE(file.ReadToTheEnd(), readFirst);  // a stopped load reads no further
        // A result that arrives now must be dropped; the checks below would catch one that was
        // still taken.
        QCoreApplication::processEvents();         // whatever the reading thread posted
        QVERIFY(!s.Visible("frmInfo"));
        QVERIFY(!s.controller.State().IsLoaded);
        QCOMPARE(s.bank.CategoryCount, Int16{0});
        QVERIFY(printed.empty());
        QVERIFY(s.dialogs.messages.empty());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // The real box, over the window, once the line has been printed; not under the wait
    // cursor.
    void aBrokenFileGivenAtStartIsExplainedInTheRealBox() {
        QtUserDialogs real;
        Session s(&real);
        std::vector<std::string> printed;
        QString boxText;
        std::size_t printedBeforeTheBox = 0;
        // Starts as true so that the check fails if the box never appears, rather than passing on
        // an unset value.
        bool busyUnderTheBox = true;
        ModalAnswerer answerer;
        answerer.Start([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) {
                return;
            }
            boxText = box->text();
            printedBeforeTheBox = printed.size();
            busyUnderTheBox = QGuiApplication::overrideCursor() != nullptr;
            // Closes the box from inside its event loop, which is what lets the opening call below
            // return.
            box->accept();
        });
        // Does not return until the box has been closed, so everything noted inside it can be
        // checked right after.
        s.OpenGivenAtStart(files_.Write("bad.tst", "\"Т\",пять"),
                           [&printed](const std::string& line) { printed.push_back(line); });
        QVERIFY(answerer.Answered());
        QCOMPARE(printed.size(), std::size_t{1});
        QCOMPARE(printedBeforeTheBox, std::size_t{1});
        QVERIFY2(boxText.contains(QString::fromStdString(printed[0])), qPrintable(boxText));
        QVERIFY(!busyUnderTheBox);
        QVERIFY(!s.Visible("frmInfo"));
    }

    // The open shows the wait cursor: every change the open makes on screen is made under
    // it, and none is left after.
    void openShowsTheWaitCursor_data() {
        QTest::addColumn<QByteArray>("next");
        QTest::addColumn<bool>("opens");
        QTest::newRow("a test that opens")
            << QByteArray::fromStdString(TestFile(5, false, 2)) << true;
        QTest::newRow("a broken file in place of an open test")
            << QByteArray::fromStdString(
                   TstText().Category("К", true, 1).DeclaredQuestions(1).Utf8())
            << false;
    }
    void openShowsTheWaitCursor() {
        QFETCH(QByteArray, next);
        QFETCH(bool, opens);
        Session s;
        s.Open(files_.Write("first.tst", TestFile(0, false, 1)));
        // Watching begins after the first test is open, so its changes are not counted.
        AccessibleEventSpy spy;
        // Not through the button, whose press is no part of the open.
        s.controller.OpenFile(QString::fromStdString(files_.Write("next.tst", next.toStdString())));
        s.WaitForOpen();
        QCOMPARE(s.dialogs.messages.empty(), opens);
        QCOMPARE(s.Visible("frmInfo"), opens);
        // Without this the loop below would pass for an opening that changed nothing on screen.
        QVERIFY(!spy.events.empty());
        for (const AccessibleEventSpy::Event& e : spy.events) {
            // Each event carries whether the wait cursor was on when it came, so a change made too
            // early or too late is named here by its object.
            QVERIFY2(e.busy, qPrintable(e.objectName));
        }
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        // A file named at start that fails is explained in a box, under the usual cursor.
        std::optional<bool> busyUnderTheBox;
        s.dialogs.whileMessageOpen = [&] {
            busyUnderTheBox = QGuiApplication::overrideCursor() != nullptr;
        };
        // The name must stay unused by other tests, since this needs a file that does not exist.
        // If no box opened, the optional would stay empty and the next check would fail.
        s.OpenGivenAtStart(files_.Path("missing.tst"));
        QCOMPARE(busyUnderTheBox, std::optional<bool>(false));
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void programsAgreeOnWhyAFileFails_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("memoryLimitKib");
        // The quoted letter and comma take columns 1 to 4, the 1 and its comma 5 and 6, so the bad
        // value starts at 7.
        QTest::newRow("a bad truth value")
            << QByteArray("\"Т\",1,#ДА#") << ":1:7: ошибка: ожидалось #TRUE# или #FALSE#" << 0;
        QTest::newRow("a file that ends early")
            << QByteArray::fromStdString(
                   TstText().Minutes(5).Category("К", true, 1).DeclaredQuestions(1).Utf8())
            << ":3:1: ошибка: ожидался текст (текст вопроса), найден конец файла" << 0;
        QTest::newRow("asked counts below -32768")
            << QByteArray::fromStdString(
                   TstText().Minutes(5).Category("А", true, -32768).Category("Б", true, -1).Utf8())
            << ":3:12: ошибка: всего задаваемых вопросов меньше \u221232\u00A0768" << 0;
        TstText many;
        many.Category("А", true, 1).DeclaredQuestions(0).Category("Б", true, 1);
        for (int q = 0; q < 32767; ++q) {
            many.Question("", {});
        }
        many.Category("В", true, 1).Question("Лишний", {});
        QTest::newRow("stored questions above 32767")
            << QByteArray::fromStdString(many.Utf8())
            << ":32771:14: ошибка: всего вопросов больше 32\u00A0767: «Зачёт» не сможет показать "
               "их число"
            << 0;
        // One character above the 65536 that are allowed, so the row sits right at the limit.
        QTest::newRow("a name longer than the window can show")
            << "\"" + QByteArray(65537, 'x') + "\",5"
            << ":1:1: ошибка: текст длиннее 65\u00A0536\u00A0символов (название теста): «Зачёт» не "
               "сможет его показать — заголовок теста"
            << 0;
        QTest::newRow("UTF-16 without a mark")
            << QByteArray::fromStdString(Utf16Bytes(TestFile(0, false, 1), false, false))
            << ": ошибка: файл, похоже, сохранён в UTF-16 без метки порядка байтов" << 0;
        // 60 MB of cp1251 questions, twice as much as UTF-8: the bank alone would take more
        // than the memory left.
        QByteArray huge = "\"T\",0,#FALSE#,1,2,3,4,5,#FALSE#,\"\",1\r\n\"C\",#TRUE#,1,915\r\n";
        // 915 texts of 65536 bytes make 59965440 bytes. Each text has just the greatest length
        // allowed, so the length check does not refuse the file first.
        for (int q = 0; q < 915; ++q) {
            huge += "\"" + QByteArray(65536, '\xC6') + "\",0\r\n";
        }
        // The limit of 100000 KiB is about 102 million bytes, and the texts alone need about 120
        // million as UTF-8. The programs must still be able to say so after running out.
        QTest::newRow("memory runs out")
            << huge << ": ошибка: недостаточно памяти, чтобы открыть файл" << 100000;
        // The same behind a UTF-8 mark: each byte would become U+FFFD.
        huge.prepend("\xEF\xBB\xBF");
        // U+FFFD takes three bytes in UTF-8, so a full conversion would need about 180 million
        // bytes against a limit of about 164 million. The refusal has to come before the whole
        // file is converted.
        QTest::newRow("a UTF-8 mark before bytes that are no UTF-8")
            << huge
            << ": ошибка: это не текстовый файл: больше половины его знаков — не символы "
               "кодировки UTF-8"
            << 160000;  // with the stack of the thread that reads the file
    }
    // Runs the window and the checker on the same bad file and compares what they write to
    // standard error, so the two cannot come to explain a fault differently.
    void programsAgreeOnWhyAFileFails() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(int, memoryLimitKib);
#if defined(__SANITIZE_ADDRESS__)
        if (memoryLimitKib > 0) {
            QSKIP("the sanitizer's shadow memory does not fit under a memory limit");
        }
#elif defined(Q_OS_WIN)
        if (memoryLimitKib > 0) {
            QSKIP("Windows has no ulimit to start the programs under");
        }
#endif
        const QString bad = QString::fromStdString(files_.Write("bad.tst", bytes.toStdString()));
        // Both programs start at once and are stopped when these objects go out of scope, also
        // when a check below fails and returns early.
        const ProgramRun window(QString::fromUtf8(ZACHET_APP), bad, memoryLimitKib);
        const ProgramRun checker(QString::fromUtf8(ZACHET_CHECK), bad, memoryLimitKib);
        // The waiting runs the event loop, and that is what lets the output arrive at all.
        QTRY_VERIFY_WITH_TIMEOUT(!window.Diagnostic().isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!checker.Diagnostic().isEmpty(), 10000);
        // Only the beginning is fixed here, since some rows give just the first part of the
        // message. The next check compares the whole lines.
        QVERIFY2(window.Diagnostic().startsWith(bad + error), qPrintable(window.Diagnostic()));
        QCOMPARE(window.Diagnostic(), checker.Diagnostic());
    }

    void programPrintsTheProjectVersion() {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        // Without a display and without the offscreen platform a window could not be created, so
        // the version has to be printed before that is tried.
        env.remove(u"QT_QPA_PLATFORM"_s);  // no window is needed to say it
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(ZACHET_APP), {u"--version"_s});
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
        // Must be the whole output: an extra line before or after the version fails too.
        QCOMPARE(ProgramText(p.readAllStandardOutput()),
                 QString::fromUtf8("zachet " ZACHET_VERSION "\n"));
    }

    // Every answer up to the 26th is shown and counts; the digits reach the first nine.
    void answersPastTheSixthAreShownChosenAndScored_data() {
        QTest::addColumn<int>("answers");
        QTest::addColumn<int>("right");  // counted from 1
        QTest::addColumn<bool>("checks");
        QTest::newRow("eight, the 8th right") << 8 << 8 << false;
        QTest::newRow("nine, the 1st and 9th right") << 9 << 9 << true;
        QTest::newRow("26, the 26th right") << 26 << 26 << false;
    }
    // Uses the last right answer of each row as the probe: its slot must be visible, carry its own
    // text, take the choice and count in the score.
    void answersPastTheSixthAreShownChosenAndScored() {
        QFETCH(int, answers);
        QFETCH(int, right);
        QFETCH(bool, checks);
        std::vector<KeyedAnswer> keyed;
        for (int k = 1; k <= answers; ++k) {
            keyed.emplace_back("Ответ " + std::to_string(k), k == right || (checks && k == 1));
        }
        Session s;
        s.OpenAndStart(files_.Write(
            "many.tst", TstText().Category("К", true, 1).Question("Который?", keyed).Utf8()));
        const std::string prefix = checks ? "chkAns" : "radAns";
        // Answers count from 1 and the controls from 0, so the 26th answer is radAns25.
        const std::string last = prefix + std::to_string(right - 1);
        QVERIFY(s.Visible(last.c_str()));
        QCOMPARE(ControlText(*FindControl(s.window, last.c_str())),
                 u"Ответ "_s + QString::number(right));
        // The slot after the last answer must be hidden. With all slots in use there is no such
        // control to ask about.
        if (answers < kAnswerSlots) {
            QVERIFY(!s.Visible((prefix + std::to_string(answers)).c_str()));
        }
        if (right <= 9) {  // the digits reach the first nine
            // Here the digit equals the answer's number, so the count starts from Qt::Key_0:
            // answer 9 is the key 9.
            QTest::keyClick(s.window.focusWidget(), static_cast<Qt::Key>(Qt::Key_0 + right));
        } else {
            s.Click(last.c_str());
        }
        if (checks) {
            // The first answer is right as well in this row, and the question scores only with
            // both marked.
            QTest::keyClick(s.window.focusWidget(), Qt::Key_1);
        }
        QVERIFY(s.controller.State().Marks[0][std::size_t(right - 1)]);
        s.Click("btnEndTest");
        QCOMPARE(s.Text("lblRes"), u"Правильных ответов -  1 /  1"_s);
    }

    // The results say that the time ran out, and only then.
    void timeUpStandsOnTheResults_data() {
        QTest::addColumn<bool>("timeUp");
        QTest::newRow("the time ran out") << true;
        QTest::newRow("ended by the button") << false;
    }
    void timeUpStandsOnTheResults() {
        QFETCH(bool, timeUp);
        Session s;
        s.OpenAndStart(files_.Write("t.tst", TestFile(1, false, 2)));
        if (timeUp) {
            // The whole minute passes as one late tick, which is enough to end the attempt.
            s.Tick(60);
        } else {
            // Both questions are blank, so the button asks first. Ending this way must not show
            // the time as run out.
            s.dialogs.answers = {MessageAnswer::Yes};
            s.Click("btnEndTest");
        }
        QVERIFY(s.Visible("frmResults"));
        QCOMPARE(s.Visible("lblResTimeUp"), timeUp);
        if (timeUp) {
            QCOMPARE(s.Text("lblResTimeUp"), u"Время истекло"_s);
            // Under the count, where it is read with the results.
            const QWidget* count = FindControl(s.window, "lblRes");
            QVERIFY(FindControl(s.window, "lblResTimeUp")->y() > count->geometry().bottom());
        }
        // The time label keeps its texts.
        QCOMPARE(s.Text("lblTime"), u"Время -  1 минут(ы)"_s);
    }

    // The screenshots tool draws with a fixed sequence: a test that asks more questions
    // than it has distinct values must still be drawn whole.
    void screenshotsFinishOnATestOfManyQuestions() {
        TstText test;
        test.Category("Все", true, 150);
        // Every even question has two right answers and every odd one has one, so the draw holds
        // both check boxes and option buttons.
        for (int q = 1; q <= 150; ++q) {
            test.Question("Вопрос " + std::to_string(q),
                          {{"а", true}, {"б", q % 2 == 0}, {"в", false}});
        }
        const QString file = QString::fromStdString(files_.Write("many.tst", test.Utf8()));
        const QString out = QString::fromStdString(files_.Path("shots"));
        QVERIFY(QDir().mkpath(out));
        // The output folder comes first and has to exist already. A drawing that never ended would
        // show as a run that does not finish properly.
        const ProgramResult r = RunProgram(QString::fromUtf8(ZACHET_SCREENSHOTS), {out, file});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QDir(out).entryList({u"*.png"_s}, QDir::Files).size(), 5);
    }

    void keysAnswerAndPage() {
        Session s;
        s.OpenAndStart(files_.Write("t.tst", TestFile(0, false, 3)));
        // The keys go to the end button on purpose: digits and paging must work wherever the focus
        // is, without pressing the button that has it.
        QTest::keyClick(FindControl(s.window, "btnEndTest"), Qt::Key_2);
        QCOMPARE(s.controller.State().Marks[0][1], true);
        QTest::keyClick(FindControl(s.window, "btnEndTest"), Qt::Key_PageDown);
        QCOMPARE(s.controller.State().CurrentIndex, Int16{1});
        QTest::keyClick(FindControl(s.window, "btnEndTest"), Qt::Key_PageUp);
        // The second Page Up comes on the first question and must leave the index at 0.
        QTest::keyClick(FindControl(s.window, "btnEndTest"), Qt::Key_PageUp);
        QCOMPARE(s.controller.State().CurrentIndex, Int16{0});
        // Back on question 1, the mark made before paging away is on the control again.
        QVERIFY(s.window.SlotValue(AnswerFrame::Options, 1));
    }

    void pagingByKeysNeverLeavesTheFocusOnTheEndButton_data() {
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("startAt");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("endsAt");
        QTest::addColumn<QString>("focusAfter");
        // Two presses reach the last question, where forward is disabled. The focus it loses must
        // go to back, not on to the end button.
        QTest::newRow("Space on forward, to the last of 3")
            << 3 << 0 << "btnForward" << int(Qt::Key_Space) << 2 << "btnBack";
        QTest::newRow("Enter on forward, to the last of 2")
            << 2 << 0 << "btnForward" << int(Qt::Key_Return) << 1 << "btnBack";
        // Back is disabled before forward is enabled in the same step.
        QTest::newRow("Space on back, to the first of 2")
            << 2 << 1 << "btnBack" << int(Qt::Key_Space) << 0 << "btnForward";
        // Uses the keypad's Enter, which Qt reports as a different key from Return.
        QTest::newRow("Enter on back, to the first of 3")
            << 3 << 2 << "btnBack" << int(Qt::Key_Enter) << 0 << "btnForward";
    }
    void pagingByKeysNeverLeavesTheFocusOnTheEndButton() {
        QFETCH(int, questions);
        QFETCH(int, startAt);
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, endsAt);
        QFETCH(QString, focusAfter);
        // Questions without answers: a new question then leaves the focus where it was,
        // on the paging button, instead of taking it to its first answer.
        TstText text;
        text.Category("К", true, questions);
        for (int q = 0; q < questions; ++q) {
            text.Question("Вопрос без ответов " + std::to_string(q), {});
        }
        Session s;
        s.OpenAndStart(files_.Write("t.tst", text.Utf8()));
        for (int i = 0; i < startAt; ++i) {
            s.Click("btnForward");
        }
        // Set after the clicks that reach the starting question, so the focus is on the button
        // under test when the keys begin.
        FindControl(s.window, qPrintable(button))->setFocus();
        for (int i = 0; i < std::abs(endsAt - startAt); ++i) {
            // The focus is looked up for each press, so if it moved too early the next key would
            // land on the wrong button and the index below would not fit.
            QTest::keyClick(s.window.focusWidget(), Qt::Key(key));
        }
        QCOMPARE(s.controller.State().CurrentIndex, Int16(endsAt));
        QCOMPARE(s.window.focusWidget()->objectName(), focusAfter);
        // The same key once more pages back; it does not end the attempt.
        QTest::keyClick(s.window.focusWidget(), Qt::Key(key));
        // One step back toward the start: from index 2 of three questions to 1, or from index 0 up
        // to 1.
        QCOMPARE(s.controller.State().CurrentIndex, Int16(endsAt + (endsAt > startAt ? -1 : 1)));
        QVERIFY(s.controller.State().InProgress);
        // Nothing is answered in this test, so a press of the end button would have brought up a
        // question.
        QVERIFY(s.dialogs.messages.empty());
        // With answers on screen, the focus goes to them and never onto the end button.
        Session answers;
        answers.OpenAndStart(files_.Write("a.tst", TestFile(0, false, 2)));
        FindControl(answers.window, "btnForward")->setFocus();
        QTest::keyClick(answers.window.focusWidget(), Qt::Key(key));
        QCOMPARE(answers.controller.State().CurrentIndex, Int16{1});
        // The question here does have answers, so the focus must not be on the end button even
        // though forward has just been disabled.
        QVERIFY(answers.window.focusWidget() != FindControl(answers.window, "btnEndTest"));
    }

    void realMessageBoxSpeaksRussian() {
        QtUserDialogs real;
        Session s(&real);
        s.Open(files_.Write("t.tst", TestFile(0, false, 2)));
        s.TypeNames(u"Иван"_s, u"Иванов"_s, QString());
        // Copied out while the box is open, because the box is gone once the click below returns.
        QString title;
        QString text;
        QStringList buttons;
        QString defaultButton;
        // Starts with a value the box is not meant to have, so a box that never came up fails the
        // check.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        ModalAnswerer answerer;
        answerer.Start([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) {
                return;  // left to the timeout, which closes it and fails below
            }
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            QAbstractButton* no = nullptr;
            // The button is searched for by its text, since the Russian words are what is being
            // tested. If it is missing, nothing is pressed and the timeout reports it.
            for (QAbstractButton* b : box->buttons()) {
                buttons << b->text();
                if (b->text() == u"Нет"_s) {
                    no = b;
                }
            }
            if (no) {
                no->click();
            }
        });
        s.Click("btnStartTest");
        QVERIFY(answerer.Answered());
        QVERIFY(!answerer.TimedOut());
        QCOMPARE(title, u"Тест"_s);
        QCOMPARE(text, u"Вы не ввели группу. Продолжить?"_s);
        QCOMPARE(icon, QMessageBox::Question);
        // The platform decides the order of the buttons, so they are sorted before they are
        // compared.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{u"Да"_s, u"Нет"_s}));
        QCOMPARE(defaultButton, u"Да"_s);
        // The real box's "No" has the same effect as the scripted one: nothing starts and the
        // summary stays.
        QVERIFY(!s.controller.State().InProgress);
        QVERIFY(s.Visible("frmInfo"));
    }
};

// Starts a full QApplication, which the widgets, focus and message boxes in these tests need.
QTEST_MAIN(TestController)
#include "test_controller.moc"
