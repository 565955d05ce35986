#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/diagnostic.h"
#include "convert/written_file.h"

namespace zachet {

// One character of a source file with its place. escaped: it was written after a
// backslash, so it has no special meaning and is never trimmed away.
struct PosChar {
    char32_t c = 0;
    SourcePos pos;
    bool escaped = false;
};
using PosText = std::vector<PosChar>;

// Hands a file's characters to `line`, one line at a time and each without its end, so
// that a large file is never held as characters whole. The encoding is decided as the
// loader decides it: UTF-8 with a byte-order mark or when valid, else cp1251.
void ForEachLine(std::string_view bytes, const std::function<void(const PosText&)>& line);

// Where each character of a converted text came from, kept as runs of neighbouring columns.
class TextOrigin {
  public:
    TextOrigin() = default;
    // Every character at the place of its field: for files that keep no more than that.
    static TextOrigin FieldOnly(SourcePos pos);

    // Appends the place of the next character.
    void Add(SourcePos pos);
    SourcePos At(std::size_t charIndex) const;
    // False when At gives the place of the field, not of the character.
    bool Exact() const { return exact_; }

  private:
    struct Run {
        std::size_t start;
        SourcePos pos;
    };
    std::vector<Run> runs_;
    std::size_t size_ = 0;
    bool exact_ = true;
};

// The places of a bank's texts, in the bank's shape.
struct BankOrigins {
    struct Question {
        TextOrigin text;
        std::vector<TextOrigin> answers;
    };
    struct Category {
        TextOrigin name;
        std::vector<Question> questions;
    };
    TextOrigin testName;
    std::vector<Category> categories;

    const TextOrigin* Find(const TestPlace& place) const;
};

// A finished text: its UTF-8 and where each character came from.
struct PlacedText {
    std::string text;
    TextOrigin origin;
};
PlacedText Place(const PosText& chars);

std::string ToUtf8(const PosText& chars);

bool IsBlankChar(char32_t c);
// Drops unescaped blanks and line ends at both edges.
PosText Trimmed(const PosText& chars);
// Whether the characters from `at` on spell ascii, none of them escaped.
bool StartsWith(const PosText& chars, std::size_t at, std::string_view ascii, bool ignoreCase);

}  // namespace zachet
