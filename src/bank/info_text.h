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

// All five, in the panel's order: name, categories, stored, planned, time.
std::array<std::string, 5> TestInfoTexts(const TestBank& bank);

}  // namespace zachet
