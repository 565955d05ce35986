#include "bank/field_reader.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zachet {

namespace {

constexpr std::size_t kFoundChars = 40;

bool IsBlank(int c) {
    return c == ' ' || c == '\t';
}
bool IsLineEnd(int c) {
    return c == '\n' || c == '\r';
}

// The first of p's n bytes that is a, b or c, or n. Many bytes at a time: texts are long
// and stops are few.
std::size_t FindAny(const char* p, std::size_t n, char a, char b, char c) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    for (; i + 16 <= n; i += 16) {
        const __m128i word = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(word, va), _mm_cmpeq_epi8(word, vb)),
                         _mm_cmpeq_epi8(word, vc));
        if (const int mask = _mm_movemask_epi8(hits)) {
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        }
    }
#endif
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const std::uint64_t pa = kOnes * static_cast<unsigned char>(a);
    const std::uint64_t pb = kOnes * static_cast<unsigned char>(b);
    const std::uint64_t pc = kOnes * static_cast<unsigned char>(c);
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        const std::uint64_t x = word ^ pa;
        const std::uint64_t y = word ^ pb;
        const std::uint64_t z = word ^ pc;
        // A zero byte in x, y or z is a match.
        if ((((x - kOnes) & ~x) | ((y - kOnes) & ~y) | ((z - kOnes) & ~z)) & kHighs) {
            break;
        }
    }
    for (; i < n; ++i) {
        if (p[i] == a || p[i] == b || p[i] == c) {
            return i;
        }
    }
    return n;
}

// How many of p's n bytes, from the first, are `byte`.
std::size_t RunOf(const char* p, std::size_t n, char byte) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i pattern = _mm_set1_epi8(byte);
    for (; i + 16 <= n; i += 16) {
        const __m128i word = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(word, pattern)));
        if (same != 0xFFFF) {
            return i + static_cast<std::size_t>(__builtin_ctz(~same));
        }
    }
#endif
    while (i < n && p[i] == byte) {
        ++i;
    }
    return i;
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

}  // namespace

// An unquoted field, however long: its first bytes for messages and truth values, and
// what it says as an integer, taken byte by byte so that no length is too much.
struct FieldReader::Unquoted {
    static constexpr std::size_t kHeadBytes = 256;

    char head[kHeadBytes];
    std::size_t headSize = 0;
    std::size_t seen = 0;
    std::size_t length = 0;  // up to the last byte that is not a blank
    bool integer = true;     // a sign, then digits only
    bool digits = false;
    bool negative = false;
    bool blankBefore = false;  // a blank after the last byte that was not one
    long value = 0;            // stops growing once out of range

    void Add(std::string_view bytes) {
        for (const char c : bytes) {
            if (IsBlank(c)) {
                blankBefore = true;
            } else {
                integer = integer && !blankBefore;
                if (seen == 0 && (c == '-' || c == '+')) {
                    negative = c == '-';
                } else if (c >= '0' && c <= '9') {
                    digits = true;
                    value = std::min(value * 10 + (c - '0'), kInt16Max + 2);
                } else {
                    integer = false;
                }
                blankBefore = false;
                length = seen + 1;
            }
            if (headSize < kHeadBytes) {
                head[headSize++] = c;
            }
            ++seen;
        }
    }
    // The field without its trailing blanks, as far as it is held.
    std::string_view Whole() const { return {head, std::min(length, headSize)}; }
    bool Held() const { return length <= headSize; }
};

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

FieldReader::FieldReader(DecodedInput& input, TextArena& arena, std::size_t chunk)
    : input_(input),
      arena_(arena),
      utf8_(input.Utf8()),
      buf_(new char[std::max<std::size_t>(chunk, 1)]),
      capacity_(std::max<std::size_t>(chunk, 1)) {}

bool FieldReader::Fill() {
    if (eof_) {
        return false;
    }
    if (utf8_) {
        CountColumnsTo(Abs(end_));  // the bytes about to go still count for this line
    }
    base_ += end_;
    pos_ = end_ = 0;
    end_ = input_.Fill(buf_.get(), capacity_);
    if (utf8_ && replacedAt_ == std::string::npos) {
        replacedAt_ = input_.FirstReplacement();
        replacementPending_ = replacedAt_ != std::string::npos;
    }
    eof_ = end_ == 0;
    return !eof_;
}

