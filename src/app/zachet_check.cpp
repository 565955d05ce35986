// zachet-check: tells a teacher whether the program would open a test file, and why not.
#include <algorithm>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/exit_codes.h"
#include "check/check_report.h"
#include "zachet_version.h"

namespace {

using namespace zachet;

// Checks the test files named on the command line and reports for each whether it opens. main
// sorts the arguments into a flag and a list of files and only then calls CheckFiles, so --json
// counts wherever it stands before a "--". CheckFiles sends each file's diagnostics to the error
// stream and, for a file that opens, its summary or JSON to standard output. The worst verdict
// becomes the exit code, unless an exception replaces it with NotChecked.
void PrintHelp(std::ostream& out) {
    out << "Использование: zachet-check [--json] ФАЙЛ...\n"
           "Проверяет файлы тестов (.tst) так, как их открывает программа «Зачёт».\n"
           "\n"
           "Для каждого файла, который программа откроет, печатает сводку теста так,\n"
           "как её покажет окно. Для файла, который она не откроет, печатает в поток\n"
           "ошибок, где и почему: ФАЙЛ:СТРОКА:СТОЛБЕЦ: ошибка: ОПИСАНИЕ.\n"
           "Предупреждения о вероятных ошибках автора теста печатаются так же.\n"
           "Файл читается в кодировке Windows-1251, UTF-8 (с меткой порядка байтов\n"
           "или без неё) или UTF-16 (только с меткой).\n"
           "\n"
           "  --json    вместо сводки напечатать содержимое теста в формате JSON;\n"
           "            для нескольких файлов — массив, в каждом объекте ключ \"file\"\n"
           "  --help    показать эту справку\n"
           "  --version показать версию программы\n"
           "\n"
           "Код возврата: 0 — все файлы открываются, 1 — хотя бы один не открывается,\n"
           "2 — неверные аргументы или проверку не удалось выполнить (не хватило памяти).\n";
}

// A wrong command line gets one line saying what is wrong and where the help is, not the
// whole help burying it.
constexpr const char* kHelpHint = "Справка: zachet-check --help\n";

// Checks every file and prints what it finds; the exit code is the worst verdict.
int CheckFiles(const std::vector<std::string>& files, bool json) {
    // Counts the files given, not those that open: two files of which one fails still give a JSON
    // array, holding one object.
    const bool several = files.size() > 1;
    int worst = kExitOk;
    bool printedBefore = false;
    if (json && several) {
        std::cout << '[';
    }
    for (const std::string& file : files) {
        const FileReport report = ReportTest(file, OpenTestFile(file), json, several);
        for (const std::string& line : report.diagnostics) {
            std::cerr << line << '\n';
        }
        // Taken before the verdict is looked at below, so that a file that does not open still
        // counts. The verdicts' numbers serve as exit codes and must grow with gravity for max to
        // pick the worst.
        worst = std::max(worst, static_cast<int>(report.verdict));
        if (report.verdict != CheckVerdict::Opens) {
            continue;
        }
        if (json) {
            if (several) {
                // The separator goes before an object, since it is not yet known whether a later
                // file will open. If A and C open and B between them fails, A follows a bare line
                // break, C follows a comma, and B leaves no gap in the array.
                std::cout << (printedBefore ? ",\n" : "\n") << IndentJson(report.json);
            } else {
                std::cout << report.json << '\n';
            }
        } else {
            // Summaries of several files are set apart by a blank line.
            if (printedBefore) {
                std::cout << '\n';
            }
            std::cout << report.testName << '\n';
            for (const std::string& line : report.summary) {
                std::cout << line << '\n';
            }
        }
        printedBefore = true;
    }
    if (json && several) {
        // With no object printed, the closing bracket follows the opening one at once and the
        // output is an empty array.
        std::cout << (printedBefore ? "\n]\n" : "]\n");
    }
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    PrepareConsoleOutput();
    bool json = false;
    std::vector<std::string> files;
    bool onlyFiles = false;
    for (const CommandArgument& argument : ProgramArguments(argc, argv)) {
        const std::string_view arg = argument.text;
        // Answered as soon as it is met: later arguments are not looked at, while an unknown
        // option before it has already ended the run.
        if (!onlyFiles && arg == "--help") {
            PrintHelp(std::cout);
            return kExitOk;
        }
        if (!onlyFiles && arg == "--version") {
            std::cout << "zachet-check " << kVersion << '\n';
            return kExitOk;
        }
        if (!onlyFiles && arg == "--json") {
            json = true;
        } else if (!onlyFiles && arg == "--") {
            // From here on each argument is a file, so that a name beginning with a dash can be
            // checked.
            onlyFiles = true;
        } else if (!onlyFiles && arg.size() > 1 && arg[0] == '-') {
            std::cerr << "zachet-check: неизвестный параметр «" << arg << "»\n" << kHelpHint;
            return kExitUsage;
        } else {
            for (std::string& file : ExpandFileArgument(argument)) {
                files.push_back(std::move(file));
            }
        }
    }
    if (files.empty()) {
        std::cerr << "zachet-check: не указан ни один файл\n" << kHelpHint;
        return kExitUsage;
    }
    int code = kExitOk;
    try {
        code = CheckFiles(files, json);
    } catch (const std::bad_alloc&) {
        std::cerr << "zachet-check: недостаточно памяти, чтобы закончить проверку\n";
        code = static_cast<int>(CheckVerdict::NotChecked);
    } catch (const std::exception&) {
        std::cerr << "zachet-check: внутренняя ошибка, проверка не закончена\n";
        code = static_cast<int>(CheckVerdict::NotChecked);
    }
    std::cout.flush();
    return code;
}
