#include "convert/gift_writer.h"

#include <algorithm>
#include <string_view>

#include "bank/utf8.h"
#include "convert/settings_text.h"

namespace zachet {

namespace {

// The first words WriteGift writes, by which it knows its own files again.
constexpr std::string_view kHeaderStart = "// Тест программы «Зачёт».";

constexpr std::string_view kMarkers[] = {"[plain]", "[moodle]", "[html]", "[markdown]"};

bool IsEdgeBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool StartsWithMarker(std::string_view text) {
    for (const std::string_view m : kMarkers) {
        if (text.size() >= m.size()) {
            bool same = true;
            for (std::size_t k = 0; k < m.size() && same; ++k) {
                const char c = text[k];
                same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) == m[k];
            }
            if (same) {
                return true;
            }
        }
    }
    return false;
}

// A percentage as the platforms take it: at most five decimals.
std::string Weight(double value) {
    return "%" + DecimalText(value, 5) + "%";
}

class GiftWriter {
  public:
    explicit GiftWriter(std::vector<Diagnostic>& issues) : issues_(issues) {}

    void Header(const TestBank& bank, const UnusedHeader& unused);
    void Category(const Категория& cat, int c);
    void Question(const Вопрос& q, int c, int qi);
    std::string Take() { return std::move(out_); }

  private:
    // The text without the blanks at its edges, which GIFT drops; trailingOnly when the
    // leading ones survive.
    std::string_view Core(std::string_view text, const TestPlace& place, bool trailingOnly);
    // The GIFT form of a text: special characters after a backslash, line ends as \n.
    std::string Escaped(std::string_view text, const TestPlace& place);

    std::vector<Diagnostic>& issues_;
    std::string out_;
};

std::string_view GiftWriter::Core(std::string_view text, const TestPlace& place,
                                  bool trailingOnly) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (!trailingOnly && begin < end && IsEdgeBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsEdgeBlank(text[end - 1])) {
        --end;
    }
    if (begin > 0 || end < text.size()) {
        issues_.push_back(
            TextNote(place, begin > 0 ? 0 : CountCodePoints(text.substr(0, end)), Severity::Warning,
                     "пробелы и переводы строки по краям текста отброшены: GIFT их не "
                     "хранит"));
    }
    return text.substr(begin, end - begin);
}

std::string GiftWriter::Escaped(std::string_view text, const TestPlace& place) {
    std::string out;
    for (const char c : Core(text, place, false)) {
        if (c == '~' || c == '=' || c == '#' || c == '{' || c == '}' || c == ':' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c != '\r') {
            out += c;
        }
    }
    return out;
}

void GiftWriter::Header(const TestBank& bank, const UnusedHeader& unused) {
    out_ += kHeaderStart;
    out_ +=
        " Строки «// zachet:» хранят его настройки: их читает\n"
        "// zachet-convert, а другие программы пропускают, как все комментарии.\n";
    const std::string testName = bank.TestName;
    const std::string_view name = Core(testName, {}, false);
    out_ += "// zachet: name = " + EscapeSettingValue(name) + "\n";
    out_ += "// zachet: minutes = " + std::to_string(bank.TimeLimitMinutes) + "\n";
    out_ += std::string("// zachet: strict = ") + (bank.StrictMode ? "yes" : "no") + "\n";
    out_ += "// zachet: grades = " + GradesText(bank.GradeThresholds) + "\n";
    // Header fields 9 and 10 of a .tst, only when they hold more than the usual.
    if (unused.flag) {
        out_ += "// zachet: unused-flag = yes\n";
    }
    if (!unused.text.empty()) {
        out_ += "// zachet: unused-text = " + EscapeSettingValue(unused.text) + "\n";
    }
}

void GiftWriter::Category(const Категория& cat, int c) {
    const TestPlace place{c};
    std::string name;
    std::size_t index = 0;
    bool joined = false;
    // The name is the category's path below the course's top, as read: "A/B" is B inside
    // A, and a slash of a name is written twice.
    const std::string catName = cat.Name;
    for (const char ch : Core(catName, place, true)) {
        if (ch == '\n' || ch == '\r') {
            if (!joined) {
                issues_.push_back(TextNote(place, index, Severity::Warning,
                                           "перевод строки в названии категории заменён пробелом"));
                joined = true;
            }
            name += ' ';
        } else {
            name += ch;
        }
        index += CountValidUtf8Chars(std::string_view(&ch, 1));
    }
    // The blank line ends the category line, as the platform's own files have it.
    out_ += "\n$CATEGORY: $course$/top/" + name + "\n\n";
    out_ += "// zachet: ask = " + std::to_string(cat.AskCount) + "\n";
    if (!cat.InUse) {
        out_ += "// zachet: in-use = no\n";
    }
}

