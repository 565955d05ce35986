#include "bank/field_reader.h"

#include <cstring>

namespace zachet {

namespace {

constexpr std::size_t kChunk = 1 << 16;
constexpr std::size_t kFoundChars = 40;

bool IsBlank(int c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }
bool IsSeparator(char c) { return c == ',' || c == '\n' || c == '\r'; }

// ASCII-only case folding: the truth values are Latin.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'a' && x <= 'z') {
            x = static_cast<char>(x - 'a' + 'A');
        }
        if (x != b[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string DescribeWhere(const FieldWhere& where) {
    if (where.category < 0) {
        return "заголовок теста";
    }
    std::string s = "категория " + std::to_string(where.category + 1);
    if (where.question >= 0) {
        s += ", вопрос " + std::to_string(where.question + 1);
    }
    if (where.answer >= 0) {
        s += ", ответ " + std::to_string(where.answer + 1);
    }
    return s;
}

FieldReader::FieldReader(std::istream& in, TextEncoding encoding, std::size_t skipBytes)
    : in_(in), encoding_(encoding), buf_(kChunk * 2) {
    for (std::size_t i = 0; i < skipBytes && Peek() >= 0; ++i) {
        ++pos_;
    }
    lineStart_ = pos_;
}

bool FieldReader::Fill() {
    if (eof_) {
        return false;
    }
    // Keep the current line, so that columns and unquoted fields stay readable.
    if (lineStart_ > 0) {
        std::memmove(buf_.data(), buf_.data() + lineStart_, end_ - lineStart_);
        pos_ -= lineStart_;
        end_ -= lineStart_;
        lineStart_ = 0;
    }
    if (buf_.size() - end_ < kChunk) {
        buf_.resize(buf_.size() * 2);
    }
    in_.read(buf_.data() + end_, static_cast<std::streamsize>(buf_.size() - end_));
    const auto got = static_cast<std::size_t>(in_.gcount());
    end_ += got;
    if (got == 0) {
        eof_ = true;
    }
    return got > 0;
}

int FieldReader::Peek() {
    if (pos_ == end_ && !Fill()) {
        return -1;
    }
    return static_cast<unsigned char>(buf_[pos_]);
}

void FieldReader::ConsumeLineEnd() {
    const bool cr = buf_[pos_] == '\r';
    ++pos_;
    if (cr && Peek() == '\n') {
        ++pos_;
    }
    ++line_;
    lineStart_ = pos_;
    cachedOffset_ = 0;
    cachedChars_ = 0;
}

void FieldReader::SkipBlanks() {
    while (IsBlank(Peek())) {
        ++pos_;
    }
}

bool FieldReader::BeginField() {
    if (last_ == Separator::End) {
        fieldPos_ = PosAt(pos_);
        return false;
    }
    for (;;) {
        SkipBlanks();
        const int c = Peek();
        if (IsLineEnd(c) && last_ != Separator::Comma) {
            ConsumeLineEnd();  // a blank line is never a field
            continue;
        }
        fieldPos_ = PosAt(pos_);
        // After a comma the end of the file closes one last, empty field.
        return c >= 0 || last_ == Separator::Comma;
    }
}

void FieldReader::EndField() {
    const int c = Peek();
    if (c == ',') {
        ++pos_;
        last_ = Separator::Comma;
    } else if (IsLineEnd(c)) {
        ConsumeLineEnd();
        last_ = Separator::LineEnd;
    } else {
        last_ = Separator::End;
    }
}

std::string_view FieldReader::ReadRaw() {
    const std::size_t offset = pos_ - lineStart_;  // survives refills
    for (;;) {
        while (pos_ < end_ && !IsSeparator(buf_[pos_])) {
            ++pos_;
        }
        if (pos_ < end_ || !Fill()) {
            break;
        }
    }
    std::size_t stop = pos_;
    const std::size_t start = lineStart_ + offset;
    while (stop > start && IsBlank(buf_[stop - 1])) {
        --stop;
    }
    return {buf_.data() + start, stop - start};
}

void FieldReader::AppendDecoded(std::string& out, std::size_t from, std::size_t to) const {
    const std::string_view bytes(buf_.data() + from, to - from);
    if (encoding_ == TextEncoding::Cp1251) {
        AppendCp1251AsUtf8(out, bytes);
    } else {
        out.append(bytes);
    }
}

SourcePos FieldReader::PosAt(std::size_t index) {
    const std::size_t offset = index - lineStart_;
    if (encoding_ == TextEncoding::Cp1251) {
        return {line_, static_cast<int>(offset + 1)};
    }
    if (offset < cachedOffset_) {
        cachedOffset_ = 0;
        cachedChars_ = 0;
    }
    cachedChars_ += CountUtf8Chars({buf_.data() + lineStart_ + cachedOffset_, offset - cachedOffset_});
    cachedOffset_ = offset;
    return {line_, static_cast<int>(cachedChars_ + 1)};
}

void FieldReader::Fail(const std::string& what, const FieldWhere& where) const {
    FailAt(fieldPos_, what, where);
}

void FieldReader::FailAt(SourcePos pos, const std::string& what, const FieldWhere& where) const {
    throw LoadError(what + " — " + DescribeWhere(where), pos);
}

void FieldReader::FailFound(const char* expected, std::string_view raw, const FieldWhere& where) {
    std::string found;
    if (raw.empty()) {
        found = "пустое поле";
    } else {
        std::string text;
        AppendDecoded(text, static_cast<std::size_t>(raw.data() - buf_.data()),
                      static_cast<std::size_t>(raw.data() - buf_.data()) + raw.size());
        found = "«" + ExcerptUtf8(text, kFoundChars) + "»";
    }
    Fail(std::string(expected) + " (" + where.field + "), найдено " + found, where);
}

void FieldReader::FailEnd(const char* expected, const FieldWhere& where) {
    Fail(std::string(expected) + " (" + where.field + "), найден конец файла", where);
}

std::string FieldReader::ReadText(const FieldWhere& where) {
    if (!BeginField()) {
        FailEnd("ожидался текст", where);
    }
    std::string out;
    if (Peek() != '"') {
        const std::string_view raw = ReadRaw();
        const auto from = static_cast<std::size_t>(raw.data() - buf_.data());
        AppendDecoded(out, from, from + raw.size());
        EndField();
        return out;
    }
    ++pos_;  // the opening quote
    std::size_t from = pos_;
    for (;;) {
        if (pos_ == end_) {
            AppendDecoded(out, from, pos_);
            if (!Fill()) {
                Fail(std::string("файл закончился внутри текста в кавычках (") + where.field +
                         "): нет закрывающей кавычки",
                     where);
            }
            from = pos_;
            continue;
        }
        const char c = buf_[pos_];
        if (c == '"') {
            AppendDecoded(out, from, pos_);
            ++pos_;
            break;
        }
        if (c == '\n' || c == '\r') {
            AppendDecoded(out, from, pos_);
            out.push_back('\n');
            ConsumeLineEnd();
            from = pos_;
            continue;
        }
        ++pos_;
    }
    SkipBlanks();
    const int next = Peek();
    if (next >= 0 && !IsSeparator(static_cast<char>(next))) {
        const SourcePos pos = PosAt(pos_);
        const std::string_view rest = ReadRaw();
        std::string text;
        const auto restFrom = static_cast<std::size_t>(rest.data() - buf_.data());
        AppendDecoded(text, restFrom, restFrom + rest.size());
        FailAt(pos,
               std::string("после закрывающей кавычки (") + where.field +
                   ") ожидалась запятая или конец строки, найдено «" +
                   ExcerptUtf8(text, kFoundChars) + "»; кавычка внутри текста?",
               where);
    }
    EndField();
    return out;
}

Int16 FieldReader::ReadInt16(const FieldWhere& where) {
    constexpr const char* kExpected = "ожидалось целое число";
    if (!BeginField()) {
        FailEnd(kExpected, where);
    }
    const std::string_view raw = ReadRaw();
    std::size_t i = 0;
    const bool negative = !raw.empty() && raw[0] == '-';
    if (!raw.empty() && (raw[0] == '-' || raw[0] == '+')) {
        i = 1;
    }
    if (i == raw.size()) {
        FailFound(kExpected, raw, where);
    }
    long value = 0;
    for (; i < raw.size(); ++i) {
        if (raw[i] < '0' || raw[i] > '9') {
            FailFound(kExpected, raw, where);
        }
        value = value * 10 + (raw[i] - '0');
        if (value > kInt16Max + 1) {
            FailFound("ожидалось целое число от -32768 до 32767", raw, where);
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > kInt16Max) {
        FailFound("ожидалось целое число от -32768 до 32767", raw, where);
    }
    EndField();
    return static_cast<Int16>(value);
}

bool FieldReader::ReadBool(const FieldWhere& where) {
    constexpr const char* kExpected = "ожидалось #TRUE# или #FALSE#";
    if (!BeginField()) {
        FailEnd(kExpected, where);
    }
    const std::string_view raw = ReadRaw();
    bool value = false;
    if (EqualsIgnoringCase(raw, "#TRUE#")) {
        value = true;
    } else if (!EqualsIgnoringCase(raw, "#FALSE#")) {
        FailFound(kExpected, raw, where);
    }
    EndField();
    return value;
}

}  // namespace zachet
