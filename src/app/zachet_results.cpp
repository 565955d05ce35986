// zachet-results: the teacher's report of the attempt records in results folders.
#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "app/exit_codes.h"
#include "bank/diagnostic.h"
#include "bank/open_test.h"
#include "bank/read_file.h"
#include "convert/output_file.h"
#include "report/record_folder.h"
#include "report/result_page.h"
#include "report/result_text.h"
#include "report/results.h"
#include "zachet_version.h"

namespace {

using namespace zachet;

// Reads attempt records from folders, prints them as a table and, when asked, writes a CSV file
// and an HTML page. main has ParseArguments fill an Arguments and passes it to Run, which reads
// the records, pairs them into attempts, filters and sorts these, and builds each output from that
// same list. Files given by --questions are matched to the attempts by the SHA-256 of their bytes.
// Trouble with one folder, record or file does not stop the rest: it is printed to the error
// stream and raises the exit code that Run carries along.
void PrintHelp(std::ostream& out) {
    out << "Использование: zachet-results [ПАРАМЕТРЫ] ПАПКА...\n"
           "Показывает результаты тестирования по записям попыток, которые «Зачёт»\n"
           "сохраняет в папке результатов: таблицу попыток по группам и фамилиям\n"
           "(незавершённые отмечены «!»), а по параметрам — таблицу для Calc и Excel\n"
           "и страницу с оценками и разбором вопросов.\n"
           "Читаются файлы записей прямо в указанных папках (без вложенных папок);\n"
           "запись, которую не удалось прочитать, пропускается с предупреждением.\n"
           "\n"
           "  --test НАЗВАНИЕ   только попытки теста с этим названием или именем файла\n"
           "  --group ГРУППА    только попытки этой группы\n"
           "  --since ГГГГ-ММ-ДД\n"
           "                    только попытки, начатые в этот день или позже\n"
           "  --csv ФАЙЛ        записать таблицу попыток в ФАЙЛ для Calc и Excel\n"
           "                    (UTF-8, разделитель «;»)\n"
           "  --html ФАЙЛ       записать страницу: распределение оценок, попытки\n"
           "                    и разбор каждого вопроса\n"
           "  --questions ФАЙЛ.tst\n"
           "                    файл теста, чтобы показать на странице тексты вопросов\n"
           "                    той версии теста, которая записана из этого файла;\n"
           "                    можно указать несколько раз\n"
           "  --help            показать эту справку\n"
           "  --version         показать версию программы\n"
           "\n"
           "Большие и малые буквы и лишние пробелы в названии теста и группе не важны.\n"
           "Код возврата: 0 — всё прочитано и записано, 1 — какая-то запись, папка\n"
           "или файл не прочитаны или файл не записан, 2 — неверные аргументы.\n";
}

// The command line once read. An empty csv or html means that the output was not asked for;
// questions may name several test files, and folders must not be empty by the time Run is called.
struct Arguments {
    std::vector<std::string> folders;
    AttemptFilter filter;
    std::optional<std::string> csv;
    std::optional<std::string> html;
    std::vector<std::string> questions;
    bool help = false;
    bool version = false;
};

Arguments ParseArguments(std::vector<CommandArgument> arguments) {
    Arguments a;
    OptionReader reader(std::move(arguments));
    while (reader.Next()) {
        if (reader.AtOperand()) {
            // One operand may expand to several folders, so the result is taken as a list and its
            // strings are moved out of it.
            for (std::string& folder : ExpandFileArgument(reader.Operand())) {
                a.folders.push_back(std::move(folder));
            }
            continue;
        }
        const std::string& arg = reader.Option();
        const auto value = [&] { return reader.Value(); };
        if (arg == "--help" || arg == "--version") {
            reader.RefuseValue();
        }
        if (arg == "--help") {
            a.help = true;
        } else if (arg == "--version") {
            a.version = true;
        } else if (arg == "--test") {
            // Folded once here, so that the filter holds the folded form by the time attempts are
            // matched against it. The group below is treated the same way.
            a.filter.test = FoldText(value());
        } else if (arg == "--group") {
            a.filter.group = FoldText(value());
        } else if (arg == "--since") {
            const std::string v = value();
            // Checked here, so that a mistyped date ends as a usage error before any folder is
            // read. The filter keeps the date as text.
            if (!IsDate(v)) {
                throw UsageError(
                    "«--since» ожидает дату в виде ГГГГ-ММ-ДД, например 2026-12-21, "
                    "а не «" +
                    ShownPath(v) + "»");
            }
            a.filter.since = v;
        } else if (arg == "--csv") {
            a.csv = value();
        } else if (arg == "--html") {
            a.html = value();
        } else if (arg == "--questions") {
            a.questions.push_back(value());
        } else {
            throw UsageError("неизвестный параметр «" + ShownPath(arg) + "»");
        }
    }
    return a;
}

// Hashes the bytes through a view, without copying them. The result is 64 hex digits in lower
// case; it is compared as text with the hash of a version, so both must be written the same way.
std::string Sha256Hex(const std::string& bytes) {
    const QByteArray hash =
        QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                 QCryptographicHash::Sha256);
    return hash.toHex().toStdString();
}

