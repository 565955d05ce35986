#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "attempt/attempt_controller.h"
#include "fakes.h"
#include "test_util.h"
#include "ui/main_window.h"

using namespace zachet;
using namespace zachet::testing;

namespace {

// A test of one category that asks all of its questions; answer 1 of each is right.
std::string TestFile(int minutes, bool strict, int questions, int ask = -100) {
    std::string s = "\"Тест контроллера\"," + std::to_string(minutes) + "," +
                    (strict ? "#TRUE#" : "#FALSE#") + ",1,2,2,3,3,#FALSE#,\"\",1\n" +
                    "\"К\",#TRUE#," + std::to_string(ask == -100 ? questions : ask) + "," +
                    std::to_string(questions) + "\n";
    for (int q = 0; q < questions; ++q) {
        s += "\"Вопрос " + std::to_string(q) + "\",2\n\"верно\",#TRUE#\n\"неверно\",#FALSE#\n";
    }
    return s;
}

// The program as main() puts it together, with the dialogs, clock and draw scripted.
struct Session {
    explicit Session(UserDialogs* realDialogs = nullptr)
        : window(realDialogs ? *realDialogs : dialogs),
          controller(window, bank, realDialogs ? *realDialogs : dialogs, random, clock) {
        window.show();
    }

    template <typename T = QWidget>
    T* Find(const char* name) const {
        T* w = window.findChild<T*>(name);
        if (!w) {
            qFatal("no control %s", name);
        }
        return w;
    }
    void Click(const char* name) { QTest::mouseClick(Find(name), Qt::LeftButton); }
    QString Text(const char* label) const { return Find<QLabel>(label)->text(); }
    bool Visible(const char* name) const { return !Find(name)->isHidden(); }
    bool Enabled(const char* name) const { return Find(name)->isEnabled(); }
    // Which of btnOpen, btnBack, btnForward, btnEndTest are enabled, as four digits.
    QString Buttons() const {
        QString s;
        for (const char* b : {"btnOpen", "btnBack", "btnForward", "btnEndTest"}) {
            s += Enabled(b) ? '1' : '0';
        }
        return s;
    }
    void Open(const std::string& path) {
        dialogs.chosenFile = QString::fromStdString(path);
        Click("btnOpen");
    }
    void TypeNames(const QString& first, const QString& last, const QString& group) {
        Find<QLineEdit>("tbxName")->setText(first);
        Find<QLineEdit>("tbxLastName")->setText(last);
        Find<QLineEdit>("tbxGroup")->setText(group);
    }
    void OpenAndStart(const std::string& path) {
        Open(path);
        TypeNames("Иван", "Иванов", "ИТ-11");
        Click("btnStartTest");
    }
    // One timer tick, a second after the last one.
    void Tick(double seconds = 1.0) {
        clock.Advance(seconds);
        QMetaObject::invokeMethod(&window, "timerTicked");
    }
    bool CloseWindow() { return window.close(); }

    FakeDialogs dialogs;
    FakeClock clock;
    ScriptedRandom random;
    TestBank bank;
    MainWindow window;
    AttemptController controller;
};

}  // namespace

class TestController : public QObject {
    Q_OBJECT

    Files files_;

