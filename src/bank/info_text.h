#pragma once

#include <array>
#include <string>

#include "bank/test_bank.h"

namespace zachet {

// The decimal digits after one sign position: " 7", "-3". Every number shown has this form.
std::string NumberText(Int16 value);

// The texts of the test information panel, each built from the bank the same way
// for the window and for the checker. The counting ones throw DiagnosticError.
std::string CategoryCountText(const TestBank& bank);
std::string AllQuestionsText(const TestBank& bank);
std::string PlannedQuestionsText(const TestBank& bank);
std::string TimeLimitText(const TestBank& bank);

// The test's name as the panel shows it.
std::string TestNameText(const TestBank& bank);

// The one list of the panel's lines, in its order: name, categories, stored, planned,
// time. The window, the checker's summary and the converter's report all show these; the
// window sets each line as it is made, so that a count that throws stops it at its line.
using TestInfoLine = std::string (*)(const TestBank&);
inline constexpr std::array<TestInfoLine, 5> kTestInfoLines{
    TestNameText, CategoryCountText, AllQuestionsText, PlannedQuestionsText, TimeLimitText};
std::array<std::string, kTestInfoLines.size()> TestInfoTexts(const TestBank& bank);

}  // namespace zachet
