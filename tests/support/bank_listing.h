#pragma once

#include <QString>
#include <string>
#include <vector>

#include "bank/test_bank.h"

namespace zachet::testing {

// A bank as lines a test compares: "# category", "? question", "+ right", "- wrong", line
// ends in texts shown as ⏎; withHeader adds the header and each category's settings.
QString DescribeBank(const TestBank& bank, bool withHeader = true);

// Loads a .tst file into the bank as the programs read it: throws DiagnosticError where
// the loader refuses it, and fails the test where the file cannot be read.
void LoadTstFile(TestBank& bank, const std::string& path);

// Loads a whole .tst file held in memory.
TestBank LoadTstBytes(const std::string& bytes);

// Every .tst file of the test suite's data and of the examples, sorted.
std::vector<std::string> SuiteTstFiles();

// Those of them that open: the files made to be refused hold no bank to keep.
std::vector<std::string> OpenableSuiteTstFiles();

// A file's bytes, read as the programs read it; a test fails if it cannot be read.
std::string SuiteFileBytes(const std::string& path);

}  // namespace zachet::testing