  private slots:
    void oneFullAttempt() {
        const std::string path = files_.Write("full.tst", TestFile(2, false, 3));
        Session s;
        // 1. No test: no panel, only the open button; the draw seeded once.
        QVERIFY(!s.Visible("frmInfo") && !s.Visible("frmTest") && !s.Visible("frmResults"));
        QCOMPARE(s.Buttons(), QString("1000"));
        QCOMPARE(s.random.seededWith, std::vector<double>{36000.5});
        QVERIFY(!s.controller.State().IsLoaded);

        // 2. Open: the summary shows with empty first-name and group boxes.
        s.TypeNames("старое", "Иванов", "старая");
        s.Open(path);
        QVERIFY(s.controller.State().IsLoaded);
        QVERIFY(s.Visible("frmInfo"));
        QCOMPARE(s.Text("lblTestName"), QString("Тест контроллера"));
        QCOMPARE(s.window.FirstName(), QString());
        QCOMPARE(s.window.GroupName(), QString());
        QCOMPARE(s.window.LastName(), QString("Иванов"));
        QCOMPARE(s.window.focusWidget(), s.Find("tbxName"));

        // 3. Start.
        s.TypeNames("Иван", "Иванов", "ИТ-11");
        s.Click("btnStartTest");
        const AttemptState& st = s.controller.State();
        QVERIFY(s.dialogs.messages.empty());
        QCOMPARE(st.AttemptSize, Int16{3});
        QVERIFY(st.InProgress);
        QVERIFY(!s.Visible("frmInfo") && s.Visible("frmTest"));
        QCOMPARE(s.Text("lblAskNumber"), QString("Вопрос  1"));
        QCOMPARE(s.Buttons(), QString("0011"));
        QCOMPARE(st.ElapsedSeconds, 0);
        QCOMPARE(st.TotalSeconds, 120);
        QVERIFY(s.Visible("lblTime"));
        QCOMPARE(s.Text("lblTime"), QString("Время:"));
        QVERIFY(s.Find<QTimer>("tmrMain")->isActive());
        QCOMPARE(st.LastName, std::string("Иванов"));

        // 4. The countdown.
        s.Tick();
        QCOMPARE(s.Text("lblTime"), QString("Время -  2 минут(ы)"));
        for (int t = 2; t <= 60; ++t) {
            s.Tick();
        }
        QCOMPARE(s.Text("lblTime"), QString("Время -  2 минут(ы)"));
        s.Tick();
        QCOMPARE(s.Text("lblTime"), QString("Время -  1 минут(ы)"));

        // 5. Mark question 1, then forward twice.
        s.Click("radAns0");
        s.Click("btnForward");
        QCOMPARE(s.Text("lblAskNumber"), QString("Вопрос  2"));
        QCOMPARE(s.Buttons(), QString("0111"));
        s.Click("btnForward");
        QCOMPARE(s.Buttons(), QString("0101"));

        // 6. End with question 2 unanswered; No goes back to it.
        s.dialogs.answers = {MessageAnswer::No};
        s.Click("btnEndTest");
        QCOMPARE(s.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(s.dialogs.messages[0].text,
                 QString("Вы ответили не на все вопросы. Уверены, что хотите закончить "
                         "тестирование?"));
        QCOMPARE(s.dialogs.messages[0].icon, MessageIcon::Question);
        QCOMPARE(s.dialogs.messages[0].buttons, MessageButtons::YesNo);
        QCOMPARE(st.CurrentIndex, Int16{1});
        QCOMPARE(s.Buttons(), QString("0111"));

        // 7. Answer the rest and end: no question, straight to the results.
        s.Click("radAns1");
        s.Click("btnForward");
        s.Click("radAns0");
        s.Click("btnEndTest");
        QCOMPARE(s.dialogs.messages.size(), std::size_t{1});
        QVERIFY(s.Visible("frmResults") && !s.Visible("frmTest") && !s.Visible("lblTime"));
        QVERIFY(!s.Find<QTimer>("tmrMain")->isActive());
        QCOMPARE(s.Text("lblRes"), QString("Правильных ответов -  2 /  3"));
        QCOMPARE(s.Text("lblRate"), QString("3"));
        QCOMPARE(s.Text("lblResName"), QString("Имя - Иванов Иван"));
        QCOMPARE(s.Text("lblResGroup"), QString("Группа - ИТ-11"));
        QVERIFY(!st.InProgress && st.ResultsShown);
        QCOMPARE(s.Buttons(), QString("0000"));

        // 8. Close the results: the window is empty again.
        s.Click("btnCloseTest");
        QCOMPARE(s.bank.CategoryCount, Int16{0});
        QCOMPARE(s.Buttons(), QString("1000"));
        QVERIFY(!s.Visible("frmInfo") && !s.Visible("frmTest") && !s.Visible("frmResults"));
        QCOMPARE(s.window.FirstName(), QString("Иван"));

        // A second test: the last name typed before stays, the others are emptied.
        s.Open(ExamplePath("demo.tst"));
        QCOMPARE(s.Text("lblTestName"), QString("Основы информатики"));
        QCOMPARE(s.window.LastName(), QString("Иванов"));
        QCOMPARE(s.window.FirstName(), QString());
        QCOMPARE(s.window.GroupName(), QString());
        QCOMPARE(s.Buttons(), QString("1000"));

        // 9. Close the window.
        QVERIFY(s.CloseWindow());
    }

    void missingNamesAreRefused_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("no first name") << ""
                                       << "Иванов";
        QTest::newRow("no last name") << "Иван"
                                      << "";
        QTest::newRow("neither") << ""
                                 << "";
    }
    void missingNamesAreRefused() {
        QFETCH(QString, first);
        QFETCH(QString, last);
        Session s;
        s.Open(files_.Write("t.tst", TestFile(0, false, 2)));
        s.TypeNames(first, last, "ИТ-11");
        s.Find("tbxGroup")->setFocus();
        s.Click("btnStartTest");
        QCOMPARE(s.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(s.dialogs.messages[0].text, QString("Вы должны ввести имя и фамилию"));
        QCOMPARE(s.dialogs.messages[0].icon, MessageIcon::Information);
        QCOMPARE(s.dialogs.messages[0].buttons, MessageButtons::Ok);
        QCOMPARE(s.window.focusWidget(), s.Find("tbxName"));
        QVERIFY(!s.controller.State().InProgress);
        QVERIFY(s.Visible("frmInfo"));
    }

    void namesOfSpacesPass() {
        Session s;
        s.Open(files_.Write("t.tst", TestFile(0, false, 2)));
        s.TypeNames(" ", "  ", "ИТ-11");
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
        s.Open(files_.Write("t.tst", TestFile(0, false, 2)));
        s.TypeNames("Иван", "Иванов", "");
        s.dialogs.answers = {yes ? MessageAnswer::Yes : MessageAnswer::No};
        s.Click("btnStartTest");
        QCOMPARE(s.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(s.dialogs.messages[0].text, QString("Вы не ввели группу. Продолжить?"));
        QCOMPARE(s.dialogs.messages[0].icon, MessageIcon::Question);
        QCOMPARE(s.dialogs.messages[0].buttons, MessageButtons::YesNo);
        QCOMPARE(s.controller.State().InProgress, yes);
        QCOMPARE(s.Visible("frmInfo"), !yes);
        if (yes) {
            QCOMPARE(s.controller.State().GroupName, std::string());
        } else {
            // The focus stays where the click put it.
            QCOMPARE(s.window.focusWidget(), s.Find("btnStartTest"));
        }
    }

    void emptyDrawIsRefusedWithAWarning_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("asks nothing") << QByteArray::fromStdString(TestFile(5, false, 3, 0));
        QTest::newRow("no categories")
            << QByteArray("\"Пусто\",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",0\n");
        QTest::newRow("category not in use") << QByteArray(
            "\"Т\",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",1\n\"К\",#FALSE#,1,1\n"
            "\"В\",1,\"о\",#TRUE#\n");
    }
    void emptyDrawIsRefusedWithAWarning() {
        QFETCH(QByteArray, file);
        Session s;
        s.Open(files_.Write("t.tst", file.toStdString()));
        s.TypeNames("Иван", "Иванов", "ИТ-11");
        s.Click("btnStartTest");
        QCOMPARE(s.dialogs.messages.size(), std::size_t{1});
        QCOMPARE(s.dialogs.messages[0].text, QString("Список вопросов не может быть составлен"));
        QCOMPARE(s.dialogs.messages[0].icon, MessageIcon::Warning);
        QVERIFY(!s.controller.State().InProgress);
        QVERIFY(s.Visible("frmInfo") && !s.Visible("frmTest"));
        QCOMPARE(s.Buttons(), QString("1000"));
    }

    void endQuestionYesFinishesNoGoesToTheFirstGap() {
        Session s;
        s.OpenAndStart(files_.Write("t.tst", TestFile(0, false, 4)));
        s.Click("btnForward");
        s.Click("radAns0");  // only question 2 answered
        s.Click("btnForward");
        s.dialogs.answers = {MessageAnswer::No, MessageAnswer::Yes};
        s.Click("btnEndTest");
        QCOMPARE(s.controller.State().CurrentIndex, Int16{0});  // the earlier gap
        QVERIFY(s.Visible("frmTest"));
        s.Click("btnEndTest");
        QCOMPARE(s.dialogs.messages.size(), std::size_t{2});
        QVERIFY(s.Visible("frmResults"));
        QCOMPARE(s.Text("lblRes"), QString("Правильных ответов -  1 /  4"));
    }

    void singleQuestionHasNoPaging() {
        Session s;
        s.OpenAndStart(files_.Write("t.tst", TestFile(0, false, 1)));
        QCOMPARE(s.Buttons(), QString("0001"));
        s.Click("btnForward");
        s.Click("btnBack");
        QCOMPARE(s.controller.State().CurrentIndex, Int16{0});
    }

    void strictModeAndTheCloseGuard_data() {
        QTest::addColumn<bool>("strict");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("endEnabled");
        QTest::addColumn<bool>("closeRefused");
        QTest::addColumn<bool>("timed");
        QTest::newRow("strict, timed") << true << 5 << false << true << true;
        QTest::newRow("strict, untimed") << true << 0 << true << true << false;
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
        QCOMPARE(s.Find<QTimer>("tmrMain")->isActive(), timed);
        QCOMPARE(s.CloseWindow(), !closeRefused);
        QCOMPARE(s.window.isVisible(), closeRefused);
        if (closeRefused) {
            // Ended by the time or the button, the window can close again.
            if (timed) {
                s.Tick(minutes * 60.0);
            } else {
                s.dialogs.answers = {MessageAnswer::Yes};
                s.Click("btnEndTest");
            }
            QVERIFY(s.Visible("frmResults"));
            QVERIFY(s.CloseWindow());
        }
    }

    void closeGuardHoldsInTheSecondAttempt() {
        const std::string path = files_.Write("t.tst", TestFile(0, true, 2));
        Session s;
        s.OpenAndStart(path);
        s.dialogs.answers = {MessageAnswer::Yes};
        s.Click("btnEndTest");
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
        QTest::newRow("10 minutes") << 10 << QList<int>{1, 60, 61, 120, 121, 541, 599}
                                    << QStringList{"10", "10", "9", "9", "8", "1", "1"};
        QTest::newRow("1 minute") << 1 << QList<int>{1, 30, 59} << QStringList{"1", "1", "1"};
    }
    void countdownTicks() {
        QFETCH(int, minutes);
        QFETCH(QList<int>, ticks);
        QFETCH(QStringList, texts);
        Session s;
        s.OpenAndStart(files_.Write("t.tst", TestFile(minutes, false, 2)));
        int done = 0;
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            while (done < ticks[i]) {
                s.Tick();
                ++done;
            }
            QCOMPARE(s.Text("lblTime"), "Время -  " + texts[i] + " минут(ы)");
            QVERIFY(s.Visible("frmTest"));
        }
        s.Tick();  // the last second: the text says 1 minute, then the results
        QCOMPARE(s.controller.State().ElapsedSeconds, minutes * 60);
        QCOMPARE(s.Text("lblTime"), QString("Время -  1 минут(ы)"));
        QVERIFY(s.Visible("frmResults") && !s.Visible("lblTime"));
        QVERIFY(!s.Find<QTimer>("tmrMain")->isActive());
    }

    void lateTicksGiveNoExtraTime() {
        Session s;
        s.OpenAndStart(files_.Write("t.tst", TestFile(1, false, 2)));
        s.Tick(5.0);  // the event loop stalled for five seconds
        QCOMPARE(s.controller.State().ElapsedSeconds, 5);
        s.Tick(0.3);  // a tick too soon counts nothing more, and nothing less
        QCOMPARE(s.controller.State().ElapsedSeconds, 5);
        s.Tick(0.9);
        QCOMPARE(s.controller.State().ElapsedSeconds, 6);
        s.Tick(120.0);  // long after the limit: the attempt ends at once
        QCOMPARE(s.controller.State().ElapsedSeconds, 60);
        QVERIFY(s.Visible("frmResults"));
    }

    void timeRunningOutWhileTheEndQuestionIsOpen_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void timeRunningOutWhileTheEndQuestionIsOpen() {
        QFETCH(bool, yes);
        Session s;
        s.OpenAndStart(files_.Write("t.tst", TestFile(1, false, 3)));
        s.Click("btnForward");
        s.Click("btnForward");
        s.dialogs.answers = {yes ? MessageAnswer::Yes : MessageAnswer::No};
        s.dialogs.whileMessageOpen = [&s] { s.Tick(60.0); };
        s.Click("btnEndTest");
        QVERIFY(s.Visible("frmResults") && !s.Visible("frmTest"));
        QCOMPARE(s.controller.State().CurrentIndex, Int16{2});
        QVERIFY(s.controller.State().ResultsShown);
        QCOMPARE(s.Buttons(), QString("0000"));
    }

    void secondTimedAttemptShowsTheLastTimeFirst() {
        const std::string path = files_.Write("t.tst", TestFile(3, false, 1));
        Session s;
        s.OpenAndStart(path);
        s.Tick();
        s.Click("radAns0");
        s.Click("btnEndTest");
        s.Click("btnCloseTest");
        s.OpenAndStart(path);
        QCOMPARE(s.Text("lblTime"), QString("Время -  3 минут(ы)"));
        QCOMPARE(s.controller.State().ElapsedSeconds, 0);
        QCOMPARE(s.random.seededWith.size(), std::size_t{1});  // never reseeded
    }

    void cancelledOpenChangesNothing() {
        const std::string path = files_.Write("t.tst", TestFile(0, false, 2));
        Session s;
        s.Click("btnOpen");  // cancelled in the empty window
        QCOMPARE(s.dialogs.fileDialogs, 1);
        QVERIFY(!s.Visible("frmInfo"));
        s.Open(path);
        s.TypeNames("Иван", "Иванов", "ИТ-11");
        s.dialogs.chosenFile.reset();
        s.Click("btnOpen");  // cancelled while a test is open
        QVERIFY(s.Visible("frmInfo"));
        QCOMPARE(s.window.FirstName(), QString("Иван"));
        QCOMPARE(s.bank.CategoryCount, Int16{1});
    }

    void failedOpenLeavesAnEmptyWindow_data() {
        QTest::addColumn<bool>("openGoodFirst");
        QTest::addColumn<QByteArray>("bad");
        const QByteArray broken = "\"Т\",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",1\n\"К\",#TRUE#,1,1\n";
        const QByteArray overflow =
            "\"Т\",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",2\n"
            "\"А\",#TRUE#,-32768,0\n\"Б\",#TRUE#,-1,0\n";
        QTest::newRow("broken, nothing open before") << false << broken;
        QTest::newRow("broken, after a good open") << true << broken;
        QTest::newRow("counts overflow, after a good open") << true << overflow;
    }
    void failedOpenLeavesAnEmptyWindow() {
        QFETCH(bool, openGoodFirst);
        QFETCH(QByteArray, bad);
        Session s;
        if (openGoodFirst) {
            s.Open(files_.Write("good.tst", TestFile(0, false, 2)));
            QVERIFY(s.Visible("frmInfo"));
        }
        s.Open(files_.Write("bad.tst", bad.toStdString()));
        QVERIFY(s.dialogs.messages.empty());  // silently
        QVERIFY(!s.Visible("frmInfo"));
        QCOMPARE(s.bank.CategoryCount, Int16{0});
        QCOMPARE(s.Buttons(), QString("1000"));
        QCOMPARE(s.controller.State().IsLoaded, openGoodFirst);
    }

    void fileGivenAtStartOpensLikeTheDialog() {
        Session s;
        const auto failure = s.controller.OpenTestFile(
            QString::fromStdString(files_.Write("bad.tst", "\"Т\",пять")));
        QVERIFY(failure.has_value());
        QVERIFY2(failure->ends_with("bad.tst:1:5: ошибка: ожидалось целое число (время на тест в "
                                    "минутах), найдено «пять» — заголовок теста"),
                 failure->c_str());
        QVERIFY(!s.Visible("frmInfo"));
        QVERIFY(!s.controller.OpenTestFile(QString::fromStdString(ExamplePath("demo.tst"))));
        QCOMPARE(s.Text("lblTestName"), QString("Основы информатики"));
        QVERIFY(s.Visible("frmInfo"));
    }

    void programPrintsWhyItsFileFailed() {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        const QString bad = QString::fromStdString(files_.Write("bad.tst", "\"Т\",1,#ДА#"));
        p.start(ZACHET_APP, {bad});
        QVERIFY(p.waitForStarted());
        QByteArray err;
        for (int i = 0; i < 100 && !err.contains('\n'); ++i) {
            p.waitForReadyRead(100);
            err += p.readAllStandardError();
        }
        p.kill();
        p.waitForFinished();
        QVERIFY2(err.contains(bad.toUtf8() + ":1:7: ошибка: ожидалось #TRUE# или #FALSE#"),
                 err.constData());
    }

    void keysAnswerAndPage() {
        Session s;
        s.OpenAndStart(files_.Write("t.tst", TestFile(0, false, 3)));
        QTest::keyClick(s.Find("btnEndTest"), Qt::Key_2);
        QCOMPARE(s.controller.State().Marks[0][1], true);
        QTest::keyClick(s.Find("btnEndTest"), Qt::Key_PageDown);
        QCOMPARE(s.controller.State().CurrentIndex, Int16{1});
        QTest::keyClick(s.Find("btnEndTest"), Qt::Key_PageUp);
        QTest::keyClick(s.Find("btnEndTest"), Qt::Key_PageUp);
        QCOMPARE(s.controller.State().CurrentIndex, Int16{0});
        QVERIFY(s.window.SlotValue(AnswerFrame::Options, 1));
    }

    void realMessageBoxSpeaksRussian() {
        QtUserDialogs real;
        Session s(&real);
        s.controller.OpenTestFile(
            QString::fromStdString(files_.Write("t.tst", TestFile(0, false, 2))));
        s.TypeNames("Иван", "Иванов", "");
        QString title;
        QString text;
        QStringList buttons;
        QString defaultButton;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Answers the box once it is up, with its "Нет" button.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            defaultButton = box->defaultButton()->text();
            for (QAbstractButton* b : box->buttons()) {
                buttons << b->text();
            }
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == "Нет") {
                    b->click();
                }
            }
        });
        s.Click("btnStartTest");
        QCOMPARE(title, QString("Тест"));
        QCOMPARE(text, QString("Вы не ввели группу. Продолжить?"));
        QCOMPARE(icon, QMessageBox::Question);
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Да", "Нет"}));
        QCOMPARE(defaultButton, QString("Да"));
        QVERIFY(!s.controller.State().InProgress);
        QVERIFY(s.Visible("frmInfo"));
    }
};

QTEST_MAIN(TestController)
#include "test_controller.moc"
