#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/test_bank.h"
#include "bank/text_decode.h"
#include "convert/answer_order.h"
#include "convert/read_result.h"

namespace zachet {

enum class FileFormat { Tst, Gift, Aiken };

// What the command line says about the test's header; each one given wins over the file.
struct HeaderOptions {
    std::optional<std::string> name;
    std::optional<Int16> minutes;
    bool strict = false;
    std::optional<Int16> ask;  // per category
    std::optional<std::array<Int16, 5>> grades;
};

// The usual five-point scale on the number of questions asked: below half gives 2, from
// half 3, from 70 % 4, from 85 % 5, each threshold the least whole number that reaches
// its share. Grade 1 is never given, so the first two thresholds are 0.
std::array<Int16, 5> DefaultGradeThresholds(Int16 asked);

// Reads a file of any of the three formats; stem names what the file does not.
ReadResult ReadTestFile(std::string_view bytes, FileFormat from, const std::string& stem);

struct Conversion {
    TestBank bank;                        // as written, but for the questions left out
    std::string bytes;                    // the file to write, when nothing failed
    std::vector<Diagnostic> notes;        // places in the file read, in file order
    NotesCut cut;                         // the notes beyond those kept
    std::vector<Diagnostic> gradesNotes;  // about the thresholds the options gave
    int skipped = 0;                      // questions of kinds the program cannot ask
    int broken = 0;                       // questions left out for an error in them
    int leftOut = 0;                      // questions the written format could not hold
    bool failed = false;
    bool lacksCp1251 = false;  // a text holds a character that cp1251 lacks
    // Nothing to write: the file as a whole could not be converted.
    bool Failed() const { return failed; }
};

// The whole conversion in memory. The header comes from the options, then from the file,
// then from the defaults: the file's name, no time limit, every question, the usual scale.
// A GIFT or Aiken file written as .tst gets its answers reordered as `order` says; a .tst
// copied, a GIFT file that WriteGift wrote, and any export keep them as they stand.
Conversion Convert(std::string_view bytes, FileFormat from, FileFormat to, const std::string& stem,
                   const HeaderOptions& options, TextEncoding tstEncoding = TextEncoding::Cp1251,
                   const AnswerOrder& order = {});

}  // namespace zachet