void FieldReader::StartLine() {
    lineStart_ = colAt_ = Abs(pos_);
    colChars_ = 0;
}

void FieldReader::ConsumeLineEnd() {
    if (replacementPending_ && replacedAt_ < Abs(pos_)) {
        CountColumnsTo(Abs(pos_));  // its line is about to end
    }
    const bool cr = buf_[pos_] == '\r';
    ++pos_;
    ++line_;
    StartLine();
    if (cr && Peek() == '\n') {
        ++pos_;
        StartLine();
    }
}

void FieldReader::SkipBlanks() {
    while (IsBlank(Peek())) {
        ++pos_;
    }
}

bool FieldReader::BeginField() {
    // Most fields start at once: no blank, no blank line before them.
    if (pos_<end_&& static_cast<unsigned char>(buf_[pos_])> ' ' && last_ != Separator::End) {
        fieldPos_ = PosAt(Abs(pos_));
        return true;
    }
    if (last_ == Separator::End) {
        fieldPos_ = PosAt(Abs(pos_));
        return false;
    }
    for (;;) {
        SkipBlanks();
        const int c = Peek();
        if (IsLineEnd(c) && last_ != Separator::Comma) {
            // A blank line is never a field; runs of LF go by in one step.
            ConsumeLineEnd();
            while (Peek() == '\n') {
                const std::size_t length = RunOf(buf_.get() + pos_, end_ - pos_, '\n');
                pos_ += length;
                line_ += static_cast<std::int64_t>(length);
                StartLine();
            }
            continue;
        }
        fieldPos_ = PosAt(Abs(pos_));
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

void FieldReader::ScanUnquoted(Unquoted& field) {
    for (;;) {
        const std::size_t stop = pos_ + FindAny(buf_.get() + pos_, end_ - pos_, ',', '\r', '\n');
        field.Add({buf_.get() + pos_, stop - pos_});
        pos_ = stop;
        if (pos_ < end_ || !Fill()) {
            return;
        }
    }
}

void FieldReader::ReadUnquotedText(bool keep) {
    std::size_t kept = 0;  // the text up to its last byte that is not a blank
    for (;;) {
        const std::size_t stop = pos_ + FindAny(buf_.get() + pos_, end_ - pos_, ',', '\r', '\n');
        if (keep && stop > pos_) {
            arena_.Append(buf_.get() + pos_, stop - pos_);
            std::size_t last = stop;
            while (last > pos_ && IsBlank(buf_[last - 1])) {
                --last;
            }
            if (last > pos_) {
                kept = arena_.Length() - (stop - last);
            }
        }
        pos_ = stop;
        if (pos_ < end_ || !Fill()) {
            break;
        }
    }
    if (keep) {
        arena_.Shorten(arena_.Length() - kept);
    }
}

void FieldReader::ReadQuotedText(const FieldWhere& where, bool keep) {
    ++pos_;  // the opening quote
    for (;;) {
        const std::size_t stop = pos_ + FindAny(buf_.get() + pos_, end_ - pos_, '"', '\r', '\n');
        if (keep) {
            arena_.Append(buf_.get() + pos_, stop - pos_);
        }
        pos_ = stop;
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
            return;
        }
        if (keep) {
            arena_.Append('\n');  // a line end inside the text, whatever its form
        }
        ConsumeLineEnd();
    }
}

void FieldReader::ReadTextInto(const FieldWhere& where, bool keep) {
    if (!BeginField()) {
        FailEnd("ожидался текст", where);
    }
    if (keep) {
        arena_.Begin();
    }
    if (Peek() != '"') {
        ReadUnquotedText(keep);
        EndField();
        return;
    }
    ReadQuotedText(where, keep);
    SkipBlanks();
    const int next = Peek();
    if (next >= 0 && next != ',' && !IsLineEnd(next)) {
        const SourcePos pos = PosAt(Abs(pos_));
        Unquoted rest;
        ScanUnquoted(rest);
        FailAt(pos,
               std::string("после закрывающей кавычки (") + where.field +
                   ") ожидалась запятая или конец строки, найдено «" +
                   VisibleExcerpt(Decode(rest.Whole()), kFoundChars) + "»; кавычка внутри текста?",
               where);
    }
    EndField();
}

void FieldReader::ReadText(BankText& into, const FieldWhere& where) {
    ReadTextInto(where, true);
    arena_.Finish(into);
}

void FieldReader::SkipText(const FieldWhere& where) {
    ReadTextInto(where, false);
}

std::string FieldReader::Decode(std::string_view bytes) const {
    if (utf8_) {
        return std::string(bytes);
    }
    std::string text;
    AppendCp1251AsUtf8(text, bytes);
    return text;
}

void FieldReader::CountColumnsTo(std::size_t abs) {
    // Both offsets lie in the buffer: columns are counted before a refill drops bytes.
    const auto count = [this](std::size_t to) {
        colChars_ +=
            static_cast<std::int64_t>(CountUtf8Chars({buf_.get() + (colAt_ - base_), to - colAt_}));
        colAt_ = to;
    };
    if (replacementPending_ && replacedAt_ >= colAt_ && replacedAt_ < abs) {
        count(replacedAt_);
        replacementPos_ = SourcePos{line_, colChars_ + 1};
        replacementPending_ = false;
    }
    count(abs);
}

SourcePos FieldReader::PosAt(std::size_t abs) {
    if (!utf8_) {
        return {line_, static_cast<std::int64_t>(abs - lineStart_) + 1};
    }
    CountColumnsTo(abs);
    return {line_, colChars_ + 1};
}

std::optional<SourcePos> FieldReader::FirstReplacementRead() {
    if (replacementPending_ && replacedAt_ < Abs(pos_)) {
        CountColumnsTo(Abs(pos_));
    }
    return replacementPos_;
}

void FieldReader::Fail(const std::string& what, const FieldWhere& where) const {
    FailAt(fieldPos_, what, where);
}

void FieldReader::FailAt(SourcePos pos, const std::string& what, const FieldWhere& where) const {
    throw LoadError(what + " — " + DescribeWhere(where), pos);
}

void FieldReader::FailFound(const char* expected, const Unquoted& field, const FieldWhere& where) {
    const std::string found = field.length == 0
                                  ? "пустое поле"
                                  : "«" + VisibleExcerpt(Decode(field.Whole()), kFoundChars) + "»";
    Fail(std::string(expected) + " (" + where.field + "), найдено " + found, where);
}

void FieldReader::FailEnd(const char* expected, const FieldWhere& where) {
    Fail(std::string(expected) + " (" + where.field + "), найден конец файла", where);
}

bool FieldReader::ScanScalar(std::string_view& whole, Unquoted& field) {
    const std::size_t stop = pos_ + FindAny(buf_.get() + pos_, end_ - pos_, ',', '\r', '\n');
    if (stop == end_) {
        ScanUnquoted(field);
        return false;
    }
    std::size_t last = stop;
    while (last > pos_ && IsBlank(buf_[last - 1])) {
        --last;
    }
    whole = {buf_.get() + pos_, last - pos_};
    pos_ = stop;
    return true;
}

Int16 FieldReader::ReadInt16(const FieldWhere& where) {
    constexpr const char* kExpected = "ожидалось целое число";
    constexpr const char* kOutOfRange = "ожидалось целое число от -32768 до 32767";
    if (!BeginField()) {
        FailEnd(kExpected, where);
    }
    std::string_view whole;
    Unquoted field;
    if (ScanScalar(whole, field)) {
        field.Add(whole);  // short: most counts are a digit or two
    }
    if (!field.integer || !field.digits) {
        FailFound(kExpected, field, where);
    }
    const long value = field.negative ? -field.value : field.value;
    if (value < kInt16Min || value > kInt16Max) {
        FailFound(kOutOfRange, field, where);
    }
    EndField();
    return static_cast<Int16>(value);
}

bool FieldReader::ReadBool(const FieldWhere& where) {
    constexpr const char* kExpected = "ожидалось #TRUE# или #FALSE#";
    if (!BeginField()) {
        FailEnd(kExpected, where);
    }
    std::string_view whole;
    Unquoted field;
    if (!ScanScalar(whole, field)) {
        whole = field.Held() ? field.Whole() : std::string_view();
    }
    bool value = false;
    if (EqualsIgnoringCase(whole, "#TRUE#")) {
        value = true;
    } else if (!EqualsIgnoringCase(whole, "#FALSE#")) {
        if (field.seen == 0) {
            field.Add(whole);
        }
        FailFound(kExpected, field, where);
    }
    EndField();
    return value;
}

}  // namespace zachet
