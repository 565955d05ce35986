#include <qpa/qwindowsysteminterface.h>
#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "attempt/attempt_state.h"
#include "bank/test_bank.h"
#include "bank_builder.h"
#include "ui/answer_slot.h"
#include "ui/fitted_label.h"
#include "ui/main_window.h"
#include "ui/panel_presenter.h"
#include "window_probe.h"

using namespace zachet;
using namespace zachet::testing;
using namespace Qt::StringLiterals;

namespace {

// A question whose answers read "Ответ 1", "Ответ 2", ..., right where correct says.
Вопрос MakeQuestion(const std::string& text, const std::vector<bool>& correct) {
    // Answer texts count from 1 while slots count from 0, so slot 0 shows «Ответ 1». An empty
    // vector gives a question without answers, which some tests below use on purpose.
    std::vector<KeyedAnswer> answers;
    for (std::size_t k = 0; k < correct.size(); ++k) {
        answers.emplace_back("Ответ " + std::to_string(k + 1), correct[k]);
    }
    return QuestionOf(text, answers);
}

// The faces that stand in for the layout's own where it is missing, as on Debian: one of
// them is always installed.
QStringList StandInFaces() {
    return {u"Liberation Sans"_s, u"DejaVu Sans"_s};
}

// The contrast of a colour against white, as WCAG measures it.
double ContrastOnWhite(QColor colour) {
    // Each channel is made linear before it is weighted. White has luminance 1 and gives 1.05 /
    // 1.05 = 1, no contrast at all; black gives 1.05 / 0.05 = 21. The tests below ask for at least
    // 3.
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
                             0.0722 * linear(colour.blueF());
    return 1.05 / (luminance + 0.05);
}

// The darkest pixel of an area of a picture.
QColor Darkest(const QImage& image, const QRect& area) {
    // Starting from white means that an area outside the picture, or an empty one, returns white
    // and so a contrast of 1: a test that looks in the wrong place fails instead of passing. The
    // area is clipped first because pixelColor must not be asked for a point outside the image.
    QColor darkest(Qt::white);
    const QRect within = area.intersected(image.rect());
    // bottom() and right() of a QRect are the last row and column inside it, hence <= and not <.
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.lightnessF() < darkest.lightnessF()) {
                darkest = c;
            }
        }
    }
    return darkest;
}

AttemptState AttemptOf(std::vector<Вопрос> questions) {
    AttemptState s;
    for (const Вопрос& q : questions) {
        // Each question gets a row of at least 7 marks, all clear: 3 answers still give 7 marks,
        // 27 answers give 27. The rows are sized from the questions, so this loop has to come
        // before the questions are moved into the state.
        s.Marks.emplace_back(std::max<std::size_t>(7, q.Answers.size()), false);
    }
    s.AttemptQuestions = std::move(questions);
    // AttemptSize has to match the number of questions; the results text reads «7 / 10» for an
    // attempt built from ten of them. The cast is fine for the handful of questions used here, but
    // a 16-bit count could not hold more than 32767.
    s.AttemptSize = static_cast<Int16>(s.AttemptQuestions.size());
    return s;
}

}  // namespace

// The answer slots the layout draws; questions with more answers have more.
constexpr int kLaidOutSlots = 6;

class TestWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window_;

    AnswerSlot* Slot(const char* prefix, int i) const {
        // Controls are found by object name, so prefix "radAns" and 3 look up "radAns3". The
        // temporary string lives until the call has returned, which is as long as c_str() is
        // needed here.
        return FindControl<AnswerSlot>(*window_, (prefix + std::to_string(i)).c_str());
    }
    void ShowQuestionPanel(AttemptState& s, Int16 index = 0) {
        window_->SetPanelVisible(Panel::Question, true);
        // ShowQuestion takes the question from CurrentIndex, so the index is set before the call
        // and stays set in the caller's state. An index past the end is allowed and is used below
        // to show that nothing changes then.
        s.CurrentIndex = index;
        PanelPresenter(*window_).ShowQuestion(s);
    }

  private slots:
    void init() {
        // Qt Test calls init() before every test function and every row of its table, and
        // cleanup() after it. Waiting for exposure matters because texts are laid out and pictures
        // grabbed as they are on a shown window.
        window_ = std::make_unique<MainWindow>();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() { window_.reset(); }

    void windowIsAFixedDialogTitledTest() {
        QCOMPARE(window_->windowTitle(), u"Тест"_s);
        QCOMPARE(window_->size(), QSize(605, 425));
        // Equal minimum and maximum sizes are what fixes the window: resize() is clamped to them,
        // so asking for 900 by 700 leaves 605 by 425, and maximizing must not get round them
        // either.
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
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("alignment");  // of a label's text; 0 for other controls
        const int left = Qt::AlignLeft | Qt::AlignTop;
        const int centred = Qt::AlignHCenter | Qt::AlignTop;
        // Adds one control to the table. The place is relative to the control named as parent, not
        // to the window. The row name is also where the test gets the object name from, and the
        // alignment may be left out for anything but a label.
        const auto row = [](const char* name, const char* parent, QRect rect, double points,
                            bool bold, const QString& caption, int alignment = 0) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent) << rect
                                << points << bold << caption << alignment;
        };
        row("btnOpen", "frmTest", {4, 4, 113, 33}, 9.75, true, u"Открыть тест"_s);
        row("lblTime", "frmTest", {392, 8, 205, 21}, 12, true, u"Время:"_s, left);
        row("box", "frmTest", {0, 40, 605, 341}, 9.75, false, {});
        row("btnBack", "frmTest", {4, 388, 109, 33}, 9.75, true, u"Назад"_s);
        row("btnEndTest", "frmTest", {188, 388, 237, 33}, 9.75, true, u"Закончить тестирование"_s);
        row("btnForward", "frmTest", {492, 388, 109, 33}, 9.75, true, u"Вперед"_s);
        row("lblTestName", "frmInfo", {0, 12, 601, 37}, 18, true, u"Название теста"_s, centred);
        row("lblCatCount", "frmInfo", {132, 64, 341, 17}, 9.75, false, u"Категорий - 2"_s, centred);
        row("lblAskInTest", "frmInfo", {132, 112, 341, 17}, 9.75, false,
            u"Будет задано вопросов - 5"_s, centred);
        row("lblTestTime", "frmInfo", {132, 136, 341, 17}, 9.75, false,
            u"Время на тест - 15 минут"_s, centred);
        row("frmStudInfo", "frmInfo", {164, 172, 281, 113}, 9.75, false,
            u" Информация о тестируемом "_s);
        // The name labels reach nearer the boxes than drawn, so that «Фамилия:» fits in
        // the wider of the two faces too.
        row("Label7", "frmStudInfo", {8, 28, 70, 17}, 9.75, false, u" Имя:"_s, left);
        row("Label2", "frmStudInfo", {8, 56, 70, 17}, 9.75, false, u"Фамилия:"_s, left);
        row("Label8", "frmStudInfo", {8, 84, 70, 17}, 9.75, false, u"Группа:"_s, left);
        row("tbxName", "frmStudInfo", {80, 24, 193, 22}, 9.75, false, {});
        row("tbxLastName", "frmStudInfo", {80, 52, 193, 22}, 9.75, false, {});
        row("tbxGroup", "frmStudInfo", {80, 80, 193, 22}, 9.75, false, {});
        row("btnStartTest", "frmInfo", {188, 300, 233, 25}, 9.75, true, u"Начать тестирование"_s);
        // The question panel's controls are checked although the panel is hidden: places, faces
        // and captions are those of a window on which nothing has been opened yet, so the captions
        // are the layout's own, such as «Вопрос 1/20».
        row("lblAskNumber", "frmTest", {0, 0, 601, 29}, 18, true, u"Вопрос 1/20"_s, centred);
        row("scrAskExpr", "frmTest", {0, 36, 601, 89}, 12, false, {});
        row("frmAnsRadio", "frmTest", {16, 136, 569, 193}, 9.75, false,
            u"Варианты ответов [rad]"_s);
        row("frmAnsChk", "frmTest", {16, 136, 569, 193}, 9.75, false, u"Варианты ответов"_s);
        // Slots stand 28 pixels apart, each as high as its line of text (17 pixels, from
        // 24, 80, 108 and 164) and the white between two lines shared out between them:
        // 6 pixels above, 5 below.
        row("radAns0", "frmAnsRadio", {12, 24, 545, 22}, 9.75, false, u"Вариант 1"_s);
        // Slot 2 traced: its text starts at 80, so the slot runs from 80 − 6 = 74 to 80 + 17 + 5 =
        // 102 and is 28 high. The first slot has no share above it, 17 + 5 = 22, and the last none
        // below it, 6 + 17 = 23.
        row("radAns2", "frmAnsRadio", {12, 74, 545, 28}, 9.75, false, u"Вариант 3"_s);
        row("radAns5", "frmAnsRadio", {12, 158, 545, 23}, 9.75, false, u"Вариант 6"_s);
        // The test takes the first word of the row name as the object name, so the rest can say
        // what is special: this box is 541 wide where chkAns3 is 549.
        row("chkAns0 is narrower", "frmAnsChk", {12, 24, 541, 22}, 9.75, false, u"Вариант 1"_s);
        row("chkAns3", "frmAnsChk", {12, 102, 549, 28}, 9.75, false, u"Вариант 4"_s);
        row("lblRate", "frmResults", {16, -8, 249, 329}, 240, true, u"5"_s, centred);
        row("Label1", "frmResults", {312, 12, 281, 17}, 9.75, true, u"Результаты тестирования"_s,
            centred);
        row("lblResName", "frmResults", {312, 44, 281, 17}, 9.75, false, u"Имя"_s, left);
        row("lblResGroup", "frmResults", {312, 68, 281, 17}, 9.75, false, u"Группа"_s, left);
        row("lblRes", "frmResults", {312, 108, 281, 17}, 9.75, false, u"Правильных ответов 0/100"_s,
            left);
        row("btnCloseTest", "frmResults", {464, 308, 125, 21}, 9.75, false, u"Закрыть"_s);
    }
    void controlsStandWhereTheLayoutPutsThem() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, rect);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(QString, caption);
        QFETCH(int, alignment);
        const QWidget* w = FindControl(*window_, qPrintable(name.section(u' ', 0, 0)));
        // Answers stand in the part of their frame below its caption; places are the frame's.
        const QWidget* within = w->parentWidget();
        // Climbs to the ancestor the row names. If there is none, the loop ends at the window, and
        // the comparison below reports the window's name instead of running off the top with a
        // null pointer. mapTo() needs such an ancestor as its target.
        while (within->objectName() != parent && !within->isWindow()) {
            within = within->parentWidget();
        }
        QCOMPARE(within->objectName(), parent);
        QCOMPARE(QRect(w->mapTo(within, QPoint(0, 0)), w->size()), rect);
        QCOMPARE(ControlText(*w), caption);
        // Only labels have an alignment to compare; the 0 in the rows of other controls is never
        // looked at.
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            QCOMPARE(int(label->alignment()), alignment);
        }
        // The face as the font system resolved it, not the one asked for.
        const QFontInfo face(w->font());
        QVERIFY2(StandInFaces().contains(face.family()), qPrintable(face.family()));
        QCOMPARE(face.pointSizeF(), points);
        QCOMPARE(face.bold(), bold);
    }

    void everyTextAtRestFitsItsControlInTheFaceInstalled() {
        // Run once more by ctest with only DejaVu Sans installed, which says so here.
        const QString expected = qEnvironmentVariable("ZACHET_EXPECT_FACE");
        QStringList checked;
        // findChildren also returns controls on hidden panels, so the whole layout is measured at
        // once without showing one panel after another. Controls without text are skipped.
        for (const QWidget* w : window_->findChildren<QWidget*>()) {
            const QString text = ControlText(*w);
            if (text.isEmpty()) {
                continue;
            }
            const QFontInfo face(w->font());
            const QFontMetrics metrics(w->font());
            const QString what = w->objectName() + u" in "_s + face.family();
            if (!expected.isEmpty()) {
                QCOMPARE(face.family(), expected);
            }
            // The room for a text depends on the control. A push button loses what its style draws
            // around the contents, a group box loses a margin at both ends, and an answer slot has
            // to show its text on a single line, whose rectangle gives the width. For the rest it
            // is the contents rectangle.
            int room = w->contentsRect().width();
            if (const auto* button = qobject_cast<const QPushButton*>(w)) {
                QStyleOptionButton option;
                option.initFrom(button);
                room =
                    w->style()->subElementRect(QStyle::SE_PushButtonContents, &option, w).width();
            } else if (qobject_cast<const QGroupBox*>(w)) {
                room = w->width() - 2 * w->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
            } else if (const auto* slot = qobject_cast<const AnswerSlot*>(w)) {
                QCOMPARE(slot->ShownLines(), QStringList{text});
                room = slot->ShownLineRects().front().width();
            }
            QVERIFY2(
                metrics.horizontalAdvance(text) <= room,
                qPrintable(what + u": %1 > %2"_s.arg(metrics.horizontalAdvance(text)).arg(room)));
            checked << w->objectName();
        }
        // Guards against a loop that checked nothing: a label, a push button, a group box, an
        // option and a check box must all have been among the measured controls.
        for (const char* name : {"Label2", "btnOpen", "frmStudInfo", "radAns5", "chkAns0"}) {
            QVERIFY2(checked.contains(QString::fromLatin1(name)), name);
        }
    }

    void startsWithOnlyTheOpenButton() {
        for (const char* panel : {"frmInfo", "frmTest", "frmResults"}) {
            // isHidden() asks about the control's own state. isVisible() would not do for controls
            // inside a hidden panel, since it is false for them whatever their own state is.
            QVERIFY2(FindControl(*window_, panel)->isHidden(), panel);
        }
        QVERIFY(FindControl(*window_, "lblTime")->isHidden());
        QVERIFY(FindControl(*window_, "btnOpen")->isEnabled());
        for (const char* button : {"btnBack", "btnForward", "btnEndTest"}) {
            QVERIFY2(!FindControl(*window_, button)->isEnabled(), button);
        }
        const auto* timer = FindControl<QTimer>(*window_, "tmrMain");
        // The timer is set up to tick once a second but must not run before a test has been
        // started.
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
        // The box is 605 by 341 with a border of 2 pixels on each side, which leaves 605 − 4 = 601
        // by 341 − 4 = 337 at (2, 2) for the panels.
        QCOMPARE(FindControl(*window_, "box")->contentsRect(), panel);
        const QRect frame = FindControl(*window_, "frmAnsRadio")->geometry();
        QCOMPARE(frame, QRect(16, 136, 569, 193));
        // Shows and hides panels and a frame in an uneven order; none of it may move them. Panels
        // replace one another in a single rectangle, and the two answer frames do the same in
        // theirs, so a layout that gave a hidden one's room away would show up here.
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

    void tabFollowsTheFocusOrder_data() {
        QTest::addColumn<int>("panel");
        QTest::addColumn<bool>("checks");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("order");
        // Back, Forward and End are still disabled here, so Tab passes over them, and from the
        // start button it wraps round to btnOpen.
        QTest::newRow("info panel: as the boxes stand, then start")
            << int(Panel::Info) << false << "tbxName"
            << QStringList{u"tbxLastName"_s, u"tbxGroup"_s, u"btnStartTest"_s, u"btnOpen"_s};
        // Option buttons are one stop for Tab, so radAns0 stands for all three answers, whereas
        // the check boxes in the next row are a stop each. Both rows end where they began, which
        // shows that the cycle is closed.
        QTest::newRow("question panel, option buttons")
            << int(Panel::Question) << false << "btnOpen"
            << QStringList{u"btnBack"_s,    u"btnForward"_s, u"btnEndTest"_s,
                           u"scrAskExpr"_s, u"radAns0"_s,    u"btnOpen"_s};
        QTest::newRow("question panel, check boxes")
            << int(Panel::Question) << true << "btnOpen"
            << QStringList{u"btnBack"_s, u"btnForward"_s, u"btnEndTest"_s, u"scrAskExpr"_s,
                           u"chkAns0"_s, u"chkAns1"_s,    u"chkAns2"_s,    u"btnOpen"_s};
    }
    void tabFollowsTheFocusOrder() {
        QFETCH(int, panel);
        QFETCH(bool, checks);
        QFETCH(QString, from);
        QFETCH(QStringList, order);
        window_->activateWindow();
        // QApplication::focusWidget() is null while the window is not active, and the loop below
        // sends its keys to whatever that function returns.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // `checks` makes the second answer right as well. Two right answers bring up the check
        // boxes, a single one the option buttons.
        AttemptState s = AttemptOf({MakeQuestion("Q", {true, checks, false})});
        if (Panel(panel) == Panel::Question) {
            ShowQuestionPanel(s);
            // Tab skips disabled buttons, so all three have to be enabled before their place in
            // the order can be seen.
            window_->SetPagingEnabled(true, true);
            window_->SetButtonEnabled(CommandButton::EndTest, true);
        } else {
            window_->SetPanelVisible(Panel(panel), true);
        }
        FindControl(*window_, qPrintable(from))->setFocus();
        QStringList seen;
        for (qsizetype i = 0; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(seen, order);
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
        // Escape goes to the window itself as well, not just through a text box, as it would with
        // the focus on something that does not handle the key.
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
        // Back, Forward and End are disabled in a new window, and a disabled button neither takes
        // the focus nor answers keys.
        b->setEnabled(true);
        b->setFocus();
        // The button must answer Enter because it has the focus, not because it is a default
        // button; a default button would also be pressed by Enter from a text box, which the test
        // above rules out.
        QVERIFY(!b->isDefault());
        QSignalSpy clicked(b, &QPushButton::clicked);
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(clicked.count(), 1);
        // The Enter key of the number pad arrives with KeypadModifier set. It has to count as a
        // plain press, unlike the Control modifier tried at the end, so a check for "no modifiers"
        // must leave this one out.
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
        // The first argument is for Back, the second for Forward. When the focused button is
        // disabled together with the other one, the focus must go somewhere useful: to the first
        // answer while none is chosen, later to the chosen one, and to the wording when there are
        // no answers.
        window_->SetPagingEnabled(false, true);
        FindControl(*window_, "btnForward")->setFocus();
        window_->SetPagingEnabled(false, false);
        // The window's own focusWidget() remembers the focus even while the window is not active,
        // so this test need not wait for activation.
        QCOMPARE(window_->focusWidget(), Slot("radAns", 0));
        window_->SetSlotValue(AnswerFrame::Options, 2, true);
        window_->SetPagingEnabled(true, false);
        FindControl(*window_, "btnBack")->setFocus();
        window_->SetPagingEnabled(false, false);
        QCOMPARE(window_->focusWidget(), Slot("radAns", 2));  // the chosen one
        // A question without answers leaves no slot to focus, so the fallback has to go one step
        // further, to the scroll area of the wording, from which the keyboard still works.
        AttemptState none = AttemptOf({MakeQuestion("Без ответов", {})});
        ShowQuestionPanel(none);
        window_->SetPagingEnabled(true, false);
        FindControl(*window_, "btnBack")->setFocus();
        window_->SetPagingEnabled(false, false);
        QCOMPARE(window_->focusWidget(), FindControl(*window_, "scrAskExpr"));  // the wording
    }

    void slotClicksCarryTheirIndex() {
        window_->SetPanelVisible(Panel::Question, true);
        QSignalSpy options(window_.get(), &MainWindow::optionClicked);
        QSignalSpy checks(window_.get(), &MainWindow::checkClicked);
        // Both frames lie in the same rectangle, so one is hidden while the other is tried.
        window_->SetFrameVisible(AnswerFrame::Checks, false);
        for (int i = 0; i < kLaidOutSlots; ++i) {
            QTest::mouseClick(Slot("radAns", i), Qt::LeftButton, {}, QPoint(7, 8));  // indicator
            // Taking the signal out of the spy leaves it empty, so each round looks at its own
            // click, and the count of 0 at the end covers just the clicks on check boxes.
            QCOMPARE(options.takeFirst().at(0).toInt(), i);
            QVERIFY(window_->SlotValue(AnswerFrame::Options, i));
        }
        window_->SetFrameVisible(AnswerFrame::Options, false);
        window_->SetFrameVisible(AnswerFrame::Checks, true);
        for (int i = 0; i < kLaidOutSlots; ++i) {
            // Anywhere in the answer's row, far right of a short text included.
            AnswerSlot* s = Slot("chkAns", i);
            const QRect row = s->rect();
            const QPoint places[] = {
                {row.right() - 2, row.center().y()}, row.topRight(), row.bottomLeft()};
            // Three clicks per box, each flipping it: the signal carries true, false, true, so
            // every box ends up ticked. That is why the extra click on box 4 after the loop has to
            // report false.
            bool expected = true;
            for (const QPoint at : places) {
                QTest::mouseClick(s, Qt::LeftButton, {}, at);
                QCOMPARE(checks.count(), 1);
                const QList<QVariant> args = checks.takeFirst();
                QCOMPARE(args.at(0).toInt(), i);
                QCOMPARE(args.at(1).toBool(), expected);
                expected = !expected;
            }
        }
        QTest::mouseClick(Slot("chkAns", 4), Qt::LeftButton, {}, ClickPoint(*Slot("chkAns", 4)));
        QCOMPARE(checks.takeFirst().at(1).toBool(), false);
        QCOMPARE(options.count(), 0);
    }

    void sixTwoLineAnswersReadAsSix_data() {
        QTest::addColumn<bool>("checks");
        QTest::newRow("option buttons") << false;
        QTest::newRow("check boxes") << true;
    }
    void sixTwoLineAnswersReadAsSix() {
        QFETCH(bool, checks);
        std::vector<KeyedAnswer> answers;
        for (int k = 1; k <= kLaidOutSlots; ++k) {
            answers.emplace_back("Ответ " + std::to_string(k) +
                                     ": довольно длинный вариант ответа, который не умещается "
                                     "в одну строку рамки и переходит на вторую строку",
                                 k == 1 || (checks && k == 2));
        }
        AttemptState s = AttemptOf({QuestionOf("Вопрос", answers)});
        ShowQuestionPanel(s);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        const char* prefix = checks ? "chkAns" : "radAns";
        QSignalSpy options(window_.get(), &MainWindow::optionClicked);
        QSignalSpy boxes(window_.get(), &MainWindow::checkClicked);
        // Clicks on the native window at a mapped point, so that Qt picks the control under it. A
        // click sent straight to a slot could not reveal a gap or an overlap between slots.
        // Returns the index the signal carried, or -1 if no slot answered.
        const auto clickedSlot = [&](const QWidget* from, QPoint at) {
            QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {},
                              from->mapTo(window_.get(), at));
            QSignalSpy& spy = checks ? boxes : options;
            return spy.isEmpty() ? -1 : spy.takeFirst().at(0).toInt();
        };
        for (int i = 0; i < kLaidOutSlots; ++i) {
            const AnswerSlot* slot = Slot(prefix, i);
            const QList<QRect> lines = slot->ShownLineRects();
            QCOMPARE(lines.size(), 2);
            // An ellipsis at the end would mean that the text was cut to two lines and did not
            // really fit in them.
            QVERIFY2(!slot->ShownLines().back().endsWith(u"…"_s),
                     qPrintable(slot->ShownLines().back()));
            // Inside the frame, below its caption.
            const QRect inside = slot->parentWidget()->contentsRect();
            QVERIFY(slot->y() >= inside.top() && slot->geometry().bottom() <= inside.bottom());
            if (i + 1 < kLaidOutSlots) {
                // From one answer's last line to the next one's first, further than
                // between the two lines of one answer.
                const AnswerSlot* next = Slot(prefix, i + 1);
                const int within = lines[1].top() - lines[0].top();
                const int between =
                    next->mapToParent(next->ShownLineRects().front().topLeft()).y() -
                    slot->mapToParent(lines[1].topLeft()).y();
                // The step to the next answer has to be at least a third larger than the step
                // between two lines of one answer. With 15 pixels within an answer, 20 between
                // answers passes, 3 × 5 = 15, and 19 does not, 3 × 4 = 12.
                QVERIFY2(between > within && 3 * (between - within) >= within,
                         qPrintable(u"%1 against %2"_s.arg(between).arg(within)));
                // Every row of the white between the two texts belongs to one of them: its
                // upper half to this one, the rest to the next.
                const int x = slot->x() + lines[1].center().x();
                const int from = slot->mapToParent(lines[1].bottomLeft()).y() + 1;
                const int to = next->mapToParent(next->ShownLineRects().front().topLeft()).y();
                // Walks down the white between two answers one pixel row at a time. With 11 rows,
                // 11 / 2 = 5 go to the upper answer and the other 6 to the lower one, the same
                // shares as in the laid-out slots.
                for (int y = from; y < to; ++y) {
                    QCOMPARE(clickedSlot(slot->parentWidget(), {x, y}),
                             y < from + (to - from) / 2 ? i : i + 1);
                }
            }
            // Every corner of every line, and its middle, chooses this answer.
            for (const QRect& line : lines) {
                for (const QPoint at : {line.topLeft(), line.topRight(), line.center(),
                                        line.bottomLeft(), line.bottomRight()}) {
                    QCOMPARE(clickedSlot(slot, at), i);
                }
            }
        }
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

    void aPressOnTheLastQuestionIsNoFirstHalfForTheNext() {
        AttemptState s =
            AttemptOf({MakeQuestion("Q1", {true, false}), MakeQuestion("Q2", {true, false})});
        ShowQuestionPanel(s);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QSignalSpy options(window_.get(), &MainWindow::optionClicked);
        AnswerSlot* slot = Slot("radAns", 1);
        const QPointF at = ClickPoint(*slot);
        // Builds mouse events by hand to control their timestamps. The release carries no held
        // button, as in a real one, and the global position is worked out from the slot so that
        // both positions agree.
        const auto send = [&](QEvent::Type type, quint64 ms) {
            const Qt::MouseButtons held =
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, slot->mapToGlobal(at), Qt::LeftButton, held, {});
            event.setTimestamp(ms);
            QCoreApplication::sendEvent(slot, &event);
        };
        const quint64 t0 = 1'000'000;
        // A complete first click on the first question, over 60 ms. It counts once and leaves the
        // slot with a recent press that the next question must not inherit.
        send(QEvent::MouseButtonPress, t0);
        send(QEvent::MouseButtonRelease, t0 + 60);
        QCOMPARE(options.count(), 1);
        // The same slot shows the next question's answer; a double click elsewhere, on
        // something gone by now, sends it only its second press, well within the interval.
        ShowQuestionPanel(s, 1);
        // Comes 200 ms after the first press on the same slot. Timing and slot alone would make it
        // the second half of a double click; it is the change of question in between that has to
        // rule this out, so the count stays at 1 and the option stays clear.
        send(QEvent::MouseButtonDblClick, t0 + 200);
        send(QEvent::MouseButtonRelease, t0 + 260);
        QCOMPARE(options.count(), 1);
        QVERIFY(!window_->SlotValue(AnswerFrame::Options, 1));
    }

    void indicatorsAndFocusStandOutFromWhite_data() {
        QTest::addColumn<QString>("slot");
        QTest::newRow("option button") << "radAns1";
        QTest::newRow("check box") << "chkAns1";
    }
    void indicatorsAndFocusStandOutFromWhite() {
        QFETCH(QString, slot);
        window_->SetPanelVisible(Panel::Question, true);
        // The frame of the other kind is hidden, so the slot under test is the one on top.
        window_->SetFrameVisible(
            slot.startsWith(u"chk"_s) ? AnswerFrame::Options : AnswerFrame::Checks, false);
        AnswerSlot* s = FindControl<AnswerSlot>(*window_, qPrintable(slot));
        const QRect text = s->ShownLineRects().front();
        // Covers the slot from its left edge to just short of the text, so a dark letter cannot be
        // mistaken for the indicator.
        const QRect indicator(0, 0, text.left() - 2, s->height());
        // The darkest the unchecked indicator gets, against the white around it.
        QCOMPARE(s->isChecked(), false);
        QVERIFY2(
            ContrastOnWhite(Darkest(s->grab().toImage(), indicator)) >= 3.0,
            qPrintable(QString::number(ContrastOnWhite(Darkest(s->grab().toImage(), indicator)))));

        // The focus shows from the first key press on, whatever the key.
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        s->setFocus(Qt::OtherFocusReason);
        // The top edge of the frame, a pixel above the text.
        const QRect frameRow(text.left(), text.top() - 1, text.width(), 1);
        // A contrast of exactly 1 means that the row above the text is pure white: focus set from
        // code draws no frame yet. After the first key the same row has to hold a clearly visible
        // one.
        QCOMPARE(ContrastOnWhite(Darkest(s->grab().toImage(), frameRow)), 1.0);
        QTest::keyClick(s, Qt::Key_A);
        QVERIFY(ContrastOnWhite(Darkest(s->grab().toImage(), frameRow)) >= 3.0);
    }

    void optionsCanAllBeClearedFromCode() {
        window_->SetSlotValue(AnswerFrame::Options, 3, true);
        // Choosing option 1 clears option 3 without a call for it, because options in one frame
        // exclude each other.
        window_->SetSlotValue(AnswerFrame::Options, 1, true);
        QVERIFY(!window_->SlotValue(AnswerFrame::Options, 3));  // one group per frame
        // A Qt button group that is exclusive will not let its checked button be unchecked
        // directly, yet a question never answered has to show all options clear. The two calls
        // after the loop make sure that options still exclude each other once that has been done.
        window_->SetSlotValue(AnswerFrame::Options, 1, false);
        for (int i = 0; i < kAnswerSlots; ++i) {
            QVERIFY(!window_->SlotValue(AnswerFrame::Options, i));
        }
        window_->SetSlotValue(AnswerFrame::Options, 2, true);
        window_->SetSlotValue(AnswerFrame::Options, 4, true);
        QVERIFY(!window_->SlotValue(AnswerFrame::Options, 2));
    }

    void infoPanelShowsTheSummaryAndEmptiesTheNameBoxes() {
        // The summary adds up the categories: 20 + 15 + 5 = 40 questions in the bank and 5 + 3 + 2
        // = 10 of them in the test.
        const TestBank bank = BankBuilder()
                                  .Name("Основы алгебры")
                                  .Minutes(20)
                                  .Category("a", 20, 5)
                                  .Category("b", 15, 3)
                                  .Category("c", 5, 2)
                                  .Build();
        AttemptState state;
        state.IsLoaded = true;
        // The boxes are filled first, so that finding them empty afterwards shows that
        // ShowTestInfo cleared them.
        window_->SetFirstName(u"Пётр"_s);
        window_->SetGroupName(u"ИТ-12"_s);
        FindControl<QLineEdit>(*window_, "tbxLastName")->setText(u"Петров"_s);
        PanelPresenter(*window_).ShowTestInfo(bank, state);
        QCOMPARE(LabelText(*window_, "lblTestName"), u"Основы алгебры"_s);
        // The second blank before the 3 belongs to the number: a number that is not negative has a
        // blank where a negative one has its sign, as «- -3» in the next test shows.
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
        // IsLoaded is still false here, so the label keeps the layout's text and the panel stays
        // hidden. The same call with IsLoaded set then goes through.
        PanelPresenter(*window_).ShowTestInfo(bank, state);  // nothing loaded: nothing changes
        QCOMPARE(LabelText(*window_, "lblAskInTest"), u"Будет задано вопросов - 5"_s);
        QVERIFY(!window_->IsPanelVisible(Panel::Info));
        state.IsLoaded = true;
        PanelPresenter(*window_).ShowTestInfo(bank, state);
        // A negative number of questions is shown as it is, while a negative time limit reads as
        // no limit.
        QCOMPARE(LabelText(*window_, "lblAskInTest"), u"Вопросов в тесте - -3"_s);
        QCOMPARE(LabelText(*window_, "lblTestTime"), u"Время на тест - неограничено"_s);
    }

    void overflowStopsTheInfoPanelAtItsLabel() {
        // 32767 + 1 is one more than a 16-bit number holds, so adding up the questions fails.
        const TestBank bank = BankBuilder()
                                  .Name("Переполнение")
                                  .Minutes(5)
                                  .Category("a", 32767, 1, true, {})
                                  .Category("b", 1, 1)
                                  .Build();
        AttemptState state;
        state.IsLoaded = true;
        window_->SetFirstName(u"Иван"_s);
        QVERIFY_THROWS_EXCEPTION(DiagnosticError,
                                 PanelPresenter(*window_).ShowTestInfo(bank, state));
        QCOMPARE(LabelText(*window_, "lblTestName"), u"Переполнение"_s);
        QCOMPARE(LabelText(*window_, "lblCatCount"), u"Категорий в тесте -  2"_s);
        // The labels are filled in order: name and category count were written before the failure,
        // this one was not. Emptying the boxes and showing the panel come after that, so the first
        // name is still there and the panel hidden. Reordering the steps in ShowTestInfo would
        // change what is left on the screen.
        QCOMPARE(LabelText(*window_, "lblAskCount"), u"Всего вопросов - 10"_s);  // as at rest
        QCOMPARE(window_->FirstName(), u"Иван"_s);
        QVERIFY(!window_->IsPanelVisible(Panel::Info));
    }

    void resultsAndTimeTexts() {
        // Ten copies of one question, for the total of 10 in the text; the mark 4 and the 7 right
        // answers are passed in, not worked out from the marks.
        AttemptState state = AttemptOf(std::vector<Вопрос>(10, MakeQuestion("в", {true})));
        state.LastName = "Иванов";
        state.FirstName = "Иван";
        state.GroupName = "ИТ-11";
        PanelPresenter(*window_).ShowResults(state, 4, 7);
        QCOMPARE(LabelText(*window_, "lblRate"), u"4"_s);
        // The digit alone would say little when read aloud, so the accessible name has the word
        // for a mark in front.
        QCOMPARE(FindControl(*window_, "lblRate")->accessibleName(), u"Оценка 4"_s);
        QCOMPARE(LabelText(*window_, "lblResName"), u"Имя - Иванов Иван"_s);
        QCOMPARE(LabelText(*window_, "lblResGroup"), u"Группа - ИТ-11"_s);
        QCOMPARE(LabelText(*window_, "lblRes"), u"Правильных ответов -  7 /  10"_s);
        state.GroupName.clear();
        PanelPresenter(*window_).ShowResults(state, 0, 0);
        QCOMPARE(LabelText(*window_, "lblRate"), u"0"_s);
        // An empty group leaves the label's own words and the trailing blank.
        QCOMPARE(LabelText(*window_, "lblResGroup"), u"Группа - "_s);
        PanelPresenter(*window_).ShowTimeLeft(20);
        QCOMPARE(LabelText(*window_, "lblTime"), u"Время -  20 минут(ы)"_s);
    }

    void longNamesStayWholeOrSayTheyAreCut_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("oneLineFloor");  // the smallest face kept on one line
        QTest::addColumn<double>("floor");         // the smallest face at all
        QTest::addColumn<bool>("cut");
        const QString title60 =
            u"Итоговый тест по дисциплине «Информационные системы в экономике»"_s;
        const QString title95 =
            u"Итоговый контрольный тест по дисциплине «Информационные системы и базы данных в "
            "экономике»"_s;
        QTest::newRow("short test name")
            << "lblTestName" << u"Основы алгебры"_s << 18.0 << 18.0 << false;
        // The test name starts at 18 points. It may shrink to 12 on one line; if that is not
        // enough it takes a second line, where it may go down to 10.5. Past that it is cut and
        // ends in an ellipsis.
        QTest::newRow("test name of 60 characters")
            << "lblTestName" << title60 << 12.0 << 10.5 << false;
        QTest::newRow("test name of 95 characters")
            << "lblTestName" << title95 << 12.0 << 10.5 << false;
        QTest::newRow("test name of 300 characters")
            << "lblTestName" << title95.repeated(3) << 12.0 << 10.5 << true;
        QTest::newRow("a long name")
            << "lblResName" << u"Имя - Константинопольский-Преображенский Александр"_s << 8.25
            << 8.25 << false;
        QTest::newRow("a name a little too long")
            << "lblResName" << u"Имя - Константинопольский Александр Петрович"_s << 8.25 << 8.25
            << false;
        QTest::newRow("a long group")
            << "lblResGroup" << u"Группа - "_s + u"заочное отделение, поток "_s.repeated(2) << 8.25
            << 8.25 << false;
        QTest::newRow("the longest time left")
            << "lblTime" << u"Время -  32767 минут(ы)"_s << 9.75 << 9.75 << false;
        QTest::newRow("a name past two lines")
            << "lblResName" << u"Имя - "_s + u"Константинопольский "_s.repeated(8) << 8.25 << 8.25
            << true;
    }
    void longNamesStayWholeOrSayTheyAreCut() {
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(double, oneLineFloor);
        QFETCH(double, floor);
        QFETCH(bool, cut);
        using Setter = void (MainWindow::*)(const QString&);
        // Maps an object name to the window's setter for it. A name missing here would come back
        // as a null member pointer, so each label used in the table needs an entry.
        const QMap<QString, Setter> labels{{u"lblTestName"_s, &MainWindow::SetTestName},
                                           {u"lblResName"_s, &MainWindow::SetResultName},
                                           {u"lblResGroup"_s, &MainWindow::SetResultGroup},
                                           {u"lblTime"_s, &MainWindow::SetTimeLeft}};
        (window_.get()->*labels.value(label))(text);
        const auto* shown = FindControl<FittedLabel>(*window_, qPrintable(label));
        const QFontMetrics metrics(shown->ShownFont());
        QVERIFY(shown->ShownFont().pointSizeF() >= floor);
        QVERIFY(shown->ShownLines().size() <= 2);
        // The lines must fit the label's height as well as its width, since a line drawn below the
        // edge would be lost without an ellipsis to say so.
        QVERIFY(shown->ShownLines().size() * metrics.lineSpacing() <= shown->height());
        for (const QString& line : shown->ShownLines()) {
            QVERIFY2(metrics.horizontalAdvance(line) <= shown->contentsRect().width(),
                     qPrintable(line));
        }
        if (shown->ShownLines().size() == 2) {
            // A second line only once one line would need a face below a readable size.
            QFont readable = shown->font();
            readable.setPointSizeF(oneLineFloor);
            QVERIFY(QFontMetrics(readable).horizontalAdvance(text) > shown->contentsRect().width());
        }
        if (cut) {
            QVERIFY(shown->ShownLines().back().endsWith(u"…"_s));
            // The tool tip carries the whole text when the label cannot. It is escaped, because Qt
            // may take a tool tip for rich text and would then swallow something like <b>.
            QVERIFY(shown->toolTip().contains(text.toHtmlEscaped()));
        } else {
            // Blanks are removed on both sides, because the one at a line break is not part of
            // either line.
            QCOMPARE(shown->ShownLines().join(QString()).remove(u' '), QString(text).remove(u' '));
            QVERIFY(shown->toolTip().isEmpty());
        }
        // The results' lines below move down rather than run into a longer one.
        const QWidget* group = FindControl(*window_, "lblResGroup");
        const QWidget* count = FindControl(*window_, "lblRes");
        QVERIFY(FindControl(*window_, "lblResName")->geometry().bottom() < group->y());
        QVERIFY(group->geometry().bottom() < count->y());
        QVERIFY(count->geometry().bottom() < FindControl(*window_, "btnCloseTest")->y());
    }

    void frameFollowsTheNumberOfCorrectAnswers_data() {
        QTest::addColumn<QList<bool>>("correct");
        QTest::addColumn<bool>("checks");
        QTest::addColumn<int>("shown");
        QTest::newRow("one correct of three") << QList<bool>{false, true, false} << false << 3;
        QTest::newRow("two correct") << QList<bool>{true, false, true, false} << true << 4;
        // With no right answer the question still gets option buttons; only a second right one
        // brings the check boxes.
        QTest::newRow("none correct") << QList<bool>{false, false} << false << 2;
        QTest::newRow("no answers") << QList<bool>{} << false << 0;
        QTest::newRow("eight answers show eight")
            << QList<bool>{false, false, false, false, false, false, false, true} << false << 8;
        // The 27th answer has no slot, as no more than 26 are shown, but it is one of the two
        // right ones. The question still gets check boxes, so the choice of frame counts all
        // answers and not just the visible ones.
        QList<bool> many(27, false);
        many[0] = many[26] = true;
        QTest::newRow("27 answers show 26") << many << true << 26;
    }
    void frameFollowsTheNumberOfCorrectAnswers() {
        QFETCH(QList<bool>, correct);
        QFETCH(bool, checks);
        QFETCH(int, shown);
        AttemptState s =
            AttemptOf({MakeQuestion("Q", std::vector<bool>(correct.begin(), correct.end()))});
        ShowQuestionPanel(s);
        // Read from the question itself and then compared with the frames, so a failure shows
        // whether the flag or the display is wrong.
        QCOMPARE(s.AttemptQuestions[0].SeveralCorrect, checks);
        QCOMPARE(FindControl(*window_, "frmAnsChk")->isHidden(), !checks);
        QCOMPARE(FindControl(*window_, "frmAnsRadio")->isHidden(), checks);
        const char* prefix = checks ? "chkAns" : "radAns";
        // Goes through all slots, also those beyond the six laid out, so one left over from a
        // longer question would be found.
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
        // Marks are indexed by question, then by answer. The first question has one mark, the
        // second has two of three, and the third has none.
        s.Marks[0][2] = true;
        s.Marks[1][0] = true;
        s.Marks[1][2] = true;
        ShowQuestionPanel(s, 0);
        QVERIFY(window_->SlotValue(AnswerFrame::Options, 2));
        ShowQuestionPanel(s, 1);
        QVERIFY(window_->SlotValue(AnswerFrame::Checks, 0));
        QVERIFY(!window_->SlotValue(AnswerFrame::Checks, 1));
        QVERIFY(window_->SlotValue(AnswerFrame::Checks, 2));
        // The slots are reused from question to question, so the option chosen for the first
        // question has to be cleared explicitly here.
        ShowQuestionPanel(s, 2);  // never answered: every option clear
        for (int i = 0; i < kAnswerSlots; ++i) {
            QVERIFY(!window_->SlotValue(AnswerFrame::Options, i));
        }
        QCOMPARE(LabelText(*window_, "lblAskNumber"), u"Вопрос  3"_s);
        QCOMPARE(LabelText(*window_, "lblAskExpr"), u"three"_s);
        // The attempt has three questions, so index 3 is one past the last.
        ShowQuestionPanel(s, 3);  // outside the attempt: nothing changes
        QCOMPARE(LabelText(*window_, "lblAskExpr"), u"three"_s);
    }

    void textsAreNeverMarkupOrShortcuts() {
        Вопрос q = MakeQuestion("Что делает тег <b>?", {true, false});
        // Replaces the generated texts, keeping their number at two so that they still match the
        // key.
        q.Answers = {"R&D", "<i>курсив</i> &amp;"};
        AttemptState s = AttemptOf({q});
        ShowQuestionPanel(s);
        const auto* wording = FindControl<QLabel>(*window_, "lblAskExpr");
        QCOMPARE(wording->text(), u"Что делает тег <b>?"_s);
        QCOMPARE(wording->textFormat(), Qt::PlainText);
        QCOMPARE(Slot("radAns", 0)->AnswerText(), u"R&D"_s);
        QCOMPARE(Slot("radAns", 0)->ShownLines(), QStringList{u"R&D"_s});
        // In a plain Qt button the text "R&D" would lose its ampersand and make Alt+D a shortcut.
        QVERIFY(Slot("radAns", 0)->shortcut().isEmpty());
        QCOMPARE(Slot("radAns", 1)->ShownLines(), QStringList{u"<i>курсив</i> &amp;"_s});
        // Covers all labels of the window, since a QLabel left at its default guesses the format
        // and would render a name such as <b>Smith</b> in bold.
        for (auto* label : window_->findChildren<QLabel*>()) {
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
        }
        AttemptState names = AttemptOf({q});
        names.LastName = "<b>Smith</b> & Co";
        PanelPresenter(*window_).ShowResults(names, 1, 1);
        // The first name is empty, which leaves the blank that separates it from the last name at
        // the end.
        QCOMPARE(LabelText(*window_, "lblResName"), u"Имя - <b>Smith</b> & Co "_s);
    }

    void answersAreShownWholeWhateverTheirLength_data() {
        QTest::addColumn<QString>("wording");
        QTest::addColumn<QStringList>("answers");
        // 0: the slots' own; 1: a smaller one; 2: the smallest; 3: whichever fits, the
        // face installed decides
        QTest::addColumn<int>("face");
        QTest::addColumn<bool>("scrolls");
        const QString unit =
            u"В двоичных единицах один килобайт, которым измеряют объём "
            "файлов в этой задаче, равен ровно "_s;
        // Three lines each: with two, the ends that tell them apart were cut off.
        const QString twice = unit + u"и это знает каждый, кто хоть раз "_s + unit;
        // Five lines at least in any face: it keeps the room it has at rest.
        const QString longWording = u"Вопрос, "_s + unit.repeated(4) + u"сколько?"_s;
        // Which face these answers end up in depends on the font installed, so the row checks that
        // they are whole and need no scrolling, but not their size.
        QTest::newRow("four answers told apart only at their ends")
            << u"Вопрос"_s
            << QStringList{twice + u"1000 байт"_s, twice + u"1024 байта"_s, twice + u"1024 бита"_s,
                           u"8"_s}
            << 3 << false;
        QStringList twoLines;
        QStringList fiveLines;
        for (int k = 1; k <= kLaidOutSlots; ++k) {
            twoLines << u"Ответ %1: довольно длинный вариант ответа, который не умещается в "
                        "одну строку рамки и переходит на вторую"_s.arg(k);
            fiveLines << u"Ответ %1: "_s.arg(k) + unit.repeated(3) + u"<конец %1>"_s.arg(k);
        }
        // Beside a short wording the answers take the room it does not need.
        QTest::newRow("six of two lines, short wording") << u"Вопрос"_s << twoLines << 0 << false;
        QTest::newRow("six of two lines, long wording") << longWording << twoLines << 1 << false;
        QTest::newRow("six of many lines scroll") << longWording << fiveLines << 2 << true;
    }
    void answersAreShownWholeWhateverTheirLength() {
        QFETCH(QString, wording);
        QFETCH(QStringList, answers);
        QFETCH(int, face);
        QFETCH(bool, scrolls);
        std::vector<KeyedAnswer> keyed;
        for (const QString& a : answers) {
            // True just for the first answer, as the vector is still empty when the argument is
            // evaluated. One right answer means option buttons, whose slots are looked up below.
            keyed.emplace_back(a.toStdString(), keyed.empty());
        }
        AttemptState s = AttemptOf({QuestionOf(wording.toStdString(), keyed)});
        ShowQuestionPanel(s);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        auto* area = FindControl<QScrollArea>(*window_, "frmAnsRadioArea");
        QCOMPARE(area->verticalScrollBar()->isVisible(), scrolls);
        int below = 0;
        for (int i = 0; i < answers.size(); ++i) {
            AnswerSlot* slot = Slot("radAns", i);
            // Every word there, nothing cut, every line inside the slot.
            QCOMPARE(slot->ShownLines().join(u' '), answers[i]);
            // The own face while they fit in it; the smallest only when they fit in none.
            if (face < 3) {
                // TextPoints() is 0 while a slot uses its own font, and otherwise gives the
                // smaller size chosen for it. The smallest, 7.5 points, is checked in the row that
                // has to scroll.
                QCOMPARE(slot->TextPoints() == 0, face == 0);
            }
            if (face == 2) {
                QCOMPARE(slot->TextPoints(), 7.5);
            }
            for (const QRect& line : slot->ShownLineRects()) {
                QVERIFY(slot->rect().contains(line));
            }
            QVERIFY(slot->geometry().right() < area->viewport()->width());
            // `below` is the first pixel row under the answer above, so a slot may start there but
            // not earlier. The first answer is compared with 0, the top of the contents.
            QVERIFY2(slot->y() >= below, qPrintable(u"answer %1 runs into the one above"_s.arg(i)));
            below = slot->geometry().bottom() + 1;
            if (!scrolls) {
                QVERIFY(slot->geometry().bottom() < area->viewport()->height());
            }
        }
        if (!scrolls) {
            return;
        }
        // By keyboard: the answer that takes the focus comes into sight, the last one too.
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QScrollBar* bar = area->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        AnswerSlot* last = Slot("radAns", static_cast<int>(answers.size()) - 1);
        // Giving an answer the focus has to scroll it into sight, or a keyboard user would be
        // choosing among answers that are out of view.
        window_->FocusAnswer(AnswerFrame::Options, static_cast<int>(answers.size()) - 1);
        QVERIFY(bar->value() > 0);
        // The visible part in the coordinates of the contents: the scroll position is its top
        // edge. The slot's geometry is in the same coordinates, so the two can be compared.
        const QRect seen(QPoint(0, bar->value()), area->viewport()->size());
        QVERIFY(seen.contains(last->geometry()));
        // By the wheel, over an answer.
        window_->FocusAnswer(AnswerFrame::Options, 0);
        QCOMPARE(bar->value(), 0);
        // From the window system, so that the answer passes it on as it does a real one.
        const QPointF over = Slot("radAns", 0)->mapTo(window_.get(), QPointF(20, 10));
        // An angle of −120 is one notch of an ordinary wheel, turned towards the user. The event
        // is queued, so it has to be flushed before the scroll bar is read.
        QWindowSystemInterface::handleWheelEvent(
            window_->windowHandle(), over, window_->mapToGlobal(over), QPoint(), QPoint(0, -120));
        QWindowSystemInterface::flushWindowSystemEvents();
        QVERIFY(bar->value() > 0);
        // The next question starts at the top again.
        ShowQuestionPanel(s);
        QCOMPARE(bar->value(), 0);
    }

    void longWordingShrinksBeforeItScrolls_data() {
        QTest::addColumn<int>("length");
        for (const int length : {60, 300, 420, 600, 1500}) {
            QTest::newRow(qPrintable(u"%1 characters"_s.arg(length))) << length;
        }
    }
    void longWordingShrinksBeforeItScrolls() {
        QFETCH(int, length);
        const QString sentence = u"Отчёты хранятся на сервере по одному файлу в день. "_s;
        // Repeats the sentence often enough, then cuts to one character less than wanted to leave
        // room for the question mark. For 60 characters: 60 / 51 + 1 = 2 copies make 102, cut to
        // 59, plus the mark gives 60.
        QString text = sentence.repeated(length / static_cast<int>(sentence.size()) + 1);
        text.truncate(length - 1);
        text += u"?"_s;
        AttemptState s = AttemptOf({MakeQuestion(text.toStdString(), {true})});
        ShowQuestionPanel(s);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QCoreApplication::processEvents();
        auto* wording = FindControl<FittedLabel>(*window_, "lblAskExpr");
        auto* area = FindControl<QScrollArea>(*window_, "scrAskExpr");
        QScrollBar* bar = area->verticalScrollBar();
        // Measures the height the text would need at another size, with a separate label of the
        // same font and width, so the one on the panel is not disturbed.
        const auto neededAt = [&](double points) {
            FittedLabel probe(text);
            QFont font = wording->font();
            font.setPointSizeF(points);
            probe.setFont(font);
            return probe.NeededHeight(wording->contentsRect().width());
        };
        const double points = wording->ShownFont().pointSizeF();
        const int room = area->viewport()->height();
        QVERIFY2(points >= 10 && points <= 12, qPrintable(QString::number(points)));
        // The largest face that fits: 12 points unless the text needs a smaller one.
        if (points < 12) {
            // Three quarters of a point more must already be too high, so a face smaller than
            // necessary fails here.
            QVERIFY2(neededAt(points + 0.75) > room, qPrintable(QString::number(points)));
        }
        const bool scrolls = bar->maximum() > 0;
        // Scrolling is the last resort: it starts exactly when the text does not fit at 10 points,
        // and the face then stays at 10.
        QCOMPARE(scrolls, neededAt(10) > room);
        if (scrolls) {
            QCOMPARE(points, 10.0);
        }
        // The cue that more follows, while it does.
        const QWidget* cue = FindControl(*window_, "cueMoreWording");
        QCOMPARE(cue->isVisible(), scrolls);
        if (!scrolls) {
            return;
        }
        QVERIFY(cue->geometry().bottom() == area->viewport()->geometry().bottom());
        // At the end nothing more follows, so the cue goes away; back at the top it has to return.
        QTest::keyClick(area, Qt::Key_End);
        QVERIFY(!cue->isVisible());
        QTest::keyClick(area, Qt::Key_Home);
        QVERIFY(cue->isVisible());
    }

    // The wording takes the room the answers do not need, and the answers what they need;
    // the wording's top, the frames' bottom and the white between them stay.
    void wordingAndAnswersShareThePanelByNeed_data() {
        QTest::addColumn<QString>("wording");
        QTest::addColumn<int>("answers");
        QTest::addColumn<bool>("atRest");  // the wording and the frames as laid out
        const QString sentence = u"Тело движется равноускоренно из состояния покоя. "_s;
        QString long600 = sentence.repeated(600 / static_cast<int>(sentence.size()) + 1);
        // 589 characters plus the 11 of « Что верно?» make 600.
        long600.truncate(589);
        long600 += u" Что верно?"_s;
        QStringList eight;
        for (int k = 1; k <= 8; ++k) {
            eight << u"Строка %1 условия задачи."_s.arg(k);
        }
        QTest::newRow("600 characters, two answers") << long600 << 2 << false;
        QTest::newRow("eight lines, three answers") << eight.join(u'\n') << 3 << false;
        QTest::newRow("one line, eight answers") << u"Который?"_s << 8 << false;
        // Six one-line answers are what the frame was laid out for, so neither side gives room
        // away: the wording keeps its 89 pixels and the frame starts at 136.
        QTest::newRow("one line, six answers") << u"Который?"_s << 6 << true;
    }
    void wordingAndAnswersShareThePanelByNeed() {
        QFETCH(QString, wording);
        QFETCH(int, answers);
        QFETCH(bool, atRest);
        std::vector<bool> correct(std::size_t(answers), false);
        correct[0] = true;
        AttemptState s = AttemptOf({MakeQuestion(wording.toStdString(), correct)});
        ShowQuestionPanel(s);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QCoreApplication::processEvents();
        auto* area = FindControl<QScrollArea>(*window_, "scrAskExpr");
        const QWidget* radio = FindControl(*window_, "frmAnsRadio");
        QCOMPARE(area->y(), 36);
        // The frame's last row at rest is 136 + 193 − 1 = 328, and it stays there while the top
        // edge moves. The white below the wording is 136 − (36 + 89) = 11 pixels, also when the
        // border between the two has shifted.
        QCOMPARE(radio->geometry().bottom(), 328);
        QCOMPARE(radio->y() - (area->geometry().bottom() + 1), 11);
        // The hidden frame has to move along, or the next question with check boxes would appear
        // in the wrong place.
        QCOMPARE(FindControl(*window_, "frmAnsChk")->geometry(), radio->geometry());
        QCOMPARE(window_->size(), QSize(605, 425));
        if (atRest) {
            QCOMPARE(area->height(), 89);
            QCOMPARE(radio->y(), 136);
        }
        // The whole wording in sight, nothing to scroll.
        QCOMPARE(area->verticalScrollBar()->maximum(), 0);
        QVERIFY(!FindControl(*window_, "cueMoreWording")->isVisible());
        const auto* label = FindControl<FittedLabel>(*window_, "lblAskExpr");
        // simplified() turns line breaks and runs of blanks into single blanks, so the comparison
        // is about the words and not about where the lines end.
        QCOMPARE(label->ShownLines().join(u' ').simplified(), QString(wording).simplified());
        // Every answer whole, in its own face, without scrolling.
        auto* answersArea = FindControl<QScrollArea>(*window_, "frmAnsRadioArea");
        QVERIFY(!answersArea->verticalScrollBar()->isVisible());
        for (int i = 0; i < answers; ++i) {
            const AnswerSlot* slot = Slot("radAns", i);
            QCOMPARE(slot->TextPoints(), 0.0);
            QVERIFY(slot->geometry().bottom() < answersArea->viewport()->height());
        }
    }

    // A wording whose lines are indented is code: shown from the left in a face of even
    // widths, its indentation kept; so is an answer's.
    void codeKeepsItsLinesAndIndentation() {
        Вопрос q =
            MakeQuestion("Что напечатает программа?\ndef f(x):\n    return x * 2\nprint(f(2))",
                         {true, false, false});
        // The first answer is indented with a tab, which is shown as four blanks below. The third
        // has a line end but no indentation, so it does not count as code.
        q.Answers = {"for i in range(2):\n\tprint(i)", "4", "строка\nвторая"};
        AttemptState s = AttemptOf({q});
        ShowQuestionPanel(s);
        const auto* wording = FindControl<FittedLabel>(*window_, "lblAskExpr");
        QCOMPARE(int(wording->alignment()), int(Qt::AlignLeft | Qt::AlignTop));
        QVERIFY(QFontInfo(wording->ShownFont()).fixedPitch());
        QCOMPARE(wording->ShownLines(), (QStringList{u"Что напечатает программа?"_s, u"def f(x):"_s,
                                                     u"    return x * 2"_s, u"print(f(2))"_s}));
        const AnswerSlot* code = Slot("radAns", 0);
        QCOMPARE(code->ShownLines(), (QStringList{u"for i in range(2):"_s, u"    print(i)"_s}));
        QVERIFY(QFontInfo(code->font()).fixedPitch() || code->ShownLineRects().size() == 2);
        // Other texts as before: centred wordings; an answer's line end is a space.
        QCOMPARE(Slot("radAns", 2)->ShownLines(), QStringList{u"строка вторая"_s});
        // Shown in the same window right after the code, so this also checks that alignment and
        // face go back to normal.
        AttemptState plain = AttemptOf({MakeQuestion("Сколько?\nДва или три?", {true})});
        ShowQuestionPanel(plain);
        QCOMPARE(int(wording->alignment()), int(Qt::AlignHCenter | Qt::AlignTop));
        QVERIFY(!QFontInfo(wording->ShownFont()).fixedPitch());
    }

    void longWordingScrollsFromItsBeginning() {
        const std::string longText =
            u"Очень длинная формулировка вопроса. "_s.repeated(40).toStdString();
        // Both questions have the same wording, so the return to the top at the end cannot depend
        // on the text having changed.
        AttemptState s =
            AttemptOf({MakeQuestion(longText, {true}), MakeQuestion(longText, {true})});
        ShowQuestionPanel(s);
        // Page Down acts as the Forward button and does nothing while that button is disabled.
        window_->SetButtonEnabled(CommandButton::Forward, true);
        QCoreApplication::processEvents();
        const auto* wording = FindControl<QLabel>(*window_, "lblAskExpr");
        auto* area = FindControl<QScrollArea>(*window_, "scrAskExpr");
        QVERIFY(wording->height() > area->viewport()->height());
        QScrollBar* bar = area->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        // The keys that scroll it, and the ones it leaves to the window.
        QTest::keyClick(area, Qt::Key_Down);
        QVERIFY(bar->value() > 0);
        QTest::keyClick(area, Qt::Key_End);
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(area, Qt::Key_Home);
        QCOMPARE(bar->value(), 0);
        QTest::keyClick(area, Qt::Key_End);
        QSignalSpy forward(window_.get(), &MainWindow::forwardClicked);
        // Page Down belongs to the window even with the focus on the wording: it asks for the next
        // question instead of scrolling.
        QTest::keyClick(area, Qt::Key_PageDown);
        QCOMPARE(forward.count(), 1);
        QCOMPARE(bar->value(), bar->maximum());
        // The next question starts at its beginning.
        ShowQuestionPanel(s, 1);
        QCOMPARE(bar->value(), 0);
    }

    void aWordWiderThanItsPlaceIsBroken_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("asAnswer");
        const QString word = u"Сверхдлинноесловобезединогопробела"_s.repeated(4);
        // The longest text a test may hold, without a space to break it at.
        const QString longest = QString(u"переменная"_s.repeated(6554)).left(65536);
        QTest::newRow("wording, a word of four lines") << word << false;
        QTest::newRow("wording, the longest text in one word") << longest << false;
        QTest::newRow("answer, a word of four lines") << word << true;
        QTest::newRow("answer, the longest text in one word") << longest << true;
        // Two UTF-16 units each: a line never ends between them.
        const QString beyond = u"😀𝄞"_s.repeated(200);
        QTest::newRow("wording, a word of characters beyond U+FFFF") << beyond << false;
        QTest::newRow("answer, a word of characters beyond U+FFFF") << beyond << true;
    }
    void aWordWiderThanItsPlaceIsBroken() {
        QFETCH(QString, word);
        QFETCH(bool, asAnswer);
        const QString text = u"Начало: "_s + word;
        AttemptState s = AttemptOf({asAnswer ? QuestionOf("Вопрос", {{text.toStdString(), true}})
                                             : MakeQuestion(text.toStdString(), {true})});
        ShowQuestionPanel(s);
        QCoreApplication::processEvents();
        QStringList lines;
        int room = 0;
        QFont font;
        if (asAnswer) {
            const AnswerSlot* slot = Slot("radAns", 0);
            lines = slot->ShownLines();
            // Text may run from where the first line starts to the slot's right edge; the part to
            // the left belongs to the indicator.
            room = slot->width() - slot->ShownLineRects().front().left();
            font = slot->font();
            // The slot's font() does not show a reduced size, so that is put in by hand. Measuring
            // with the larger font would make lines look too wide.
            if (slot->TextPoints() > 0) {
                font.setPointSizeF(slot->TextPoints());
            }
        } else {
            const auto* wording = FindControl<FittedLabel>(*window_, "lblAskExpr");
            const auto* area = FindControl<QScrollArea>(*window_, "scrAskExpr");
            // Nothing may widen the label beyond the visible part, since a word that stuck out
            // sideways would need scrolling across.
            QVERIFY(wording->width() <= area->viewport()->width());
            lines = wording->ShownLines();
            room = wording->contentsRect().width();
            font = wording->ShownFont();
        }
        const QFontMetrics metrics(font);
        QVERIFY(lines.size() > 2);
        for (const QString& line : lines) {
            QVERIFY2(metrics.horizontalAdvance(line) <= room, qPrintable(line.left(80)));
            // A line that ended between the two halves of a surrogate pair would not be valid
            // UTF-16.
            QVERIFY(line.isValidUtf16());
        }
        // Every letter there, in order, and nothing put in to break the word.
        QCOMPARE(lines.join(QString()).remove(u' '), QString(text).remove(u' '));
    }

    // What a label and an answer show follows every change of their text, face and width,
    // as a new one made in that state shows it.
    void wrappingFollowsEachChange_data() {
        QTest::addColumn<QString>("change");
        for (const char* change : {"text", "face", "width"}) {
            QTest::newRow(change) << QString::fromLatin1(change);
        }
    }
    void wrappingFollowsEachChange() {
        QFETCH(QString, change);
        const QString first =
            u"Сколько байт в одном килобайте, если считать в двоичных единицах, "
            "как это принято в задачах по информатике?"_s;
        const QString second = first + u" Ответ дайте числом."_s;
        FittedLabel label(first);
        AnswerSlot slot(AnswerSlot::Kind::Option);
        slot.SetAnswerText(first);
        label.resize(300, 100);
        slot.resize(300, 100);
        label.show();  // a hidden widget hears of its new size only once shown
        slot.show();
        // Reading the lines and heights before the change makes both controls wrap the text once.
        // If they kept that result and failed to drop it afterwards, the comparison with the new
        // controls would show it.
        const QStringList labelBefore = label.ShownLines();
        const QStringList slotBefore = slot.ShownLines();
        const int heightBefore = label.heightForWidth(300);
        int width = 300;
        QFont font = label.font();
        QString text = first;
        if (change == u"text"_s) {
            text = second;
            label.setText(text);
            slot.SetAnswerText(text);
        } else if (change == u"face"_s) {
            // Three points more are enough to move the line breaks at this width, which the last
            // checks of the test confirm.
            font.setPointSizeF(font.pointSizeF() + 3);
            label.setFont(font);
            slot.setFont(font);
        } else {
            width = 200;
            label.resize(width, 100);
            slot.resize(width, 100);
        }
        // The reference controls get text, font and width without having shown anything else, so
        // they cannot hold an outdated wrapping. The slot even gets its text last, which makes the
        // order of the setters irrelevant to the result.
        FittedLabel freshLabel(text);
        freshLabel.setFont(font);
        freshLabel.resize(width, 100);
        AnswerSlot freshSlot(AnswerSlot::Kind::Option);
        freshSlot.setFont(font);
        freshSlot.resize(width, 100);
        freshSlot.show();
        freshSlot.SetAnswerText(text);
        QCOMPARE(label.ShownLines(), freshLabel.ShownLines());
        QCOMPARE(label.heightForWidth(width), freshLabel.heightForWidth(width));
        QCOMPARE(slot.ShownLines(), freshSlot.ShownLines());
        QCOMPARE(slot.NeededHeight(), freshSlot.NeededHeight());
        // The change did change the lines: the row tests something.
        QVERIFY(label.ShownLines() != labelBefore);
        QVERIFY(slot.ShownLines() != slotBefore);
        QVERIFY(label.heightForWidth(width) != heightBefore);
    }

    // Only the lines in sight are drawn: scrolled to its end, a long wording or answer is
    // still drawn there, and its label is as high as all of its lines.
    void scrolledTextIsDrawnWhereItIsSeen_data() {
        QTest::addColumn<bool>("asAnswer");
        QTest::newRow("wording") << false;
        QTest::newRow("answer") << true;
    }
    void scrolledTextIsDrawnWhereItIsSeen() {
        QFETCH(bool, asAnswer);
        const std::string text =
            u"Очень длинный текст, который не помещается на экране. "_s.repeated(300).toStdString();
        // The long text is either the first of two answers or the wording, which decides the
        // scroll area to look at.
        AttemptState s = AttemptOf({asAnswer ? QuestionOf("Вопрос", {{text, true}, {"нет", false}})
                                             : MakeQuestion(text, {true})});
        ShowQuestionPanel(s);
        QCoreApplication::processEvents();
        auto* area =
            FindControl<QScrollArea>(*window_, asAnswer ? "frmAnsRadioArea" : "scrAskExpr");
        if (!asAnswer) {
            const auto* wording = FindControl<FittedLabel>(*window_, "lblAskExpr");
            QCOMPARE(wording->height(), wording->ShownLines().size() *
                                            QFontMetrics(wording->ShownFont()).lineSpacing());
        }
        QScrollBar* bar = area->verticalScrollBar();
        // There has to be more than one screenful to scroll, so that the middle and the end show
        // lines that were out of sight at first.
        QVERIFY(bar->maximum() > area->viewport()->height());
        // Checks the middle as well as the end, as an error in working out the lines in sight may
        // show at just one of them.
        for (const int value : {bar->maximum() / 2, bar->maximum()}) {
            bar->setValue(value);
            const QImage seen = area->viewport()->grab().toImage();
            // Text on white has dark pixels, while an area where nothing was drawn stays near a
            // lightness of 1. Going by the darkest pixel keeps this independent of the font.
            QVERIFY2(Darkest(seen, seen.rect()).lightnessF() < 0.3,
                     qPrintable(u"nothing drawn at %1"_s.arg(value)));
        }
    }

    void everyControlHasAnAccessibleName() {
        for (const char* name :
             {"btnOpen", "btnStartTest", "tbxName", "tbxLastName", "tbxGroup", "btnBack",
              "btnForward", "btnEndTest", "btnCloseTest", "scrAskExpr"}) {
            QVERIFY2(!FindControl(*window_, name)->accessibleName().isEmpty(), name);
        }
        // The number, then the text, before anything a screen reader adds.
        QCOMPARE(Slot("radAns", 3)->accessibleName(), u"4: Вариант 4"_s);
        QCOMPARE(Slot("chkAns", 0)->accessibleName(), u"1: Вариант 1"_s);
        // Frames that screen readers would say before every control in them go unnamed.
        for (const char* name : {"frmStudInfo", "frmAnsRadio", "frmAnsChk"}) {
            QVERIFY2(FindControl(*window_, name)->accessibleName().isEmpty(), name);
        }
        // One class draws both kinds of slot, so a screen reader can tell an option from a check
        // box just by the role reported.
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
        // The digit works wherever the focus is on the panel, here on a button. It counts from 1
        // and the signal from 0: key 3 reports 2.
        QTest::keyClick(FindControl(*window_, "btnForward"), Qt::Key_3);
        QCOMPARE(options.count(), 1);
        QCOMPARE(options.takeFirst().at(0).toInt(), 2);
        QVERIFY(window_->SlotValue(AnswerFrame::Options, 2));
        // The question has three answers, so there is nothing for 5 to choose, although the layout
        // has a slot for it.
        QTest::keyClick(FindControl(*window_, "btnForward"), Qt::Key_5);  // slot 5 is hidden
        QCOMPARE(options.count(), 0);
        QTest::keyClick(Slot("radAns", 2), Qt::Key_PageDown);
        // The key follows the state of its button: Back is still disabled, so no signal comes,
        // while Page Down just before went through.
        QTest::keyClick(Slot("radAns", 2), Qt::Key_PageUp);  // Back is disabled
        QCOMPARE(forward.count(), 1);
        QCOMPARE(back.count(), 0);

        window_->SetPanelVisible(Panel::Question, false);
        window_->SetPanelVisible(Panel::Info, true);
        // With the question panel hidden, digits must reach the text box and choose nothing, or a
        // group such as «12» could not be typed.
        QTest::keyClicks(FindControl(*window_, "tbxGroup"), u"12"_s);  // typing is unaffected
        QCOMPARE(window_->GroupName(), u"12"_s);
        QCOMPARE(options.count(), 0);
    }
};

QTEST_MAIN(TestWindow)
#include "test_window.moc"

using namespace Qt::StringLiterals;
