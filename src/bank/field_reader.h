#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bank/diagnostic.h"
#include "bank/int16.h"
#include "bank/source_hints.h"
#include "bank/text_decode.h"

namespace zachet {

// The longest text (name, category, question, answer) a test may hold, in characters: the
// window cannot lay out much longer ones, and no teacher writes one of even 60,000.
constexpr std::size_t kMaxTextChars = 65536;

// The bytes of a file after those already read: each call puts up to n bytes at `into`
// and returns how many, 0 at the end.
using ByteSource = std::function<std::size_t(char* into, std::size_t n)>;

// How much of a file the reader reads at once; it holds at most twice that, unless one
// field is longer.
constexpr std::size_t kReadWindowBytes = std::size_t{1} << 17;

// Reads the typed fields of a test file, as UTF-8 or as cp1251 bytes (each text decoded as
// it is taken, each invalid UTF-8 stretch one U+FFFD; columns count characters either
// way). A field ends at a comma or a line end (CR LF, LF or CR); blank lines are skipped;
// blanks around a field are ignored. Every failure throws DiagnosticError at the field's
// place, with what was expected, the field's name and where in the test it stands.
// The file is read window by window through one buffer: what the fields before the
// current one held is let go, so that a test is never held whole beside its bank.
class FieldReader {
  public:
    // `first` is the start of the file (its mark left out), `more` the rest; the form is
    // cp1251 or UTF-8.
    // sizeSaid, the file's size as its folder gave it (0 when unknown), sizes the window
    // for a field longer than two windows.
    FieldReader(std::string first, TextEncoding form, ByteSource more = {},
                std::size_t windowBytes = kReadWindowBytes, std::uintmax_t sizeSaid = 0);
    // A text decoded whole (from UTF-16): valid UTF-8 whose first U+FFFD put in is known.
    explicit FieldReader(DecodedText decoded);

    // A text field as UTF-8, valid until the next field is read. Refuses a text longer
    // than kMaxTextChars.
    std::string_view ReadText(const char* field, const TestPlace& place) {
        return ReadTextField(field, place, Keep::Text);
    }
    template <class String>
    void ReadText(String& into, const char* field, const TestPlace& place) {
        const std::string_view text = ReadText(field, place);
        into.assign(text.data(), text.size());
    }
    // A text field whose content is not kept.
    void SkipText(const char* field, const TestPlace& place) {
        ReadTextField(field, place, Keep::Nothing);
    }
    // A text field that no window shows, so of any length: kept in `into` only when it is
    // no longer than a text the window could show, else `into` is left empty.
    void ReadTextOfAnyLength(std::string& into, const char* field, const TestPlace& place) {
        into.assign(ReadTextField(field, place, Keep::TextUnlessTooLong));
    }
    Int16 ReadInt16(const char* field, const TestPlace& place);
    bool ReadBool(const char* field, const TestPlace& place);

    // Where the field read last began.
    SourcePos LastFieldPos() const { return fieldPos_; }

    // After the last field: what lies beyond it is read to the end, only to be counted.
    void FinishRead();
    // After a failure: the rest of the file is read to the end, only to be counted.
    void DrainAfterFailure();
    // Thrown where the reader meets a file more than half of whose characters stand for
    // bytes that were not text (each shown as U+FFFD), once it has read it to its end:
    // such a file is no text, and its texts would take three times its room.
    struct NotText {};
    // After FinishRead, in the part read: the first character that stands for bytes that
    // were not text, and the first NUL byte.
    std::optional<SourcePos> FirstReplacement() const { return bad_.pos; }
    std::optional<SourcePos> FirstNul() const { return nul_.pos; }
    // How often each byte value stands in the first kKoi8rSampleBytes bytes of the part
    // read (cp1251 only).
    const ByteCounts& Sample() const { return sample_; }

    [[noreturn]] void Fail(const std::string& what, const TestPlace& place) const;

  private:
    enum class Separator { Start, Comma, LineEnd, End };
    enum class Form { ValidUtf8, Utf8, Cp1251 };

    // The next byte, or -1 at the end of the file.
    int Peek() {
        return pos_ < text_.size() || More() ? static_cast<unsigned char>(text_[pos_]) : -1;
    }
    // Reads the next bytes of the file into the window; false at its end.
    bool More();
    // Lets go of the bytes before pos_, once they are a window's worth.
    void Slide();
    // Bytes [from, to) of the window: come in, and about to be let go.
    void Arrived(std::size_t from, std::size_t to);
    void Leaving(std::size_t from, std::size_t to);
    // The place of a byte of the window, counted from the window's start as the reader
    // counts lines and columns.
    SourcePos WindowPositionOf(std::size_t at) const;
    void Drain(std::size_t from);
    // At the file's end: a character cut off by it is no character.
    void Ended();
    // At the first character that is no text: reads the file to its end and counts them.
    void JudgeReplaced();
    // The line end at pos_, in any of its forms.
    void ConsumeLineEnd();
    void SkipBlanks();
    // Skips blanks and blank lines; false when the file has ended where a field should be.
    bool BeginField(const char* expected, const char* field, const TestPlace& place);
    void EndField();
    // An unquoted field from pos_ up to its separator, without its trailing blanks.
    std::string_view ScanUnquoted();
    enum class Keep { Text, TextUnlessTooLong, Nothing };
    std::string_view ReadTextField(const char* field, const TestPlace& place, Keep keep);
    SourcePos PosAt(std::size_t offset);
    // Characters in a stretch of the text.
    std::size_t Chars(std::string_view stretch) const;
    // A stretch of the text as UTF-8.
    void AppendDecoded(std::string& out, std::string_view stretch) const;
    // A stretch of the text as UTF-8, in decoded_.
    std::string_view Decoded(std::string_view stretch);
    std::string Excerpt(std::string_view stretch) const;
    [[noreturn]] void FailAt(SourcePos pos, const std::string& what, const TestPlace& place) const;
    [[noreturn]] void FailFound(const char* expected, std::string_view found, const char* field,
                                const TestPlace& place) const;

    // A byte found while reading, by its offset in the file, and its place once known.
    struct Found {
        std::size_t at = std::string::npos;
        std::optional<SourcePos> pos;
    };

    std::string window_;
    std::string_view text_;  // window_'s bytes read so far
    Form form_;
    ByteSource more_;
    std::size_t windowBytes_;
    std::uintmax_t sizeSaid_ = 0;
    bool ended_ = false;
    bool decodedWhole_ = false;
    std::size_t base_ = 0;  // the file's offset of window_[0]
    // The line and column count at the window's start.
    std::int64_t baseLine_ = 1;
    std::int64_t baseCol_ = 0;
    std::size_t validTo_ = 0;  // UTF-8 known valid up to this offset of the file
    Found bad_;
    Found nul_;
    std::size_t chars_ = 0;  // UTF-8 characters before the window, while all are valid
    ByteCounts sample_{};
    std::size_t sampled_ = 0;
    std::size_t pos_ = 0;
    std::int64_t line_ = 1;
    // Columns: characters from the line's start up to colAt_.
    std::size_t colAt_ = 0;
    std::int64_t colChars_ = 0;
    Separator last_ = Separator::Start;
    SourcePos fieldPos_;
    std::string decoded_;  // the last text's decoding, before it is copied
};

}  // namespace zachet
