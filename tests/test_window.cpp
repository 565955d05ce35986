#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "attempt/attempt_state.h"
#include "bank/test_bank.h"
#include "bank_builder.h"
#include "ui/answer_slot.h"
#include "ui/main_window.h"
#include "ui/panel_content.h"
#include "window_probe.h"

using namespace zachet;
using namespace zachet::testing;
using namespace Qt::StringLiterals;

namespace {

// A question whose answers read "Ответ 1", "Ответ 2", ..., right where correct says.
Вопрос MakeQuestion(const std::string& text, const std::vector<bool>& correct) {
    std::vector<AnswerSpec> answers;
    for (std::size_t k = 0; k < correct.size(); ++k) {
        answers.emplace_back("Ответ " + std::to_string(k + 1), correct[k]);
    }
    return QuestionOf(text, answers);
}

AttemptState AttemptOf(std::vector<Вопрос> questions) {
    AttemptState s;
    for (const Вопрос& q : questions) {
        s.Marks.emplace_back(std::max<std::size_t>(7, q.Answers.size()), false);
    }
    s.AttemptQuestions = std::move(questions);
    s.AttemptSize = static_cast<Int16>(s.AttemptQuestions.size());
    return s;
}

}  // namespace

class TestWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window_;

    AnswerSlot* Slot(const char* prefix, int i) const {
        return FindControl<AnswerSlot>(*window_, (prefix + std::to_string(i)).c_str());
    }
    void ShowQuestionPanel(AttemptState& s, Int16 index = 0) {
        window_->SetPanelVisible(Panel::Question, true);
        s.CurrentIndex = index;
        ShowQuestion(*window_, s);
    }

  private slots:
    void init() {
        window_ = std::make_unique<MainWindow>();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() { window_.reset(); }

    void windowIsAFixedDialogTitledTest() {
        QCOMPARE(window_->windowTitle(), u"Тест"_s);
        QCOMPARE(window_->size(), QSize(605, 425));
        QCOMPARE(window_->minimumSize(), window_->maximumSize());
        window_->resize(900, 700);  // what dragging a border asks for
        QCOMPARE(window_->size(), QSize(605, 425));
        window_->showMaximized();
        QCOMPARE(window_->size(), QSize(605, 425));
    }

    void controlsStandWhereTheLayoutPutsThem_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::newRow("btnOpen") << "btnOpen"
                                 << "frmTest" << QRect(4, 4, 113, 33) << 9.75 << true;
        QTest::newRow("lblTime") << "lblTime"
                                 << "frmTest" << QRect(392, 8, 205, 21) << 12.0 << true;
        QTest::newRow("box") << "box"
                             << "frmTest" << QRect(0, 40, 605, 341) << 9.75 << false;
        QTest::newRow("btnEndTest") << "btnEndTest"
                                    << "frmTest" << QRect(188, 388, 237, 33) << 9.75 << true;
        QTest::newRow("btnForward") << "btnForward"
                                    << "frmTest" << QRect(492, 388, 109, 33) << 9.75 << true;
        QTest::newRow("lblTestName") << "lblTestName"
                                     << "frmInfo" << QRect(0, 12, 601, 37) << 18.0 << true;
        QTest::newRow("lblAskInTest") << "lblAskInTest"
                                      << "frmInfo" << QRect(132, 112, 341, 17) << 9.75 << false;
        QTest::newRow("frmStudInfo") << "frmStudInfo"
                                     << "frmInfo" << QRect(164, 172, 281, 113) << 9.75 << false;
        QTest::newRow("tbxName") << "tbxName"
                                 << "frmStudInfo" << QRect(72, 24, 197, 22) << 9.75 << false;
        QTest::newRow("tbxGroup") << "tbxGroup"
                                  << "frmStudInfo" << QRect(72, 80, 197, 22) << 9.75 << false;
        QTest::newRow("btnStartTest") << "btnStartTest"
                                      << "frmInfo" << QRect(188, 300, 233, 25) << 9.75 << true;
        QTest::newRow("lblAskNumber") << "lblAskNumber"
                                      << "frmTest" << QRect(0, 0, 601, 29) << 18.0 << true;
        QTest::newRow("radAns0") << "radAns0"
                                 << "frmAnsRadio" << QRect(12, 16, 545, 33) << 9.75 << false;
        QTest::newRow("radAns2 is lower")
            << "radAns2"
            << "frmAnsRadio" << QRect(12, 72, 545, 29) << 9.75 << false;
        QTest::newRow("radAns5") << "radAns5"
                                 << "frmAnsRadio" << QRect(12, 156, 545, 33) << 9.75 << false;
        QTest::newRow("chkAns0 is narrower")
            << "chkAns0"
            << "frmAnsChk" << QRect(12, 16, 541, 33) << 9.75 << false;
        QTest::newRow("chkAns3") << "chkAns3"
                                 << "frmAnsChk" << QRect(12, 100, 549, 33) << 9.75 << false;
        QTest::newRow("lblRate") << "lblRate"
                                 << "frmResults" << QRect(16, -8, 249, 329) << 240.0 << true;
        QTest::newRow("lblRes") << "lblRes"
                                << "frmResults" << QRect(312, 108, 281, 17) << 9.75 << false;
        QTest::newRow("btnCloseTest") << "btnCloseTest"
                                      << "frmResults" << QRect(464, 308, 125, 21) << 9.75 << false;
    }
    void controlsStandWhereTheLayoutPutsThem() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, rect);
        QFETCH(double, points);
        QFETCH(bool, bold);
        const QWidget* w = FindControl(*window_, qPrintable(name));
        QCOMPARE(w->parentWidget()->objectName(), parent);
        QCOMPARE(w->geometry(), rect);
        QCOMPARE(w->font().pointSizeF(), points);
        QCOMPARE(w->font().bold(), bold);
    }

    void startsWithOnlyTheOpenButton() {
        for (const char* panel : {"frmInfo", "frmTest", "frmResults"}) {
            QVERIFY2(FindControl(*window_, panel)->isHidden(), panel);
        }
        QVERIFY(FindControl(*window_, "lblTime")->isHidden());
        QVERIFY(FindControl(*window_, "btnOpen")->isEnabled());
        for (const char* button : {"btnBack", "btnForward", "btnEndTest"}) {
            QVERIFY2(!FindControl(*window_, button)->isEnabled(), button);
        }
        const auto* timer = FindControl<QTimer>(*window_, "tmrMain");
        QVERIFY(!timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        QCOMPARE(LabelText(*window_, "lblTime"), u"Время:"_s);
        QCOMPARE(FindControl<QGroupBox>(*window_, "frmAnsRadio")->title(),
                 u"Варианты ответов [rad]"_s);
        QCOMPARE(FindControl<QGroupBox>(*window_, "frmAnsChk")->title(), u"Варианты ответов"_s);
        QCOMPARE(FindControl<QGroupBox>(*window_, "frmStudInfo")->title(),
                 u" Информация о тестируемом "_s);
        const QPalette rate = FindControl(*window_, "lblRate")->palette();
        QCOMPARE(rate.color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(FindControl(*window_, "box")->palette().color(QPalette::Window),
                 QColor(Qt::white));
    }

    void panelsShareOneRectangleAndFramesAnother() {
        const QRect panel = FindControl(*window_, "frmInfo")->geometry();
        QCOMPARE(panel, QRect(2, 2, 601, 337));
        QCOMPARE(FindControl(*window_, "box")->contentsRect(), panel);
        const QRect frame = FindControl(*window_, "frmAnsRadio")->geometry();
        QCOMPARE(frame, QRect(16, 136, 569, 193));
        window_->SetPanelVisible(Panel::Results, true);
        window_->SetPanelVisible(Panel::Question, true);
        window_->SetFrameVisible(AnswerFrame::Checks, false);
        window_->SetPanelVisible(Panel::Results, false);
        for (const char* name : {"frmInfo", "frmTest", "frmResults"}) {
            QCOMPARE(FindControl(*window_, name)->geometry(), panel);
        }
        QCOMPARE(FindControl(*window_, "frmAnsChk")->geometry(), frame);
        QCOMPARE(FindControl(*window_, "frmAnsRadio")->geometry(), frame);
    }

    void tabGoesNameGroupStartThenLastName() {
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        window_->SetPanelVisible(Panel::Info, true);
        window_->FocusFirstName();
        QCOMPARE(QApplication::focusWidget(), FindControl(*window_, "tbxName"));
        const std::vector<const char*> order = {"tbxGroup", "btnStartTest", "tbxLastName",
                                                "btnOpen"};
        for (const char* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
        }
    }

    void enterAndEscapeInTextBoxesDoNothing() {
        window_->SetPanelVisible(Panel::Info, true);
        QSignalSpy started(window_.get(), &MainWindow::startClicked);
        QSignalSpy closing(window_.get(), &MainWindow::closeRequested);
        for (const char* box : {"tbxName", "tbxLastName", "tbxGroup"}) {
            QTest::keyClick(FindControl(*window_, box), Qt::Key_Return);
            QTest::keyClick(FindControl(*window_, box), Qt::Key_Enter);
            QTest::keyClick(FindControl(*window_, box), Qt::Key_Escape);
        }
        QTest::keyClick(window_.get(), Qt::Key_Escape);
        QCOMPARE(started.count(), 0);
        QCOMPARE(closing.count(), 0);
        QVERIFY(window_->isVisible());
    }

    void enterPressesTheFocusedButtonLikeSpace_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("panel");  // the panel the button stands on, or -1
        QTest::newRow("btnOpen") << "btnOpen" << -1;
        QTest::newRow("btnStartTest") << "btnStartTest" << int(Panel::Info);
        QTest::newRow("btnBack") << "btnBack" << -1;
        QTest::newRow("btnForward") << "btnForward" << -1;
        QTest::newRow("btnEndTest") << "btnEndTest" << -1;
        QTest::newRow("btnCloseTest") << "btnCloseTest" << int(Panel::Results);
    }
    void enterPressesTheFocusedButtonLikeSpace() {
        QFETCH(QString, button);
        QFETCH(int, panel);
        if (panel >= 0) {
            window_->SetPanelVisible(Panel(panel), true);
        }
        auto* b = FindControl<QPushButton>(*window_, qPrintable(button));
        b->setEnabled(true);
        b->setFocus();
        QVERIFY(!b->isDefault());
        QSignalSpy clicked(b, &QPushButton::clicked);
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(clicked.count(), 1);
        QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(clicked.count(), 2);
        // Held down, the key clicks once, when it is let go.
        const auto send = [b](QEvent::Type type, bool repeat) {
            QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, u"\r"_s, repeat);
            QApplication::sendEvent(b, &key);
        };
        send(QEvent::KeyPress, false);
        QVERIFY(b->isDown());
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
        QCOMPARE(clicked.count(), 2);
        send(QEvent::KeyRelease, false);
        QCOMPARE(clicked.count(), 3);
        QTest::keyClick(b, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(clicked.count(), 3);
    }

    void pagingFocusFallsToTheAnswersWhenBothAreDisabled() {
        AttemptState s = AttemptOf({MakeQuestion("Q", {false, true, false})});
        ShowQuestionPanel(s);
        window_->SetPagingEnabled(false, true);
        FindControl(*window_, "btnForward")->setFocus();
        window_->SetPagingEnabled(false, false);
        QCOMPARE(window_->focusWidget(), Slot("radAns", 0));
        window_->SetSlotValue(AnswerFrame::Options, 2, true);
        window_->SetPagingEnabled(true, false);
        FindControl(*window_, "btnBack")->setFocus();
        window_->SetPagingEnabled(false, false);
        QCOMPARE(window_->focusWidget(), Slot("radAns", 2));  // the chosen one
    }

    void slotClicksCarryTheirIndex() {
        window_->SetPanelVisible(Panel::Question, true);
        QSignalSpy options(window_.get(), &MainWindow::optionClicked);
        QSignalSpy checks(window_.get(), &MainWindow::checkClicked);
        window_->SetFrameVisible(AnswerFrame::Checks, false);
        for (int i = 0; i < kAnswerSlots; ++i) {
            QTest::mouseClick(Slot("radAns", i), Qt::LeftButton);
            QCOMPARE(options.takeFirst().at(0).toInt(), i);
            QVERIFY(window_->SlotValue(AnswerFrame::Options, i));
        }
        window_->SetFrameVisible(AnswerFrame::Options, false);
        window_->SetFrameVisible(AnswerFrame::Checks, true);
        for (int i = 0; i < kAnswerSlots; ++i) {
            // The right end of the slot is as clickable as its indicator.
            AnswerSlot* s = Slot("chkAns", i);
            QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() - 3, 12));
            const QList<QVariant> args = checks.takeFirst();
            QCOMPARE(args.at(0).toInt(), i);
            QCOMPARE(args.at(1).toBool(), true);
        }
        QTest::mouseClick(Slot("chkAns", 4), Qt::LeftButton);
        QCOMPARE(checks.takeFirst().at(1).toBool(), false);
        QCOMPARE(options.count(), 0);
    }

    void aDoubleClickCountsOnlyWhenBothPressesWereOnTheSlot() {
        window_->SetPanelVisible(Panel::Question, true);
        window_->SetFrameVisible(AnswerFrame::Options, false);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QSignalSpy checks(window_.get(), &MainWindow::checkClicked);
        AnswerSlot* box = Slot("chkAns", 2);
        // Only the second press, its first one having gone elsewhere.
        QTest::mouseDClick(box, Qt::LeftButton, {}, QPoint(20, box->height() / 2));
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(20, box->height() / 2));
        QCOMPARE(checks.count(), 0);
        // Both presses here, as the window delivers them: the box is ticked and cleared.
        QTest::mouseDClick(window_->windowHandle(), Qt::LeftButton, {},
                           box->mapTo(window_.get(), QPoint(20, box->height() / 2)));
        QCOMPARE(checks.count(), 2);
        QVERIFY(!box->isChecked());
    }

    void optionsCanAllBeClearedFromCode() {
        window_->SetSlotValue(AnswerFrame::Options, 3, true);
        window_->SetSlotValue(AnswerFrame::Options, 1, true);
        QVERIFY(!window_->SlotValue(AnswerFrame::Options, 3));  // one group per frame
        window_->SetSlotValue(AnswerFrame::Options, 1, false);
        for (int i = 0; i < kAnswerSlots; ++i) {
            QVERIFY(!window_->SlotValue(AnswerFrame::Options, i));
        }
        window_->SetSlotValue(AnswerFrame::Options, 2, true);
        window_->SetSlotValue(AnswerFrame::Options, 4, true);
        QVERIFY(!window_->SlotValue(AnswerFrame::Options, 2));
    }

    void infoPanelShowsTheSummaryAndEmptiesTheNameBoxes() {
        const TestBank bank = BankBuilder()
                                  .Name("Основы алгебры")
                                  .Minutes(20)
                                  .Category("a", 20, 5)
                                  .Category("b", 15, 3)
                                  .Category("c", 5, 2)
                                  .Build();
        AttemptState state;
        state.IsLoaded = true;
        window_->SetFirstName(u"Пётр"_s);
        window_->SetGroupName(u"ИТ-12"_s);
        FindControl<QLineEdit>(*window_, "tbxLastName")->setText(u"Петров"_s);
        ShowTestInfo(*window_, bank, state);
        QCOMPARE(LabelText(*window_, "lblTestName"), u"Основы алгебры"_s);
        QCOMPARE(LabelText(*window_, "lblCatCount"), u"Категорий в тесте -  3"_s);
        QCOMPARE(LabelText(*window_, "lblAskCount"), u"Всего вопросов -  40"_s);
        QCOMPARE(LabelText(*window_, "lblAskInTest"), u"Вопросов в тесте -  10"_s);
        QCOMPARE(LabelText(*window_, "lblTestTime"), u"Время на тест -  20"_s);
        QCOMPARE(window_->FirstName(), QString());
        QCOMPARE(window_->GroupName(), QString());
        QCOMPARE(window_->LastName(), QString());
        QVERIFY(window_->IsPanelVisible(Panel::Info));
    }

    void infoPanelEdgeCases() {
        const TestBank bank = BankBuilder().Minutes(-4).Category("a", 2, -3).Build();
        AttemptState state;
        ShowTestInfo(*window_, bank, state);  // nothing loaded: nothing changes
        QCOMPARE(LabelText(*window_, "lblAskInTest"), u"Будет задано вопросов - 5"_s);
        QVERIFY(!window_->IsPanelVisible(Panel::Info));
        state.IsLoaded = true;
        ShowTestInfo(*window_, bank, state);
        QCOMPARE(LabelText(*window_, "lblAskInTest"), u"Вопросов в тесте - -3"_s);
        QCOMPARE(LabelText(*window_, "lblTestTime"), u"Время на тест - неограничено"_s);
    }

    void overflowStopsTheInfoPanelAtItsLabel() {
        const TestBank bank = BankBuilder()
                                  .Name("Переполнение")
                                  .Minutes(5)
                                  .Category("a", 32767, 1, true, {})
                                  .Category("b", 1, 1)
                                  .Build();
        AttemptState state;
        state.IsLoaded = true;
        window_->SetFirstName(u"Иван"_s);
        QVERIFY_THROWS_EXCEPTION(OverflowError, ShowTestInfo(*window_, bank, state));
        QCOMPARE(LabelText(*window_, "lblTestName"), u"Переполнение"_s);
        QCOMPARE(LabelText(*window_, "lblCatCount"), u"Категорий в тесте -  2"_s);
        QCOMPARE(LabelText(*window_, "lblAskCount"), u"Всего вопросов - 10"_s);  // as at rest
        QCOMPARE(window_->FirstName(), u"Иван"_s);
        QVERIFY(!window_->IsPanelVisible(Panel::Info));
    }

    void resultsAndTimeTexts() {
        AttemptState state = AttemptOf(std::vector<Вопрос>(10, MakeQuestion("в", {true})));
        state.LastName = "Иванов";
        state.FirstName = "Иван";
        state.GroupName = "ИТ-11";
        ShowResults(*window_, state, 4, 7);
        QCOMPARE(LabelText(*window_, "lblRate"), u"4"_s);
        QCOMPARE(FindControl(*window_, "lblRate")->accessibleName(), u"Оценка 4"_s);
        QCOMPARE(LabelText(*window_, "lblResName"), u"Имя - Иванов Иван"_s);
        QCOMPARE(LabelText(*window_, "lblResGroup"), u"Группа - ИТ-11"_s);
        QCOMPARE(LabelText(*window_, "lblRes"), u"Правильных ответов -  7 /  10"_s);
        state.GroupName.clear();
        ShowResults(*window_, state, 0, 0);
        QCOMPARE(LabelText(*window_, "lblRate"), u"0"_s);
        QCOMPARE(LabelText(*window_, "lblResGroup"), u"Группа - "_s);
        ShowTimeLeft(*window_, 20);
        QCOMPARE(LabelText(*window_, "lblTime"), u"Время -  20 минут(ы)"_s);
    }

    void frameFollowsTheNumberOfCorrectAnswers_data() {
        QTest::addColumn<QList<bool>>("correct");
        QTest::addColumn<bool>("checks");
        QTest::addColumn<int>("shown");
        QTest::newRow("one correct of three") << QList<bool>{false, true, false} << false << 3;
        QTest::newRow("two correct") << QList<bool>{true, false, true, false} << true << 4;
        QTest::newRow("none correct") << QList<bool>{false, false} << false << 2;
        QTest::newRow("no answers") << QList<bool>{} << false << 0;
        QTest::newRow("seven answers show six")
            << QList<bool>{true, false, false, true, false, false, false} << true << 6;
    }
    void frameFollowsTheNumberOfCorrectAnswers() {
        QFETCH(QList<bool>, correct);
        QFETCH(bool, checks);
        QFETCH(int, shown);
        AttemptState s =
            AttemptOf({MakeQuestion("Q", std::vector<bool>(correct.begin(), correct.end()))});
        ShowQuestionPanel(s);
        QCOMPARE(s.AttemptQuestions[0].SeveralCorrect, checks);
        QCOMPARE(FindControl(*window_, "frmAnsChk")->isHidden(), !checks);
        QCOMPARE(FindControl(*window_, "frmAnsRadio")->isHidden(), checks);
        const char* prefix = checks ? "chkAns" : "radAns";
        for (int i = 0; i < kAnswerSlots; ++i) {
            QCOMPARE(Slot(prefix, i)->isHidden(), i >= shown);
            if (i < shown) {
                QCOMPARE(Slot(prefix, i)->AnswerText(), u"Ответ "_s + QString::number(i + 1));
            }
        }
        QCOMPARE(LabelText(*window_, "lblAskNumber"), u"Вопрос  1"_s);
    }

    void marksComeBackWithTheQuestion() {
        AttemptState s = AttemptOf({MakeQuestion("one", {false, true, false}),
                                    MakeQuestion("two", {true, true, false}),
                                    MakeQuestion("three", {true, false})});
        s.Marks[0][2] = true;
        s.Marks[1][0] = true;
        s.Marks[1][2] = true;
        ShowQuestionPanel(s, 0);
        QVERIFY(window_->SlotValue(AnswerFrame::Options, 2));
        ShowQuestionPanel(s, 1);
        QVERIFY(window_->SlotValue(AnswerFrame::Checks, 0));
        QVERIFY(!window_->SlotValue(AnswerFrame::Checks, 1));
        QVERIFY(window_->SlotValue(AnswerFrame::Checks, 2));
        ShowQuestionPanel(s, 2);  // never answered: every option clear
        for (int i = 0; i < kAnswerSlots; ++i) {
            QVERIFY(!window_->SlotValue(AnswerFrame::Options, i));
        }
        QCOMPARE(LabelText(*window_, "lblAskNumber"), u"Вопрос  3"_s);
        QCOMPARE(LabelText(*window_, "lblAskExpr"), u"three"_s);
        ShowQuestionPanel(s, 3);  // outside the attempt: nothing changes
        QCOMPARE(LabelText(*window_, "lblAskExpr"), u"three"_s);
    }

    void textsAreNeverMarkupOrShortcuts() {
        Вопрос q = MakeQuestion("Что делает тег <b>?", {true, false});
        q.Answers = {"R&D", "<i>курсив</i> &amp;"};
        AttemptState s = AttemptOf({q});
        ShowQuestionPanel(s);
        const auto* wording = FindControl<QLabel>(*window_, "lblAskExpr");
        QCOMPARE(wording->text(), u"Что делает тег <b>?"_s);
        QCOMPARE(wording->textFormat(), Qt::PlainText);
        QCOMPARE(Slot("radAns", 0)->AnswerText(), u"R&D"_s);
        QCOMPARE(Slot("radAns", 0)->ShownLines(), QStringList{u"R&D"_s});
        QVERIFY(Slot("radAns", 0)->shortcut().isEmpty());
        QCOMPARE(Slot("radAns", 1)->ShownLines(), QStringList{u"<i>курсив</i> &amp;"_s});
        for (auto* label : window_->findChildren<QLabel*>()) {
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
        }
        AttemptState names = AttemptOf({q});
        names.LastName = "<b>Smith</b> & Co";
        ShowResults(*window_, names, 1, 1);
        QCOMPARE(LabelText(*window_, "lblResName"), u"Имя - <b>Smith</b> & Co "_s);
    }

    void longAnswersWrapThenGetCut() {
        AnswerSlot* slot = Slot("radAns", 0);
        const QString two =
            "Очень длинный ответ, который не помещается в одну строку слота и "
            u"поэтому переносится на вторую строку того же слота"_s;
        window_->SetSlotText(AnswerFrame::Options, 0, two);
        QCOMPARE(slot->ShownLines().size(), 2);
        QCOMPARE(slot->ShownLines().join(u' '), two);
        QVERIFY(slot->toolTip().isEmpty());
        const QString many = QString(two + u" "_s).repeated(4) + u"<конец>"_s;
        window_->SetSlotText(AnswerFrame::Options, 0, many);
        QCOMPARE(slot->ShownLines().size(), 2);
        QVERIFY(slot->ShownLines()[1].endsWith(u"…"_s));
        QVERIFY(slot->toolTip().contains(u"&lt;конец&gt;"_s));  // the whole text, escaped
        window_->SetSlotText(AnswerFrame::Options, 0, u"Коротко"_s);
        QCOMPARE(slot->ShownLines(), QStringList{u"Коротко"_s});
        QVERIFY(slot->toolTip().isEmpty());
    }

    void longWordingScrollsInsteadOfBeingCut() {
        AttemptState s = AttemptOf({MakeQuestion(
            u"Очень длинная формулировка вопроса. "_s.repeated(40).toStdString(), {true})});
        ShowQuestionPanel(s);
        QCoreApplication::processEvents();
        const auto* wording = FindControl<QLabel>(*window_, "lblAskExpr");
        const QWidget* area = wording->parentWidget()->parentWidget();  // the scroll area
        QCOMPARE(area->geometry(), QRect(0, 36, 601, 89));
        QVERIFY(wording->height() > area->height());
    }

    void everyControlHasAnAccessibleName() {
        for (const char* name : {"btnOpen", "btnStartTest", "tbxName", "tbxLastName", "tbxGroup",
                                 "btnBack", "btnForward", "btnEndTest", "btnCloseTest"}) {
            QVERIFY2(!FindControl(*window_, name)->accessibleName().isEmpty(), name);
        }
        QCOMPARE(Slot("radAns", 3)->accessibleName(), u"Вариант 4"_s);
        QCOMPARE(Slot("chkAns", 0)->accessibleName(), u"Вариант 1"_s);
        QCOMPARE(QAccessible::queryAccessibleInterface(Slot("radAns", 3))->role(),
                 QAccessible::RadioButton);
        QCOMPARE(QAccessible::queryAccessibleInterface(Slot("chkAns", 0))->role(),
                 QAccessible::CheckBox);
    }

    void digitAndPageKeysOnTheQuestionPanel() {
        AttemptState s = AttemptOf({MakeQuestion("Q", {false, true, false})});
        ShowQuestionPanel(s);
        window_->SetButtonEnabled(CommandButton::Forward, true);
        QSignalSpy options(window_.get(), &MainWindow::optionClicked);
        QSignalSpy forward(window_.get(), &MainWindow::forwardClicked);
        QSignalSpy back(window_.get(), &MainWindow::backClicked);
        QTest::keyClick(FindControl(*window_, "btnForward"), Qt::Key_3);
        QCOMPARE(options.count(), 1);
        QCOMPARE(options.takeFirst().at(0).toInt(), 2);
        QVERIFY(window_->SlotValue(AnswerFrame::Options, 2));
        QTest::keyClick(FindControl(*window_, "btnForward"), Qt::Key_5);  // slot 5 is hidden
        QCOMPARE(options.count(), 0);
        QTest::keyClick(Slot("radAns", 2), Qt::Key_PageDown);
        QTest::keyClick(Slot("radAns", 2), Qt::Key_PageUp);  // Back is disabled
        QCOMPARE(forward.count(), 1);
        QCOMPARE(back.count(), 0);

        window_->SetPanelVisible(Panel::Question, false);
        window_->SetPanelVisible(Panel::Info, true);
        QTest::keyClicks(FindControl(*window_, "tbxGroup"), u"12"_s);  // typing is unaffected
        QCOMPARE(window_->GroupName(), u"12"_s);
        QCOMPARE(options.count(), 0);
    }
};

QTEST_MAIN(TestWindow)
#include "test_window.moc"

using namespace Qt::StringLiterals;
