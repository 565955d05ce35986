#include "convert/source_text.h"

#include "bank/text_decode.h"
#include "bank/utf8.h"

namespace zachet {

void ForEachLine(std::string_view bytes, const std::function<void(const PosText&)>& line) {
    // The file as valid UTF-8, decided and decoded as the loader does; UTF-16 without its
    // mark in the byte order its first line shows.
    const DecodedText decoded = DecodeText(std::string(bytes));
    const std::string_view text = decoded.text;
    PosText current;
    int number = 1;
    int column = 1;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, i);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i < text.size() && text[i] == '\n') {
                ++i;
            }
            line(current);
            current.clear();
            ++number;
            column = 1;
            continue;
        }
        current.push_back({c, {number, column}});
        ++column;
    }
    line(current);
}

TextOrigin TextOrigin::FieldOnly(SourcePos pos) {
    TextOrigin o;
    o.runs_.push_back({0, pos});
    o.exact_ = false;
    return o;
}

void TextOrigin::Add(SourcePos pos) {
    const bool continues =
        !runs_.empty() && runs_.back().pos.line == pos.line &&
        runs_.back().pos.column + static_cast<std::int64_t>(size_ - runs_.back().start) ==
            pos.column;
    if (!continues) {
        runs_.push_back({size_, pos});
    }
    ++size_;
}

SourcePos TextOrigin::At(std::size_t charIndex) const {
    if (runs_.empty()) {
        return {};
    }
    if (!exact_) {
        return runs_.front().pos;
    }
    std::size_t k = runs_.size() - 1;
    while (k > 0 && runs_[k].start > charIndex) {
        --k;
    }
    const Run& r = runs_[k];
    // A run goes on only within its line; past the text's end the last character stands.
    const std::size_t end = k + 1 < runs_.size() ? runs_[k + 1].start : size_;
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

PlacedText Place(const PosText& chars) {
    PlacedText out;
    for (const PosChar& ch : chars) {
        AppendUtf8(out.text, ch.c);
        out.origin.Add(ch.pos);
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

bool IsBlankChar(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n';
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
