// zachet-check: tells a teacher whether the program would open a test file, and why not.
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "bank/bank_check.h"
#include "bank/diagnostic.h"
#include "bank/info_text.h"
#include "bank/open_test.h"
#include "zachet_version.h"

namespace {

using namespace zachet;

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

void PrintHelp(std::ostream& out) {
    out << "Использование: zachet-check [--json] ФАЙЛ...\n"
           "Проверяет файлы тестов (.tst) так, как их открывает программа «Зачёт».\n"
           "\n"
           "Для каждого файла, который программа откроет, печатает сводку теста так,\n"
           "как её покажет окно. Для файла, который она не откроет, печатает ошибку\n"
           "в виде ФАЙЛ:СТРОКА:СТОЛБЕЦ: ошибка: ОПИСАНИЕ в поток ошибок.\n"
           "Предупреждения о вероятных ошибках автора теста печатаются так же.\n"
           "\n"
           "  --json    вместо сводки напечатать содержимое теста в формате JSON\n"
           "  --help    показать эту справку\n"
           "  --version показать версию программы\n"
           "\n"
           "Код возврата: 0 — все файлы открываются, 1 — хотя бы один не открывается,\n"
           "2 — неверные аргументы.\n";
}

nlohmann::ordered_json BankJson(const TestBank& bank) {
    nlohmann::ordered_json categories = nlohmann::ordered_json::array();
    for (const Категория& c : bank.Categories) {
        nlohmann::ordered_json questions = nlohmann::ordered_json::array();
        for (const Вопрос& q : c.Questions) {
            nlohmann::ordered_json answers = nlohmann::ordered_json::array();
            for (std::size_t k = 0; k < q.Answers.size(); ++k) {
                answers.push_back({{"text", q.Answers[k]}, {"correct", bool(q.Correct[k])}});
            }
            questions.push_back({{"text", q.Text}, {"answers", std::move(answers)}});
        }
        categories.push_back({{"name", c.Name},
                              {"inUse", c.InUse},
                              {"askCount", c.AskCount},
                              {"questions", std::move(questions)}});
    }
    return {{"testName", bank.TestName},
            {"timeLimitMinutes", bank.TimeLimitMinutes},
            {"strictMode", bank.StrictMode},
            {"gradeThresholds", bank.GradeThresholds},
            {"categories", std::move(categories)}};
}

// Checks one file; false when the program would refuse it. Summaries of several
// files are set apart by a blank line.
bool CheckFile(const std::string& file, bool json, bool& printedBefore) {
    auto opened = OpenTestFile(file);
    if (const auto* failure = std::get_if<OpenFailure>(&opened)) {
        std::cerr << Diagnostic(file, failure->pos, "ошибка", failure->message) << '\n';
        return false;
    }
    const auto& [bank, map] = std::get<OpenedTest>(opened);
    for (const BankWarning& w : CheckBank(bank, map)) {
        std::cerr << Diagnostic(file, w.pos, "предупреждение", w.message) << '\n';
    }
    if (printedBefore && !json) {
        std::cout << '\n';
    }
    printedBefore = true;
    if (json) {
        // Invalid bytes can only come from a cp1251 file's byte 0x98, already replaced.
        std::cout << BankJson(bank).dump(2, ' ', false,
                                         nlohmann::ordered_json::error_handler_t::replace)
                  << '\n';
    } else {
        for (const std::string& line : TestInfoTexts(bank)) {
            std::cout << line << '\n';
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    bool json = false;
    std::vector<std::string> files;
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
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
            onlyFiles = true;
        } else if (!onlyFiles && arg.size() > 1 && arg[0] == '-') {
            std::cerr << "zachet-check: неизвестный параметр «" << arg << "»\n";
            PrintHelp(std::cerr);
            return kExitUsage;
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.empty()) {
        std::cerr << "zachet-check: не указан ни один файл\n";
        PrintHelp(std::cerr);
        return kExitUsage;
    }
    bool allLoaded = true;
    bool printed = false;
    for (const std::string& file : files) {
        allLoaded = CheckFile(file, json, printed) && allLoaded;
    }
    std::cout.flush();
    return allLoaded ? kExitOk : kExitRefused;
}
