// What screen readers get from the window: the roles and names of its controls, where
// the focus goes at each step of an attempt, and the events sent, as the accessibility
// interface shows them on the offscreen platform.
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>

#include "accessible_spy.h"
#include "attempt/attempt_text.h"
#include "program_session.h"
#include "scratch_files.h"
#include "tst_text.h"
#include "ui/accessibility.h"
#include "ui/answer_slot.h"
#include "ui/panel_presenter.h"
#include "ui/user_dialogs.h"
#include "window_probe.h"

using namespace zachet;
using namespace zachet::testing;
using namespace Qt::StringLiterals;

namespace {

const QString kLongAnswer = u"Очень длинный ответ, который не помещается в две строки слота: "_s +
                            u"он тянется и тянется, "_s.repeated(8) +
                            u"пока не кончится, а в конце стоит <хвост>"_s;

// Three questions in the order drawn: one answer of two, several of three (one of them
// several lines long), one of two. Answer 1 of each is right.
std::string ThreeQuestions(int minutes, bool strict) {
    return TstText()
        .Name("Проба")
        .Minutes(minutes)
        .Strict(strict)
        .Thresholds({1, 2, 2, 3, 3})
        .Category("К", true, 3)
        .Question("Столица Франции?", {{"Париж", true}, {"Лион", false}})
        .Question("Какие числа чётные",
                  {{"2", true}, {"4", true}, {kLongAnswer.toStdString(), false}})
        .Question("Сколько будет 2+2?", {{"4", true}, {"5", false}})
        .Utf8();
}

bool IsWindowRole(QAccessible::Role role) {
    switch (role) {
        case QAccessible::Window:
        case QAccessible::Dialog:
        case QAccessible::AlertMessage:
        case QAccessible::Border:  // exported to screen readers as a frame, like a window
        case QAccessible::HelpBalloon:
        case QAccessible::Assistant:
            return true;
        default:
            return false;
    }
}

QAccessibleInterface* Accessible(const QWidget& root, const char* name) {
    return QAccessible::queryAccessibleInterface(FindControl(root, name));
}

QString FocusName(const Session& s) {
    const QWidget* w = s.window.focusWidget();
    return w ? w->objectName() : QString();
}

// The question on screen, as the draw put it.
QString CurrentQuestion(const Session& s) {
    const AttemptState& st = s.controller.State();
    return QString::fromStdString(
        std::string(st.AttemptQuestions[static_cast<std::size_t>(st.CurrentIndex)].Text));
}

void Key(Session& s, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = s.window.focusWidget() ? s.window.focusWidget() : &s.window;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

// Pages to the question with that wording, from wherever the draw put it.
bool PageTo(Session& s, const QString& wording) {
    for (int i = 0; i < 3; ++i) {
        Key(s, Qt::Key_PageUp);
    }
    for (int i = 0; i < 3 && CurrentQuestion(s) != wording; ++i) {
        Key(s, Qt::Key_PageDown);
    }
    return CurrentQuestion(s) == wording;
}

// What a screen reader hears, in order: announcements, focus changes and new names of
// answers ("rename radAns0: 1: Париж").
QStringList Heard(const AccessibleEventSpy& spy) {
    QStringList heard;
    for (const auto& e : spy.events) {
        if (e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification) {
            heard << u"say: "_s + e.name;
        } else if (e.type == QAccessible::Focus) {
            heard << u"focus: "_s + e.name;
        } else if (e.type == QAccessible::NameChanged && qobject_cast<AnswerSlot*>(e.object)) {
            heard << u"rename %1: %2"_s.arg(e.objectName, e.name);
        }
    }
    return heard;
}

// Window shortcuts and the toolkit's own focus moves need the window to be active.
// The text of the tip window now shown, as plain text; empty when none is.
QString ShownTip() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const auto* label = qobject_cast<const QLabel*>(w);
        if (label && w->windowType() == Qt::ToolTip && w->isVisible()) {
            return Qt::mightBeRichText(label->text())
                       ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                       : label->text();
        }
    }
    return {};
}

