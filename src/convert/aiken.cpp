#include "convert/aiken.h"

#include <algorithm>

#include "bank/utf8.h"

namespace zachet {

namespace {

constexpr std::size_t kLetters = 26;

// The Latin capital that a letter stands for: Russian keyboards type А, В, С … that
// look the same.
std::optional<char> AnswerLetter(char32_t c) {
    if (c >= 'A' && c <= 'Z') {
        return static_cast<char>(c);
    }
    constexpr std::pair<char32_t, char> kLookAlikes[] = {
        {U'А', 'A'}, {U'В', 'B'}, {U'С', 'C'}, {U'Е', 'E'}, {U'Н', 'H'}, {U'К', 'K'},
        {U'М', 'M'}, {U'О', 'O'}, {U'Р', 'P'}, {U'Т', 'T'}, {U'Х', 'X'}};
    for (const auto& [cyrillic, latin] : kLookAlikes) {
        if (c == cyrillic) {
            return latin;
        }
    }
    return std::nullopt;
}

// Drops the blanks at both edges without a copy.
void TrimInPlace(PosText& text) {
    std::size_t end = text.size();
    while (end > 0 && !text[end - 1].escaped && IsBlankChar(text[end - 1].c)) {
        --end;
    }
    std::size_t begin = 0;
    while (begin < end && !text[begin].escaped && IsBlankChar(text[begin].c)) {
        ++begin;
    }
    text.resize(end);
    text.erase(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(begin));
}

// A text of more than kMaxTextChars is refused whatever follows: no more of it is held.
PosText& Held(PosText& text) {
    if (text.size() > kMaxTextChars + 1) {
        text.resize(kMaxTextChars + 1);
        if (text.capacity() > 2 * text.size()) {
            text.shrink_to_fit();
        }
    }
    return text;
}

PosText Slice(const PosText& text, std::size_t begin) {
    return PosText(text.begin() + static_cast<std::ptrdiff_t>(std::min(begin, text.size())),
                   text.end());
}

// A question read so far, waiting for its ANSWER line.
struct Pending {
    SourcePos start;
    PosText text;
    std::vector<char> letters;
    std::vector<PosText> answers;
    bool blankAfterAnswers = false;  // a text after it starts the next question
};

class AikenReader {
  public:
    explicit AikenReader(const std::string& categoryName) {
        Категория c;
        c.Name = categoryName;
        c.InUse = true;
        result_.bank.Categories.push_back(std::move(c));
        result_.origins.categories.emplace_back();
        result_.map.categories.emplace_back();
        result_.settings.categories.emplace_back();
    }

    ReadResult Read(std::string_view bytes) {
        // As the loader reserves: the texts take hardly more than twice the file's bytes, the
        // lists of answers less than its bytes, and a page never written costs nothing.
        result_.bank.Texts.Reserve(2 * bytes.size() + (1 << 16), bytes.size() + (1 << 16));
        PosText raw;
        const SourceFacts facts = ForEachLine(bytes, raw, [&](std::size_t) {
            TrimInPlace(raw);
            Line(raw);
            raw.clear();
        });
        NoteSourceFacts(bytes, facts, result_.notes);
        if (pending_) {
            Broken(pending_->start, "у вопроса нет строки «ANSWER: буква»");
        }
        if (pastTheMost_ > 0) {
            AddNote(result_.notes, result_.cut,
                    {firstPastTheMost_,
                     Severity::Error,
                     QuestionsPastTheMostMessage(pastTheMost_),
                     {}});
        }
        Категория& c = result_.bank.Categories.front();
        c.QuestionCount = static_cast<Int16>(c.Questions.size());
        result_.bank.CategoryCount = 1;
        if (c.Questions.empty()) {
            Error({}, "в файле нет ни одного вопроса");
        } else {
            result_.settings.categories.front().start =
                result_.map.categories.front().questions.front().text;
            result_.map.categories.front().questionCount =
                result_.settings.categories.front().start;
        }
        return std::move(result_);
    }

  private:
    void Line(PosText& line);
    void Answer(const PosText& line, SourcePos at);
    // Nothing can be written.
    void Error(SourcePos at, std::string message) {
        AddNote(result_.notes, result_.cut, {at, Severity::Error, std::move(message), {}});
        result_.failed = true;
    }
    // The question is left out, and with it the lines up to the next blank one.
    void Broken(SourcePos at, std::string message, bool skipToBlank) {
        AddNote(result_.notes, result_.cut, {at, Severity::Error, std::move(message), {}});
        ++result_.broken;
        pending_.reset();
        skipping_ = skipToBlank;
    }
    void Broken(SourcePos at, std::string message) { Broken(at, std::move(message), false); }

