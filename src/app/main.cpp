// zachet [--results DIR] [FILE]: the student's window. A file given is opened as if chosen
// in the dialog; with a results folder (the flag, else the lab's setting) each attempt's
// records are kept there.
#include <QApplication>
#include <iostream>
#include <memory>
#include <string_view>
#include <variant>

#include "app/exit_codes.h"
#include "attempt/attempt_text.h"
#include "controller/attempt_controller.h"
#include "controller/program_options.h"
#include "controller/results_keeper.h"
#include "controller/test_load.h"
#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/user_dialogs.h"
#include "zachet_version.h"

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    // --help and --version are answered before the toolkit starts, so that they work
    // without a display. Anything else is read once the toolkit has taken its own options
    // (-platform, -style) and, on Windows, read the arguments as UTF-16.
    QStringList early;
    for (int i = 1; i < argc; ++i) {
        early << QString::fromLocal8Bit(argv[i]);
    }
    const auto beforeToolkit = zachet::ParseProgramArguments(early);
    // The file given is read while the toolkit starts, the two together taking little more
    // than the longer: a large test's summary shows about when the window would.
    std::unique_ptr<zachet::TestLoad> given;
    if (const auto* asked = std::get_if<zachet::ProgramOptions>(&beforeToolkit)) {
        if (asked->help) {
            std::cout << zachet::kUsageText;
            return zachet::kExitOk;
        }
        if (asked->version) {
            std::cout << "zachet " << zachet::kVersion << '\n';
            return zachet::kExitOk;
        }
        if (!asked->file.isEmpty()) {
            given = std::make_unique<zachet::TestLoad>(asked->file,
                                                       !zachet::ResultsFolderFor(*asked).isEmpty());
        }
    }
    QApplication app(argc, argv);
    zachet::ConfigureApplication(app);
    const auto parsed = zachet::ParseProgramArguments(QApplication::arguments().mid(1));
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "zachet: " << *error << '\n' << zachet::kUsageText;
        return zachet::kExitUsage;
    }
    const auto& options = std::get<zachet::ProgramOptions>(parsed);

    zachet::TestBank bank;
    zachet::QtUserDialogs dialogs;
    zachet::UniformRandom random;
    zachet::SystemClock clock;
    zachet::MainWindow window;
    zachet::AttemptController controller(window, bank, dialogs, random, clock);
    // Nothing is written anywhere unless a teacher set a results folder.
    std::unique_ptr<zachet::ResultsKeeper> keeper;
    if (const QString folder = zachet::ResultsFolderFor(options); !folder.isEmpty()) {
        keeper = std::make_unique<zachet::ResultsKeeper>(folder, zachet::DefaultKeptFolder());
        controller.KeepResultsWith(keeper.get());
    }
    controller.Load();
    window.show();

    if (!options.file.isEmpty()) {
        // Read again when the toolkit's options or its reading of the arguments named
        // another file.
        if (!given || given->Path() != options.file) {
            given = std::make_unique<zachet::TestLoad>(options.file, keeper != nullptr);
        }
        controller.OpenFileGivenAtStart(std::move(given), [](const std::string& diagnostic) {
            std::cerr << diagnostic << std::endl;  // flushed: the box comes next
        });
    }
    return QApplication::exec();
}
