#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bank/diagnostic.h"
#include "bank/int16.h"
#include "bank/text_decode.h"

namespace zachet {

// The longest text (name, category, question, answer) a test may hold, in characters: the
// window cannot lay out much longer ones, and no teacher writes one of even 60,000.
constexpr std::size_t kMaxTextChars = 65536;

// Reads the typed fields of a test file held whole, as UTF-8 or as cp1251 bytes (each text
// decoded as it is taken, each invalid UTF-8 stretch one U+FFFD; columns count
// characters either way). A field ends
// at a comma or a line end (CR LF, LF or CR); blank lines are skipped; blanks around a
// field are ignored. Every failure throws DiagnosticError at the field's place, with what
// was expected, the field's name and where in the test it stands.
class FieldReader {
  public:
    // Valid UTF-8 is the quickest to count.
    explicit FieldReader(const DecodedText& decoded)
        : text_(decoded.text),
          form_(decoded.validUtf8                      ? Form::ValidUtf8
                : decoded.form == TextEncoding::Cp1251 ? Form::Cp1251
                                                       : Form::Utf8) {}

    // Refuses a text longer than kMaxTextChars.
    void ReadText(std::string& into, const char* field, const TestPlace& place);
    // A text field whose content is not kept.
    void SkipText(const char* field, const TestPlace& place);
    // A text field that no window shows, so of any length: kept in `into` only when it is
    // no longer than a text the window could show, else `into` is left empty.
    void ReadTextOfAnyLength(std::string& into, const char* field, const TestPlace& place);
    Int16 ReadInt16(const char* field, const TestPlace& place);
    bool ReadBool(const char* field, const TestPlace& place);

    // Where the field read last began.
    SourcePos LastFieldPos() const { return fieldPos_; }
    // The bytes read so far.
    std::size_t Offset() const { return pos_; }
    // The place of a byte of the text, counted as the reader counts lines and columns.
    SourcePos PositionOf(std::size_t offset) const;

    [[noreturn]] void Fail(const std::string& what, const TestPlace& place) const;

  private:
    enum class Separator { Start, Comma, LineEnd, End };
    enum class Form { ValidUtf8, Utf8, Cp1251 };

    // The next byte, or -1 at the end of the text.
    int Peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
    // The line end at pos_, in any of its forms.
    void ConsumeLineEnd();
    void SkipBlanks();
    // Skips blanks and blank lines; false when the file has ended where a field should be.
    bool BeginField(const char* expected, const char* field, const TestPlace& place);
    void EndField();
    // An unquoted field from pos_ up to its separator, without its trailing blanks.
    std::string_view ScanUnquoted();
    enum class TooLong { Fails, IsSkipped };
    void ReadTextInto(std::string* into, const char* field, const TestPlace& place,
                      TooLong tooLongText = TooLong::Fails);
    SourcePos PosAt(std::size_t offset);
    // The first CR or LF in [from, to), or to.
    std::size_t FindLineEnd(std::size_t from, std::size_t to) const;
    // Characters in a stretch of the text.
    std::size_t Chars(std::string_view stretch) const;
    // A stretch of the text as UTF-8.
    void AppendDecoded(std::string& out, std::string_view stretch) const;
    // A stretch of the text as a bank's text: UTF-8, its string made once at its size.
    void AssignDecoded(std::string& into, std::string_view stretch);
    std::string Excerpt(std::string_view stretch) const;
    [[noreturn]] void FailAt(SourcePos pos, const std::string& what, const TestPlace& place) const;
    [[noreturn]] void FailFound(const char* expected, std::string_view found, const char* field,
                                const TestPlace& place) const;

    std::string_view text_;
    Form form_;
    std::size_t pos_ = 0;
    std::int64_t line_ = 1;
    // Columns: characters from the line's start up to colAt_.
    std::size_t colAt_ = 0;
    std::int64_t colChars_ = 0;
    Separator last_ = Separator::Start;
    SourcePos fieldPos_;
    std::string decoded_;  // a short text's decoding, before it is copied
};

}  // namespace zachet
