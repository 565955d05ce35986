// zachet-convert: moves a test between the program's .tst files and the GIFT and Aiken
// text formats of learning platforms.
#include <array>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "app/exit_codes.h"
#include "bank/diagnostic.h"
#include "bank/info_text.h"
#include "bank/read_file.h"
#include "bank/russian_number.h"
#include "convert/converter.h"
#include "convert/output_file.h"
#include "convert/settings_text.h"
#include "zachet_version.h"

namespace {

using namespace zachet;
namespace fs = std::filesystem;

// Converts one test file into another format and tells what was written and what was lost on the
// way. main has ParseArguments fill an Arguments, answers --help and --version, insists on two
// files and hands over to Run. Run settles both formats, reads the input whole, converts it in
// memory, prints the notes and only then writes the output. Mistakes in the command line travel as
// UsageError to main, from the parser and from Run alike; failures with the files themselves are
// printed in Run and returned as an exit code.
void PrintHelp(std::ostream& out) {
    out << "Использование: zachet-convert [ПАРАМЕТРЫ] ВХОД ВЫХОД\n"
           "Переводит тест из одного формата в другой: файлы .tst программы «Зачёт»,\n"
           "GIFT и Aiken (текстовые форматы, которые читают и пишут Moodle и другие\n"
           "платформы). Формат выбирается по расширению файла: .tst, .gift, .txt (Aiken).\n"
           "\n"
           "  --from ФОРМАТ   формат входного файла: tst, gift или aiken\n"
           "  --to ФОРМАТ     формат выходного файла: tst, gift или aiken\n"
           "  --name ТЕКСТ    название теста (по умолчанию — имя входного файла)\n"
           "  --minutes N     время на тест в минутах (по умолчанию — без ограничения)\n"
           "  --strict        строгий режим: пока идёт тестирование, окно нельзя закрыть,\n"
           "                  а если время ограничено (--minutes), тест нельзя и закончить\n"
           "                  раньше времени\n"
           "  --ask N         сколько вопросов задавать из каждой категории\n"
           "                  (по умолчанию — все)\n"
           "  --grades t1,t2,t3,t4,t5\n"
           "                  наименьшее число правильных ответов для оценок 1–5;\n"
           "                  по умолчанию — обычная шкала от числа задаваемых вопросов:\n"
           "                  меньше половины — 2, от половины — 3, от 70 % — 4, от 85 % — 5\n"
           "  --utf8          записать .tst в UTF-8 (с меткой порядка байтов),\n"
           "                  а не в Windows-1251\n"
           "  --seed N        перемешать ответы вопросов иначе: N — целое число от 0;\n"
           "                  без него порядок задаёт сам входной файл, и тот же файл\n"
           "                  всегда даёт тот же результат\n"
           "  --keep-order    оставить ответы в порядке входного файла\n"
           "  --help          показать эту справку\n"
           "  --version       показать версию программы\n"
           "\n"
           "Чего нет в параметрах, берётся из входного файла (.tst или GIFT, записанного\n"
           "этой командой), а иначе — по умолчанию. Вопросы, которые «Зачёт» не может\n"
           "задать (верно/неверно, краткий ответ, числовые, на соответствие, эссе),\n"
           "пропускаются с предупреждением; в вопросе с пропущенным словом на месте\n"
           "ответов стоит «_____».\n"
           "\n"
           "При переводе из GIFT и Aiken в .tst ответы каждого вопроса перемешиваются:\n"
           "«Зачёт» показывает их в порядке файла, а на платформах правильный ответ\n"
           "часто стоит первым. Ответы вроде «все ответы верны» или «ни один из ответов»\n"
           "остаются последними. Файл GIFT, который эта команда записала из .tst,\n"
           "сохраняет порядок ответов.\n"
           "\n"
           "Ошибки и предупреждения печатаются в поток ошибок в виде\n"
           "ВХОД:СТРОКА:СТОЛБЕЦ: ошибка: ОПИСАНИЕ; после первых 100 ошибок печатается\n"
           "только их число. Вопрос с ошибкой пропускается (до пустой строки), остальные\n"
           "переводятся. Если не перевёлся ни один вопрос, выходной файл не пишется.\n"
           "Код возврата: 0 — файл записан, 1 — файл не записан, или записан, но вопросы\n"
           "с ошибками пропущены, 2 — неверные аргументы.\n";
}

// "формат .tst, кодировка Windows-1251": what the summary's first line says was written.
std::string WrittenFormatText(FileFormat format, bool utf8) {
    // The encoding is named for .tst alone; for the other formats utf8 has no effect on the text.
    // Aiken leaves the switch for the last return, so that no path runs off the end of the
    // function.
    switch (format) {
        case FileFormat::Tst:
            return utf8 ? "формат .tst, кодировка UTF-8" : "формат .tst, кодировка Windows-1251";
        case FileFormat::Gift:
            return "формат GIFT";
        case FileFormat::Aiken:
            break;
    }
    return "формат Aiken";
}

// The formats, each with the name --from and --to take and the extension it is known by.
struct FormatName {
    FileFormat format;
    std::string_view name;
    std::string_view extension;
};
// Both lookups below search this table and compare exactly. FormatOfExtension lowers the letters
// of the path's extension first, so an extension here must be in lower case and keep its dot, or
// it would never match.
constexpr std::array<FormatName, 3> kFormats{{
    {FileFormat::Tst, "tst", ".tst"},
    {FileFormat::Gift, "gift", ".gift"},
    {FileFormat::Aiken, "aiken", ".txt"},
}};

// Letter case counts here: "gift" is found and "GIFT" is not. An empty result is no error yet; the
// parser turns it into a UsageError that names the option.
std::optional<FileFormat> FormatNamed(std::string_view name) {
    for (const FormatName& f : kFormats) {
        if (f.name == name) {
            return f.format;
        }
    }
    return std::nullopt;
}

// Looks only at the last extension: Test.GIFT becomes ".gift" and is found, while test.gift.txt is
// ".txt" and so Aiken. A name without an extension, or with one not in the table, gives nothing,
// and Run then asks for --from or --to.
std::optional<FileFormat> FormatOfExtension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    for (char& c : ext) {
        // Capital and small ASCII letters lie 32 apart ('A' is 65, 'a' is 97). Bytes outside A to
        // Z stay as they are, so the bytes of a Russian letter in UTF-8 are not damaged.
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    for (const FormatName& f : kFormats) {
        if (f.extension == ext) {
            return f.format;
        }
    }
    return std::nullopt;
}

// Platforms export GIFT as .txt too: a .txt without an "ANSWER:" line but with answers
// in braces is GIFT.
bool TxtLooksLikeGift(std::string_view bytes) {
    // One line that begins with ANSWER settles the matter against GIFT, whatever braces stand
    // elsewhere. Only when the whole text has no such line is a brace looked for, and then one
    // anywhere is enough. An empty file skips the loop, has no brace and gives false.
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        // A last line without a line break runs to the end of the text; start then moves one past
        // the size, which ends the loop.
        end = end == std::string_view::npos ? bytes.size() : end;
        std::string_view line = bytes.substr(start, end - start);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        // Only the start of the line is copied, to be raised to capitals: an indented "answer: b"
        // has lost its indent by now and gives "ANSWER:". A shorter line gives a shorter head, and
        // an empty one simply does not match.
        std::string head(line.substr(0, 7));
        for (char& c : head) {
            c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        }
        if (head.starts_with("ANSWER")) {
            return false;
        }
        start = end + 1;
    }
    return bytes.find('{') != std::string_view::npos;
}

