/*
 * Reads a comma-separated test file field by field through a window that slides over its bytes.
 * More appends bytes and Arrived checks them at once, so form_ fits them before a scan goes on. A
 * read method runs BeginField, scans to a separator and calls EndField, which leaves in last_ what
 * closed the field; the next BeginField depends on it. Offsets count from the window's start, and
 * base_ turns them into file offsets. Views into the window do not outlive More or Slide, so texts
 * are handed out from decoded_.
 */
#include "bank/field_reader.h"

#include <algorithm>
#include <cstring>

#include "bank/russian_number.h"
#include "bank/utf8.h"

namespace zachet {

namespace {

// The line ends of a stretch, in order. The library searches for one byte fast, and each
// of CR and LF is looked for again only once passed: a text of many lines that end in one
// form alone costs its length, not its length for each line.
class LineEnds {
  public:
    LineEnds(std::string_view text, std::size_t from, std::size_t to)
        : text_(text.substr(0, to)), cr_(Find('\r', from)), lf_(Find('\n', from)) {}
    // The first CR or LF at `from` or after it, or the stretch's end.
    std::size_t Next(std::size_t from) {
        // `from` must not go back between calls. A byte that is not found reads as the stretch's
        // end, which is never below a valid `from`, so an absent CR is searched for once and not
        // again for each line.
        if (cr_ < from) {
            cr_ = Find('\r', from);
        }
        if (lf_ < from) {
            lf_ = Find('\n', from);
        }
        return std::min(cr_, lf_);
    }

  private:
    std::size_t Find(char c, std::size_t from) const {
        return std::min(text_.find(c, from), text_.size());
    }

    // Declared before cr_ and lf_, whose initialisers already search it.
    std::string_view text_;
    std::size_t cr_;
    std::size_t lf_;
};

constexpr std::size_t kFoundChars = 40;

bool IsBlank(int c) {
    return c == ' ' || c == '\t';
}
bool IsLineEnd(int c) {
    return c == '\n' || c == '\r';
}

// The first byte from `from` on that is a or b or c, or the text's size. A plain loop: the
// standard finders look each byte up in the set by a call of their own.
std::size_t FindAny(std::string_view text, std::size_t from, char a, char b, char c) {
    for (std::size_t i = from; i < text.size(); ++i) {
        const char x = text[i];
        if (x == a || x == b || x == c) {
            return i;
        }
    }
    return text.size();
}

// ASCII-only case folding: the truth values are Latin.
bool EqualsIgnoringCase(std::string_view a, std::string_view upper) {
    if (a.size() != upper.size()) {
        return false;
    }
    // Only `a` is folded, so `upper` must already be in capitals.
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'a' && x <= 'z') {
            x = static_cast<char>(x - 'a' + 'A');
        }
        if (x != upper[i]) {
            return false;
        }
    }
    return true;
}

// What an integer field says: a sign, then digits only, within the 16-bit range.
struct IntegerField {
    bool integer = true;
    bool digits = false;
    long value = 0;  // stops growing once out of range
};

// The field must come without leading blanks: one of them clears `integer`, as a blank between
// digits does, while trailing blanks pass. An empty field or a lone sign leaves `integer` true, so
// the caller has to check `digits` as well.
IntegerField ParseInteger(std::string_view field) {
    IntegerField f;
    bool negative = false;
    bool blankBefore = false;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (IsBlank(c)) {
            blankBefore = true;
            continue;
        }
        f.integer = f.integer && !blankBefore;
        if (i == 0 && (c == '-' || c == '+')) {
            negative = c == '-';
        } else if (c >= '0' && c <= '9') {
            f.digits = true;
            // The cap must lie beyond both bounds, also once negated. With 32769, "-99999" ends as
            // -32769 and is refused, while "-32768" still fits; a cap of 32768 would turn "-99999"
            // into the valid -32768. It also keeps a long run of digits from overflowing.
            f.value = std::min(f.value * 10 + (c - '0'), kInt16Max + 2);
        } else {
            f.integer = false;
        }
        blankBefore = false;
    }
    if (negative) {
        f.value = -f.value;
    }
    return f;
}