void Activate(Session& s) {
    s.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&s.window));
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

    ScratchFiles files_;

  private slots:
    void onlyTheWindowHasAWindowRole() {
        Session s;
        s.Open(files_.Write("t.tst", ThreeQuestions(0, false)));
        const auto check = [&s](const char* when) {
            int controls = 0;
            for (QWidget* w : s.window.findChildren<QWidget*>()) {
                if (w->focusPolicy() == Qt::NoFocus) {
                    continue;
                }
                ++controls;
                // Up to the application: the window alone may say it is one.
                for (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
                     a && a->role() != QAccessible::Application; a = a->parent()) {
                    const bool top = a->object() == &s.window;
                    QVERIFY2(IsWindowRole(a->role()) == top,
                             qPrintable(u"%1: %2 above %3 (role %4)"_s.arg(
                                 QString::fromLatin1(when), a->object()->objectName(),
                                 w->objectName(), QString::number(a->role()))));
                }
            }
            QVERIFY(controls > 20);
        };
        check("test open");
        s.TypeNames(u"Иван"_s, u"Иванов"_s, u"ИТ-11"_s);
        s.Click("btnStartTest");
        check("question");
        s.dialogs.answers = {MessageAnswer::Yes};  // ends with the questions unanswered
        s.Click("btnEndTest");
        QVERIFY(s.Visible("frmResults"));
        check("results");
        QCOMPARE(QAccessible::queryAccessibleInterface(&s.window)->role(), QAccessible::Window);
    }

    void controlsTellTheirRoles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::newRow("the panel area") << u"box"_s << int{QAccessible::Client};
        QTest::newRow("a panel") << u"frmInfo"_s << int{QAccessible::Client};
        QTest::newRow("student frame") << u"frmStudInfo"_s << int{QAccessible::Grouping};
        QTest::newRow("name box") << u"tbxName"_s << int{QAccessible::EditableText};
        QTest::newRow("start") << u"btnStartTest"_s << int{QAccessible::PushButton};
        QTest::newRow("time") << u"lblTime"_s << int{QAccessible::StaticText};
        QTest::newRow("option frame") << u"frmAnsRadio"_s << int{QAccessible::Grouping};
        QTest::newRow("option") << u"radAns3"_s << int{QAccessible::RadioButton};
        QTest::newRow("check box") << u"chkAns0"_s << int{QAccessible::CheckBox};
        QTest::newRow("grade") << u"lblRate"_s << int{QAccessible::StaticText};
        // A notification in a status bar is spoken without the word "notification".
        QTest::newRow("announcer") << u"announcer"_s << int{QAccessible::StatusBar};
        QTest::newRow("announcement") << u"announcement1"_s << int{QAccessible::Notification};
        QTest::newRow("the other announcement")
            << u"announcement2"_s << int{QAccessible::Notification};
    }
    void controlsTellTheirRoles() {
        QFETCH(QString, name);
        QFETCH(int, role);
        MainWindow window;
        QCOMPARE(int{Accessible(window, qPrintable(name))->role()}, role);
    }

    void gradeIsNamedWithItsDigit() {
        MainWindow window;
        AttemptState state;
        state.AttemptSize = 3;
        PanelPresenter(window).ShowResults(state, 5, 3);  // the digit the label holds at rest
        QCOMPARE(Accessible(window, "lblRate")->text(QAccessible::Name), u"Оценка 5"_s);
    }

    void answersTellTheirNumberAndWholeText() {
        Session s;
        s.OpenAndStart(files_.Write("t.tst", ThreeQuestions(0, false)));
        QVERIFY(PageTo(s, u"Какие числа чётные"_s));
        const int index = s.controller.State().CurrentIndex;
        Q_UNUSED(index);
        // Screen readers said a frame's name before every answer; the question's
        // announcement tells what the answers are for.
        QCOMPARE(Accessible(s.window, "frmAnsChk")->text(QAccessible::Name), QString());
        QCOMPARE(Accessible(s.window, "frmAnsRadio")->text(QAccessible::Name), QString());
        QAccessibleInterface* longOne = Accessible(s.window, "chkAns2");
        QCOMPARE(longOne->text(QAccessible::Name), u"3: "_s + kLongAnswer);
        QVERIFY(FindControl<AnswerSlot>(s.window, "chkAns2")->ShownLines().size() > 2);
        // No description: screen readers would read it after the name, the text again.
        QCOMPARE(longOne->text(QAccessible::Description), QString());
        QCOMPARE(Accessible(s.window, "chkAns1")->text(QAccessible::Name), u"2: 4"_s);
        QCOMPARE(Accessible(s.window, "scrAskExpr")->text(QAccessible::Name),
                 u"Какие числа чётные"_s);
        QVERIFY(Accessible(s.window, "chkAns1")->state().checkable);
        QVERIFY(!Accessible(s.window, "chkAns1")->state().checked);
        Key(s, Qt::Key_2);
        QVERIFY(Accessible(s.window, "chkAns1")->state().checked);
    }

    void focusGoesWhereTheStudentActsNext() {
        AccessibleEventSpy spy;
        Session s;
        Activate(s);
        s.Open(files_.Write("t.tst", ThreeQuestions(0, false)));
        QCOMPARE(FocusName(s), u"tbxName"_s);
        QCOMPARE(Accessible(s.window, "tbxName")->text(QAccessible::Description),
                 u"Проба. Категорий в тесте: 1. Всего вопросов: 3. Вопросов в тесте: 3. "
                 "Время на тест не ограничено."_s);

        s.TypeNames(u"Иван"_s, u"Иванов"_s, u"ИТ-11"_s);
        spy.Clear();
        s.Click("btnStartTest");
        const QString first = CurrentQuestion(s);
        const char* firstSlot = first == u"Какие числа чётные"_s ? "chkAns0" : "radAns0";
        QCOMPARE(FocusName(s), QString::fromLatin1(firstSlot));
        QVERIFY(spy.Announcements().first().startsWith(u"Вопрос 1 из 3. "_s + first));
        QCOMPARE(spy.Announcements().last(), u"Время не ограничено."_s);

        Key(s, Qt::Key_2);  // choose answer 2: the focus goes with it
        QCOMPARE(FocusName(s), QString::fromLatin1(firstSlot).replace(u'0', u'1'));
        // Paging from an answer lands on the next question's first answer, also when the
        // forward button turns off under it.
        for (int i = 1; i < 3; ++i) {
            Key(s, Qt::Key_PageDown);
            QCOMPARE(s.controller.State().CurrentIndex, Int16(i));
            QVERIFY(FocusName(s) == u"radAns0"_s || FocusName(s) == u"chkAns0"_s);
            QVERIFY(spy.Announcements().last().startsWith(
                u"Вопрос %1 из 3. %2"_s.arg(i + 1).arg(CurrentQuestion(s))));
        }
        QVERIFY(!s.Enabled("btnForward"));
        Key(s, Qt::Key_PageUp);
        Key(s, Qt::Key_PageUp);  // back on question 1: its chosen answer has the focus
        QCOMPARE(FocusName(s), QString::fromLatin1(firstSlot).replace(u'0', u'1'));
        QVERIFY(s.window.focusWidget()->accessibleName().startsWith(u"2: "_s));

        // The end question's No goes to the first question without an answer; the box
        // tells screen readers how many are answered before its question.
        s.dialogs.answers = {MessageAnswer::No};
        s.Click("btnEndTest");
        QCOMPARE(s.dialogs.messages.back().spokenLead,
                 u"Отвечено 1 из 3; без ответа: вопросы 2 и 3."_s);
        QCOMPARE(s.controller.State().CurrentIndex, Int16{1});
        QVERIFY(FocusName(s) == u"radAns0"_s || FocusName(s) == u"chkAns0"_s);
        Key(s, Qt::Key_1);
        Key(s, Qt::Key_PageDown);
        Key(s, Qt::Key_1);

        FindControl(s.window, "btnEndTest")->setFocus();
        spy.Clear();
        Key(s, Qt::Key_Space);
        QVERIFY(s.Visible("frmResults"));
        // The results text has the focus, and says all of them.
        QCOMPARE(FocusName(s), u"txtResults"_s);
        const int grade = s.Text("lblRate").toInt();
        const QString results = Accessible(s.window, "txtResults")->text(QAccessible::Name);
        QVERIFY(results.startsWith(u"Оценка %1. Правильных ответов "_s.arg(grade)));
        QVERIFY(results.endsWith(u" из 3. Иванов Иван, группа ИТ-11."_s));
        // The results, said by the text that takes the focus, before anything about
        // «Закрыть» and without an announcement saying them twice.
        QCOMPARE(Heard(spy), QStringList{u"focus: "_s + results});
        spy.Clear();
        Key(s, Qt::Key_R, Qt::ControlModifier);  // and once more on demand
        QCOMPARE(spy.Announcements(), QStringList{results});
        Key(s, Qt::Key_Space);  // a key on the text does nothing
        QVERIFY(s.Visible("frmResults"));
        s.clock.Advance(2.0);
        Key(s, Qt::Key_Tab);
        QCOMPARE(FocusName(s), u"btnCloseTest"_s);
        // Back to the results text, and its results said again; then on to «Закрыть».
        spy.Clear();
        Key(s, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(FocusName(s), u"txtResults"_s);
        QCOMPARE(Heard(spy), QStringList{u"focus: "_s + results});
        Key(s, Qt::Key_Tab);
        QCOMPARE(FocusName(s), u"btnCloseTest"_s);
        Key(s, Qt::Key_Space);
        QVERIFY(!s.Visible("frmResults"));
        QCOMPARE(FocusName(s), u"btnOpen"_s);
    }

    // After Start, Page Down, Page Up and the end question's No, the first thing heard is
    // the question's heading and wording, and the heading is heard once. The focused
    // answer comes after: in the focus change where the focus moves, else at the end of
    // the announcement, and then the slot under the focus is not renamed aloud.
    void questionIsHeardFirstAndOnce() {
        AccessibleEventSpy spy;
        Session s;
        Activate(s);
        int moved = 0;
        const auto check = [&](const char* step) {
            const auto* slot = qobject_cast<AnswerSlot*>(s.window.focusWidget());
            QVERIFY2(slot, step);
            const int index = s.controller.State().CurrentIndex;
            const QString heading =
                u"Вопрос %1 из %2"_s.arg(index + 1).arg(s.controller.State().AttemptSize);
            const QStringList heard = Heard(spy);
            const QString all = heard.join(u'\n');
            QVERIFY2(heard.value(0).startsWith(u"say: "_s + heading + u". "_s + CurrentQuestion(s)),
                     qPrintable(QString::fromLatin1(step) + u": "_s + all));
            QVERIFY2(all.count(heading) == 1,
                     qPrintable(QString::fromLatin1(step) + u": "_s + all));
            const QString spokenAnswer = QString::number(slot->objectName().right(1).toInt() + 1) +
                                         u": "_s + slot->AnswerText();
            if (heard.filter(QRegularExpression(u"^focus: "_s)).isEmpty()) {
                QVERIFY2(heard.first().contains(spokenAnswer + u", не "_s), qPrintable(all));
                QVERIFY2(heard.filter(u"rename "_s + slot->objectName()).isEmpty(),
                         qPrintable(all));
            } else {
                ++moved;
                QVERIFY2(
                    heard.first().endsWith(u"ответ."_s) || heard.first().endsWith(u"ответов."_s),
                    qPrintable(all));
                QCOMPARE(heard.filter(QRegularExpression(u"^focus: "_s)).last(),
                         u"focus: "_s + spokenAnswer);
            }
        };
        s.Open(files_.Write("t.tst", ThreeQuestions(0, false)));
        s.TypeNames(u"Иван"_s, u"Иванов"_s, u"ИТ-11"_s);
        // Keys, as a student who cannot see takes the test: a click would move the focus
        // to the button first.
        FindControl(s.window, "btnStartTest")->setFocus();
        spy.Clear();
        Key(s, Qt::Key_Space);
        check("start");
        for (int key : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp}) {
            spy.Clear();
            Key(s, key);
            check("paging");
        }
        s.dialogs.answers = {MessageAnswer::No};
        FindControl(s.window, "btnEndTest")->setFocus();
        spy.Clear();
        Key(s, Qt::Key_Space);
        check("the end question's No");

        // Two questions of one answer each: the focus stays on the first slot.
        Session radios;
        Activate(radios);
        const auto two = TstText()
                             .Name("Два")
                             .Thresholds({1, 1, 1, 2, 2})
                             .Category("К", true, 2)
                             .Question("Первый?", {{"А", true}, {"Б", false}})
                             .Question("Второй?", {{"В", true}, {"Г", false}})
                             .Utf8();
        radios.OpenAndStart(files_.Write("two.tst", two));
        spy.Clear();
        Key(radios, Qt::Key_PageDown);
        const auto* slot = qobject_cast<AnswerSlot*>(radios.window.focusWidget());
        QVERIFY(slot);
        const QStringList heard = Heard(spy);
        QVERIFY2(heard.first().startsWith(u"say: Вопрос 2 из 2. "_s),
                 qPrintable(heard.join(u'\n')));
        QVERIFY2(heard.first().endsWith(u"1: "_s + slot->AnswerText() + u", не выбран."_s),
                 qPrintable(heard.first()));
        QVERIFY(heard.filter(u"rename "_s + slot->objectName()).isEmpty());
        // Its new name waits for the focus to leave.
        QCOMPARE(slot->accessibleName().startsWith(u"1: "_s), true);
        Key(radios, Qt::Key_2);
        QTRY_COMPARE(slot->accessibleName(), u"1: "_s + slot->AnswerText());
        QVERIFY(moved >= 3);
    }

    void strictTestsSayHowTheyEnd_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("strict");
        QTest::addColumn<QString>("lead");
        QTest::newRow("timed") << 5 << true
                               << u"Осталось 5 минут. Строгий режим: тест закончится только по "
                                  "истечении времени."_s;
        QTest::newRow("untimed") << 0 << true
                                 << u"Время не ограничено. Строгий режим: окно нельзя закрыть, "
                                    "пока тестирование не закончено."_s;
        QTest::newRow("not strict") << 5 << false << u"Осталось 5 минут."_s;
    }
    void strictTestsSayHowTheyEnd() {
        QFETCH(int, minutes);
        QFETCH(bool, strict);
        QFETCH(QString, lead);
        AccessibleEventSpy spy;
        Session s;
        s.OpenAndStart(files_.Write("t.tst", ThreeQuestions(minutes, strict)));
        const QStringList said = spy.Announcements();
        QCOMPARE(said.size(), 2);
        QVERIFY(said.first().startsWith(u"Вопрос 1 из 3. "_s));
        QCOMPARE(said.last(), lead);
    }

    void timeLabelIsQuietWhileItsTextStands() {
        Session s;
        s.OpenAndStart(files_.Write("t.tst", ThreeQuestions(2, false)));
        QCOMPARE(s.Text("lblTime"), u"Время -  2 минут(ы)"_s);  // the whole limit at once
        AccessibleEventSpy spy;
        for (int t = 1; t <= 60; ++t) {
            s.Tick();
        }
        QCOMPARE(s.Text("lblTime"), u"Время -  2 минут(ы)"_s);
        QCOMPARE(spy.For(u"lblTime"_s).size(), std::size_t{0});
        s.Tick();
        QCOMPARE(s.Text("lblTime"), u"Время -  1 минут(ы)"_s);
        QVERIFY(!spy.For(u"lblTime"_s).empty());
    }

    void warningsAtTenFiveAndOneMinutes_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<double>("tick");
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("twelve minutes")
            << 12 << 1.0
            << QStringList{u"Осталось 10 минут."_s, u"Осталось 5 минут."_s,
                           u"Осталась 1 минута."_s};
        QTest::newRow("the limit itself is not warned of")
            << 5 << 1.0 << QStringList{u"Осталась 1 минута."_s};
        // A stalled event loop may skip a minute: the warning comes with the next one.
        QTest::newRow("late ticks") << 12 << 70.0
                                    << QStringList{u"Осталось 10 минут."_s, u"Осталось 4 минуты."_s,
                                                   u"Осталась 1 минута."_s};
    }
    void warningsAtTenFiveAndOneMinutes() {
        QFETCH(int, limit);
        QFETCH(double, tick);
        QFETCH(QStringList, heard);
        AccessibleEventSpy spy;
        Session s;
        Activate(s);  // the focus is told only in the active window
        s.OpenAndStart(files_.Write("t.tst", ThreeQuestions(limit, false)));
        QStringList said = spy.Announcements();
        QVERIFY(said.first().startsWith(u"Вопрос 1 из 3."_s));
        QCOMPARE(said.last(), u"Осталось %1 минут."_s.arg(limit));
        spy.Clear();
        int urgentFrom = 0;
        while (s.controller.State().InProgress) {
            s.Tick(tick);
            const QPalette p = FindControl(s.window, "lblTime")->palette();
            if (!urgentFrom && p.color(QPalette::WindowText) == QColor(255, 0, 0)) {
                urgentFrom = MinutesLeft(s.controller.State().TotalSeconds,
                                         s.controller.State().ElapsedSeconds);
            }
        }
        said = spy.Announcements();
        // «Время истекло.», then the results from the text that takes the focus.
        QCOMPARE(said.last(), u"Время истекло."_s);
        QVERIFY(s.window.focusWidget()->accessibleName().startsWith(
            u"Оценка 0. Правильных ответов 0 из 3."_s));
        // Said before the results take the focus: a screen reader speaks the focus at once
        // and would cut the time-up short.
        const auto& events = spy.events;
        const auto told = std::find_if(events.begin(), events.end(),
                                       [](const auto& e) { return e.name == u"Время истекло."_s; });
        const auto focused = std::find_if(events.begin(), events.end(), [](const auto& e) {
            return e.type == QAccessible::Focus && e.objectName == u"txtResults"_s;
        });
        QVERIFY(told != events.end());
        QVERIFY(focused != events.end());
        QVERIFY(told < focused);
        said.removeLast();
        QCOMPARE(said, heard);
        // Sighted students see the last five minutes in the grade's red.
        QVERIFY(urgentFrom <= 5 && urgentFrom >= 4);
    }

    void theNextAttemptStartsInTheUsualColour() {
        Session s;
        // Six minutes: red from the second, in the last five.
        const std::string path = files_.Write("t.tst", ThreeQuestions(6, false));
        s.OpenAndStart(path);
        s.Tick(61);
        QCOMPARE(FindControl(s.window, "lblTime")->palette().color(QPalette::WindowText),
                 QColor(255, 0, 0));
        s.Tick(300);
        QVERIFY(s.Visible("frmResults"));
        s.clock.Advance(2.0);  // «Закрыть» waits for the results to be read
        s.Click("btnCloseTest");
        s.OpenAndStart(path);
        QVERIFY(FindControl(s.window, "lblTime")->palette().color(QPalette::WindowText) !=
                QColor(255, 0, 0));
    }

    void refusedCloseIsHeard_data() {
        QTest::addColumn<bool>("strict");
        QTest::newRow("strict keeps the window") << true;
        QTest::newRow("otherwise it closes") << false;
    }
    void refusedCloseIsHeard() {
        QFETCH(bool, strict);
        AccessibleEventSpy spy;
        Session s;
        s.OpenAndStart(files_.Write("t.tst", ThreeQuestions(0, strict)));
        spy.Clear();
        QCOMPARE(s.CloseWindow(), !strict);
        const QStringList refused =
            strict ? QStringList{u"Окно нельзя закрыть, пока тестирование не закончено."_s}
                   : QStringList{};
        QCOMPARE(spy.Announcements(), refused);
    }

    // A window manager that deactivates and reactivates the window around Alt+F4 makes
    // screen readers drop what they were saying: the refusal is told again, once.
    void refusedCloseIsToldAgainOnReactivation_data() {
        QTest::addColumn<double>("after");  // seconds from the refusal to the reactivation
        QTest::addColumn<bool>("retold");
        QTest::newRow("at once") << 0.0 << true;
        QTest::newRow("1.4 s later") << 1.4 << true;
        QTest::newRow("1.6 s later: another matter by then") << 1.6 << false;
    }
    void refusedCloseIsToldAgainOnReactivation() {
        QFETCH(double, after);
        QFETCH(bool, retold);
        AccessibleEventSpy spy;
        Session s;
        Activate(s);
        s.OpenAndStart(files_.Write("t.tst", ThreeQuestions(0, true)));
        spy.Clear();
        QVERIFY(!s.CloseWindow());
        QWidget other;
        other.show();
        const auto toggle = [&] {
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            Activate(s);
        };
        s.clock.Advance(after);
        toggle();
        const QString refusal = u"Окно нельзя закрыть, пока тестирование не закончено."_s;
        const QStringList heard = retold ? QStringList{refusal, refusal} : QStringList{refusal};
        QCOMPARE(spy.Announcements(), heard);
        toggle();
        QCOMPARE(spy.Announcements().size(), retold ? 2 : 1);
    }

    void keysTellTheTimeAndTheQuestion() {
        AccessibleEventSpy spy;
        Session s;
        Activate(s);
        const auto heard = [&spy] { return spy.Announcements().last(); };
        s.Open(files_.Write("timed.tst", ThreeQuestions(2, false)));
        Key(s, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(heard(), u"Тестирование не идёт."_s);
        s.TypeNames(u"Иван"_s, u"Иванов"_s, u"ИТ-11"_s);
        s.Click("btnStartTest");
        Key(s, Qt::Key_T, Qt::ControlModifier);  // before the first tick: the limit itself
        QCOMPARE(heard(), u"Осталось 2 минуты."_s);
        s.Tick(61);
        Key(s, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(heard(), u"Осталась 1 минута."_s);

        Key(s, Qt::Key_Down);  // the next answer takes the focus
        Key(s, Qt::Key_R, Qt::ControlModifier);
        const bool checks = CurrentQuestion(s) == u"Какие числа чётные"_s;
        QCOMPARE(heard(), u"Вопрос 1 из 3. %1%2 %3 %4 2: %5, не %6."_s.arg(
                              CurrentQuestion(s), checks ? u"."_s : QString(),
                              checks ? u"У вопроса 3 ответа."_s : u"У вопроса 2 ответа."_s,
                              checks ? u"Можно выбрать несколько ответов."_s
                                     : u"Можно выбрать один ответ."_s,
                              checks ? u"4"_s
                                     : QString::fromStdString(std::string(
                                           s.controller.State().AttemptQuestions[0].Answers[1])),
                              checks ? u"отмечен"_s : u"выбран"_s));

        Key(s, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(heard(), u"Отвечено 0 из 3; без ответа: вопросы 1, 2 и 3."_s);
        const qsizetype announced = spy.Announcements().size();
        QVERIFY(s.window.focusWidget());
        const QString shown = s.Text("lblAskNumber");
        Key(s, Qt::Key_PageUp);  // on the first question
        QCOMPARE(heard(), u"Это первый вопрос."_s);
        QCOMPARE(spy.Announcements().size(), announced + 1);
        QCOMPARE(s.Text("lblAskNumber"), shown);
        Key(s, Qt::Key_PageDown);
        Key(s, Qt::Key_PageDown);
        Key(s, Qt::Key_PageDown);  // past the last
        QCOMPARE(heard(), u"Это последний вопрос."_s);

        Session untimed;
        Activate(untimed);
        untimed.OpenAndStart(files_.Write("untimed.tst", ThreeQuestions(0, false)));
        Key(untimed, Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(heard(), u"Время не ограничено."_s);
    }

    // An option's new state is said once: by the screen reader where the focus comes to
    // the option after it is chosen (a digit, the arrow keys) or after Space, by an
    // announcement where the focus was on it already (a digit, a mouse click).
    void choosingAnOptionIsHeardOnce() {
        AccessibleEventSpy spy;
        Session s;
        Activate(s);
        s.OpenAndStart(files_.Write("t.tst", ThreeQuestions(0, false)));
        QVERIFY(PageTo(s, u"Столица Франции?"_s));
        QCOMPARE(FocusName(s), u"radAns0"_s);
        spy.Clear();
        Key(s, Qt::Key_2);  // to another option: chosen before the focus comes to it
        QCOMPARE(FocusName(s), u"radAns1"_s);
        QCOMPARE(spy.Announcements(), QStringList{});
        const std::vector<AccessibleEventSpy::Event> events = spy.For(u"radAns1"_s);
        const auto at = [&events](QAccessible::Event type) {
            return std::find_if(events.begin(), events.end(),
                                [type](const auto& e) { return e.type == type; }) -
                   events.begin();
        };
        QVERIFY(at(QAccessible::StateChanged) < at(QAccessible::Focus));
        QVERIFY(at(QAccessible::Focus) < std::ssize(events));

        Key(s, Qt::Key_Up);  // the choice follows the focus, which tells it
        QCOMPARE(FocusName(s), u"radAns0"_s);
        QVERIFY(s.window.SlotValue(AnswerFrame::Options, 0));
        QCOMPARE(spy.Announcements(), QStringList{});

        Key(s, Qt::Key_2);
        spy.Clear();
        Key(s, Qt::Key_2);   // on the option that has the focus: nothing else tells it
        s.Click("radAns0");  // nor for a click, which gives the focus on the press
        QCOMPARE(spy.Announcements(), (QStringList{u"2: Лион, выбран."_s, u"1: Париж, выбран."_s}));
        // A check box tells its new state itself where the focus comes to it; on the box
        // that has the focus it would say only «отмечено», so the answer is named.
        QVERIFY(PageTo(s, u"Какие числа чётные"_s));
        spy.Clear();
        Key(s, Qt::Key_2);
        QVERIFY(s.window.SlotValue(AnswerFrame::Checks, 1));
        QCOMPARE(spy.Announcements(), QStringList{});
        Key(s, Qt::Key_2);
        QVERIFY(!s.window.SlotValue(AnswerFrame::Checks, 1));
        Key(s, Qt::Key_2);
        QCOMPARE(spy.Announcements(), (QStringList{u"2: 4, не отмечен."_s, u"2: 4, отмечен."_s}));
    }

    // A digit with no answer of its number chooses nothing, and says so.
    void aDigitPastTheLastAnswerIsTold() {
        AccessibleEventSpy spy;
        Session s;
        Activate(s);
        s.OpenAndStart(files_.Write("t.tst", ThreeQuestions(0, false)));
        QVERIFY(PageTo(s, u"Какие числа чётные"_s));
        spy.Clear();
        const std::vector<bool> before =
            s.controller.State().Marks[std::size_t(s.controller.State().CurrentIndex)];
        Key(s, Qt::Key_6);
        Key(s, Qt::Key_4);
        QCOMPARE(spy.Announcements(), (QStringList{u"Ответа 6 нет: у вопроса 3 ответа"_s,
                                                   u"Ответа 4 нет: у вопроса 3 ответа"_s}));
        QCOMPARE(s.controller.State().Marks[std::size_t(s.controller.State().CurrentIndex)],
                 before);
        Key(s, Qt::Key_3);  // the last one is there
        QCOMPARE(spy.Announcements().size(), 2);
    }

    void ctrlSpaceShowsTheWholeAnswer() {
        AccessibleEventSpy spy;
        Session s;
        Activate(s);
        s.OpenAndStart(files_.Write("t.tst", ThreeQuestions(0, false)));
        QVERIFY(PageTo(s, u"Какие числа чётные"_s));
        Key(s, Qt::Key_Down);
        Key(s, Qt::Key_Down);
        QCOMPARE(FocusName(s), u"chkAns2"_s);
        spy.Clear();
        // The pointer rests just below the answer, where the whole text opens.
        const auto* slot = FindControl<AnswerSlot>(s.window, "chkAns2");
        const QPoint below = slot->mapToGlobal(QPoint(40, slot->height() + 6));
        QCursor::setPos(below);
        Key(s, Qt::Key_Space, Qt::ControlModifier);
        // The window system then tells the slot that the pointer left it for the new
        // window, and moves the pointer over that window.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(const_cast<AnswerSlot*>(slot), &leave);
        QTest::mouseMove(s.window.windowHandle(), s.window.mapFromGlobal(below));
        QTest::qWait(500);  // longer than a tooltip takes to go
        const QString shown = ShownTip();
        QVERIFY2(shown.contains(u"<хвост>"_s), qPrintable(shown));  // the whole text
        QCOMPARE(spy.Announcements(), QStringList{kLongAnswer});    // and to screen readers
        QVERIFY(!s.window.SlotValue(AnswerFrame::Checks, 2));       // and nothing is ticked
        Key(s, Qt::Key_Escape);                                     // any key puts it away
        QTRY_COMPARE(ShownTip(), QString());
    }

    // Screen readers join the text attribute runs of a box into ranges; with the toolkit's
    // empty runs the last range ended a character early and «Иван» was read «Ива».
    void textBoxesReadToTheLastLetter_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("a name") << u"Иван"_s;
        QTest::newRow("one letter") << u"Я"_s;
        QTest::newRow("empty") << QString();
    }
    void textBoxesReadToTheLastLetter() {
        QFETCH(QString, text);
        MainWindow window;
        window.SetFirstName(text);
        QAccessibleInterface* box = Accessible(window, "tbxName");
        QAccessibleTextInterface* t = box->textInterface();
        QVERIFY(t);
        const int count = t->characterCount();
        QCOMPARE(count, text.size());
        int last = 0;
        for (int offset = 0; offset < count;) {  // as Orca reads the runs
            int start = -1;
            int end = -1;
            t->attributes(offset, &start, &end);
            QVERIFY(start <= offset && end > offset);
            last = end;
            offset = std::max(end, offset + 1);
        }
        QCOMPARE(t->text(0, last), text);
        // The rest of the box as before: its role, its name, its value, and editing.
        QCOMPARE(box->role(), QAccessible::EditableText);
        QCOMPARE(box->text(QAccessible::Name), u"Имя"_s);
        QCOMPARE(box->text(QAccessible::Value), text);
        QVERIFY(box->state().editable && box->state().focusable);
        box->editableTextInterface()->insertText(count, u"а"_s);
        QCOMPARE(window.FirstName(), text + u"а"_s);
        t->setSelection(0, 0, 1);
        int from = -1;
        int to = -1;
        t->selection(0, &from, &to);
        QCOMPARE(std::pair(from, to), std::pair(0, 1));
        QCOMPARE(t->selectionCount(), 1);
    }

    // The open dialog says which folder it stands in, and again after each one entered.
    void openDialogTellsItsFolder() {
        InstallAccessibleRoles();  // as the window does, should this test run alone
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(u"Тесты"_s));
        QWidget parent;
        const std::unique_ptr<QFileDialog> dialog = MakeOpenDialog(&parent, dir.path());
        auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
        QVERIFY(name);
        QCOMPARE(name->accessibleDescription(), u"Папка: "_s + QDir(dir.path()).dirName() + u"."_s);
        dialog->show();
        AccessibleEventSpy spy;
        name->setText(dir.path() + u"/Тесты"_s);  // typed, then Enter, as the guide tells
        QTest::keyClick(name, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QCOMPARE(name->accessibleDescription(), u"Папка: Тесты."_s);
        // Not amid the events of the list filling anew, where screen readers drop it, but
        // once the dialog has settled; and once.
        QCOMPARE(spy.Announcements(), QStringList{});
        QTRY_COMPARE(spy.Announcements(), QStringList{u"Папка: Тесты."_s});
        QTest::qWait(1500);
        QCOMPARE(spy.Announcements(), QStringList{u"Папка: Тесты."_s});
    }

    void firstTabIntoTheLastNameBoxBringsTheFocusFirst() {
        AccessibleEventSpy spy;
        Session s;
        Activate(s);
        s.Open(files_.Write("t.tst", ThreeQuestions(0, false)));
        QCOMPARE(FocusName(s), u"tbxName"_s);
        spy.Clear();
        Key(s, Qt::Key_Tab);
        QCOMPARE(FocusName(s), u"tbxLastName"_s);
        // A caret move ahead of the focus makes screen readers take the box for focused
        // already, and skip its name.
        QList<QAccessible::Event> types;
        for (const auto& e : spy.For(u"tbxLastName"_s)) {
            types << e.type;
        }
        QVERIFY(types.contains(QAccessible::Focus));
        QVERIFY(
            !types.mid(0, types.indexOf(QAccessible::Focus)).contains(QAccessible::TextCaretMoved));
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
