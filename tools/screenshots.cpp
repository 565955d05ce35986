// Renders the window in each state to PNG files: screenshots OUTPUT_DIR TEST_FILE
// Runs on any Qt platform, offscreen included; answers the dialogs itself.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QStyleFactory>
#include <QTest>
#include <cmath>
#include <iostream>

#include "controller/attempt_controller.h"
#include "ui/answer_slot.h"
#include "ui/main_window.h"
#include "ui/user_dialogs.h"

using namespace Qt::StringLiterals;

namespace {

using namespace zachet;

class ScriptDialogs final : public UserDialogs {
  public:
    MessageAnswer ShowMessage(QWidget*, const QString&, MessageButtons, MessageIcon,
                              const QString& = {}) override {
        return MessageAnswer::Yes;
    }
    void CloseMessage() override {}
    std::optional<QString> ChooseTestFile(QWidget*, const QString&) override { return path; }
    QString path;
};

// The same draw in every run, so that the pictures stay the same. Steps of 0.37 alone
// give only 100 values, and a category asking more than 100 questions would wait for
// an unused one forever; so each round of 100 starts a little further on, by a step
// that no round of them ever repeats, and every question is reached in the end.
class FixedRandom final : public RandomSource {
  public:
    void SeedRandom(double) override {}
    double NextRandom() override {
        ++count_;
        const double round = static_cast<double>(count_ / 100) * 0.0061803398874989;
        const double value = static_cast<double>(count_ % 100) * 0.37 + round;
        return value - std::floor(value);
    }

  private:
    long count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    if (argc < 3) {
        std::cerr << "usage: screenshots OUTPUT_DIR TEST_FILE\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    TestBank bank;
    ScriptDialogs dialogs;
    dialogs.path = QString::fromLocal8Bit(argv[2]);
    FixedRandom random;
    SystemClock clock;
    MainWindow window;
    AttemptController controller(window, bank, dialogs, random, clock);
    controller.Load();
    window.show();
    const auto shot = [&](const char* name) {
        QApplication::processEvents();
        window.grab().save(out.filePath(QString::fromLatin1(name) + u".png"_s));
    };
    const auto click = [&](const char* name) {
        QWidget* control = window.findChild<QWidget*>(QString::fromLatin1(name));
        // An answer takes clicks on its indicator and its text, not across the frame.
        const QPoint at = qobject_cast<AnswerSlot*>(control) ? QPoint(7, control->height() / 2)
                                                             : control->rect().center();
        QTest::mouseClick(control, Qt::LeftButton, {}, at);
    };
    shot("1-empty");
    click("btnOpen");
    while (controller.Opening()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Typed as input, since QTest only types Latin keys.
    window.findChild<QLineEdit*>(u"tbxName"_s)->insert(u"Иван"_s);
    window.findChild<QLineEdit*>(u"tbxLastName"_s)->insert(u"Иванов"_s);
    window.findChild<QLineEdit*>(u"tbxGroup"_s)->insert(u"ИТ-11"_s);
    shot("2-test-info");
    click("btnStartTest");
    // Forward to the first question of each kind.
    const auto forwardTo = [&](const char* frame) {
        for (int i = 0;
             i < 20 && window.findChild<QWidget*>(QString::fromLatin1(frame))->isHidden(); ++i) {
            click("btnForward");
        }
    };
    forwardTo("frmAnsRadio");
    click("radAns1");
    shot("3-single-answer");
    forwardTo("frmAnsChk");
    click("chkAns0");
    click("chkAns2");
    shot("4-multiple-answer");
    click("btnEndTest");
    shot("5-results");
    return 0;
}