constexpr char kCp1251Undefined = static_cast<char>(0x98);

}  // namespace

// `first` is the start of the file, already read; without `more` it is the whole file. A form
// other than Cp1251 begins as ValidUtf8, which holds until a broken character is found. The window
// is at least one byte, or More would ask for nothing and take the empty answer for the end of the
// file.
FieldReader::FieldReader(std::string first, TextEncoding form, ByteSource more,
                         std::size_t windowBytes, std::uintmax_t sizeSaid)
    : window_(std::move(first)),
      form_(form == TextEncoding::Cp1251 ? Form::Cp1251 : Form::ValidUtf8),
      more_(std::move(more)),
      windowBytes_(std::max<std::size_t>(windowBytes, 1)),
      sizeSaid_(sizeSaid),
      ended_(!more_) {
    text_ = window_;
    Arrived(0, text_.size());
    if (ended_) {
        Ended();
    }
}

// The text is whole and decoded already, so decodedWhole_ switches the UTF-8 checks off and the
// first replacement's place comes from the decoder. Arrived is left to look for a NUL.
FieldReader::FieldReader(DecodedText decoded)
    : window_(std::move(decoded.text)),
      form_(Form::ValidUtf8),
      windowBytes_(kReadWindowBytes),
      ended_(true),
      decodedWhole_(true) {
    text_ = window_;
    bad_.at = decoded.firstReplacement;
    Arrived(0, text_.size());
}

// Appends up to windowBytes_ bytes; false means the end of the file. Offsets into text_ stay good,
// but the window may be reallocated, so a view taken earlier has to be taken anew.
bool FieldReader::More() {
    if (ended_) {
        return false;
    }
    const std::size_t have = text_.size();
    if (window_.size() < have + windowBytes_) {
        if (have >= 2 * windowBytes_ && sizeSaid_ > base_ + have) {
            // A field longer than two windows, longer than any text the bank takes: most
            // likely the rest of the file, made room for at once.
            window_.reserve(static_cast<std::size_t>(sizeSaid_ - base_) + windowBytes_);
        }
        window_.resize(have + windowBytes_);
    }
    const std::size_t got = more_(window_.data() + have, windowBytes_);
    text_ = std::string_view(window_.data(), have + got);
    if (got == 0) {
        // Set before Ended, whose JudgeReplaced calls More again and must get false at once.
        ended_ = true;
        Ended();
        return false;
    }
    Arrived(have, have + got);
    return true;
}

void FieldReader::Ended() {
    // A character still waiting for its last bytes is broken once the file is over: with 10 bytes
    // in all and validTo_ at 9, bad_.at becomes 9.
    if (form_ == Form::ValidUtf8 && !decodedWhole_ && validTo_ < base_ + text_.size()) {
        bad_.at = validTo_;
        form_ = Form::Utf8;
        JudgeReplaced();
    }
}

// Decides whether a file with a broken character is text at all. It reads to the file's end for
// that, so the window then holds everything not yet dropped. bad_.at must be set first: Arrived
// then returns early for the bytes that come in here instead of judging them again.
void FieldReader::JudgeReplaced() {
    while (More()) {
    }
    const std::size_t at = bad_.at - base_;
    const std::string_view rest = text_.substr(at);
    bool mostly = false;
    if (form_ == Form::Cp1251) {
        const auto undefined =
            static_cast<std::size_t>(std::count(rest.begin(), rest.end(), kCp1251Undefined));
        // No undefined byte stands before `at`, so counting the rest is enough, but the share is
        // of the whole file: 6 of 10 bytes are too many, 5 of 10 are not.
        mostly = undefined > (base_ + text_.size()) / 2;
    } else {
        const Utf8Count count = CountWithInvalid(rest);
        // Characters that left the window, then those held before the first bad byte, then the
        // rest.
        const std::size_t chars = chars_ + CountValidUtf8Chars(text_.substr(0, at)) + count.chars;
        mostly = count.invalid > chars / 2;
    }
    if (mostly) {
        throw NotText{};
    }
}

