#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "bank/diagnostic.h"
#include "bank/loader.h"
#include "bank/test_bank.h"

namespace zachet {

// A loaded test with the places of its fields, ready for the summary and the checks.
struct OpenedTest {
    TestBank bank;
    SourceMap map;
};

// The first running sum of the summary that leaves the 16-bit range, and where: the
// counts a bank must keep for the window to show it.
std::optional<Diagnostic> CheckCountSums(const TestBank& bank, const SourceMap& map);

// Opens a test file as the program does: loads it, then sums its counts in the order
// the summary shows them. Every failure, memory included (Severity::NoMemory), comes back
// as the one diagnostic the program reports, and nothing of a failed file stays in memory.
std::variant<OpenedTest, Diagnostic> OpenTestFile(const std::string& path);
// The same, showing `seen` every piece of the file in order as it is read (for a digest
// of the very bytes loaded).
std::variant<OpenedTest, Diagnostic> OpenTestFile(
    const std::string& path, const std::function<void(std::string_view)>& seen);

// The same from a file's bytes.
std::variant<OpenedTest, Diagnostic> OpenTestBytes(std::string bytes);

// The same as OpenTestFile reads these bytes from a file, but through windows of
// windowBytes: whatever the window, the result is OpenTestBytes's.
std::variant<OpenedTest, Diagnostic> OpenTestInWindows(std::string_view bytes,
                                                       std::size_t windowBytes);

}  // namespace zachet
