#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace zachet {

// A place in a test file, both counted from 1. Line 0 means the file as a whole.
struct SourcePos {
    std::int64_t line = 0;
    std::int64_t column = 0;

    friend bool operator==(const SourcePos&, const SourcePos&) = default;
    friend auto operator<=>(const SourcePos&, const SourcePos&) = default;
};

// Which part of a test something is about: the header, a category, a question or an
// answer. Indices from 0; -1 where they do not apply.
struct TestPlace {
    int category = -1;
    int question = -1;
    int answer = -1;

    friend bool operator==(const TestPlace&, const TestPlace&) = default;
};

// "категория 2, вопрос 5" for a place in the test, "заголовок теста" for the header.
std::string DescribePlace(const TestPlace& place);

enum class Severity {
    Warning,   // the file opens, but is probably not what its author meant
    Error,     // the file is refused
    NoMemory,  // not the file's fault: the machine could not hold it
};

// An error or a warning at a place in a file, in Russian: what the loader, the checks,
// the readers and the writers of the converter all report.
struct Diagnostic {
    SourcePos pos;
    Severity severity = Severity::Error;
    std::string message;
    // What a writer says of a bank's text, before the converter places it in the file
    // read: the text, and the character concerned counted from its start.
    struct InText {
        TestPlace place;
        std::size_t charIndex = 0;
    };
    std::optional<InText> inText;

    bool IsError() const { return severity != Severity::Warning; }
};

// File order: by line, then column; what stands at one place keeps its order.
void SortByPlace(std::vector<Diagnostic>& diagnostics);

// "FILE:LINE:COLUMN: ошибка: MESSAGE", the form editors jump to; without numbers when the
// diagnostic is about the file as a whole.
std::string FormatDiagnostic(const std::string& file, const Diagnostic& diagnostic);

// A diagnostic on its way through many frames: the loader's failures and the 16-bit
// checks of the counts.
class DiagnosticError : public std::exception {
  public:
    explicit DiagnosticError(Diagnostic diagnostic) : diagnostic_(std::move(diagnostic)) {}
    DiagnosticError(SourcePos pos, std::string message)
        : diagnostic_{pos, Severity::Error, std::move(message), std::nullopt} {}
    const char* what() const noexcept override { return "diagnostic"; }
    const Diagnostic& Get() const { return diagnostic_; }

  private:
    Diagnostic diagnostic_;
};

}  // namespace zachet
