#include "ui/main_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "attempt/attempt_text.h"
#include "ui/accessibility.h"
#include "ui/answer_slot.h"
#include "ui/core_bridge.h"
#include "ui/enter_presses_button.h"
#include "ui/fitted_label.h"
#include "ui/focus_frame.h"
#include "ui/more_below_cue.h"
#include "ui/press_guard.h"
#include "ui/results_text.h"
#include "ui/wording_area.h"

using namespace Qt::StringLiterals;

namespace zachet {

namespace {

// The layout is drawn in twips; 15 twips are one pixel at 96 dpi, and Qt's
// high-DPI scaling takes device-independent pixels on from there.
int Px(int twips) {
    return static_cast<int>(std::lround(twips / 15.0));
}

QRect Twips(int left, int top, int width, int height) {
    return {Px(left), Px(top), Px(width), Px(height)};
}

QFont UiFont(double points, bool bold, const QString& face = u"MS Sans Serif"_s) {
    QFont font;
    font.setFamilies(QStringList{face} + LayoutFaces());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

const QFont& Regular() {
    static const QFont font = UiFont(9.75, false);
    return font;
}

const QFont& Bold() {
    static const QFont font = UiFont(9.75, true);
    return font;
}

void MakeWhite(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

template <typename Widget>
Widget* Place(Widget* widget, const char* name, const QRect& rect, const QFont& font) {
    widget->setObjectName(name);
    widget->setGeometry(rect);
    widget->setFont(font);
    return widget;
}

template <typename Label = QLabel>
Label* MakeLabel(QWidget* parent, const char* name, const QRect& rect, const QString& text,
                 const QFont& font, Qt::Alignment alignment, Label* label = nullptr) {
    Place(label ? label : label = new Label(text, parent), name, rect, font);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setAccessibleName(text.trimmed());
    return label;
}

// How the labels that show run-time texts keep them whole. The test name shrinks to a
// readable size on its one line, then takes the label's second line; the results' name
// and group lines shrink a little, then take a line of their own below.
const FittedLabel::Fit kTitleFit{12, 10.5, 2, true};
const FittedLabel::Fit kResultLineFit{8.25, 8.25, 2, false};
const FittedLabel::Fit kTimeFit{9.75, 9.75, 1, true};
const FittedLabel::Fit kResultNoteFit{8.25, 8.25, 4, false};
// The slots the layout draws, and where it draws the wording and the answer frames
// (in twips); at run time the height between them is shared out by need.
constexpr int kLaidOutSlots = 6;
constexpr QRect kWording(0, 540, 9015, 1335);
constexpr QRect kAnswerFrame(240, 2040, 8535, 2895);
// Wrapped texts as wide as the panel keep this far from its edges.
constexpr int kTextInset = 4;
// The faces a question's wording takes in turn until it fits its area; at the last it
// scrolls.
constexpr std::array kWordingPoints{12.0, 11.25, 10.5, 10.0};

QPushButton* MakeButton(QWidget* parent, const char* name, const QRect& rect, const QString& text,
                        const QFont& font) {
    auto* button = Place(new QPushButton(text, parent), name, rect, font);
    // Not a default button anywhere: Enter in a text box presses nothing.
    button->setAutoDefault(false);
    button->installEventFilter(new EnterPressesButton(button));
    button->setAccessibleName(text);
    return button;
}

QLineEdit* MakeTextBox(QWidget* parent, const char* name, const QRect& rect,
                       const QString& accessibleName) {
    auto* box = Place(new QLineEdit(parent), name, rect, Regular());
    box->setAccessibleName(accessibleName);
    // The caret has no place until the text is first set, so the first Tab into a box
    // moved it before the focus arrived, and screen readers then skipped the box's name.
    box->setText(QString());
    return box;
}

QWidget* MakePanel(QWidget* box, const char* name) {
    auto* panel = new QWidget(box);
    panel->setObjectName(name);
    // Panels fill the inner area of the box, inside its two-pixel border.
    panel->setGeometry(box->contentsRect().left(), box->contentsRect().top(), Px(9015), Px(5055));
    MakeWhite(panel);
    panel->hide();
    return panel;
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const QRect& rect, const QString& title) {
    auto* group = Place(new QGroupBox(title, parent), name, rect, Regular());
    MakeWhite(group);
    group->setAccessibleName(title.trimmed());
    return group;
}

// Gives a label its text and the name screen readers call it by; false when it had
// both already: nothing to redraw, and nothing for screen readers to hear every second.
bool ShowText(QLabel& label, const QString& text, const QString& name) {
    if (label.text() == text && label.accessibleName() == name) {
        return false;
    }
    label.setText(text);
    label.setAccessibleName(name);
    return true;
}

bool ShowText(QLabel& label, const QString& text) {
    return ShowText(label, text, text);
}

}  // namespace

QStringList LayoutFaces() {
    return {u"MS Sans Serif"_s, u"Microsoft Sans Serif"_s, u"Liberation Sans"_s,
            u"Arimo"_s,         u"DejaVu Sans"_s,          u"Noto Sans"_s};
}

void UseLayoutFacesWhereTheSystemFaceIsMissing() {
#if defined(Q_OS_WIN)
    // Where the system's dialog face is missing (Wine without its own fonts), Qt falls back
    // on the first face it knows, whatever its kind, often a serif one: the message boxes
    // then take the window's faces. Where the face is there, it stays first.
    if (QFont base = QApplication::font(); !QFontInfo(base).exactMatch()) {
        base.setFamilies(base.families() + LayoutFaces());
        base.setStyleHint(QFont::SansSerif);
        QApplication::setFont(base);
    }
#endif
}

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    InstallAccessibleRoles();
    setObjectName("frmTest");
    setWindowTitle(FromUtf8(kWindowTitle));
    setFixedSize(Px(9075), Px(6375));
    pressGuard_ = new PressGuard(this);

    btnOpen_ = MakeButton(this, "btnOpen", Twips(60, 60, 1695, 495), u"Открыть тест"_s, Bold());
    lblTime_ =
        MakeLabel(this, "lblTime", Twips(5880, 120, 3075, 315), u"Время:"_s, UiFont(12, true),
                  Qt::AlignLeft, new FittedLabel(u"Время:"_s, kTimeFit, this));
    lblTime_->hide();

    auto* box = new QFrame(this);
    box->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);  // two pixels on each side
    box->setLineWidth(2);
    Place(box, "box", Twips(0, 600, 9075, 5115), Regular());
    MakeWhite(box);
    box_ = box;