void FieldReader::Arrived(std::size_t from, std::size_t to) {
    const std::string_view in = text_.substr(from, to - from);
    if (nul_.at == std::string::npos) {
        if (const std::size_t k = in.find('\0'); k != std::string_view::npos) {
            nul_.at = base_ + from + k;
        }
    }
    if (decodedWhole_ || bad_.at != std::string::npos) {
        return;
    }
    if (form_ == Form::Cp1251) {
        if (const std::size_t k = in.find(kCp1251Undefined); k != std::string_view::npos) {
            bad_.at = base_ + from + k;
            JudgeReplaced();
        }
        return;
    }
    // Starts at validTo_ and not at `from`, so that a character cut by the previous window is
    // checked together with its new bytes.
    const std::size_t start = validTo_ - base_;
    const std::string_view rest = text_.substr(start, to - start);
    const std::size_t k = FirstInvalidUtf8(rest);
    if (k == std::string_view::npos) {
        validTo_ = base_ + to;
        return;
    }
    // A character cut by the window's end is known only when the next bytes come.
    const std::string_view tail = rest.substr(k);
    // Up to three bytes, none of them ASCII, may be such a character. If "П" (D0 9F) is split, D0
    // waits at validTo_ and is checked again with 9F. A stray byte may wait here too; it is caught
    // later, by Ended at the latest.
    if (tail.size() < 4 && std::all_of(tail.begin(), tail.end(), [](char c) {
            return static_cast<unsigned char>(c) >= 0x80;
        })) {
        validTo_ = base_ + start + k;
        return;
    }
    bad_.at = base_ + start + k;
    // Changed before JudgeReplaced: with ValidUtf8 still set, reaching the end in there would make
    // Ended judge a second time.
    form_ = Form::Utf8;
    JudgeReplaced();
}

// Takes from bytes about to be dropped what cannot be had afterwards: the line and column of the
// first bad byte and the first NUL, the character count that JudgeReplaced adds to its total, and
// the opening bytes of a Cp1251 text as a sample.
void FieldReader::Leaving(std::size_t from, std::size_t to) {
    for (Found* found : {&bad_, &nul_}) {
        if (!found->pos && found->at != std::string::npos && found->at >= base_ + from &&
            found->at < base_ + to) {
            found->pos = WindowPositionOf(found->at - base_);
        }
    }
    const std::string_view leaving = text_.substr(from, to - from);
    if (form_ == Form::ValidUtf8 && !decodedWhole_) {
        chars_ += CountValidUtf8Chars(leaving);
    }
    if (form_ == Form::Cp1251 && sampled_ < kKoi8rSampleBytes) {
        const std::string_view sample = leaving.substr(0, kKoi8rSampleBytes - sampled_);
        CountBytes(sample_, sample);
        sampled_ += sample.size();
    }
}

// Drops the part already read, but only once it fills a window, so that short fields do not each
// cost a move. With windowBytes_ 64, pos_ 70 and 100 bytes held, 30 bytes go to the front and
// base_ grows by 70.
void FieldReader::Slide() {
    if (!more_ || pos_ < windowBytes_) {
        return;
    }
    // Comes before the move and the new base values: Leaving needs the old bytes, baseLine_ and
    // baseCol_.
    Leaving(0, pos_);
    // Called where a field begins: colAt_ is pos_.
    baseLine_ = line_;
    baseCol_ = colChars_;
    const std::size_t keep = text_.size() - pos_;
    std::memmove(window_.data(), window_.data() + pos_, keep);
    base_ += pos_;
    colAt_ -= pos_;
    pos_ = 0;
    text_ = std::string_view(window_.data(), keep);
}

SourcePos FieldReader::WindowPositionOf(std::size_t at) const {
    std::int64_t line = baseLine_;
    std::int64_t col = baseCol_;
    std::size_t lineStart = 0;
    for (std::size_t i = text_.find_first_of("\r\n"); i < at;
         i = text_.find_first_of("\r\n", lineStart)) {
        lineStart = i + (text_[i] == '\r' && i + 1 < text_.size() && text_[i + 1] == '\n' ? 2 : 1);
        ++line;
        col = 0;
    }
    return {line,
            col + static_cast<std::int64_t>(Chars(text_.substr(lineStart, at - lineStart))) + 1};
}

