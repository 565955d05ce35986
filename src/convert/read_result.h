#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "bank/loader.h"
#include "convert/source_text.h"

namespace zachet {

// A header setting that a file may carry, with where it stands.
template <class T>
struct FileSetting {
    std::optional<T> value;
    SourcePos pos;
};

// The settings a file gave; what it did not give the converter decides.
struct FileSettings {
    struct Category {
        SourcePos start;  // where the category begins, for messages about it
        FileSetting<Int16> ask;
        FileSetting<bool> inUse;
    };
    FileSetting<std::string> name;
    FileSetting<Int16> minutes;
    FileSetting<bool> strict;
    FileSetting<std::array<Int16, 5>> grades;
    std::vector<Category> categories;  // one per category of the bank
};

// What a reader made of a file. The bank's categories and questions are complete;
// its header holds what the file gave, the rest is decided later from the settings.
struct ReadResult {
    TestBank bank;
    FileSettings settings;
    BankOrigins origins;
    SourceMap map;  // where the checks' warnings point
    std::vector<Diagnostic> notes;
    int skipped = 0;  // questions of kinds the program cannot ask
};

}  // namespace zachet