    btnBack_ = MakeButton(this, "btnBack", Twips(60, 5820, 1635, 495), u"Назад"_s, Bold());
    btnEndTest_ = MakeButton(this, "btnEndTest", Twips(2820, 5820, 3555, 495),
                             u"Закончить тестирование"_s, Bold());
    btnForward_ = MakeButton(this, "btnForward", Twips(7380, 5820, 1635, 495), u"Вперед"_s, Bold());
    for (QPushButton* b : {btnBack_, btnEndTest_, btnForward_}) {
        b->setEnabled(false);
    }

    tmrMain_ = new QTimer(this);
    tmrMain_->setObjectName("tmrMain");
    tmrMain_->setInterval(1000);
    // The default coarse timer may fire a little early.
    tmrMain_->setTimerType(Qt::PreciseTimer);

    BuildInfoPanel();
    BuildQuestionPanel();
    pressGuard_->HoldWhenBoxesCloseOver(frmQuestion_);
    BuildResultsPanel();
    SetTabOrder();

    connect(btnOpen_, &QPushButton::clicked, this, &MainWindow::openClicked);
    connect(btnStartTest_, &QPushButton::clicked, this, &MainWindow::startClicked);
    connect(btnBack_, &QPushButton::clicked, this, &MainWindow::backClicked);
    connect(btnForward_, &QPushButton::clicked, this, &MainWindow::forwardClicked);
    connect(btnEndTest_, &QPushButton::clicked, this, &MainWindow::endClicked);
    connect(btnCloseTest_, &QPushButton::clicked, this, &MainWindow::closeTestClicked);
    connect(tmrMain_, &QTimer::timeout, this, &MainWindow::timerTicked);
    for (int i = 0; i < kAnswerSlots; ++i) {
        AnswerSlot* radio = radAns_[static_cast<std::size_t>(i)];
        connect(radio, &QAbstractButton::clicked, this, [this, i, radio] {
            // Screen readers tell an option's new state when the focus comes to it after
            // the choice (the arrow keys, a digit) and after Space; not after a click on
            // the option that has the focus already.
            choiceHeard_ = focusWidget() != radio || radio->ClickedBySpace();
            emit optionClicked(i);
        });
        AnswerSlot* check = chkAns_[static_cast<std::size_t>(i)];
        connect(check, &QAbstractButton::clicked, this, [this, i, check] {
            // A digit on the box that has the focus: the screen reader says only its new
            // state, not which answer it is.
            choiceHeard_ = !(digitKey_ && focusWidget() == check);
            emit checkClicked(i, check->isChecked());
        });
    }
    announcer_ = new Announcer(this);
    BuildReaderKeys();
    btnOpen_->setFocus();
    ShowFocusFromFirstKey(*this);
}

MainWindow::~MainWindow() = default;

void MainWindow::UseClock(const Clock& clock) {
    pressGuard_->UseClock(clock);
    announcer_->UseClock(clock);
}

void MainWindow::BuildInfoPanel() {
    frmInfo_ = MakePanel(box_, "frmInfo");
    lblTestName_ = MakeLabel(frmInfo_, "lblTestName", Twips(0, 180, 9015, 555), u"Название теста"_s,
                             UiFont(18, true), Qt::AlignHCenter,
                             new FittedLabel(u"Название теста"_s, kTitleFit, frmInfo_));
    lblTestName_->setContentsMargins(kTextInset, 0, kTextInset, 0);  // off the panel's edges
    lblCatCount_ = MakeLabel(frmInfo_, "lblCatCount", Twips(1980, 960, 5115, 255),
                             u"Категорий - 2"_s, Regular(), Qt::AlignHCenter);
    lblAskCount_ = MakeLabel(frmInfo_, "lblAskCount", Twips(1980, 1320, 5115, 255),
                             u"Всего вопросов - 10"_s, Regular(), Qt::AlignHCenter);
    lblAskInTest_ = MakeLabel(frmInfo_, "lblAskInTest", Twips(1980, 1680, 5115, 255),
                              u"Будет задано вопросов - 5"_s, Regular(), Qt::AlignHCenter);
    lblTestTime_ = MakeLabel(frmInfo_, "lblTestTime", Twips(1980, 2040, 5115, 255),
                             u"Время на тест - 15 минут"_s, Regular(), Qt::AlignHCenter);
    // Small, between the summary and the student's frame; shown only with a results folder.
    lblResultsFolder_ = MakeLabel(frmInfo_, "lblResultsFolder", Twips(120, 2310, 8775, 225), {},
                                  UiFont(8, false), Qt::AlignHCenter);
    lblResultsFolder_->setWordWrap(false);
    lblResultsFolder_->hide();

    QGroupBox* student = MakeGroup(frmInfo_, "frmStudInfo", Twips(2460, 2580, 4215, 1695),
                                   u" Информация о тестируемом "_s);
    // No name for screen readers: said before each box the focus came to from outside, it
    // put the test's summary a second later; the boxes' own names say what they are for.
    student->setAccessibleName(QString());
    // The labels reach closer to the boxes than drawn, and the boxes end further right:
    // «Фамилия:» needs 66 pixels in DejaVu Sans, the face Debian falls back on, where the
    // drawing leaves it 61.
    MakeLabel(student, "Label7", Twips(120, 420, 1050, 255), u" Имя:"_s, Regular(), Qt::AlignLeft);
    tbxName_ = MakeTextBox(student, "tbxName", Twips(1200, 360, 2895, 330), u"Имя"_s);
    MakeLabel(student, "Label2", Twips(120, 840, 1050, 255), u"Фамилия:"_s, Regular(),
              Qt::AlignLeft);
    tbxLastName_ = MakeTextBox(student, "tbxLastName", Twips(1200, 780, 2895, 330), u"Фамилия"_s);
    MakeLabel(student, "Label8", Twips(120, 1260, 1050, 255), u"Группа:"_s, Regular(),
              Qt::AlignLeft);
    tbxGroup_ = MakeTextBox(student, "tbxGroup", Twips(1200, 1200, 2895, 330), u"Группа"_s);

    btnStartTest_ = MakeButton(frmInfo_, "btnStartTest", Twips(2820, 4500, 3495, 375),
                               u"Начать тестирование"_s, Bold());
    QPalette face = btnStartTest_->palette();
    face.setColor(QPalette::Button, Qt::white);
    btnStartTest_->setPalette(face);
}

void MainWindow::BuildQuestionPanel() {
    frmQuestion_ = MakePanel(box_, "frmTest");
    lblAskNumber_ = MakeLabel(frmQuestion_, "lblAskNumber", Twips(0, 0, 9015, 435),
                              u"Вопрос 1/20"_s, UiFont(18, true), Qt::AlignHCenter);

    // Wording longer than its rectangle scrolls inside it rather than being cut off.
    scrAskExpr_ = Place(new WordingArea(frmQuestion_), "scrAskExpr",
                        Twips(kWording.x(), kWording.y(), kWording.width(), kWording.height()),
                        UiFont(12, false));
    MakeWhite(scrAskExpr_);
    MakeWhite(scrAskExpr_->viewport());
    scrAskExpr_->setAccessibleName(u"Что такое вопрос?"_s);
    lblAskExpr_ = MakeLabel(nullptr, "lblAskExpr", {}, u"Что такое вопрос?"_s, UiFont(12, false),
                            Qt::AlignHCenter, new FittedLabel(u"Что такое вопрос?"_s));
    lblAskExpr_->setContentsMargins(kTextInset, 0, kTextInset, 0);
    MakeWhite(lblAskExpr_);
    scrAskExpr_->setWidget(lblAskExpr_);
    cueMoreWording_ = new MoreBelowCue(scrAskExpr_);

    const QRect frame =
        Twips(kAnswerFrame.x(), kAnswerFrame.y(), kAnswerFrame.width(), kAnswerFrame.height());
    // «[rad]» is part of the caption: a fixed text that users, guides and screenshots rely on.
    frmAnsRadio_ = MakeGroup(frmQuestion_, "frmAnsRadio", frame, u"Варианты ответов [rad]"_s);
    frmAnsChk_ = MakeGroup(frmQuestion_, "frmAnsChk", frame, u"Варианты ответов"_s);
    // No name for screen readers, which said it before every answer the focus reached;
    // the question's announcement says what the answers are for.
    frmAnsRadio_->setAccessibleName(QString());
    frmAnsChk_->setAccessibleName(QString());
    radioGroup_ = new QButtonGroup(this);
    radioGroup_->setExclusive(true);
    radArea_ = MakeAnswerArea(frmAnsRadio_);
    chkArea_ = MakeAnswerArea(frmAnsChk_);
    // The slots are laid out in the frame's coordinates and stand in its answer area.
    const QPoint radioShift = -radArea_->pos();
    const QPoint checkShift = -chkArea_->pos();
    for (int i = 0; i < kAnswerSlots; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const int top = 240 + 420 * i;
        const QString caption = FromUtf8(AnswerPlaceholderText(i));
        const QString accessible = FromUtf8(AnswerNameSpoken(i, ToUtf8(caption)));

        auto* radio = new AnswerSlot(AnswerSlot::Kind::Option, radArea_->Column());
        Place(radio, "", Twips(180, top, 8175, 495).translated(radioShift), Regular());
        radio->setObjectName(u"radAns"_s + QString::number(i));
        radio->SetAnswerText(caption);
        radio->SetSpokenName(accessible);
        radio->SetPressGuard(pressGuard_);
        radioGroup_->addButton(radio, i);
        radAns_[at] = radio;

        auto* check = new AnswerSlot(AnswerSlot::Kind::Check, chkArea_->Column());
        Place(check, "", Twips(180, top, i == 0 ? 8115 : 8235, 495).translated(checkShift),
              Regular());
        check->setObjectName(u"chkAns"_s + QString::number(i));
        check->SetAnswerText(caption);
        check->SetSpokenName(accessible);
        check->SetPressGuard(pressGuard_);
        chkAns_[at] = check;
        // The layout draws six; the others are for questions with more answers.
        radio->setVisible(i < kLaidOutSlots);
        check->setVisible(i < kLaidOutSlots);
    }
    StackSlots(AnswerFrame::Options);
    StackSlots(AnswerFrame::Checks);
}

AnswerArea* MainWindow::MakeAnswerArea(QGroupBox* frame) {
    auto* area = new AnswerArea(frame);
    PlaceAnswerArea(frame, area);
    return area;
}

void MainWindow::PlaceAnswerArea(QGroupBox* frame, AnswerArea* area) {
    // The slots as the layout draws them: tops from 240 twips, 420 apart, 495 high; but
    // none over the frame's caption, which this style draws above the frame's line. A
    // frame that grows keeps the white the layout leaves below its last slot.
    const QRect inside = frame->contentsRect();
    const int top = std::max(Px(240), inside.top());
    const int below =
        std::max(Px(kAnswerFrame.height()) - Px(240 + 420 * (kLaidOutSlots - 1) + 495),
                 frame->height() - (inside.bottom() + 1));
    area->setGeometry(inside.left(), top, inside.width(), frame->height() - below - top);
}

SlotColumn MainWindow::ColumnOf(const AnswerArea* area) const {
    SlotColumn place;  // in the area's coordinates
    place.top = Px(240) - area->y();
    place.clearTop = 0;
    place.bottom = area->height();
    place.pitch = Px(420);
    place.height = Px(495);
    return place;
}

void MainWindow::StackSlots(AnswerFrame frame) {
    AnswerArea* area = frame == AnswerFrame::Options ? radArea_ : chkArea_;
    area->Stack(frame == AnswerFrame::Options ? radAns_ : chkAns_, ColumnOf(area));
}

AnswerFrame MainWindow::ShownFrame() const {
    return frmAnsChk_->isHidden() ? AnswerFrame::Options : AnswerFrame::Checks;
}

void MainWindow::LayOutQuestion(AnswerFrame frame) {
    // The wording's top and the answer frame's bottom stay where the layout puts them,
    // and so does the white between the two; the height between is shared out.
    const QRect wordingAtRest =
        Twips(kWording.x(), kWording.y(), kWording.width(), kWording.height());
    const QRect frameAtRest =
        Twips(kAnswerFrame.x(), kAnswerFrame.y(), kAnswerFrame.width(), kAnswerFrame.height());
    const int gap = frameAtRest.top() - (wordingAtRest.bottom() + 1);
    const int total = frameAtRest.bottom() + 1 - wordingAtRest.top() - gap;

    // What each needs: the answers in their own face with the usual spacing, the wording
    // in its own face.
    QGroupBox* shown = frame == AnswerFrame::Options ? frmAnsRadio_ : frmAnsChk_;
    AnswerArea* area = frame == AnswerFrame::Options ? radArea_ : chkArea_;
    const int answersNeed =
        shown->height() - area->height() +
        area->NeededHeight(frame == AnswerFrame::Options ? radAns_ : chkAns_, ColumnOf(area));
    // The wording first, up to a floor left for the answers (what they have at rest);
    // the answers what they need; the rest as at rest, as far as it goes.
    const int atRest = wordingAtRest.height();
    const int cap = total - std::min(answersNeed, total - atRest);
    const QMargins margins = scrAskExpr_->TextMargins();
    const int textWidth = scrAskExpr_->width() - margins.left() - margins.right();
    const auto neededAt = [&](double points) {
        QFont font = lblAskExpr_->font();
        font.setPointSizeF(points);
        lblAskExpr_->setFont(font);
        return lblAskExpr_->heightForWidth(textWidth) + margins.top() + margins.bottom();
    };
    // A text that passes the cap even in the smallest face, where the search for a face
    // starts, does so in its own: it is not laid out once more for that.
    int wordingNeeds = neededAt(kWordingPoints.back());
    if (wordingNeeds < cap) {
        wordingNeeds = neededAt(kWordingPoints.front());
    }
    const int least = std::min(wordingNeeds, cap);
    const int most = std::max(least, total - std::min(answersNeed, total - least));
    const int wording = std::clamp(atRest, least, most);

    scrAskExpr_->setGeometry(wordingAtRest.x(), wordingAtRest.y(), wordingAtRest.width(), wording);
    const QRect answers(frameAtRest.x(), wordingAtRest.y() + wording + gap, frameAtRest.width(),
                        total - wording);
    for (auto [group, its] : {std::pair{frmAnsRadio_, radArea_}, {frmAnsChk_, chkArea_}}) {
        if (group->geometry() != answers) {
            group->setGeometry(answers);
            PlaceAnswerArea(group, its);
        }
    }
    StackSlots(frame);

    // A long question keeps its asking sentence in sight: its face shrinks, down to a
    // size still easy to read, before the text has to scroll.
    const int room = wording - margins.top() - margins.bottom();
    lblAskExpr_->ShrinkToFit({kWordingPoints.begin(), kWordingPoints.end()}, textWidth, room);
    const bool fits = lblAskExpr_->heightForWidth(textWidth) <= room;
    // A scroll bar left from the question before would narrow the lines, and the text
    // would then need it.
    scrAskExpr_->setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    static_cast<MoreBelowCue*>(cueMoreWording_)->Follow();
}

void MainWindow::StackResultLines() {
    // Each line one line high as laid out, or two when its text needs them; what stands
    // below moves down by as much.
    int shift = 0;
    for (auto [label, top] : {std::pair{lblResName_, 660}, {lblResGroup_, 1020}, {lblRes_, 1620}}) {
        const int height = std::max(Px(255), label->NeededHeight(label->width()));
        label->setGeometry(label->x(), Px(top) + shift, label->width(), height);
        shift += height - Px(255);
    }
    // The lines that are shown only sometimes, one below the other.
    int top = Px(2040) + shift;
    QRect lines = lblResName_->geometry() | lblRes_->geometry();
    for (FittedLabel* label : {lblResTimeUp_, lblResNote_}) {
        const int height = std::max(Px(255), label->NeededHeight(label->width()));
        label->setGeometry(label->x(), top, label->width(), height);
        if (label->isVisibleTo(frmResults_)) {
            top += height + Px(105);
            lines |= label->geometry();
        }
    }
    // The results text's focus frame goes round the lines it speaks for.
    txtResults_->setGeometry(lines.adjusted(-3, -3, 3, 3));
}

void MainWindow::BuildResultsPanel() {
    frmResults_ = MakePanel(box_, "frmResults");
    lblRate_ = MakeLabel(frmResults_, "lblRate", Twips(240, -120, 3735, 4935), u"5"_s,
                         UiFont(240, true, u"Microsoft Sans Serif"_s), Qt::AlignHCenter);
    lblRate_->setWordWrap(false);
    QPalette red = lblRate_->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lblRate_->setPalette(red);
    lblRate_->setAccessibleName(FromUtf8(kGradeName));

    auto* line = new QWidget(frmResults_);
    line->setObjectName("Line1");
    line->setGeometry(Px(4440) - 1, Px(120), 2, Px(4920) - Px(120));
    QPalette grey = line->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    line->setPalette(grey);
    line->setAutoFillBackground(true);

    MakeLabel(frmResults_, "Label1", Twips(4680, 180, 4215, 255), FromUtf8(kResultsName), Bold(),
              Qt::AlignHCenter);
    lblResName_ =
        MakeLabel(frmResults_, "lblResName", Twips(4680, 660, 4215, 255), u"Имя"_s, Regular(),
                  Qt::AlignLeft, new FittedLabel(u"Имя"_s, kResultLineFit, frmResults_));
    lblResGroup_ =
        MakeLabel(frmResults_, "lblResGroup", Twips(4680, 1020, 4215, 255), u"Группа"_s, Regular(),
                  Qt::AlignLeft, new FittedLabel(u"Группа"_s, kResultLineFit, frmResults_));
    lblRes_ =
        MakeLabel(frmResults_, "lblRes", Twips(4680, 1620, 4215, 255),
                  u"Правильных ответов 0/100"_s, Regular(), Qt::AlignLeft,
                  new FittedLabel(u"Правильных ответов 0/100"_s, kResultLineFit, frmResults_));
    lblResTimeUp_ = MakeLabel(frmResults_, "lblResTimeUp", Twips(4680, 2040, 4215, 255), {}, Bold(),
                              Qt::AlignLeft, new FittedLabel({}, kResultLineFit, frmResults_));
    lblResTimeUp_->hide();
    lblResNote_ = MakeLabel(frmResults_, "lblResNote", Twips(4680, 2040, 4215, 255), {}, Regular(),
                            Qt::AlignLeft, new FittedLabel({}, kResultNoteFit, frmResults_));
    lblResNote_->setPalette(red);
    lblResNote_->hide();
    txtResults_ = new ResultsText(frmResults_);
    btnCloseTest_ = MakeButton(frmResults_, "btnCloseTest", Twips(6960, 4620, 1875, 315),
                               u"Закрыть"_s, Regular());
    QPalette face = btnCloseTest_->palette();
    face.setColor(QPalette::Button, Qt::white);
    btnCloseTest_->setPalette(face);
    StackResultLines();
}

void MainWindow::SetTabOrder() {
    // The question's wording before its answers, so that it can be read and scrolled.
    std::vector<QWidget*> order = {btnOpen_, btnBack_, btnForward_, btnEndTest_, scrAskExpr_};
    order.insert(order.end(), chkAns_.begin(), chkAns_.end());
    order.insert(order.end(), radAns_.begin(), radAns_.end());
    // The name boxes as they stand on screen: a surname typed after one Tab must not land
    // in the group's box.
    order.insert(order.end(),
                 {tbxName_, tbxLastName_, tbxGroup_, btnStartTest_, txtResults_, btnCloseTest_});
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

AnswerSlot* MainWindow::Slot(AnswerFrame frame, int slot) const {
    if (slot < 0 || slot >= kAnswerSlots) {
        return nullptr;
    }
    const auto at = static_cast<std::size_t>(slot);
    return frame == AnswerFrame::Options ? radAns_[at] : chkAns_[at];
}

QWidget* MainWindow::PanelWidget(Panel panel) const {
    switch (panel) {
        case Panel::Info:
            return frmInfo_;
        case Panel::Question:
            return frmQuestion_;
        case Panel::Results:
            return frmResults_;
    }
    return nullptr;
}

void MainWindow::SetPanelVisible(Panel panel, bool visible) {
    QWidget* target = PanelWidget(panel);
    if (panel == Panel::Question && visible && target->isHidden()) {
        pressGuard_->Hold();
    }
    target->setVisible(visible);
}

bool MainWindow::IsPanelVisible(Panel panel) const {
    return !PanelWidget(panel)->isHidden();
}

void MainWindow::SetFrameVisible(AnswerFrame frame, bool visible) {
    (frame == AnswerFrame::Options ? frmAnsRadio_ : frmAnsChk_)->setVisible(visible);
}

void MainWindow::SetTimeLabelVisible(bool visible) {
    lblTime_->setVisible(visible);
}

QPushButton* MainWindow::Button(CommandButton button) const {
    switch (button) {
        case CommandButton::Open:
            return btnOpen_;
        case CommandButton::Back:
            return btnBack_;
        case CommandButton::Forward:
            return btnForward_;
        case CommandButton::EndTest:
            return btnEndTest_;
    }
    return nullptr;
}

void MainWindow::SetButtonEnabled(CommandButton button, bool enabled) {
    QPushButton* target = Button(button);
    if (!enabled && focusWidget() == target && (target == btnBack_ || target == btnForward_)) {
        // Left to Qt, the focus would move on to the end button, and the next Space
        // would end the attempt.
        QPushButton* other = target == btnBack_ ? btnForward_ : btnBack_;
        if (other->isEnabled()) {
            other->setFocus(Qt::OtherFocusReason);
        } else {
            FocusAnswers();
        }
    }
    target->setEnabled(enabled);
}

void MainWindow::SetPagingEnabled(bool back, bool forward) {
    // Enabling comes first, so that a focused button being disabled finds the other one
    // already in its new state.
    if (back) {
        SetButtonEnabled(CommandButton::Back, true);
    }
    if (forward) {
        SetButtonEnabled(CommandButton::Forward, true);
    }
    if (!back) {
        SetButtonEnabled(CommandButton::Back, false);
    }
    if (!forward) {
        SetButtonEnabled(CommandButton::Forward, false);
    }
}

void MainWindow::FocusAnswers() {
    if (frmQuestion_->isHidden()) {
        return;
    }
    const AnswerFrame frame = frmAnsChk_->isHidden() ? AnswerFrame::Options : AnswerFrame::Checks;
    AnswerSlot* first = nullptr;
    for (int i = 0; i < kAnswerSlots; ++i) {
        AnswerSlot* s = Slot(frame, i);
        if (s->isHidden()) {
            continue;
        }
        // The chosen option, as the arrow keys would have it; else the first answer.
        if (frame == AnswerFrame::Options && s->isChecked()) {
            first = s;
            break;
        }
        if (!first) {
            first = s;
        }
    }
    // A question without answers still has its wording.
    (first ? static_cast<QWidget*>(first) : scrAskExpr_)->setFocus(Qt::OtherFocusReason);
}

void MainWindow::StartTimer() {
    tmrMain_->start();
}

void MainWindow::StopTimer() {
    tmrMain_->stop();
}

void MainWindow::SetTestName(const QString& text) {
    ShowText(*lblTestName_, text);
}

void MainWindow::SetTestInfoLine(std::size_t index, const QString& text) {
    const std::array<QLabel*, 5> labels{lblTestName_, lblCatCount_, lblAskCount_, lblAskInTest_,
                                        lblTestTime_};
    ShowText(*labels.at(index), text);
}

void MainWindow::SetQuestionNumber(const QString& text) {
    ShowText(*lblAskNumber_, text);
}

void MainWindow::SetQuestionWording(const QString& text) {
    scrAskExpr_->verticalScrollBar()->setValue(0);
    // Code keeps its indentation: whole, from the left, in a face of even widths. Other
    // wordings are centred.
    const bool code = IsCodeText(text);
    const QFont face = code ? CodeFont(UiFont(kWordingPoints.front(), false))
                            : UiFont(kWordingPoints.front(), false);
    if (lblAskExpr_->font().families() != face.families()) {
        lblAskExpr_->setFont(face);
    }
    lblAskExpr_->setAlignment((code ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignTop);
    ShowText(*lblAskExpr_, code ? CodeShown(text) : text, text);
    LayOutQuestion(ShownFrame());
    // Tab reaches the wording's scroll area, which screen readers name by its wording.
    scrAskExpr_->setAccessibleName(text);
}

void MainWindow::SetGrade(const QString& text) {
    // A lone digit means little to a screen reader.
    ShowText(*lblRate_, text, FromUtf8(GradeSpoken(ToUtf8(text))));
}

void MainWindow::SetResultName(const QString& text) {
    if (ShowText(*lblResName_, text)) {
        StackResultLines();
    }
}

void MainWindow::SetResultGroup(const QString& text) {
    if (ShowText(*lblResGroup_, text)) {
        StackResultLines();
    }
}

void MainWindow::SetResultCount(const QString& text) {
    if (ShowText(*lblRes_, text)) {
        StackResultLines();
    }
}

void MainWindow::SetResultTimeUp(const QString& text) {
    const bool changed = ShowText(*lblResTimeUp_, text);
    if (changed || lblResTimeUp_->isVisibleTo(frmResults_) == text.isEmpty()) {
        lblResTimeUp_->setVisible(!text.isEmpty());
        StackResultLines();
    }
}

void MainWindow::SetResultNote(const QString& text) {
    const bool changed = ShowText(*lblResNote_, text);
    if (changed || lblResNote_->isVisibleTo(frmResults_) == text.isEmpty()) {
        lblResNote_->setVisible(!text.isEmpty());
        StackResultLines();
    }
}

void MainWindow::SetResultsFolder(const QString& lead, const QString& folder) {
    // The lead whole, the folder cut in its middle: its beginning and its last part tell
    // it best.
    const QFontMetrics metrics = lblResultsFolder_->fontMetrics();
    const int room = lblResultsFolder_->contentsRect().width() - metrics.horizontalAdvance(lead);
    const QString whole = lead + folder;
    const QString shown = lead + metrics.elidedText(folder, Qt::ElideMiddle, std::max(room, 0));
    ShowText(*lblResultsFolder_, shown, whole);
    lblResultsFolder_->setToolTip(shown == whole ? QString() : whole);
    lblResultsFolder_->setVisible(!folder.isEmpty());
}

void MainWindow::SetTimeLeft(const QString& text) {
    ShowText(*lblTime_, text);
}

void MainWindow::SetAnswerTexts(AnswerFrame frame, const QStringList& texts) {
    for (int i = 0; i < kAnswerSlots; ++i) {
        AnswerSlot* s = Slot(frame, i);
        if (i < texts.size()) {
            s->SetAnswerText(texts[i]);
            s->SetSpokenName(FromUtf8(AnswerNameSpoken(i, ToUtf8(texts[i]))));
            s->setVisible(true);
        } else {
            s->setVisible(false);
        }
    }
    LayOutQuestion(frame);
}

void MainWindow::SetSlotValue(AnswerFrame frame, int slot, bool value) {
    AnswerSlot* s = Slot(frame, slot);
    if (!s) {
        return;
    }
    if (frame == AnswerFrame::Options && !value && s->isChecked()) {
        // An exclusive group refuses to clear its last checked button.
        radioGroup_->setExclusive(false);
        s->setChecked(false);
        radioGroup_->setExclusive(true);
        return;
    }
    s->setChecked(value);
}

bool MainWindow::SlotValue(AnswerFrame frame, int slot) const {
    const AnswerSlot* s = Slot(frame, slot);
    return s && s->isChecked();
}

QString MainWindow::FirstName() const {
    return tbxName_->text();
}

QString MainWindow::LastName() const {
    return tbxLastName_->text();
}

QString MainWindow::GroupName() const {
    return tbxGroup_->text();
}

void MainWindow::SetFirstName(const QString& text) {
    tbxName_->setText(text);
}

void MainWindow::SetLastName(const QString& text) {
    tbxLastName_->setText(text);
}

void MainWindow::SetGroupName(const QString& text) {
    tbxGroup_->setText(text);
}

void MainWindow::FocusFirstName() {
    tbxName_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::FocusLastName() {
    tbxLastName_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::FocusGroupName() {
    tbxGroup_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::FocusAnswer(AnswerFrame frame, int slot) {
    if (AnswerSlot* s = Slot(frame, slot)) {
        s->setFocus(Qt::OtherFocusReason);
    }
}

int MainWindow::FocusedAnswer() const {
    return FocusedAnswer(frmAnsChk_->isHidden() ? AnswerFrame::Options : AnswerFrame::Checks);
}

int MainWindow::FocusedAnswer(AnswerFrame frame) const {
    for (int i = 0; i < kAnswerSlots; ++i) {
        if (focusWidget() == Slot(frame, i)) {
            return i;
        }
    }
    return -1;
}

void MainWindow::SetResultsText(const QString& text) {
    txtResults_->setText(text);
    txtResults_->setAccessibleName(text);
}

void MainWindow::FocusResults() {
    txtResults_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::SetFirstNameDescription(const QString& description) {
    tbxName_->setAccessibleDescription(description);
}

void MainWindow::Announce(const QString& text) {
    announcer_->Announce(text);
}

void MainWindow::AnnounceThroughReactivation(const QString& text) {
    announcer_->AnnounceThroughReactivation(text);
}

void MainWindow::SetTimeUrgent(bool urgent) {
    QPalette palette;  // an empty palette gives the window's colours back
    if (urgent) {
        palette = lblTime_->palette();
        palette.setColor(QPalette::WindowText, lblRate_->palette().color(QPalette::WindowText));
    }
    lblTime_->setPalette(palette);
}

void MainWindow::BuildReaderKeys() {
    auto* timeLeft = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(timeLeft, &QShortcut::activated, this, &MainWindow::timeLeftRequested);
    auto* repeat = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    connect(repeat, &QShortcut::activated, this, &MainWindow::repeatRequested);
    auto* progress = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(progress, &QShortcut::activated, this, &MainWindow::progressRequested);
    // The whole text of the focused answer, for one that its slot shows cut.
    auto* fullText = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space), this);
    connect(fullText, &QShortcut::activated, this, [this] {
        if (auto* s = qobject_cast<AnswerSlot*>(focusWidget())) {
            s->ShowFullText();
            // What the tip shows, to the screen reader too.
            announcer_->Announce(s->AnswerText());
        }
    });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    bool cancel = false;
    emit closeRequested(&cancel);
    if (cancel) {
        event->ignore();
    } else {
        event->accept();
    }
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // On the question panel: 1 to 9 choose an answer, Page Up and Page Down page.
    if (!frmQuestion_->isHidden() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const int key = event->key();
        if (key >= Qt::Key_1 && key < Qt::Key_1 + kDigitAnswers) {
            AnswerSlot* s = Slot(ShownFrame(), key - Qt::Key_1);
            if (s->isVisibleTo(frmQuestion_)) {  // the slot and its frame are shown
                // Chosen first, then focused, as the arrow keys do: screen readers then
                // tell the answer with its new state in one go.
                digitKey_ = true;
                s->click();
                digitKey_ = false;
                s->setFocus(Qt::ShortcutFocusReason);
            } else {
                // Else nothing would tell the student that nothing was chosen.
                emit answerKeyRefused(key - Qt::Key_1 + 1);
            }
            return;
        }
        QPushButton* page = key == Qt::Key_PageUp     ? btnBack_
                            : key == Qt::Key_PageDown ? btnForward_
                                                      : nullptr;
        if (page) {
            if (page->isEnabled()) {
                page->click();
            } else {
                emit pageRefused(page == btnForward_);
            }
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

}  // namespace zachet
