// The window program put together as main() does it, with the results folder read from
// the same command line and lab setting, driving one attempt by itself:
//   attempt_runner finish [--results DIR] FILE   opens, starts, ends by the button, exits
//   attempt_runner start [--results DIR] FILE    opens, starts, prints "started", waits
// for the tests that need a whole process: what it writes anywhere, and a killed attempt.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <memory>
#include <variant>

#include "attempt/clock.h"
#include "controller/attempt_controller.h"
#include "controller/program_options.h"
#include "controller/results_keeper.h"
#include "fake_dialogs.h"
#include "scripted_random.h"
#include "ui/application.h"
#include "ui/main_window.h"

using namespace zachet;
using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ConfigureApplication(app);
    QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty()) {
        return 2;
    }
    const QString mode = args.takeFirst();
    const auto parsed = ParseProgramArguments(args);
    if (!std::holds_alternative<ProgramOptions>(parsed)) {
        return 2;
    }
    const auto& options = std::get<ProgramOptions>(parsed);

    TestBank bank;
    testing::FakeDialogs dialogs;
    dialogs.answers = {MessageAnswer::Yes, MessageAnswer::Yes};
    testing::ScriptedRandom random;
    SystemClock clock;
    MainWindow window;
    AttemptController controller(window, bank, dialogs, random, clock);
    std::unique_ptr<ResultsKeeper> keeper;
    if (const QString folder = ResultsFolderFor(options); !folder.isEmpty()) {
        keeper = std::make_unique<ResultsKeeper>(folder, DefaultKeptFolder());
        controller.KeepResultsWith(keeper.get());
    }
    controller.Load();
    window.show();
    controller.OpenFile(options.file);
    while (controller.Opening()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (!controller.State().IsLoaded) {
        return 1;
    }
    window.findChild<QLineEdit*>(u"tbxName"_s)->setText(u"Иван"_s);
    window.findChild<QLineEdit*>(u"tbxLastName"_s)->setText(u"Иванов"_s);
    window.findChild<QLineEdit*>(u"tbxGroup"_s)->setText(u"ИТ-11"_s);
    window.findChild<QPushButton*>(u"btnStartTest"_s)->click();
    if (!controller.State().InProgress) {
        return 1;
    }
    if (mode == u"start"_s) {
        std::printf("started\n");
        std::fflush(stdout);
        return QApplication::exec();
    }
    window.findChild<QPushButton*>(u"btnEndTest"_s)->click();
    return controller.State().ResultsShown ? 0 : 1;
}