void GiftWriter::Question(const Вопрос& q, int c, int qi) {
    const TestPlace place{c, qi};
    const std::string text(q.Text);
    std::vector<std::string> answers;
    for (const std::pmr::string& answer : q.Answers) {
        answers.emplace_back(answer);
    }
    std::size_t correct = 0;
    bool percentStart = false;
    const auto markup = [](const std::string& t) {
        return t.find_first_of("<&") != std::string::npos;
    };
    bool needsPlain = StartsWithMarker(text) || text.starts_with("//") || markup(text);
    for (std::size_t k = 0; k < answers.size(); ++k) {
        if (k < q.Correct.size() && q.Correct[k]) {
            ++correct;
        }
        // A weight, or "->" beside "=", would make a platform read another kind.
        percentStart = percentStart || answers[k].starts_with('%') ||
                       answers[k].find("->") != std::string::npos;
        // Answers take the question's format: a platform would read "<" in them as HTML.
        needsPlain = needsPlain || markup(answers[k]);
    }
    // An empty wording can carry no marker; each answer then carries its own.
    const bool plainWording = needsPlain && !text.empty();
    const std::size_t wrong = q.Answers.size() - correct;
    // =/~ say only "the one right answer"; everything else, and an answer that begins
    // with "%" like a weight or holds "->" like a matching pair, needs the weights.
    const bool weighted = percentStart || !(correct == 0 || (correct == 1 && wrong > 0));

    out_ += '\n';
    if (plainWording) {
        out_ += "[plain]";
    }
    out_ += Escaped(text, place);
    if (answers.empty()) {
        issues_.push_back(TextNote(
            place, 0, Severity::Warning,
            "вопрос без ответов записан как эссе «{}»: при обратном переводе он будет пропущен"));
        out_ += " {}\n";
        return;
    }
    if (answers.size() == 1) {
        issues_.push_back(TextNote(place, 0, Severity::Warning,
                                   "у вопроса один ответ: платформа не примет вопрос с выбором "
                                   "из одного ответа"));
    }
    out_ += text.empty() ? "{\n" : " {\n";
    for (std::size_t k = 0; k < answers.size(); ++k) {
        const bool right = k < q.Correct.size() && q.Correct[k];
        out_ += '\t';
        if (weighted) {
            out_ += '~';
            out_ += right ? Weight(100.0 / static_cast<double>(correct))
                          : Weight(-100.0 / static_cast<double>(wrong));
        } else {
            out_ += right ? '=' : '~';
        }
        const std::string& a = answers[k];
        const TestPlace answerPlace{c, qi, static_cast<int>(k)};
        if (std::all_of(a.begin(), a.end(), IsEdgeBlank)) {
            // GIFT has no empty answer: a platform reads none, or drops it.
            issues_.push_back(TextNote(answerPlace, 0, Severity::Warning,
                                       "пустой ответ записан как неразрывный пробел "
                                       "«[html]&nbsp;»: совсем пустой ответ платформа не "
                                       "сохранит"));
            out_ += "[html]&nbsp;\n";
            continue;
        }
        if (StartsWithMarker(a) || (!plainWording && markup(a))) {
            out_ += "[plain]";
        }
        out_ += Escaped(a, answerPlace);
        out_ += '\n';
    }
    out_ += "}\n";
}

}  // namespace

bool WrittenByWriteGift(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    return bytes.starts_with(kHeaderStart);
}

WrittenFile WriteGift(const TestBank& bank, const UnusedHeader& unused) {
    WrittenFile result;
    GiftWriter w(result.notes);
    w.Header(bank, unused);
    for (std::size_t c = 0; c < bank.Categories.size(); ++c) {
        const Категория& cat = bank.Categories[c];
        w.Category(cat, static_cast<int>(c));
        for (std::size_t q = 0; q < cat.Questions.size(); ++q) {
            w.Question(cat.Questions[q], static_cast<int>(c), static_cast<int>(q));
        }
    }
    result.bytes = w.Take();
    return result;
}

}  // namespace zachet
