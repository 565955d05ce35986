#pragma once

#include <string>
#include <variant>
#include <vector>

#include "bank/open_test.h"

namespace zachet {

// What zachet-check makes of one test file. The checker prints it; the fuzzer runs the
// very same code on any bytes.
enum class CheckVerdict {
    Opens = 0,       // the program will open it
    Refused = 1,     // the program will not, and the diagnostics say why
    NotChecked = 2,  // the check itself could not be done: memory ran out
};

struct FileReport {
    CheckVerdict verdict = CheckVerdict::Opens;
    // Lines for standard error, "FILE:LINE:COLUMN: ошибка: …", warnings in file order.
    std::vector<std::string> diagnostics;
    // The info panel's texts as the window shows them: the test's name, then the counts
    // and the time.
    std::string testName;
    std::vector<std::string> summary;
    // With json: the whole test as one JSON object, with a "file" key when asked.
    std::string json;
};

FileReport ReportTest(const std::string& file, std::variant<OpenedTest, Diagnostic> opened,
                      bool json, bool withFileKey);

// A JSON object as an element of an array: every line indented by two spaces.
std::string IndentJson(const std::string& object);

}  // namespace zachet
