#pragma once

#include <istream>
#include <optional>
#include <string>
#include <variant>

#include "bank/field_reader.h"
#include "bank/loader.h"
#include "bank/test_bank.h"

namespace zachet {

// A loaded test with the places of its fields, ready for the summary and the checks.
struct OpenedTest {
    TestBank bank;
    SourceMap map;
};

// Why the program will not open a file: the one place and message it reports.
struct OpenFailure {
    SourcePos pos;  // line 0: the file as a whole
    std::string message;
    // Not the file's fault: the machine could not hold it.
    bool outOfMemory = false;
};

// The first running sum of the summary that leaves the 16-bit range, and where: the
// counts a bank must keep for the window to show it.
std::optional<OpenFailure> CheckCountSums(const TestBank& bank, const SourceMap& map);

// Opens a test file as the program does: loads it, then sums its counts in the order
// the summary shows them. Every failure, memory included, comes back as the result, and
// nothing of a failed file stays in memory.
std::variant<OpenedTest, OpenFailure> OpenTestFile(const std::string& path,
                                                   const ReadSizes& sizes = {});

// The same from a stream that can seek back to its start.
std::variant<OpenedTest, OpenFailure> OpenTestStream(std::istream& in, const ReadSizes& sizes = {});

}  // namespace zachet
