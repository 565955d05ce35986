// The figures of `make bench` that the window makes, with the real window offscreen:
//   window_bench minimal          a plain window of 30 controls, ended once it has painted:
//                                 the floor of a start
//   window_bench start FILE       the program as main() builds it, opening FILE, ended once
//                                 the test's summary has painted
//   window_bench page-down ROUNDS BOUND
//                                 Page Down onto each long question of a test (the
//                                 longest texts a test may hold) beside one QTextLayout of
//                                 that text at the width and in the face it is shown in,
//                                 in alternating rounds; exits 1 when a ratio passes BOUND
#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bank/text_decode.h"
#include "controller/attempt_controller.h"
#include "controller/test_load.h"
#include "program_session.h"
#include "ui/answer_slot.h"
#include "ui/application.h"
#include "ui/fitted_label.h"
#include "ui/main_window.h"
#include "ui/user_dialogs.h"

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

// Ends the program just after `target` has painted for the first time.
class QuitAfterPaint : public QObject {
  public:
    explicit QuitAfterPaint(const QString& target) : target_(target) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == target_ && !done_) {
            done_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

  private:
    QString target_;
    bool done_ = false;
};

int Minimal(QApplication& app) {
    QWidget window;
    window.setObjectName(u"window"_s);
    auto* grid = new QGridLayout(&window);
    for (int i = 0; i < 30; ++i) {
        QWidget* control = i % 2 == 0 ? static_cast<QWidget*>(new QLabel(u"Метка %1"_s.arg(i)))
                                      : new QPushButton(u"Кнопка %1"_s.arg(i));
        grid->addWidget(control, i / 3, i % 3);
    }
    QuitAfterPaint quit(u"window"_s);
    app.installEventFilter(&quit);
    window.show();
    return QApplication::exec();
}

int Start(QApplication& app, std::unique_ptr<zachet::TestLoad> given) {
    zachet::ConfigureApplication(app);
    zachet::TestBank bank;
    zachet::QtUserDialogs dialogs;
    zachet::UniformRandom random;
    zachet::SystemClock clock;
    zachet::MainWindow window;
    zachet::AttemptController controller(window, bank, dialogs, random, clock);
    QuitAfterPaint quit(u"frmInfo"_s);
    app.installEventFilter(&quit);
    controller.Load();
    window.show();
    controller.OpenFileGivenAtStart(std::move(given), [](const std::string& diagnostic) {
        std::cerr << diagnostic << std::endl;
    });
    return QApplication::exec();
}

// Words to `chars` characters, or one word of them when `spaces` is false.
std::string LongText(std::size_t chars, bool spaces) {
    const std::u16string word = u"переменная";
    std::u16string text;
    while (text.size() < chars) {
        if (spaces && !text.empty()) {
            text += u' ';
        }
        text += word;
    }
    text.resize(chars);
    return QString::fromStdU16String(text).toStdString();
}

// What Page Down goes onto, after a short question.
struct LongCase {
    const char* name;
    std::string wording;
    std::string answer;
};

std::vector<LongCase> LongCases() {
    return {
        {"the 65,000-character question", LongText(65000, true), "да"},
        {"a 65,536-character question without a space", LongText(65536, false), "да"},
        {"a 65,536-character answer without a space", "Который ответ верен?",
         LongText(65536, false)},
    };
}

