/*
 * Loads .tst files for the tests and turns a loaded bank into text they can compare. File loads
 * pass through SuiteFileBytes, which turns a failed read into an exception, while LoadTstBytes
 * starts from bytes already in memory. The openable files are found by loading each listed one and
 * dropping those that throw.
 */
#include "bank_listing.h"

#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <variant>

#include "bank/diagnostic.h"
#include "bank/loader.h"
#include "bank/read_file.h"

namespace zachet::testing {

namespace {

using namespace Qt::StringLiterals;

// A line end inside a text becomes one visible character, so each text keeps to a single line of
// the listing.
QString Visible(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
        .replace(u'\n', u"⏎"_s);
}

}  // namespace

QString DescribeBank(const TestBank& bank, bool withHeader) {
    QStringList lines;
    if (withHeader) {
        QStringList grades;
        for (const Int16 g : bank.GradeThresholds) {
            grades << QString::number(g);
        }
        lines << u"name "_s + Visible(bank.TestName)
              << u"minutes %1 strict %2 grades %3"_s.arg(bank.TimeLimitMinutes)
                     .arg(bank.StrictMode)
                     .arg(grades.join(u','))
              << u"categories %1"_s.arg(bank.CategoryCount);
    }
    for (const Категория& c : bank.Categories) {
        QString line = u"# "_s + Visible(c.Name);
        if (withHeader) {
            // These are the stored counts, not list sizes: a category asking 2 with a
            // QuestionCount of 4 ends in "ask 2 of 4" even if its list is empty.
            line +=
                u" [in use %1, ask %2 of %3]"_s.arg(c.InUse).arg(c.AskCount).arg(c.QuestionCount);
        }
        lines << line;
        for (const Вопрос& q : c.Questions) {
            // Both the stored count and the length of Correct must match Answers. Three answers
            // under an AnswerCount of 2 mark the question "(counts differ)".
            const bool consistent = q.AnswerCount == static_cast<Int16>(q.Answers.size()) &&
                                    q.Correct.size() == q.Answers.size();
            lines << u"? "_s + Visible(q.Text) + (consistent ? u""_s : u" (counts differ)"_s);
            // Stops at the shorter list, so a mismatched question is still listed without reading
            // past an end.
            for (std::size_t k = 0; k < q.Answers.size() && k < q.Correct.size(); ++k) {
                lines << (q.Correct[k] ? u"+ "_s : u"- "_s) + Visible(q.Answers[k]);
            }
        }
    }
    return lines.join(u'\n');
}

TestBank LoadTstBytes(const std::string& bytes) {
    TestBank bank;
    LoadTestBytes(bank, bytes);
    return bank;
}

std::vector<std::string> SuiteTstFiles() {
    std::vector<std::string> files;
    for (const char* root : {ZACHET_TEST_DATA, ZACHET_EXAMPLES}) {
        // A root that is not there is skipped, as the iterator would throw on it.
        if (!std::filesystem::is_directory(root)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.is_regular_file() && entry.path().extension() == ".tst") {
                files.push_back(entry.path().string());
            }
        }
    }
    // Directory iteration has no specified order; sorting gives the same list on each run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> OpenableSuiteTstFiles() {
    std::vector<std::string> files;
    for (std::string& path : SuiteTstFiles()) {
        // A fresh bank for each file, so nothing a failed load left behind reaches the next one.
        TestBank bank;
        try {
            LoadTstFile(bank, path);
        } catch (const DiagnosticError&) {
            continue;
        } catch (const std::runtime_error&) {  // not even read
            continue;
        }
        files.push_back(std::move(path));
    }
    return files;
}

void LoadTstFile(TestBank& bank, const std::string& path) {
    LoadTestBytes(bank, SuiteFileBytes(path));
}

std::string SuiteFileBytes(const std::string& path) {
    auto read = ReadWholeFile(PathFromUtf8(path));
    if (auto* failure = std::get_if<Diagnostic>(&read)) {
        throw std::runtime_error(path + ": " + failure->message);
    }
    return std::get<std::string>(std::move(read));
}

}  // namespace zachet::testing
