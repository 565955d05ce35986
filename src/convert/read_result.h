#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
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
    FileSetting<bool> unusedFlag;  // header fields 9 and 10, kept but never used
    FileSetting<std::string> unusedText;
    std::vector<Category> categories;  // one per category of the bank
};

// How many notes of each kind are kept; the rest are only counted, so that a file of a
// million broken questions costs no more memory than a good one.
inline constexpr int kNotesKept = 100;
struct NotesCut {
    int errorsKept = 0;
    int warningsKept = 0;
    int errorsDropped = 0;
    int warningsDropped = 0;
};
inline void AddNote(std::vector<Diagnostic>& notes, NotesCut& cut, Diagnostic note) {
    int& kept = note.IsError() ? cut.errorsKept : cut.warningsKept;
    if (kept >= kNotesKept) {
        ++(note.IsError() ? cut.errorsDropped : cut.warningsDropped);
        return;
    }
    ++kept;
    notes.push_back(std::move(note));
}

// What a reader made of a file. The bank's categories and questions are complete;
// its header holds what the file gave, the rest is decided later from the settings.
struct ReadResult {
    TestBank bank;
    FileSettings settings;
    BankOrigins origins;
    SourceMap map;  // where the checks' warnings point
    std::vector<Diagnostic> notes;
    NotesCut cut;
    int skipped = 0;      // questions of kinds the program cannot ask
    int broken = 0;       // questions left out for an error in them
    bool failed = false;  // nothing can be written
};

}  // namespace zachet