// The test files given for the wording: each opened as the window opens it, and kept
// when a version among the attempts was recorded from it.
std::vector<QuestionSource> ReadQuestionFiles(const std::vector<std::string>& files,
                                              const std::vector<VersionReport>& versions,
                                              int& code) {
    std::vector<QuestionSource> sources;
    for (const std::string& file : files) {
        const auto read = ReadWholeFile(PathFromUtf8(file));
        if (const auto* failure = std::get_if<Diagnostic>(&read)) {
            std::cerr << FormatDiagnostic(ShownPath(file), *failure) << '\n';
            // The code is only ever raised, so a failure noted earlier by Run is kept, and the
            // remaining files are still read.
            code = std::max(code, kExitFailed);
            continue;
        }
        const std::string& bytes = std::get<std::string>(read);
        // Taken from the raw bytes, before the test is opened: the same questions saved in another
        // encoding give another hash and count as another version.
        const std::string sha = Sha256Hex(bytes);
        auto opened = OpenTestBytes(bytes);
        if (const auto* failure = std::get_if<Diagnostic>(&opened)) {
            std::cerr << FormatDiagnostic(ShownPath(file), *failure) << '\n';
            code = std::max(code, kExitFailed);
            continue;
        }
        // The versions come from the attempts that passed the filters, so a test file may match
        // with no filter and find no version under a narrow --group or --since.
        const bool used = std::any_of(versions.begin(), versions.end(),
                                      [&](const VersionReport& v) { return v.sha256 == sha; });
        // A test that nobody in the table took is only a warning: the file was read well, so the
        // exit code stays as it was.
        if (!used) {
            std::cerr << FormatDiagnostic(
                             ShownPath(file),
                             {{},
                              Severity::Warning,
                              "ни одна попытка не записана по этой версии теста (SHA-256 " +
                                  ShortHash(sha) + "…): тексты вопросов из него не показаны",
                              std::nullopt})
                      << '\n';
            continue;
        }
        // The hash goes along with the bank as the link between the wording and its version. The
        // bank is moved out of opened, which is not used again.
        sources.push_back({sha, std::move(std::get<OpenedTest>(opened).bank)});
    }
    return sources;
}

// Returns whether the file was written, leaving the exit code to the caller. The reason for a
// failure comes back in why and is printed under the output's path; what is the Russian
// description shown after a success.
bool WriteOutput(const std::string& path, const std::string& bytes, const char* what) {
    std::string why;
    if (!WriteWholeFile(path, bytes, why)) {
        std::cerr << FormatDiagnostic(ShownPath(path), {{}, Severity::Error, why, std::nullopt})
                  << '\n';
        return false;
    }
    std::cout << "Записан файл " << ShownPath(path) << " (" << what << ")\n";
    return true;
}

int Run(const Arguments& a) {
    int code = kExitOk;
    FolderReading reading = ReadRecordFolders(a.folders);
    std::vector<std::string> warnings = std::move(reading.warnings);
    // PairRecords is handed the warnings of the reading too, so the list is examined and printed
    // only after this call.
    std::vector<Attempt> all = PairRecords(std::move(reading.records), warnings);
    // Every folder or record that could not be read has its warning.
    if (!warnings.empty()) {
        code = kExitFailed;
    }
    for (const std::string& w : warnings) {
        std::cerr << w << '\n';
    }
    std::vector<Attempt> shown;
    for (Attempt& attempt : all) {
        if (Matches(attempt, a.filter)) {
            // Moves the attempt out of all, which must not be used after this loop.
            shown.push_back(std::move(attempt));
        }
    }
    // Done before the first output, so that the table, the CSV file and the analysis of versions
    // all get the attempts in the same order.
    SortForTable(shown);
    std::cout << AttemptTable(shown);
    // A CSV file that cannot be written does not end the run: the page below is still attempted.
    if (a.csv && !WriteOutput(*a.csv, AttemptCsv(shown), "таблица для Calc и Excel")) {
        code = kExitFailed;
    }
    // Files given by --questions are read even without --html, so that a file that does not open,
    // or matches no attempt, is still reported. The analysis is needed for that as well as for the
    // page.
    if (a.html || !a.questions.empty()) {
        const std::vector<VersionReport> versions = AnalyseVersions(shown);
        const std::vector<QuestionSource> sources = ReadQuestionFiles(a.questions, versions, code);
        // The warnings printed above are handed to the page too, along with the versions and the
        // wording found for them.
        if (a.html && !WriteOutput(*a.html, ResultPage(versions, sources, warnings),
                                   "страница результатов")) {
            code = kExitFailed;
        }
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    PrepareConsoleOutput();
    try {
        const Arguments a = ParseArguments(ProgramArguments(argc, argv));
        // Answered before the check for folders, so that neither needs one. The whole line has
        // been parsed by now, so an unknown option is reported in place of the help.
        if (a.help) {
            PrintHelp(std::cout);
            return kExitOk;
        }
        if (a.version) {
            std::cout << "zachet-results " << kVersion << '\n';
            return kExitOk;
        }
        if (a.folders.empty()) {
            throw UsageError("не указана ни одна папка с результатами");
        }
        const int code = Run(a);
        std::cout.flush();
        return code;
    } catch (const UsageError& e) {
        std::cerr << "zachet-results: " << e.Message() << "\nСправка: zachet-results --help\n";
        return kExitUsage;
    } catch (const std::bad_alloc&) {
        std::cerr << "zachet-results: недостаточно памяти, чтобы составить отчёт\n";
        return kExitUsage;
    }
}
