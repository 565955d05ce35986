/*
 * Turns an opened test, or the reason it did not open, into a report of verdict, diagnostics,
 * summary and optional JSON. ReportTest takes one of the two: a failure ends with a single
 * diagnostic, while an opened bank gives a diagnostic for each warning of CheckBank, then the
 * summary, then the dump from BankJson. IndentJson works on finished JSON text and shifts it one
 * level deeper.
 */
#include "app/check_report.h"

#include <new>
#include <nlohmann/json.hpp>

#include "bank/bank_check.h"
#include "bank/diagnostic.h"
#include "bank/info_text.h"

namespace zachet {

namespace {

using Json = nlohmann::ordered_json;

Json BankJson(const TestBank& bank, const std::string* file) {
    Json categories = Json::array();
    for (std::size_t c = 0; c < CategoriesHeld(bank); ++c) {
        const Категория& cat = bank.Categories[c];
        Json questions = Json::array();
        for (const Вопрос& q : cat.Questions) {
            Json answers = Json::array();
            // Texts and flags are paired by index up to the shorter list: three answers with two
            // flags write two entries.
            for (std::size_t k = 0; k < q.Answers.size() && k < q.Correct.size(); ++k) {
                answers.push_back({{"text", q.Answers[k].Utf8()}, {"correct", bool(q.Correct[k])}});
            }
            questions.push_back({{"text", q.Text.Utf8()}, {"answers", std::move(answers)}});
        }
        categories.push_back({{"name", cat.Name.Utf8()},
                              {"inUse", cat.InUse},
                              {"askCount", cat.AskCount},
                              {"questions", std::move(questions)}});
    }
    Json object = Json::object();
    // The object keeps insertion order, so the file name goes in first to lead the dump; null
    // leaves the key out.
    if (file) {
        object["file"] = *file;
    }
    object["testName"] = bank.TestName.Utf8();
    object["timeLimitMinutes"] = bank.TimeLimitMinutes;
    object["strictMode"] = bank.StrictMode;
    object["gradeThresholds"] = bank.GradeThresholds;
    object["categories"] = std::move(categories);
    return object;
}

}  // namespace

FileReport ReportTest(const std::string& file, std::variant<OpenedTest, OpenFailure> opened,
                      bool json, bool withFileKey) {
    FileReport report;
    try {
        if (const auto* failure = std::get_if<OpenFailure>(&opened)) {
            report.verdict =
                failure->outOfMemory ? CheckVerdict::NotChecked : CheckVerdict::Refused;
            report.diagnostics.push_back(
                Diagnostic(file, failure->pos, "ошибка", failure->message));
            return report;
        }
        const auto& [bank, map] = std::get<OpenedTest>(opened);
        for (const BankWarning& w : CheckBank(bank, map)) {
            report.diagnostics.push_back(Diagnostic(file, w.pos, "предупреждение", w.message));
        }
        report.testName = bank.TestName;
        report.summary = {CategoryCountText(bank), AllQuestionsText(bank),
                          PlannedQuestionsText(bank), TimeLimitText(bank)};
        // A text that is not UTF-8 makes dump throw nlohmann's type_error, which the handler below
        // does not catch, so it reaches the caller.
        if (json) {
            // Strict: every text of a bank is valid UTF-8, and anything else is a fault.
            report.json = BankJson(bank, withFileKey ? &file : nullptr).dump(2);
        }
    } catch (const std::bad_alloc&) {
        // Drops warnings and summary lines gathered before memory ran out, so NotChecked comes
        // with this one diagnostic alone.
        report = {};
        report.verdict = CheckVerdict::NotChecked;
        report.diagnostics.push_back(
            Diagnostic(file, {}, "ошибка", "недостаточно памяти, чтобы проверить файл"));
    }
    return report;
}

std::string IndentJson(const std::string& object) {
    // Line ends inside JSON strings are escaped, so every raw one starts a new line.
    std::string out = "  ";
    // A newline at the very end of the input leaves two spaces after it.
    for (const char c : object) {
        out += c;
        if (c == '\n') {
            out += "  ";
        }
    }
    return out;
}

}  // namespace zachet