// Reads the file to its end without holding it: each turn drops the window before More fills it
// again, and Arrived still checks what comes. `from` is where the characters not yet in chars_
// begin.
void FieldReader::Drain(std::size_t from) {
    for (;;) {
        std::size_t to = text_.size();
        if (form_ == Form::ValidUtf8 && !decodedWhole_) {
            // A character cut by the window's end stays for the bytes that complete it.
            to = std::max(from, static_cast<std::size_t>(validTo_ - base_));
            chars_ += CountValidUtf8Chars(text_.substr(from, to - from));
        }
        const std::size_t keep = text_.size() - to;
        std::memmove(window_.data(), window_.data() + to, keep);
        base_ += to;
        text_ = std::string_view(window_.data(), keep);
        pos_ = 0;
        colAt_ = 0;
        from = 0;
        if (!More()) {
            return;
        }
    }
}

void FieldReader::FinishRead() {
    // Leaving counts the characters before pos_ and Drain those from there on, so none is counted
    // twice.
    Leaving(0, pos_);
    Drain(pos_);
}

void FieldReader::DrainAfterFailure() {
    // After a failure nothing in the window has been counted yet, so counting starts at its front.
    Drain(0);
}

inline std::size_t FieldReader::Chars(std::string_view stretch) const {
    switch (form_) {
        case Form::Cp1251:
            return stretch.size();
        case Form::Utf8:
            return CountCodePoints(stretch);
        case Form::ValidUtf8:
            break;
    }
    return CountValidUtf8Chars(stretch);
}

void FieldReader::AppendDecoded(std::string& out, std::string_view stretch) const {
    switch (form_) {
        case Form::Cp1251:
            AppendCp1251AsUtf8(out, stretch);
            return;
        case Form::Utf8:
            AppendValidUtf8(out, stretch);
            return;
        case Form::ValidUtf8:
            break;
    }
    out.append(stretch);
}

// The result lies in decoded_ whatever the form, so the next call overwrites it.
std::string_view FieldReader::Decoded(std::string_view stretch) {
    switch (form_) {
        case Form::ValidUtf8:
            // Copied all the same: reading the field's end may move the window.
            decoded_.assign(stretch);
            return decoded_;
        case Form::Cp1251: {
            // Decoded in one pass, without measuring it first, into room that only grows.
            const std::size_t room = Cp1251Utf8Room(stretch.size());
            if (decoded_.size() < room) {
                decoded_.resize(room);
            }
            const char* end = WriteCp1251AsUtf8(decoded_.data(), stretch);
            return {decoded_.data(), static_cast<std::size_t>(end - decoded_.data())};
        }
        case Form::Utf8:
            break;
    }
    decoded_.clear();
    AppendValidUtf8(decoded_, stretch);
    return decoded_;
}

std::string FieldReader::Excerpt(std::string_view stretch) const {
    std::string decoded;
    // 4 * 40 + 4 = 164 bytes hold at least 41 whole characters, as UTF-8 takes no more than four
    // bytes for one. A character split by this cut therefore lies beyond the 40 shown.
    AppendDecoded(decoded, stretch.substr(0, 4 * kFoundChars + 4));  // enough for the excerpt
    return VisibleExcerpt(decoded, kFoundChars);
}

// Takes CRLF, a lone CR or a lone LF as one line end; pos_ must stand on its first byte.
inline void FieldReader::ConsumeLineEnd() {
    const bool cr = text_[pos_] == '\r';
    ++pos_;
    // Peek and not text_[pos_], because the CR may be the last byte held.
    if (cr && Peek() == '\n') {
        ++pos_;
    }
    ++line_;
    colAt_ = pos_;
    colChars_ = 0;
}

