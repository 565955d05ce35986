#include "bank/field_reader.h"

#include <algorithm>
#include <cstring>

namespace zachet {

namespace {

constexpr std::size_t kChunk = 1 << 16;
constexpr std::size_t kFoundChars = 40;

bool IsBlank(int c) {
    return c == ' ' || c == '\t';
}
bool IsLineEnd(int c) {
    return c == '\n' || c == '\r';
}
bool IsSeparator(char c) {
    return c == ',' || c == '\n' || c == '\r';
}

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

using FormTable = std::array<Utf8Form, 256>;

FormTable WithStops(FormTable forms) {
    for (const char stop : {'"', '\r', '\n'}) {
        forms[static_cast<unsigned char>(stop)].length = 0;
    }
    return forms;
}

const FormTable& QuotedForms(TextEncoding encoding) {
    static const FormTable cp1251 = WithStops(Cp1251Forms());
    static const FormTable utf8 = [] {
        FormTable identity{};
        for (unsigned b = 0; b < 256; ++b) {
            identity[b].bytes[0] = static_cast<char>(b);
            identity[b].length = 1;
        }
        return WithStops(identity);
    }();
    return encoding == TextEncoding::Cp1251 ? cp1251 : utf8;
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
    : in_(in), encoding_(encoding), quotedForms_(QuotedForms(encoding)), buf_(kChunk * 2) {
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

std::string FieldReader::Decode(std::string_view bytes) const {
    if (encoding_ == TextEncoding::Utf8) {
        return std::string(bytes);
    }
    std::string text;
    AppendCp1251AsUtf8(text, bytes);
    return text;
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
    cachedChars_ +=
        CountUtf8Chars({buf_.data() + lineStart_ + cachedOffset_, offset - cachedOffset_});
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
    const std::string found =
        raw.empty() ? "пустое поле" : "«" + ExcerptUtf8(Decode(raw), kFoundChars) + "»";
    Fail(std::string(expected) + " (" + where.field + "), найдено " + found, where);
}

void FieldReader::FailEnd(const char* expected, const FieldWhere& where) {
    Fail(std::string(expected) + " (" + where.field + "), найден конец файла", where);
}

std::string FieldReader::ReadText(const FieldWhere& where) {
    if (!BeginField()) {
        FailEnd("ожидался текст", where);
    }
    if (Peek() != '"') {
        std::string text = Decode(ReadRaw());
        EndField();
        return text;
    }
    std::string text = ReadQuotedText(where);
    SkipBlanks();
    const int next = Peek();
    if (next >= 0 && !IsSeparator(static_cast<char>(next))) {
        const SourcePos pos = PosAt(pos_);
        FailAt(pos,
               std::string("после закрывающей кавычки (") + where.field +
                   ") ожидалась запятая или конец строки, найдено «" +
                   ExcerptUtf8(Decode(ReadRaw()), kFoundChars) + "»; кавычка внутри текста?",
               where);
    }
    EndField();
    return text;
}

std::string FieldReader::ReadQuotedText(const FieldWhere& where) {
    ++pos_;  // the opening quote
    std::size_t length = 0;
    for (;;) {
        // Three bytes of UTF-8 at most for each byte left, and one whole-form store past them.
        const std::size_t room = length + 3 * (end_ - pos_) + sizeof(Utf8Form) + 1;
        if (scratch_.size() < room) {
            scratch_.resize(std::max(room, scratch_.size() * 2));
        }
        char* const begin = scratch_.data();
        char* dst = begin + length;
        std::size_t i = pos_;
        const auto* bytes = reinterpret_cast<const unsigned char*>(buf_.data());
        // Four bytes a step while none of them is a stop; the rest one at a time.
        while (i + 4 <= end_) {
            const Utf8Form& f0 = quotedForms_[bytes[i]];
            const Utf8Form& f1 = quotedForms_[bytes[i + 1]];
            const Utf8Form& f2 = quotedForms_[bytes[i + 2]];
            const Utf8Form& f3 = quotedForms_[bytes[i + 3]];
            if ((f0.length == 0) | (f1.length == 0) | (f2.length == 0) | (f3.length == 0)) {
                break;
            }
            std::memcpy(dst, &f0, sizeof f0);
            dst += f0.length;
            std::memcpy(dst, &f1, sizeof f1);
            dst += f1.length;
            std::memcpy(dst, &f2, sizeof f2);
            dst += f2.length;
            std::memcpy(dst, &f3, sizeof f3);
            dst += f3.length;
            i += 4;
        }
        while (i < end_) {
            const Utf8Form& f = quotedForms_[bytes[i]];
            if (f.length == 0) {
                break;
            }
            std::memcpy(dst, &f, sizeof f);
            dst += f.length;
            ++i;
        }
        length = static_cast<std::size_t>(dst - begin);
        pos_ = i;
        if (pos_ == end_) {
            if (!Fill()) {
                Fail(std::string("файл закончился внутри текста в кавычках (") + where.field +
                         "): нет закрывающей кавычки",
                     where);
            }
            continue;
        }
        if (buf_[pos_] == '"') {
            ++pos_;
            return std::string(begin, length);
        }
        scratch_[length++] = '\n';  // a line end inside the text, whatever its form
        ConsumeLineEnd();
    }
}

Int16 FieldReader::ReadInt16(const FieldWhere& where) {
    constexpr const char* kExpected = "ожидалось целое число";
    constexpr const char* kOutOfRange = "ожидалось целое число от -32768 до 32767";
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
            FailFound(kOutOfRange, raw, where);
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > kInt16Max) {
        FailFound(kOutOfRange, raw, where);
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
