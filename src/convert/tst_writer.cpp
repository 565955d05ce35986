#include "convert/tst_writer.h"

#include <algorithm>
#include <cstdio>

#include "bank/utf8.h"

namespace zachet {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Opening or closing, by what stands before the quote: Russian texts take «ёлочки».
std::string WithGuillemets(std::string_view text) {
    std::string out;
    char before = ' ';
    for (const char c : text) {
        if (c != '"') {
            out += c;
            before = c;
            continue;
        }
        const bool opening = IsBlank(before) || before == '\n' || before == '(' || before == '[';
        out += opening ? "«" : "»";
        before = 'x';
    }
    return out;
}

std::string HexCodePoint(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

class TstWriter {
  public:
    TstWriter(TextEncoding encoding, std::size_t room, std::vector<Diagnostic>& issues)
        : encoding_(encoding), issues_(issues) {
        out_.reserve(room);
        if (encoding == TextEncoding::Utf8) {
            out_ += "\xEF\xBB\xBF";
        }
    }

    void Text(std::string_view text, const TestPlace& place);
    void Number(long value) { out_ += std::to_string(value); }
    void Flag(bool value) { out_ += value ? "#TRUE#" : "#FALSE#"; }
    void Comma() { out_ += ','; }
    void LineEnd() { out_ += "\r\n"; }
    std::string Take() { return std::move(out_); }
    bool LacksCharacters() const { return lacksCharacters_; }

  private:
    // The text in the file's encoding, line ends as CR LF.
    void Append(std::string_view text, const TestPlace& place);
    // The error for a text with characters cp1251 lacks, the first at byte bad.
    void NoteLacking(std::string_view text, std::size_t bad, const TestPlace& place);

    TextEncoding encoding_;
    std::vector<Diagnostic>& issues_;
    std::string out_;
    bool lacksCharacters_ = false;
};

void TstWriter::Text(std::string_view text, const TestPlace& place) {
    const std::size_t quote = text.find('"');
    if (quote == std::string_view::npos) {
        out_ += '"';
        Append(text, place);
        out_ += '"';
        return;
    }
    // A quote can stand in a bare field, which runs to the next comma or line end and
    // loses blanks at its edges; a leading quote would open a quoted one.
    const bool bareFits = text.find_first_of(",\r\n") == std::string_view::npos &&
                          text.front() != '"' && !IsBlank(text.front()) && !IsBlank(text.back());
    if (bareFits) {
        Append(text, place);
        return;
    }
    issues_.push_back(
        TextNote(place, CountCodePoints(text.substr(0, quote)), Severity::Warning,
                 "кавычки заменены на «ёлочки»: в файле .tst текст с кавычкой не может "
                 "содержать запятую или перевод строки"));
    out_ += '"';
    Append(WithGuillemets(text), place);
    out_ += '"';
}

void TstWriter::Append(std::string_view text, const TestPlace& place) {
    const std::size_t start = out_.size();
    if (encoding_ == TextEncoding::Utf8) {
        out_ += text;
    } else {
        std::size_t bad = std::string_view::npos;
        AppendCp1251(out_, text, '?', &bad);
        if (bad != std::string_view::npos) {
            NoteLacking(text, bad, place);
        }
    }
    // Any line end inside a quoted text reads back as one line end. Looked for one kind at
    // a time, as fast as the library looks for a byte: a text seldom holds either.
    const std::string_view written = std::string_view(out_).substr(start);
    const std::size_t found = std::min(written.find('\n'), written.find('\r'));
    if (found == std::string_view::npos) {
        return;
    }
    const std::size_t lineEnd = start + found;
    const std::string rest = out_.substr(lineEnd);
    out_.resize(lineEnd);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '\r') {
            if (i + 1 < rest.size() && rest[i + 1] == '\n') {
                ++i;
            }
            out_ += "\r\n";
        } else if (rest[i] == '\n') {
            out_ += "\r\n";
        } else {
            out_ += rest[i];
        }
    }
}

