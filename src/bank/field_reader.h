#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bank/bank_text.h"
#include "bank/file_input.h"
#include "bank/int16.h"
#include "bank/load_error.h"

namespace zachet {

// What the loader is reading, for messages only; indices from 0, -1 when not inside one.
struct FieldWhere {
    const char* field = "";
    int category = -1;
    int question = -1;
    int answer = -1;
};

// "категория 2, вопрос 5" for a field's place in the test.
std::string DescribeWhere(const FieldWhere& where);

// Reads the typed fields of a test file. A field ends at a comma or a line end
// (CR LF, LF or CR); blank lines are skipped; blanks around a field are ignored.
// Only one chunk of the file is held at a time, however long its lines and fields.
class FieldReader {
  public:
    FieldReader(DecodedInput& input, TextArena& arena, std::size_t chunk);

    void ReadText(BankText& into, const FieldWhere& where);
    // A text field whose content is not kept.
    void SkipText(const FieldWhere& where);
    Int16 ReadInt16(const FieldWhere& where);
    bool ReadBool(const FieldWhere& where);

    // Where the field read last began.
    SourcePos LastFieldPos() const { return fieldPos_; }
    // Where the first character replaced by U+FFFD stands, if there is one before
    // the place the reader has got to.
    std::optional<SourcePos> FirstReplacementRead();

    [[noreturn]] void Fail(const std::string& what, const FieldWhere& where) const;

  private:
    enum class Separator { Start, Comma, LineEnd, End };
    struct Unquoted;

    // The next byte, or -1 at the end of the file.
    int Peek() {
        if (pos_ == end_ && !Fill()) {
            return -1;
        }
        return static_cast<unsigned char>(buf_[pos_]);
    }
    bool Fill();
    std::size_t Abs(std::size_t index) const { return base_ + index; }
    // The line end at pos_, in any of its forms.
    void ConsumeLineEnd();
    void StartLine();
    void SkipBlanks();
    // Skips blanks and blank lines; false when the file has ended where a field should be.
    bool BeginField();
    void EndField();
    // An unquoted field, up to its separator.
    void ScanUnquoted(Unquoted& field);
    // The same for a number or truth value: true with the field in whole, without its
    // trailing blanks, when it lies in the buffer; otherwise false, with field filled.
    bool ScanScalar(std::string_view& whole, Unquoted& field);
    void ReadUnquotedText(bool keep);
    void ReadQuotedText(const FieldWhere& where, bool keep);
    void ReadTextInto(const FieldWhere& where, bool keep);
    std::string Decode(std::string_view bytes) const;
    void CountColumnsTo(std::size_t abs);
    SourcePos PosAt(std::size_t abs);
    [[noreturn]] void FailAt(SourcePos pos, const std::string& what, const FieldWhere& where) const;
    [[noreturn]] void FailFound(const char* expected, const Unquoted& field,
                                const FieldWhere& where);
    [[noreturn]] void FailEnd(const char* expected, const FieldWhere& where);

    DecodedInput& input_;
    TextArena& arena_;
    bool utf8_;
    std::unique_ptr<char[]> buf_;
    std::size_t capacity_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::size_t base_ = 0;  // offset in the decoded file of buf_[0]
    bool eof_ = false;
    std::int64_t line_ = 1;
    std::size_t lineStart_ = 0;  // offsets in the decoded file from here on
    // UTF-8 columns: characters from the line's start up to colAt_.
    std::size_t colAt_ = 0;
    std::int64_t colChars_ = 0;
    // The first U+FFFD the input put in, until its position is known.
    std::size_t replacedAt_ = std::string::npos;
    bool replacementPending_ = false;
    std::optional<SourcePos> replacementPos_;
    Separator last_ = Separator::Start;
    SourcePos fieldPos_;
};

}  // namespace zachet
