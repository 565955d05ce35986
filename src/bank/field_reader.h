#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bank/int16.h"
#include "bank/text_decode.h"

namespace zachet {

// A place in a test file, both counted from 1. Line 0 means no position.
struct SourcePos {
    int line = 0;
    int column = 0;

    friend bool operator==(const SourcePos&, const SourcePos&) = default;
};

// Why a load stopped, in Russian, with where it stopped.
class LoadError : public std::runtime_error {
  public:
    LoadError(const std::string& message, SourcePos pos) : std::runtime_error(message), pos_(pos) {}
    SourcePos Position() const { return pos_; }

  private:
    SourcePos pos_;
};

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
class FieldReader {
  public:
    // skipBytes: a byte-order mark at the stream's start.
    FieldReader(std::istream& in, TextEncoding encoding, std::size_t skipBytes = 0);

    std::string ReadText(const FieldWhere& where);
    Int16 ReadInt16(const FieldWhere& where);
    bool ReadBool(const FieldWhere& where);

    // Where the field read last began.
    SourcePos LastFieldPos() const { return fieldPos_; }

    [[noreturn]] void Fail(const std::string& what, const FieldWhere& where) const;

  private:
    enum class Separator { Start, Comma, LineEnd, End };

    // The next byte, or -1 at the end of the file.
    int Peek() {
        if (pos_ == end_ && !Fill()) {
            return -1;
        }
        return static_cast<unsigned char>(buf_[pos_]);
    }
    bool Fill();
    void ConsumeLineEnd();
    void SkipBlanks();
    // Skips blanks and blank lines; false when the file has ended where a field should be.
    bool BeginField();
    void EndField();
    // An unquoted field: the bytes up to the separator, trailing blanks dropped.
    std::string_view ReadRaw();
    std::string Decode(std::string_view bytes) const;
    std::string ReadQuotedText(const FieldWhere& where);
    SourcePos PosAt(std::size_t index);
    [[noreturn]] void FailAt(SourcePos pos, const std::string& what, const FieldWhere& where) const;
    [[noreturn]] void FailFound(const char* expected, std::string_view raw,
                                const FieldWhere& where);
    [[noreturn]] void FailEnd(const char* expected, const FieldWhere& where);

    std::istream& in_;
    TextEncoding encoding_;
    // Forms of every byte with length 0 for a quote and the line ends, where a quoted
    // text stops or needs a look.
    const std::array<Utf8Form, 256>& quotedForms_;
    std::string scratch_;  // a quoted text being decoded
    std::vector<char> buf_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::size_t lineStart_ = 0;  // start of the current line in buf_; kept on refills
    int line_ = 1;
    // Column cache for UTF-8, relative to lineStart_: so long lines cost linear time.
    std::size_t cachedOffset_ = 0;
    std::size_t cachedChars_ = 0;
    bool eof_ = false;
    Separator last_ = Separator::Start;
    SourcePos fieldPos_;
};

}  // namespace zachet