    ReadResult result_;
    std::optional<Pending> pending_;
    bool skipping_ = false;
    long pastTheMost_ = 0;  // questions beyond the 32767 a category holds
    SourcePos firstPastTheMost_;
};

// "ANSWER:" in any case, and the letter after it.
bool IsAnswerLine(const PosText& line) {
    return StartsWith(line, 0, "ANSWER:", true) || StartsWith(line, 0, "ANSWER :", true);
}

void AikenReader::Line(PosText& line) {
    if (line.empty()) {
        skipping_ = false;
        if (pending_ && !pending_->answers.empty()) {
            pending_->blankAfterAnswers = true;
        }
        return;
    }
    if (skipping_) {
        return;
    }
    const SourcePos at = line.front().pos;
    if (!pending_) {
        if (IsAnswerLine(line)) {
            Broken(at, "строка «ANSWER:» без вопроса перед ней", true);
            return;
        }
        pending_ = Pending{at, std::move(Held(line)), {}, {}};  // a long line is not copied
        return;
    }
    if (IsAnswerLine(line)) {
        Answer(line, at);
        return;
    }
    const std::optional<char> letter = AnswerLetter(line.front().c);
    // "A. text", "A) text", and "A)text" as the platform takes it too.
    const bool answerLike =
        letter && line.size() >= 2 &&
        (line[1].c == ')' ||
         (line[1].c == '.' && (line.size() == 2 || line[2].c == ' ' || line[2].c == '\t')));
    if (answerLike) {
        if (std::find(pending_->letters.begin(), pending_->letters.end(), *letter) !=
            pending_->letters.end()) {
            Broken(at, std::string("буква ответа «") + *letter + "» повторяется", true);
            return;
        }
        pending_->letters.push_back(*letter);
        PosText answer = Trimmed(Slice(line, 2));
        pending_->answers.push_back(std::move(Held(answer)));
        return;
    }
    if (!pending_->answers.empty()) {
        // After a blank line the fault is the question above it, not this one.
        if (pending_->blankAfterAnswers) {
            Broken(pending_->start, "у вопроса нет строки «ANSWER: буква»");
        } else {
            Broken(at, "ожидался вариант ответа («A. текст») или строка «ANSWER: буква»");
        }
        pending_ =
            Pending{at, std::move(Held(line)), {}, {}};  // read on from here as a new question
        return;
    }
    // A question longer than one line: more than the format allows, but clear enough.
    pending_->text.push_back({U'\n', at});
    pending_->text.insert(pending_->text.end(), line.begin(), line.end());
    Held(pending_->text);
}

void AikenReader::Answer(const PosText& line, SourcePos at) {
    Pending p = std::move(*pending_);
    pending_.reset();
    const std::size_t colon = StartsWith(line, 0, "ANSWER:", true) ? 7 : 8;
    const PosText rest = Trimmed(Slice(line, colon));
    const char32_t given = rest.size() == 1 ? rest.front().c : 0;
    const std::optional<char> letter =
        AnswerLetter(given >= 'a' && given <= 'z' ? given - ('a' - 'A') : given);
    if (!letter) {
        Broken(at, "после «ANSWER:» ожидалась одна буква ответа");
        return;
    }
    const auto it = std::find(p.letters.begin(), p.letters.end(), *letter);
    if (it == p.letters.end()) {
        Broken(rest.front().pos, std::string("нет ответа с буквой «") + *letter + "»");
        return;
    }
    Категория& c = result_.bank.Categories.front();
    if (c.Questions.size() >= static_cast<std::size_t>(kInt16Max)) {
        if (pastTheMost_++ == 0) {
            firstPastTheMost_ = p.start;
        }
        ++result_.broken;
        return;
    }
    std::pmr::memory_resource* texts = result_.bank.Texts.Resource();
    Вопрос q = QuestionIn(texts);
    BankOrigins::Question origins;
    PlacedText text = Place(p.text, texts);
    q.Text = std::move(text.text);
    origins.text = std::move(text.origin);
    // At their size at once: an arena never takes back what a vector outgrew.
    q.Answers.reserve(p.answers.size());
    q.Correct.reserve(p.answers.size());
    origins.answers.reserve(p.answers.size());
    for (std::size_t k = 0; k < p.answers.size(); ++k) {
        PlacedText a = Place(p.answers[k], texts);
        q.Answers.push_back(std::move(a.text));
        q.Correct.push_back(p.letters.begin() + static_cast<std::ptrdiff_t>(k) == it);
        origins.answers.push_back(std::move(a.origin));
    }
    q.AnswerCount = static_cast<Int16>(q.Answers.size());
    if (const std::string why = TooLongForTheProgram(q); !why.empty()) {
        Broken(p.start, why);
        return;
    }
    if (q.Answers.size() == 1) {
        AddNote(result_.notes, result_.cut,
                {p.start,
                 Severity::Warning,
                 "у вопроса один ответ: ученику не из чего выбирать, а платформа такой вопрос "
                 "не примет",
                 {}});
    }
    c.Questions.push_back(std::move(q));
    result_.origins.categories.front().questions.push_back(std::move(origins));
    result_.map.categories.front().questions.push_back({p.start, p.start});
}

// One line of text: line ends become spaces, the blanks at the edges go.
std::string OneLine(std::string_view text, const TestPlace& place,
                    std::vector<Diagnostic>& issues) {
    std::string out;
    bool joined = false;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++chars) {
        const std::size_t from = i;
        const char32_t c = NextCodePoint(text, i);
        if (c == '\n' || c == '\r') {
            if (!joined) {
                issues.push_back(
                    TextNote(place, chars, Severity::Warning,
                             "переводы строки заменены пробелами: в формате Aiken текст "
                             "занимает одну строку"));
                joined = true;
            }
            out += ' ';
        } else {
            out.append(text.substr(from, i - from));
        }
    }
    const std::size_t begin = out.find_first_not_of(" \t");
    const std::size_t end = out.find_last_not_of(" \t");
    if (begin == std::string::npos) {
        return {};
    }
    if (begin > 0 || end + 1 < out.size()) {
        issues.push_back(TextNote(place, begin > 0 ? 0 : chars, Severity::Warning,
                                  "пробелы по краям текста отброшены: Aiken их не хранит"));
    }
    return out.substr(begin, end - begin + 1);
}

}  // namespace

