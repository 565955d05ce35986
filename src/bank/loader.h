#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bank/diagnostic.h"
#include "bank/field_reader.h"
#include "bank/test_bank.h"
#include "bank/text_decode.h"

namespace zachet {

// Where the fields that the checker's warnings point at stand in the file, and what the
// file was read as.
struct SourceMap {
    struct Question {
        SourcePos text;
        SourcePos answerCount;
    };
    struct Category {
        SourcePos inUse;
        SourcePos askCount;
        SourcePos questionCount;
        Int16 askCountRead = 0;  // before it was lowered to the question count
        std::vector<Question> questions;
    };
    std::array<SourcePos, 5> thresholds{};
    SourcePos categoryCount;
    std::vector<Category> categories;
    TextEncoding encoding = TextEncoding::Cp1251;
    // The first character read that was no character of the encoding, now U+FFFD.
    std::optional<SourcePos> firstReplacement;
    // The first NUL byte of the part read: no text holds one but by damage.
    std::optional<SourcePos> firstNul;
    bool looksLikeKoi8r = false;  // read as cp1251, but KOI8-R by its letters
};

// Header fields 9 and 10, which the program reads and never uses; the converter keeps them
// so that a test comes back from another format with the header it had. A text too long
// for the window to show is left empty.
struct UnusedHeader {
    bool flag = false;
    std::string text;
};

// Empties the bank and fills it from a test file's bytes, every field stored as soon as it
// is read, and returns where the fields stand. Throws DiagnosticError on the first failure;
// the bank keeps what was read up to there. A bank never holds more than 32767 questions:
// the load fails at the count that would pass it. The bank has no place for header fields
// 9 and 10: they go to `unused` when a caller asks for them. Files are opened through
// OpenTestFile, which reads them with LoadTestStream.
SourceMap LoadTestBytes(TestBank& bank, std::string bytes, UnusedHeader* unused = nullptr);

// A file read piece by piece: `more` gives its bytes, `failure` says, once they are all
// read, why it could not be read to its end, or nothing.
struct StreamedFile {
    ByteSource more;
    std::function<std::optional<Diagnostic>()> failure;
    std::uintmax_t sizeSaid = 0;  // as its folder gave it; 0 when unknown
};

// The same for a file read window by window, with the same fields, places and messages;
// the file is never held whole, but for UTF-16 (decoded whole) and from the first
// character that is not text on. A failure to read the file comes first, then a file that
// is no text, then the rest.
SourceMap LoadTestStream(TestBank& bank, const StreamedFile& file,
                         std::size_t windowBytes = kReadWindowBytes,
                         UnusedHeader* unused = nullptr);

}  // namespace zachet