// The command line once read. A format left empty means that it was not given, and Run then goes
// by the extension. The files keep the order they were given in, input first and output second.
struct Arguments {
    std::vector<std::string> files;
    std::optional<FileFormat> from;
    std::optional<FileFormat> to;
    HeaderOptions header;
    AnswerOrder order;
    bool utf8 = false;
    bool help = false;
    bool version = false;
};

// Reads the arguments in one pass and throws UsageError at the first mistake. Files pile up, while
// an option given twice keeps its last value. --help and --version only set a flag here, so a
// mistake elsewhere on the line is reported instead of the help.
Arguments ParseArguments(std::vector<CommandArgument> arguments) {
    Arguments a;
    OptionReader reader(std::move(arguments));
    while (reader.Next()) {
        if (reader.AtOperand()) {
            a.files.push_back(reader.Operand().text);
            continue;
        }
        const std::string& arg = reader.Option();
        // Asks the reader for a value only when called, so that just the branches of options that
        // take one do so.
        const auto value = [&] { return reader.Value(); };
        const auto number = [&](const std::string& v, bool allowNegative) {
            const auto n = ParseInt16(v);
            // Two refusals share one message: text that ParseInt16 cannot read, and a number below
            // zero where none is allowed. The lower limit in the message follows the same
            // allowNegative, so that it agrees with the check.
            if (!n || (!allowNegative && *n < 0)) {
                throw UsageError("«" + arg + "» ожидает целое число от " +
                                 MessageNumber(allowNegative ? kInt16Min : 0) + " до " +
                                 MessageNumber(kInt16Max) + ", а не «" + v + "»");
            }
            return *n;
        };
        const auto format = [&](const std::string& v) {
            const auto f = FormatNamed(v);
            if (!f) {
                throw UsageError("«" + arg + "» ожидает tst, gift или aiken, а не «" + v + "»");
            }
            return *f;
        };
        const bool flag = arg == "--help" || arg == "--version" || arg == "--strict" ||
                          arg == "--utf8" || arg == "--keep-order";
        // Done before the flag takes effect. A new option without a value has to join the list
        // above as well as get its branch below, or a value given to it would not be refused here.
        if (flag) {
            reader.RefuseValue();
        }
        if (arg == "--help") {
            a.help = true;
        } else if (arg == "--version") {
            a.version = true;
        } else if (arg == "--strict") {
            a.header.strict = true;
        } else if (arg == "--utf8") {
            a.utf8 = true;
        } else if (arg == "--keep-order") {
            a.order.keep = true;
        } else if (arg == "--seed") {
            const std::string v = value();
            std::uint64_t seed = 0;
            // from_chars stops at the first character that is not a digit, so reaching the end is
            // checked too: "12x" reads as 12 but is refused. For an unsigned type it accepts no
            // sign, which refuses "-1", and a number above 2^64 - 1 comes back with an error code.
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
            if (v.empty() || ec != std::errc{} || end != v.data() + v.size()) {
                throw UsageError(
                    "«--seed» ожидает целое число от 0 до "
                    "18\u00A0446\u00A0744\u00A0073\u00A0709\u00A0551\u00A0615, "
                    "а не «" +
                    v + "»");
            }
            a.order.seed = seed;
        } else if (arg == "--from") {
            a.from = format(value());
        } else if (arg == "--to") {
            a.to = format(value());
        } else if (arg == "--name") {
            a.header.name = value();
        } else if (arg == "--minutes") {
            a.header.minutes = number(value(), false);
        } else if (arg == "--ask") {
            a.header.ask = number(value(), false);
        } else if (arg == "--grades") {
            const std::string v = value();
            a.header.grades = ParseGrades(v);
            if (!a.header.grades) {
                throw UsageError("«--grades» ожидает пять целых чисел через запятую, а не «" + v +
                                 "»");
            }
        } else {
            throw UsageError("неизвестный параметр «" + arg + "»");
        }
    }
    return a;
}