void TstWriter::NoteLacking(std::string_view text, std::size_t bad, const TestPlace& place) {
    // One error for the text, at its first such character, with how many follow.
    std::size_t next = bad;
    const char32_t cp = NextCodePoint(text, next);
    std::size_t others = 0;
    lacksCharacters_ = lacksCharacters_ || cp != U'\uFFFD';
    for (std::size_t i = next; i < text.size();) {
        const std::size_t from = i;
        if (const char32_t c = NextCodePoint(text, i); c >= 0x80) {
            std::size_t lacking = std::string_view::npos;
            EncodeCp1251(text.substr(from, i - from), '?', &lacking);
            others += lacking != std::string_view::npos ? 1 : 0;
            lacksCharacters_ =
                lacksCharacters_ || (lacking != std::string_view::npos && c != U'\uFFFD');
        }
    }
    std::string message = "символа «" + std::string(text.substr(bad, next - bad)) + "» (" +
                          HexCodePoint(cp) + ") нет в кодировке Windows-1251";
    if (cp == U'\uFFFD') {
        message +=
            ": им показаны байты входного файла, которые не читаются как текст; "
            "исправьте файл в этом месте";
    }
    if (others > 0) {
        message += "; других таких символов в этом тексте: " + std::to_string(others);
    }
    issues_.push_back(
        TextNote(place, CountCodePoints(text.substr(0, bad)), Severity::Error, message));
}

// Room for the whole file, so that it is made once: each text's bytes, at least as many
// as it takes in either encoding but for line ends and quotes, and a little for each field.
std::size_t RoomFor(const TestBank& bank) {
    constexpr std::size_t kField = 16;  // quotes, a comma, a flag or a count, CR LF
    std::size_t room = bank.TestName.size() + 256;
    for (const Категория& cat : bank.Categories) {
        room += cat.Name.size() + 2 * kField;
        for (const Вопрос& question : cat.Questions) {
            room += question.Text.size() + kField;
            for (const auto& answer : question.Answers) {
                room += answer.size() + kField;
            }
        }
    }
    return room;
}

}  // namespace

WrittenFile WriteTst(const TestBank& bank, TextEncoding encoding, const UnusedHeader& unused) {
    WrittenFile result;
    TstWriter w(encoding, RoomFor(bank), result.notes);
    w.Text(bank.TestName, {});
    w.LineEnd();
    w.Number(bank.TimeLimitMinutes);
    w.LineEnd();
    w.Flag(bank.StrictMode);
    w.LineEnd();
    for (std::size_t k = 0; k < 5; ++k) {
        if (k > 0) {
            w.Comma();
        }
        w.Number(bank.GradeThresholds[k]);
    }
    w.LineEnd();
    // The two fields the program reads and throws away.
    w.Flag(unused.flag);
    w.LineEnd();
    w.Text(unused.text, {});
    w.LineEnd();
    w.Number(CheckedInt16(static_cast<long>(bank.Categories.size())));
    w.LineEnd();
    for (std::size_t c = 0; c < bank.Categories.size(); ++c) {
        const Категория& cat = bank.Categories[c];
        const int ci = static_cast<int>(c);
        w.Text(cat.Name, {ci});
        w.Comma();
        w.Flag(cat.InUse);
        w.Comma();
        w.Number(cat.AskCount);
        w.Comma();
        w.Number(CheckedInt16(static_cast<long>(cat.Questions.size())));
        w.LineEnd();
        for (std::size_t q = 0; q < cat.Questions.size(); ++q) {
            const Вопрос& question = cat.Questions[q];
            const int qi = static_cast<int>(q);
            w.Text(question.Text, {ci, qi});
            w.Comma();
            w.Number(CheckedInt16(static_cast<long>(question.Answers.size())));
            w.LineEnd();
            for (std::size_t k = 0; k < question.Answers.size(); ++k) {
                w.Text(question.Answers[k], {ci, qi, static_cast<int>(k)});
                w.Comma();
                w.Flag(k < question.Correct.size() && question.Correct[k]);
                w.LineEnd();
            }
        }
    }
    result.bytes = w.Take();
    result.lacksCharacters = w.LacksCharacters();
    return result;
}

}  // namespace zachet