// A test of one category for each question, each asked once: the draw keeps their order.
// A short question stands before each long one.
std::string TestFileText(const std::vector<LongCase>& cases) {
    std::string text = "\"Длинные вопросы\",0,#FALSE#,0,0,0,0,0,#FALSE#,\"\"," +
                       std::to_string(2 * cases.size()) + "\r\n";
    const auto question = [&](const std::string& wording, const std::string& answer) {
        text += "\"К\",#TRUE#,1,1\r\n\"" + wording + "\",2\r\n\"" + answer +
                "\",#TRUE#\r\n\"нет\",#FALSE#\r\n";
    };
    for (const LongCase& c : cases) {
        question("Короткий вопрос?", "да");
        question(c.wording, c.answer);
    }
    return text;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename F>
double Seconds(F&& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One layout of the whole text, line by line at that width, as the toolkit's floor.
void LayOut(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
    }
    layout.endLayout();
}

int PageDown(int rounds, double bound) {
    const std::vector<LongCase> cases = LongCases();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"long.tst"_s);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            std::cerr << "cannot write " << path.toStdString() << '\n';
            return 2;
        }
        file.write(QByteArray::fromStdString(TestFileText(cases)));
    }
    zachet::testing::Session session;
    session.OpenAndStart(path.toStdString());
    QWidget& window = session.window;
    const auto settle = [&] {
        QCoreApplication::processEvents();
        window.repaint();
    };
    settle();
    bool holds = true;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        if (k > 0) {
            QTest::keyClick(&window, Qt::Key_PageDown);  // onto the next short question
            settle();
        }
        std::vector<double> turns, layouts, ratios;
        for (int round = 0; round < rounds + 1; ++round) {
            const double turn = Seconds([&] {
                QTest::keyClick(&window, Qt::Key_PageDown);
                settle();
            });
            // The text and its place as shown now.
            const bool inAnswer = !cases[k].answer.starts_with("да");
            const QString text =
                QString::fromStdString(inAnswer ? cases[k].answer : cases[k].wording);
            QWidget* shown = window.findChild<QLabel*>(u"lblAskExpr"_s);
            QFont font = static_cast<zachet::FittedLabel*>(shown)->ShownFont();
            if (inAnswer) {
                for (zachet::AnswerSlot* slot : window.findChildren<zachet::AnswerSlot*>()) {
                    if (slot->isVisible() && slot->AnswerText() == text) {
                        shown = slot;
                        font = slot->font();
                    }
                }
            }
            const int width = shown->width();
            const double layout = Seconds([&] { LayOut(text, font, width); });
            QTest::keyClick(&window, Qt::Key_PageUp);
            settle();
            if (round == 0) {
                continue;  // the first of each is a warm-up
            }
            turns.push_back(turn);
            layouts.push_back(layout);
            ratios.push_back(turn / layout);
        }
        QTest::keyClick(&window, Qt::Key_PageDown);
        settle();
        const double ratio = Median(ratios);
        holds = holds && ratio <= bound;
        std::printf(
            "Page Down onto %s: %.1f ms beside one QTextLayout of it %.1f ms (medians of "
            "%d alternating rounds), ratio %.2f, bound %.2f — %s\n",
            cases[k].name, Median(turns) * 1000, Median(layouts) * 1000, rounds, ratio, bound,
            ratio <= bound ? "holds" : "MISSED");
    }
    return holds ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // As the program does, the file given is read while the toolkit starts.
    std::unique_ptr<zachet::TestLoad> given;
    if (argc == 3 && std::string_view(argv[1]) == "start") {
        given = std::make_unique<zachet::TestLoad>(QString::fromLocal8Bit(argv[2]), false);
    }
    QApplication app(argc, argv);
    // A figure that never comes (a file refused with a message box, say) fails the run
    // instead of hanging it.
    QTimer::singleShot(std::chrono::minutes(2), [] {
        std::cerr << "window_bench: gave up waiting\n";
        std::exit(3);
    });
    const QStringList args = QApplication::arguments();
    const QString mode = args.value(1);
    if (mode == u"minimal"_s) {
        return Minimal(app);
    }
    if (mode == u"start"_s && args.size() == 3) {
        return Start(app, std::move(given));
    }
    if (mode == u"page-down"_s && args.size() == 4) {
        return PageDown(std::max(1, args[2].toInt()), args[3].toDouble());
    }
    std::cerr << "usage: window_bench minimal | start FILE | page-down ROUNDS BOUND\n";
    return 2;
}