// Needs exactly two files in the arguments, as both are taken by index; main sees to that. The
// order of the steps matters: formats are settled before the input is read, so that a usage
// mistake is reported first, and the output is written last, once the conversion is known to have
// succeeded.
int Run(const Arguments& a) {
    const std::string& in = a.files[0];
    const std::string& outPath = a.files[1];
    // Said before anything else, a folder before its name's lack of an extension.
    if (const auto problem = WhyNotAnOutput(outPath)) {
        std::cerr << FormatDiagnostic(outPath, {{}, Severity::Error, *problem, {}}) << '\n';
        return kExitFailed;
    }
    // A format given by --to wins over the extension, so that the output may have any name. The
    // same holds for --from below.
    const std::optional<FileFormat> to = a.to ? a.to : FormatOfExtension(outPath);
    if (!to) {
        throw UsageError("формат «" + outPath +
                         "» не понятен по расширению: укажите --to tst, gift или aiken");
    }
    std::optional<FileFormat> from = a.from ? a.from : FormatOfExtension(in);
    if (!from) {
        throw UsageError("формат «" + in +
                         "» не понятен по расширению: укажите --from tst, gift или aiken");
    }
    const auto read = ReadWholeFile(PathFromUtf8(in));
    if (const auto* failure = std::get_if<Diagnostic>(&read)) {
        std::cerr << FormatDiagnostic(in, *failure) << '\n';
        return kExitFailed;
    }
    // Points into read, which has to live until the conversion is done; the file's text is not
    // copied.
    const std::string* bytes = &std::get<std::string>(read);
    // Only a format taken from the .txt extension is reconsidered. With --from aiken the user's
    // word stands, even when the text looks like GIFT.
    if (!a.from && *from == FileFormat::Aiken && TxtLooksLikeGift(*bytes)) {
        from = FileFormat::Gift;
        std::cerr << FormatDiagnostic(
                         in, {{},
                              Severity::Warning,
                              "файл читается как GIFT: в нём нет строк «ANSWER:», а ответы "
                              "стоят в фигурных скобках (формат задаёт --from)",
                              {}})
                  << '\n';
    }
    // u8string gives char8_t characters, which std::string does not take directly, so the bytes
    // are copied over one by one. For tests/physics.gift the stem is "physics".
    const std::u8string stemUtf8 = PathFromUtf8(in).stem().u8string();
    const std::string stem(stemUtf8.begin(), stemUtf8.end());
    const Conversion c = Convert(*bytes, *from, *to, stem, a.header,
                                 a.utf8 ? TextEncoding::Utf8 : TextEncoding::Cp1251, a.order);
    // These notes are about a value from the command line, so they are printed under the option's
    // name and not under the input's path.
    for (const Diagnostic& n : c.gradesNotes) {
        std::cerr << FormatDiagnostic("zachet-convert: --grades", n) << '\n';
    }
    for (const Diagnostic& n : c.notes) {
        std::cerr << FormatDiagnostic(in, n) << '\n';
    }
    if (c.cut.errorsDropped > 0 || c.cut.warningsDropped > 0) {
        // Names just the counts that are not zero: 5 errors and 2 warnings dropped give "ошибки
        // (5) и предупреждения (2)", while warnings alone come without the joining "и".
        std::string dropped;
        if (c.cut.errorsDropped > 0) {
            dropped = "ошибки (" + MessageNumber(c.cut.errorsDropped) + ")";
        }
        if (c.cut.warningsDropped > 0) {
            dropped += (dropped.empty() ? "" : " и ") + std::string("предупреждения (") +
                       MessageNumber(c.cut.warningsDropped) + ")";
        }
        std::cerr << "zachet-convert: не показаны ещё " << dropped << '\n';
    }
    if (c.lacksCp1251) {
        std::cerr << "zachet-convert: чтобы записать тест с символами, которых нет в "
                     "Windows-1251, добавьте параметр --utf8: файл .tst будет записан в UTF-8\n";
    }
    // Comes after the notes, so that the reasons are already printed, and before the write, so
    // that a failed conversion does not touch the output path.
    if (c.Failed()) {
        std::cerr << "zachet-convert: файл «" << outPath << "» не записан\n";
        return kExitFailed;
    }
    std::string why;
    if (!WriteWholeFile(outPath, c.bytes, why)) {
        std::cerr << FormatDiagnostic(outPath, {{}, Severity::Error, why, {}}) << '\n';
        return kExitFailed;
    }
    std::cout << "Записан файл " << outPath << " (" << WrittenFormatText(*to, a.utf8) << ")\n";
    if (*to == FileFormat::Aiken) {
        // The format holds questions only: what the file holds is how many.
        std::cout << "Вопросов в файле: " << MessageNumber(CountAllQuestions(c.bank) - c.leftOut)
                  << '\n';
        // The questions left out are in the bank but not in the file: a bank of 20 with 3 left out
        // prints 17 above and 3 here.
        if (c.leftOut > 0) {
            std::cout << "Не записано вопросов: " << MessageNumber(c.leftOut) << '\n';
        }
    } else {
        for (const std::string& line : TestInfoTexts(c.bank)) {
            std::cout << line << '\n';
        }
        std::cout << "Пороги оценок 1–5: " << GradesText(c.bank.GradeThresholds) << '\n';
    }
    if (c.skipped > 0) {
        std::cout << "Пропущено вопросов: " << MessageNumber(c.skipped) << '\n';
    }
    // The file has been written by now, yet questions with errors still make the exit code a
    // failure, so that a script notices. The questions merely skipped, counted just above, do not.
    if (c.broken > 0) {
        std::cout << "Пропущено вопросов с ошибками: " << MessageNumber(c.broken) << '\n';
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    PrepareConsoleOutput();
    try {
        const Arguments a = ParseArguments(ProgramArguments(argc, argv));
        // Answered before the files are counted, as neither needs any.
        if (a.help) {
            PrintHelp(std::cout);
            return kExitOk;
        }
        if (a.version) {
            std::cout << "zachet-convert " << kVersion << '\n';
            return kExitOk;
        }
        if (a.files.size() != 2) {
            // Only the chosen side of the conditional is evaluated, so files[2] is read only when
            // there are more than two.
            throw UsageError(a.files.size() < 2 ? "нужны два файла: откуда и куда"
                                                : "лишний аргумент «" + a.files[2] + "»");
        }
        return Run(a);
    } catch (const UsageError& e) {
        // One line for the mistake; the whole help would bury it.
        std::cerr << "zachet-convert: " << e.Message() << "\nСправка: zachet-convert --help\n";
        return kExitUsage;
    }
}
