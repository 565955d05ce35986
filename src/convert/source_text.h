#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bank/diagnostic.h"
#include "bank/field_reader.h"
#include "bank/test_bank.h"
#include "bank/text_decode.h"
#include "convert/written_file.h"

namespace zachet {

// A place in a file that the converter reads, kept in half the room of SourcePos: the
// file's size is capped far below 2^31 lines and columns.
struct CharPos {
    std::int32_t line = 0;
    std::int32_t column = 0;

    CharPos() = default;
    CharPos(SourcePos pos)  // NOLINT: converts both ways, as one place
        : line(static_cast<std::int32_t>(pos.line)),
          column(static_cast<std::int32_t>(pos.column)) {}
    operator SourcePos() const { return {line, column}; }  // NOLINT
};

// One character of a source file with its place. escaped: it was written after a
// backslash, so it has no special meaning and is never trimmed away.
struct PosChar {
    char32_t c = 0;
    CharPos pos;
    bool escaped = false;
};
static_assert(sizeof(PosChar) <= 16, "a character of a long text must stay small");
using PosText = std::vector<PosChar>;

// What reading a file's characters showed about it as a whole.
struct SourceFacts {
    TextEncoding encoding = TextEncoding::Cp1251;
    std::optional<SourcePos> firstNul;  // a NUL is no character of any text
    // The first character that stands for bytes that were not text, now U+FFFD.
    std::optional<SourcePos> firstReplacement;
};

// The most characters of one line, or of one question, that a reader holds: a character
// costs 16 bytes held, and a text of more than kMaxTextChars is refused in any case.
constexpr std::size_t kMostHeldChars = 4 * kMaxTextChars;

// Reads a file's characters one line at a time, each without its end, so that a large file
// is never held as characters whole: each line is appended to `held`, and `line` is told
// where in it the line starts. What `line` leaves in `held` stays before the next line, so
// that a reader that gathers lines into blocks keeps them where they were read. The
// encoding is decided as the loader decides it (GuessEncoding): a byte-order mark names it;
// else the file is UTF-8 when its UTF-8 characters outweigh the stretches of bytes that are
// none, four to one, or when as many of them as there are stretches are Russian letters or
// punctuation; else cp1251.
// Only what can change a text that the program opens is held: of a line longer than
// kMostHeldChars, its first kMostHeldChars + 1 characters; of a run of blanks, or of Latin
// letters, digits, '+' and '/' (a picture's base64), longer than kMaxTextChars + 1, its first
// kMaxTextChars + 1, and then, for a run that is not a number, one escaped U+FFFD that keeps
// it from reading as one. Such a run, wherever it ends up, makes a text too long.
SourceFacts ForEachLine(std::string_view bytes, PosText& held,
                        const std::function<void(std::size_t start)>& line);

// Why the program could not open a test with this question: a text of it longer than
// kMaxTextChars. Empty when it could.
std::string TooLongForTheProgram(const Вопрос& question);
// The same for a question's text.
std::string QuestionTextTooLong();

// The one error for the questions past the 32767 a category holds: the first are
// written, these are left out.
std::string QuestionsPastTheMostMessage(long leftOut);

// Warnings about the file as a whole that a teacher can act on: KOI8-R read as cp1251,
// a NUL byte, bytes that were no text.
void NoteSourceFacts(std::string_view bytes, const SourceFacts& facts,
                     std::vector<Diagnostic>& notes);

// Where each character of a converted text came from, kept as runs of neighbouring columns.
class TextOrigin {
  public:
    TextOrigin() = default;
    // Every character at the place of its field: for files that keep no more than that.
    static TextOrigin FieldOnly(SourcePos pos);

    // Appends the place of the next character: in its line, most often just after the last.
    void Add(SourcePos pos) { AddRun(pos, 1); }
    // Appends the places of `count` characters side by side in one line, the first at pos.
    void AddRun(SourcePos pos, std::size_t count) {
        if (runs_ == 0 || !Continues(pos)) {
            Push({size_, pos});
        }
        size_ += static_cast<std::uint32_t>(count);
    }
    SourcePos At(std::size_t charIndex) const;
    // False when At gives the place of the field, not of the character.
    bool Exact() const { return exact_; }

  private:
    // A text holds far fewer than 2^32 characters: a file is capped at 64 MiB.
    struct Run {
        std::uint32_t start = 0;
        CharPos pos;
    };
    const Run& RunAt(std::size_t k) const { return k == 0 ? first_ : more_[k - 1]; }
    bool Continues(SourcePos pos) const {
        const Run& last = RunAt(runs_ - 1);
        return last.pos.line == pos.line &&
               last.pos.column + static_cast<std::int64_t>(size_ - last.start) == pos.column;
    }
    void Push(Run run) {
        if (runs_ == 0) {
            first_ = run;
        } else {
            more_.push_back(run);
        }
        ++runs_;
    }

    // Most texts lie in one run, kept here with no list of its own.
    Run first_;
    std::uint32_t runs_ = 0;
    std::uint32_t size_ = 0;
    bool exact_ = true;
    std::vector<Run> more_;  // the runs after the first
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
    std::pmr::string text;
    TextOrigin origin;
};
// The text is made in `texts`: a bank's arena, for the texts of its questions.
PlacedText Place(const PosText& chars,
                 std::pmr::memory_resource* texts = std::pmr::get_default_resource());

std::string ToUtf8(const PosText& chars);

inline bool IsBlankChar(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n';
}
// Drops unescaped blanks and line ends at both edges.
PosText Trimmed(const PosText& chars);
// Whether the characters from `at` on spell ascii, none of them escaped.
bool StartsWith(const PosText& chars, std::size_t at, std::string_view ascii, bool ignoreCase);

}  // namespace zachet