ReadResult ReadAiken(std::string_view bytes, const std::string& categoryName) {
    return AikenReader(categoryName).Read(bytes);
}

WrittenFile WriteAiken(const TestBank& bank) {
    WrittenFile result;
    std::vector<Diagnostic>& issues = result.notes;
    if (bank.Categories.size() > 1 || bank.TimeLimitMinutes > 0 || bank.StrictMode) {
        issues.push_back(
            TextNote({}, 0, Severity::Warning,
                     "в формате Aiken нет времени на тест, строгого режима, порогов оценок "
                     "и категорий: записаны только вопросы"));
    }
    std::string& out = result.bytes;
    for (std::size_t c = 0; c < bank.Categories.size(); ++c) {
        const Категория& cat = bank.Categories[c];
        for (std::size_t qi = 0; qi < cat.Questions.size(); ++qi) {
            const Вопрос& q = cat.Questions[qi];
            const TestPlace place{static_cast<int>(c), static_cast<int>(qi)};
            const auto correct = std::count(q.Correct.begin(), q.Correct.end(), true);
            std::string why;
            if (q.Answers.empty()) {
                why = "у него нет ответов";
            } else if (correct != 1) {
                why = "в формате Aiken у вопроса ровно один правильный ответ, а здесь " +
                      std::to_string(correct);
            } else if (q.Answers.size() > kLetters) {
                why = "в формате Aiken не больше 26 ответов (буквы A–Z)";
            }
            std::vector<Diagnostic> textIssues;
            const std::string text = OneLine(q.Text, place, textIssues);
            if (why.empty() && text.empty()) {
                why = "у него пустой текст";
            }
            if (!why.empty()) {
                issues.push_back(
                    TextNote(place, 0, Severity::Warning, "вопрос не записан: " + why));
                ++result.leftOut;
                continue;
            }
            std::string block = text + "\n";
            char answer = 'A';
            for (std::size_t k = 0; k < q.Answers.size(); ++k) {
                const char letter = static_cast<char>('A' + k);
                const TestPlace ap{place.category, place.question, static_cast<int>(k)};
                const std::string answerText = OneLine(q.Answers[k], ap, textIssues);
                if (answerText.empty()) {
                    textIssues.push_back(TextNote(ap, 0, Severity::Warning,
                                                  std::string("пустой ответ записан строкой «") +
                                                      letter +
                                                      ".» без текста: не всякая программа "
                                                      "примет такой вопрос"));
                }
                block += std::string(1, letter) + ". " + answerText + "\n";
                if (q.Correct[k]) {
                    answer = letter;
                }
            }
            out += block + "ANSWER: " + answer + "\n\n";
            issues.insert(issues.end(), textIssues.begin(), textIssues.end());
        }
    }
    return result;
}

}  // namespace zachet
