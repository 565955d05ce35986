/*
 * Helpers that turn banks and converter notes into text, so that a test compares strings and a
 * failure shows the differing line. A bank can be loaded from bytes in memory and then described,
 * and the suite's own test files can be listed to run the same check over them.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bank/loader.h"
#include "convert/converter.h"

namespace zachet::testing {

// Keeps a text of several lines on one line of the description: "a", newline, "b" becomes "a⏎b",
// so it can't pass for two entries.
inline QString Visible(const std::string& text) {
    return QString::fromStdString(text).replace('\n', QStringLiteral("⏎"));
}

// A bank as lines a test can compare: "# category", "? question", "+ right", "- wrong";
// withHeader adds the header and each category's settings.
inline QString DescribeBank(const TestBank& bank, bool withHeader = true) {
    QStringList lines;
    if (withHeader) {
        QStringList grades;
        for (const Int16 g : bank.GradeThresholds) {
            grades << QString::number(g);
        }
        lines << "name " + Visible(bank.TestName)
              << QString("minutes %1 strict %2 grades %3")
                     .arg(bank.TimeLimitMinutes)
                     .arg(bank.StrictMode)
                     .arg(grades.join(','))
              << QString("categories %1").arg(bank.CategoryCount);
    }
    for (const Категория& c : bank.Categories) {
        QString line = "# " + Visible(c.Name);
        // Without the header the settings are left out, so banks that differ only in these compare
        // equal.
        if (withHeader) {
            line += QString(" [in use %1, ask %2 of %3]")
                        .arg(c.InUse)
                        .arg(c.AskCount)
                        .arg(c.QuestionCount);
        }
        lines << line;
        for (const Вопрос& q : c.Questions) {
            // The stored count is checked against the answers really held: a count of 4 with 3
            // answers adds " (count!)" to the line.
            lines << "? " + Visible(q.Text) +
                         (q.AnswerCount == static_cast<Int16>(q.Answers.size()) ? "" : " (count!)");
            for (std::size_t k = 0; k < q.Answers.size(); ++k) {
                // Correct is read by the answer's index, so it must be at least as long as
                // Answers.
                lines << (q.Correct[k] ? "+ " : "- ") + Visible(q.Answers[k]);
            }
        }
    }
    return lines.join('\n');
}

inline TestBank LoadTstBytes(const std::string& bytes) {
    std::istringstream in(bytes);
    TestBank bank;
    LoadTestStream(bank, in);
    return bank;
}

// Every .tst file of the test suite and of the examples.
inline std::vector<std::string> SuiteTstFiles() {
    std::vector<std::string> files;
    for (const char* root : {ZACHET_TEST_DATA, ZACHET_EXAMPLES}) {
        // A missing folder is passed over; the directory iterator would throw on it.
        if (!std::filesystem::is_directory(root)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.is_regular_file() && entry.path().extension() == ".tst") {
                files.push_back(entry.path().string());
            }
        }
    }
    // Directory iteration has no set order; sorting gives each run the same one.
    std::sort(files.begin(), files.end());
    return files;
}

inline QString NotesText(const std::vector<ConvertNote>& notes) {
    QStringList lines;
    for (const ConvertNote& n : notes) {
        // Line, column, severity, message, as in "3:7: error: ...". The message is filled in last,
        // so percent signs in it stay as they are.
        lines << QString("%1:%2: %3: %4")
                     .arg(n.pos.line)
                     .arg(n.pos.column)
                     .arg(n.error ? "error" : "warning")
                     .arg(QString::fromStdString(n.message));
    }
    return lines.join('\n');
}

}  // namespace zachet::testing
