#include "convert/source_text.h"

#include <algorithm>

#include "bank/bank_check.h"
#include "bank/field_reader.h"
#include "bank/russian_number.h"
#include "bank/source_hints.h"
#include "bank/text_decode.h"
#include "bank/utf8.h"

namespace zachet {

SourceFacts ForEachLine(std::string_view bytes, PosText& held,
                        const std::function<void(std::size_t start)>& line) {
    // The file as valid UTF-8, decided and decoded as the loader does; UTF-16 without its
    // mark in the byte order its first line shows.
    const EncodingGuess guess = GuessEncoding(bytes);
    SourceFacts facts;
    facts.encoding = guess.encoding;
    DecodedText decoded;
    std::string_view text = bytes.substr(guess.markLength);
    // UTF-8, the usual export, is read where it lies, each stretch of bytes that is not UTF-8
    // as one U+FFFD, as DecodeText makes it: a copy would cost its size again.
    if (guess.encoding != TextEncoding::Utf8) {
        decoded = DecodeText(std::string(bytes));
        text = decoded.text;
    }
    constexpr std::size_t kKeptCapacity = 4096;
    int number = 1;
    int column = 1;
    enum class Run { None, Blank, Word };
    Run run = Run::None;
    std::size_t runLength = 0;
    bool allDigits = false;  // the run so far is all digits
    bool marked = false;     // the run's cut is marked
    std::size_t start = 0;   // where the line being read starts in held
    // One character of a line that may be too long to hold whole.
    const auto take = [&](char32_t c, SourcePos pos) {
        const bool digit = c >= '0' && c <= '9';
        const Run kind =
            c == ' ' || c == '\t' ? Run::Blank
            : digit || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '/'
                ? Run::Word
                : Run::None;
        if (kind != run) {
            run = kind;
            runLength = 0;
            allDigits = true;
            marked = false;
        }
        ++runLength;
        allDigits = allDigits && digit;
        if (held.size() - start > kMostHeldChars) {
            return;
        }
        if (kind != Run::None && runLength > kMaxTextChars + 1 &&
            !(kind == Run::Word && allDigits)) {
            if (kind == Run::Word && !marked) {
                held.push_back({U'\uFFFD', pos, true});
                marked = true;
            }
            return;
        }
        held.push_back({c, pos});
    };
    const bool anyCr =
        text.find('\r') != std::string_view::npos;  // else no line is looked through for one
    // The next LF, looked for again only once passed: in a file of lone CRs there is none to
    // find, and looking from each line to the end would cost the file's size per line.
    std::size_t newline = std::min(text.find('\n'), text.size());
    for (std::size_t i = 0;;) {
        // A line end is one byte, never inside a character or a stretch that is none.
        if (newline < i) {
            newline = std::min(text.find('\n', i), text.size());
        }
        const std::size_t end =
            anyCr ? std::min(text.substr(0, newline).find('\r', i), newline) : newline;
        // A line of no more bytes than that holds no run to cut and is held whole.
        const bool whole = end - i <= kMaxTextChars + 1;
        start = held.size();
        if (whole && held.capacity() < start + (end - i)) {
            held.reserve(std::max(start + (end - i), 2 * held.capacity()));
        }
        run = Run::None;
        while (i < end) {
            if (i == decoded.firstReplacement) {
                facts.firstReplacement = SourcePos{number, column};
            }
            const std::size_t from = i;
            const char32_t c = NextCodePoint(text, i);
            if (c == U'\uFFFD' && !facts.firstReplacement && !ScanUtf8(text, from).valid) {
                facts.firstReplacement = SourcePos{number, column};
            }
            if (c == 0 && !facts.firstNul) {
                facts.firstNul = SourcePos{number, column};
            }
            const SourcePos pos{number, column};
            ++column;
            if (whole) {
                held.push_back({c, pos});
            } else {
                take(c, pos);
            }
        }
        if (end == text.size()) {
            break;
        }
        i = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        line(start);
        if (held.empty() && held.capacity() > kKeptCapacity) {
            PosText().swap(held);  // one long line must not cost the whole read
        }
        ++number;
        column = 1;
    }
    line(start);
    return facts;
}

std::string TooLongForTheProgram(const Вопрос& question) {
    // A text of no more bytes than that has no more characters.
    const auto tooLong = [](std::string_view text) {
        return text.size() > kMaxTextChars && CountCodePoints(text) > kMaxTextChars;
    };
    const auto limit = [] {
        return " длиннее " + CountedNoun(kMaxTextChars, kCharacterNoun) +
               ": «Зачёт» такой тест не откроет, вопрос пропущен";
    };
    if (tooLong(question.Text)) {
        return "текст вопроса" + limit();
    }
    for (std::size_t k = 0; k < question.Answers.size(); ++k) {
        if (tooLong(question.Answers[k])) {
            return "ответ " + std::to_string(k + 1) + limit();
        }
    }
    return {};
}

std::string QuestionTextTooLong() {
    Вопрос question;  // the message made where all such messages are
    question.Text.assign(kMaxTextChars + 1, ' ');
    return TooLongForTheProgram(question);
}

std::string QuestionsPastTheMostMessage(long leftOut) {
    return "в категории больше " + MessageNumber(kInt16Max) + " вопросов: записаны первые " +
           MessageNumber(kInt16Max) + ", остальные пропущены (" +
           CountedNoun(leftOut, kQuestionNoun) + ")";
}

void NoteSourceFacts(std::string_view bytes, const SourceFacts& facts,
                     std::vector<Diagnostic>& notes) {
    if (facts.encoding == TextEncoding::Cp1251 && LooksLikeKoi8r(bytes)) {
        notes.push_back({{}, Severity::Warning, kKoi8rReadAsCp1251, {}});
    }
    if (facts.firstReplacement) {
        notes.push_back({*facts.firstReplacement,
                         Severity::Warning,
                         BrokenCharacterMessage(facts.encoding),
                         {}});
    }
    if (facts.firstNul) {
        notes.push_back({*facts.firstNul, Severity::Warning, kNulByte, {}});
    }
}

TextOrigin TextOrigin::FieldOnly(SourcePos pos) {
    TextOrigin o;
    o.Push({0, pos});
    o.exact_ = false;
    return o;
}

SourcePos TextOrigin::At(std::size_t charIndex) const {
    if (runs_ == 0) {
        return {};
    }
    if (!exact_) {
        return first_.pos;
    }
    std::size_t k = runs_ - 1;
    while (k > 0 && RunAt(k).start > charIndex) {
        --k;
    }
    const Run& r = RunAt(k);
    // A run goes on only within its line; past the text's end the last character stands.
    const std::size_t end = k + 1 < runs_ ? RunAt(k + 1).start : size_;
    const std::size_t offset = std::min(charIndex, end > 0 ? end - 1 : 0) - r.start;
    return {r.pos.line, r.pos.column + static_cast<std::int64_t>(offset)};
}

const TextOrigin* BankOrigins::Find(const TestPlace& place) const {
    if (place.category < 0) {
        return &testName;
    }
    if (static_cast<std::size_t>(place.category) >= categories.size()) {
        return nullptr;
    }
    const Category& c = categories[static_cast<std::size_t>(place.category)];
    if (place.question < 0) {
        return &c.name;
    }
    if (static_cast<std::size_t>(place.question) >= c.questions.size()) {
        return nullptr;
    }
    const Question& q = c.questions[static_cast<std::size_t>(place.question)];
    if (place.answer < 0) {
        return &q.text;
    }
    if (static_cast<std::size_t>(place.answer) >= q.answers.size()) {
        return nullptr;
    }
    return &q.answers[static_cast<std::size_t>(place.answer)];
}

PlacedText Place(const PosText& chars, std::pmr::memory_resource* texts) {
    PlacedText out{std::pmr::string(texts), {}};
    // The places first, characters side by side in a line as one run, and the text's length
    // with them, so that the text is made once at its size.
    std::size_t bytes = 0;
    for (std::size_t k = 0; k < chars.size();) {
        const CharPos first = chars[k].pos;
        bytes += Utf8Length(chars[k].c);
        std::size_t next = k + 1;
        while (next < chars.size() && chars[next].pos.line == first.line &&
               chars[next].pos.column == first.column + static_cast<std::int32_t>(next - k)) {
            bytes += Utf8Length(chars[next].c);
            ++next;
        }
        out.origin.AddRun(first, next - k);
        k = next;
    }
    out.text.resize(bytes);
    char* end = out.text.data();
    for (const PosChar& ch : chars) {
        end = WriteUtf8(end, ch.c);
    }
    return out;
}

std::string ToUtf8(const PosText& chars) {
    std::string out;
    for (const PosChar& ch : chars) {
        AppendUtf8(out, ch.c);
    }
    return out;
}

PosText Trimmed(const PosText& chars) {
    std::size_t begin = 0;
    std::size_t end = chars.size();
    while (begin < end && !chars[begin].escaped && IsBlankChar(chars[begin].c)) {
        ++begin;
    }
    while (end > begin && !chars[end - 1].escaped && IsBlankChar(chars[end - 1].c)) {
        --end;
    }
    return PosText(chars.begin() + static_cast<std::ptrdiff_t>(begin),
                   chars.begin() + static_cast<std::ptrdiff_t>(end));
}

bool StartsWith(const PosText& chars, std::size_t at, std::string_view ascii, bool ignoreCase) {
    if (at + ascii.size() > chars.size()) {
        return false;
    }
    for (std::size_t k = 0; k < ascii.size(); ++k) {
        const PosChar& ch = chars[at + k];
        char32_t c = ch.c;
        char32_t want = static_cast<unsigned char>(ascii[k]);
        if (ignoreCase) {
            if (c >= 'A' && c <= 'Z') {
                c += 'a' - 'A';
            }
            if (want >= 'A' && want <= 'Z') {
                want += 'a' - 'A';
            }
        }
        if (ch.escaped || c != want) {
            return false;
        }
    }
    return true;
}

}  // namespace zachet
