#pragma once

#include <array>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/field_reader.h"
#include "bank/file_input.h"
#include "bank/test_bank.h"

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
};

// The message for a running sum of counts that leaves the 16-bit range, where the window
// could not show it: "сумма вопросов больше 32767, программа не сможет её показать".
std::string SumOutOfRangeMessage(std::string_view sum, bool above);

// Empties the bank and fills it from the file, every field stored as soon as it is read,
// and returns where the fields stand. Throws LoadError on the first failure; the bank
// keeps what was read up to there. The file is closed on every way out. A bank never
// holds more than 32767 questions: the load fails at the count that would pass it.
SourceMap LoadTestFile(TestBank& bank, const std::string& path, const ReadSizes& sizes = {});

// The same from a stream that can seek back to its start (the encoding is decided first).
SourceMap LoadTestStream(TestBank& bank, std::istream& in, const ReadSizes& sizes = {});

}  // namespace zachet