inline void FieldReader::SkipBlanks() {
    while (IsBlank(Peek())) {
        ++pos_;
    }
}

// Finds the start of the next field or throws. Blank lines are skipped unless a comma came before:
// in "1,\n" the line end closes a second, empty field. Once a field was closed by the file's end,
// asking for another fails.
inline bool FieldReader::BeginField(const char* expected, const char* field,
                                    const TestPlace& place) {
    if (last_ != Separator::End) {
        for (;;) {
            SkipBlanks();
            if (!IsLineEnd(Peek()) || last_ == Separator::Comma) {
                break;
            }
            ConsumeLineEnd();  // a blank line is never a field
        }
    }
    fieldPos_ = PosAt(pos_);
    // After a comma the end of the file closes one last, empty field.
    if (last_ == Separator::End || (Peek() < 0 && last_ != Separator::Comma)) {
        FailAt(fieldPos_, std::string(expected) + " (" + field + "), найден конец файла", place);
    }
    // Has to follow PosAt(pos_), which makes colAt_ equal pos_ and colChars_ the column of the
    // window's new start.
    Slide();
    return true;
}

// pos_ must stand at a comma, a line end or the file's end; anything else would be recorded as the
// end. ScanUnquoted stops at one of these, and ReadTextField checks for them after a closing
// quote.
inline void FieldReader::EndField() {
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

// Leaves pos_ on the separator and returns the field without its trailing blanks. The view holds
// only until the window next changes.
std::string_view FieldReader::ScanUnquoted() {
    const std::size_t start = pos_;
    std::size_t stop = FindAny(text_, pos_, ',', '\r', '\n');
    while (stop == text_.size() && More()) {
        // Goes on from the old end, so a field longer than the window is scanned once.
        stop = FindAny(text_, stop, ',', '\r', '\n');
    }
    pos_ = stop;
    std::size_t last = stop;
    while (last > start && IsBlank(text_[last - 1])) {
        --last;
    }
    return text_.substr(start, last - start);
}

// The view returned holds until the next text is decoded. It is empty when nothing is kept, but
// the field is still read and checked to its end.
std::string_view FieldReader::ReadTextField(const char* field, const TestPlace& place, Keep keep) {
    BeginField("ожидался текст", field, place);
    // Clearing `keep` makes the steps below pass over the text without decoding it.
    const auto tooLong = [&] {
        if (keep == Keep::TextUnlessTooLong) {
            keep = Keep::Nothing;  // read on as SkipText does
            return;
        }
        Fail("текст длиннее " + CountedNoun(kMaxTextChars, kCharacterNoun) + " (" + field +
                 "): «Зачёт» не сможет его показать",
             place);
    };
    if (Peek() != '"') {
        const std::string_view text = ScanUnquoted();
        if (keep != Keep::Nothing && Chars(text) > kMaxTextChars) {
            tooLong();
        }
        const std::string_view kept = keep == Keep::Nothing ? std::string_view() : Decoded(text);
        EndField();
        return kept;
    }
    const std::size_t open = ++pos_;
    // The first quote found closes the text, as there is no way to write one inside: "a""b" ends
    // after the a, and the third quote fails the check further down.
    std::size_t close = text_.find('"', open);
    for (std::size_t searched = text_.size(); close == std::string_view::npos && More();
         searched = text_.size()) {
        close = text_.find('"', searched);
    }
    if (close == std::string_view::npos) {
        Fail(std::string("файл закончился внутри текста в кавычках (") + field +
                 "): нет закрывающей кавычки",
             place);
    }
    const std::string_view quoted = text_.substr(open, close - open);
    LineEnds lineEnds(text_, open, close);
    const std::size_t firstLineEnd = lineEnds.Next(open);
    if (keep != Keep::Nothing) {
        std::size_t chars = Chars(quoted);
        // A CRLF will be kept as one LF, so it counts as one character: "ab\r\ncd" is 5
        // characters, not 6.
        for (std::size_t i = quoted.find("\r\n", firstLineEnd - open); i != std::string_view::npos;
             i = quoted.find("\r\n", i + 2)) {
            --chars;
        }
        if (chars > kMaxTextChars) {
            tooLong();
        }
    }
    std::string_view kept;
    if (firstLineEnd == close) {
        if (keep != Keep::Nothing) {
            kept = Decoded(quoted);
        }
        pos_ = close;
    } else {
        // Any line end inside the text, whatever its form, is kept as one LF.
        std::string joined;
        // The lines are gathered in `joined`, because each call of Decoded overwrites decoded_.
        for (std::size_t stop = firstLineEnd;; stop = lineEnds.Next(pos_)) {
            if (keep != Keep::Nothing) {
                joined += Decoded(text_.substr(pos_, stop - pos_));
            }
            pos_ = stop;
            if (pos_ == close) {
                break;
            }
            if (keep != Keep::Nothing) {
                joined += '\n';
            }
            ConsumeLineEnd();
        }
        decoded_ = std::move(joined);
        kept = decoded_;
    }
    ++pos_;  // the closing quote
    SkipBlanks();
    const int next = Peek();
    if (next >= 0 && next != ',' && !IsLineEnd(next)) {
        // Taken before ScanUnquoted, which moves pos_ on to the separator.
        const SourcePos pos = PosAt(pos_);
        const std::string_view rest = ScanUnquoted();
        FailAt(pos,
               std::string("после закрывающей кавычки (") + field +
                   ") ожидалась запятая или конец строки, найдено «" + Excerpt(rest) +
                   "»; кавычка внутри текста или не закрыта кавычка выше?",
               place);
    }
    EndField();
    return kept;
}

Int16 FieldReader::ReadInt16(const char* field, const TestPlace& place) {
    constexpr const char* kExpected = "ожидалось целое число";
    BeginField(kExpected, field, place);
    // `whole` looks into the window, so each use of it, in messages too, comes before EndField.
    const std::string_view whole = ScanUnquoted();
    const IntegerField number = ParseInteger(whole);
    if (!number.integer || !number.digits) {
        FailFound(kExpected, whole, field, place);
    }
    if (number.value < kInt16Min || number.value > kInt16Max) {
        static const std::string range = "ожидалось целое число от " + MessageNumber(kInt16Min) +
                                         " до " + MessageNumber(kInt16Max);
        FailFound(range.c_str(), whole, field, place);
    }
    EndField();
    return static_cast<Int16>(number.value);
}

bool FieldReader::ReadBool(const char* field, const TestPlace& place) {
    constexpr const char* kExpected = "ожидалось #TRUE# или #FALSE#";
    BeginField(kExpected, field, place);
    const std::string_view whole = ScanUnquoted();
    bool value = false;
    if (EqualsIgnoringCase(whole, "#TRUE#")) {
        value = true;
    } else if (!EqualsIgnoringCase(whole, "#FALSE#")) {
        FailFound(kExpected, whole, field, place);
    }
    EndField();
    return value;
}

// Counts only from colAt_, so repeated calls along a line do not recount it. `offset` must lie on
// the current line and not before colAt_. With colChars_ 4 at colAt_ and 3 characters up to
// `offset`, the column is 8.
inline SourcePos FieldReader::PosAt(std::size_t offset) {
    colChars_ += static_cast<std::int64_t>(Chars(text_.substr(colAt_, offset - colAt_)));
    colAt_ = offset;
    return {line_, colChars_ + 1};
}

// Reports at the field's start, wherever in it the scan has come to.
void FieldReader::Fail(const std::string& what, const TestPlace& place) const {
    FailAt(fieldPos_, what, place);
}

void FieldReader::FailAt(SourcePos pos, const std::string& what, const TestPlace& place) const {
    throw DiagnosticError(pos, what + " — " + DescribePlace(place));
}

void FieldReader::FailFound(const char* expected, std::string_view found, const char* field,
                            const TestPlace& place) const {
    Fail(std::string(expected) + " (" + field + "), найдено " +
             (found.empty() ? std::string("пустое поле") : "«" + Excerpt(found) + "»"),
         place);
}

}  // namespace zachet
