// zachet [FILE]: the student's window. A file given is opened as if chosen in the dialog.
#include <QApplication>
#include <iostream>
#include <string_view>

#include "controller/attempt_controller.h"
#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/user_dialogs.h"
#include "zachet_version.h"

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    // Answered before the toolkit starts, so that it works without a display.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "zachet " << zachet::kVersion << '\n';
        return 0;
    }
    QApplication app(argc, argv);
    zachet::ConfigureApplication(app);

    zachet::TestBank bank;
    zachet::QtUserDialogs dialogs;
    zachet::UniformRandom random;
    zachet::SystemClock clock;
    zachet::MainWindow window;
    zachet::AttemptController controller(window, bank, dialogs, random, clock);
    controller.Load();
    window.show();

    const QStringList args = QApplication::arguments();
    if (args.size() > 1) {
        controller.OpenFileGivenAtStart(args[1], [](const std::string& diagnostic) {
            std::cerr << diagnostic << std::endl;  // flushed: the box comes next
        });
    }
    return QApplication::exec();
}
