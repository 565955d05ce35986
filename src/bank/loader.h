#pragma once

#include <array>
#include <istream>
#include <string>
#include <vector>

#include "bank/field_reader.h"
#include "bank/test_bank.h"

namespace zachet {

// Where the fields that the checker's warnings point at stand in the file.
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
};

// Empties the bank and fills it from the file, every field stored as soon as it is read,
// and returns where the fields stand. Throws LoadError on the first failure; the bank
// keeps what was read up to there. The file is closed on every way out.
SourceMap LoadTestFile(TestBank& bank, const std::string& path);

// The same from a stream that can seek back to its start (the encoding is decided first).
SourceMap LoadTestStream(TestBank& bank, std::istream& in);

}  // namespace zachet
