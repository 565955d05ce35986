#include "convert/gift_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "bank/russian_number.h"
#include "bank/utf8.h"
#include "convert/html_text.h"
#include "convert/settings_text.h"

namespace zachet {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
constexpr const char* kOnlyChoice = ": «Зачёт» задаёт только вопросы с выбором ответа";

// Unmarked: no marker, which is plain text unless it holds tags.
enum class TextFormat { Unmarked, Plain, Moodle, Html, Markdown };

struct Marker {
    std::string_view text;
    TextFormat format;
};
constexpr Marker kMarkers[] = {{"[plain]", TextFormat::Plain},
                               {"[moodle]", TextFormat::Moodle},
                               {"[html]", TextFormat::Html},
                               {"[markdown]", TextFormat::Markdown}};

// The character first: most are not the one looked for.
bool IsRaw(const PosChar& ch, char32_t c) {
    return ch.c == c && !ch.escaped;
}

bool IsRawBlank(const PosChar& ch) {
    return IsBlankChar(ch.c) && !ch.escaped;
}

std::size_t FindRaw(const PosText& text, std::size_t from, std::string_view what) {
    const auto first = static_cast<unsigned char>(what.front());
    for (std::size_t j = from; j < text.size(); ++j) {
        if (text[j].c == first && StartsWith(text, j, what, false)) {
            return j;
        }
    }
    return kNone;
}

// A text for a message: its first line, at most 40 characters of it.
std::string Excerpt(std::string_view text) {
    constexpr std::size_t kLongest = 40;
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size() && text[i] != '\n';) {
        const std::size_t from = i;
        NextCodePoint(text, i);
        if (++chars > kLongest) {
            return out + "…";
        }
        out.append(text.substr(from, i - from));
    }
    return out;
}

PosText Slice(const PosText& text, std::size_t begin, std::size_t end) {
    return PosText(text.begin() + static_cast<std::ptrdiff_t>(begin),
                   text.begin() + static_cast<std::ptrdiff_t>(end));
}

// Backslash escapes: \~ \= \# \{ \} \: \\ stand for the character, \n for a line end.
// Any other backslash is an ordinary character. In place: a text is never held twice.
void Unescape(PosText& text) {
    const auto backslash = [](const PosChar& ch) { return ch.c == '\\'; };
    const auto first = std::find_if(text.begin(), text.end(), backslash);
    auto out = static_cast<std::size_t>(first - text.begin());
    for (std::size_t i = out; i < text.size(); ++i) {
        const PosChar ch = text[i];
        if (ch.c == '\\' && i + 1 < text.size()) {
            const char32_t next = text[i + 1].c;
            if (next == 'n') {
                text[out++] = {U'\n', ch.pos, true};
                ++i;
                continue;
            }
            if (std::u32string_view(U"~=#{}:\\").find(next) != std::u32string_view::npos) {
                text[out++] = {next, ch.pos, true};
                ++i;
                continue;
            }
        }
        text[out++] = ch;
    }
    text.resize(out);
}

// Drops unescaped blanks and line ends at both edges, in place.
void Trim(PosText& text) {
    std::size_t end = text.size();
    while (end > 0 && IsRawBlank(text[end - 1])) {
        --end;
    }
    std::size_t begin = 0;
    while (begin < end && IsRawBlank(text[begin])) {
        ++begin;
    }
    text.resize(end);
    text.erase(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(begin));
}

// A text format marker at the start, taken off the text.
std::optional<TextFormat> TakeMarker(PosText& text, SourcePos& at) {
    Trim(text);
    if (text.empty() || text.front().c != '[') {
        return std::nullopt;
    }
    for (const Marker& m : kMarkers) {
        if (StartsWith(text, 0, m.text, true)) {
            at = text.front().pos;
            text.erase(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(m.text.size()));
            return m.format;
        }
    }
    return std::nullopt;
}

// Plain text over several lines: each line without the blanks around it. In place, as
// the text only loses characters.
PosText PlainText(PosText chars) {
    std::size_t out = 0;
    std::size_t lineStart = 0;
    const auto flush = [&](std::size_t end) {
        std::size_t b = lineStart;
        while (b < end && IsRawBlank(chars[b])) {
            ++b;
        }
        std::size_t e = end;
        while (e > b && IsRawBlank(chars[e - 1])) {
            --e;
        }
        if (b == e) {
            return;
        }
        if (out > 0) {
            // The line end stands just after the line it ends.
            const SourcePos last = chars[out - 1].pos;
            chars[out++] = {U'\n', SourcePos{last.line, last.column + 1}};
        }
        if (out != b) {  // a line whose blanks went moves up
            std::copy(chars.begin() + static_cast<std::ptrdiff_t>(b),
                      chars.begin() + static_cast<std::ptrdiff_t>(e),
                      chars.begin() + static_cast<std::ptrdiff_t>(out));
        }
        out += e - b;
    };
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (IsRaw(chars[i], '\n')) {
            flush(i);
            lineStart = i + 1;
        }
    }
    flush(chars.size());
    chars.resize(out);
    return chars;
}

// "%50%" or "%-33.3%" at i: the weight, moving i past it.
std::optional<double> TakeWeight(const PosText& text, std::size_t& i) {
    if (i >= text.size() || !IsRaw(text[i], '%')) {
        return std::nullopt;
    }
    std::size_t j = i + 1;
    std::string number;
    if (j < text.size() && (IsRaw(text[j], '-') || IsRaw(text[j], '+'))) {
        number += static_cast<char>(text[j].c);
        ++j;
    }
    bool digits = false;
    bool point = false;
    for (; j < text.size(); ++j) {
        const char32_t c = text[j].c;
        if (c >= '0' && c <= '9') {
            number += static_cast<char>(c);
            digits = true;
        } else if ((c == '.' || c == ',') && !point && digits) {
            number += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits || j >= text.size() || !IsRaw(text[j], '%') || number.back() == '.') {
        return std::nullopt;
    }
    const std::optional<double> weight = ParseDecimal(number);
    if (weight) {
        i = j + 1;
    }
    return weight;
}

struct AnswerDraft {
    char32_t marker = 0;
    SourcePos pos;  // of the marker
    std::optional<double> weight;
    PosText text;
    std::optional<SourcePos> feedback;
};

struct CategoryDraft {
    PlacedText name;
    FileSettings::Category settings;
    std::vector<Вопрос> questions;
    std::vector<BankOrigins::Question> origins;
    std::vector<SourceMap::Question> map;
    int skipped = 0;
    long pastTheMost = 0;  // questions beyond the 32767 a category holds
    SourcePos firstPastTheMost;
};

class GiftReader {
  public:
    explicit GiftReader(const std::string& defaultCategory) {
        categories_.emplace_back();
        categories_.back().name.text = defaultCategory;
    }

    ReadResult Read(std::string_view bytes);

  private:
    void Line(std::size_t start);
    void EndBlock();
    void ReadQuestion(PosText q);
    // The answers of a multiple-choice question; kind names any other kind of question.
    bool ReadAnswers(std::span<const PosChar> body, std::vector<AnswerDraft>& answers,
                     std::string& kind);
    void AddQuestion(SourcePos start, SourcePos open, PosText text, TextFormat format,
                     SourcePos markerPos, std::vector<AnswerDraft>& answers);
    PlacedText Finish(PosText chars, TextFormat format, SourcePos at, HtmlLoss& loss);
    void StartCategory(const PosText& rest, SourcePos at);
    void Setting(const PosText& rest, SourcePos at);
    void Skip(SourcePos at, const std::string& kind) {
        Warn(at, "не перенесён " + kind + kOnlyChoice);
        ++categories_.back().skipped;
        ++result_.skipped;
    }
    void Warn(SourcePos at, std::string message) {
        AddNote(result_.notes, result_.cut, {at, Severity::Warning, std::move(message), {}});
    }
    // The question is left out; the rest of the file is read on.
    void Broken(SourcePos at, std::string message) {
        AddNote(result_.notes, result_.cut, {at, Severity::Error, std::move(message), {}});
        ++result_.broken;
    }
    // Nothing can be written.
    void Error(SourcePos at, std::string message) {
        AddNote(result_.notes, result_.cut, {at, Severity::Error, std::move(message), {}});
        result_.failed = true;
    }
    void Finalize();

    ReadResult result_;
    std::vector<CategoryDraft> categories_;
    PosText block_;                    // the question read so far, and the line being read
    std::vector<AnswerDraft> drafts_;  // the question's answers, its room kept for the next
    SourcePos blockStart_;
    bool tooLong_ = false;
    bool sawSettings_ = false;
    int feedbackQuestions_ = 0;
    SourcePos firstFeedback_;
    std::optional<SourcePos> firstHtml_;
    std::optional<SourcePos> firstMarkdown_;
    std::pmr::memory_resource* texts_ = nullptr;  // the bank's arena
};

ReadResult GiftReader::Read(std::string_view bytes) {
    // As the loader reserves: the texts take hardly more than twice the file's bytes, the
    // lists of answers less than its bytes, and a page never written costs nothing.
    result_.bank.Texts.Reserve(2 * bytes.size() + (1 << 16), bytes.size() + (1 << 16));
    texts_ = result_.bank.Texts.Resource();
    const SourceFacts facts =
        ForEachLine(bytes, block_, [this](std::size_t start) { Line(start); });
    EndBlock();
    NoteSourceFacts(bytes, facts, result_.notes);
    Finalize();
    return std::move(result_);
}

// The line stands in block_ from start on, after the lines of the block so far.
void GiftReader::Line(std::size_t start) {
    PosText& line = block_;
    std::size_t i = start;
    while (i < line.size() && IsBlankChar(line[i].c)) {
        ++i;
    }
    if (i == line.size()) {
        line.resize(start);
        EndBlock();
        return;
    }
    // Comments only at the start of a line: "7 // 2" in a question stays text.
    if (StartsWith(line, i, "//", false)) {
        std::size_t k = i + 2;
        while (k < line.size() && IsBlankChar(line[k].c)) {
            ++k;
        }
        if (StartsWith(line, k, kSettingsPrefix, false)) {
            sawSettings_ = true;
            Setting(Slice(line, k + kSettingsPrefix.size(), line.size()), line[k].pos);
        }
        line.resize(start);
        return;
    }
    if (StartsWith(line, i, "$CATEGORY:", false)) {
        const PosText rest = Slice(line, i + 10, line.size());
        const SourcePos at = line[i].pos;
        line.resize(start);
        EndBlock();
        StartCategory(rest, at);
        return;
    }
    if (start == 0 && !tooLong_) {
        blockStart_ = line[i].pos;
    }
    // A question this long cannot make texts the program opens; it is read on to its end
    // without being held.
    if (tooLong_ || line.size() + (start == 0 ? 0 : 1) > kMostHeldChars) {
        tooLong_ = true;
        line.clear();
        return;
    }
    if (start > 0) {
        const PosChar lineEnd{U'\n', line[i].pos};
        line.insert(line.begin() + static_cast<std::ptrdiff_t>(start), lineEnd);
    }
}

void GiftReader::EndBlock() {
    if (tooLong_) {
        tooLong_ = false;
        Broken(blockStart_, QuestionTextTooLong());
    } else if (!block_.empty()) {
        const std::size_t size = block_.size();
        ReadQuestion(std::move(block_));
        // The next question most likely takes about as much: room for it at once.
        block_ = {};
        block_.reserve(size);
    }
}

void GiftReader::StartCategory(const PosText& rest, SourcePos at) {
    PosText name = Trimmed(rest);
    // A platform's path such as "$course$/top/Алгебра": the context and the top level
    // are where it was kept, not its name.
    if (!name.empty() && name.front().c == '$') {
        const std::size_t end = FindRaw(name, 1, "$/");
        if (end != kNone) {
            name = Slice(name, end + 2, name.size());
            if (StartsWith(name, 0, "top/", false)) {
                name = Slice(name, 4, name.size());
            } else if (name.size() == 3 && StartsWith(name, 0, "top", false)) {
                // The platform's default category: its questions stand at the top, where
                // the questions before any $CATEGORY go.
                categories_.emplace_back();
                categories_.back().name.text = categories_.front().name.text;
                categories_.back().settings.start = at;
                return;
            }
        }
    }
    // The rest is the path below the top, kept as written: "A/B" for B inside A, and
    // "1//2" for a name with a slash, so that the category goes back where it was.
    categories_.emplace_back();
    categories_.back().name = Place(name);
    categories_.back().settings.start = at;
}

void GiftReader::Setting(const PosText& rest, SourcePos at) {
    const std::string line = ToUtf8(rest);
    const auto parsed = ParseSettingLine(line);
    if (!parsed) {
        Warn(at, "непонятная строка настроек пропущена: ожидалось «ключ = значение»");
        return;
    }
    const auto& [key, value] = *parsed;
    FileSettings& s = result_.settings;
    FileSettings::Category& cat = categories_.back().settings;
    bool ok = true;
    if (key == "name") {
        s.name = {UnescapeSettingValue(value), at};
    } else if (key == "minutes") {
        ok = SetIfParsed(s.minutes, ParseInt16(value), at);
    } else if (key == "strict") {
        ok = SetIfParsed(s.strict, ParseYesNo(value), at);
    } else if (key == "grades") {
        ok = SetIfParsed(s.grades, ParseGrades(value), at);
    } else if (key == "ask") {
        ok = SetIfParsed(cat.ask, ParseInt16(value), at);
    } else if (key == "in-use") {
        ok = SetIfParsed(cat.inUse, ParseYesNo(value), at);
    } else if (key == "unused-flag") {
        ok = SetIfParsed(s.unusedFlag, ParseYesNo(value), at);
    } else if (key == "unused-text") {
        s.unusedText = {UnescapeSettingValue(value), at};
    } else {
        Warn(at, "неизвестная настройка «" + key + "» пропущена");
        return;
    }
    if (!ok) {
        Warn(at, "непонятное значение настройки «" + key + "»: «" + value + "»; она пропущена");
    }
}

void GiftReader::ReadQuestion(PosText q) {
    Unescape(q);
    std::size_t i = 0;
    while (i < q.size() && IsRawBlank(q[i])) {
        ++i;
    }
    if (i == q.size()) {
        return;
    }
    const SourcePos start = q[i].pos;
    if (StartsWith(q, i, "::", false)) {
        const std::size_t close = FindRaw(q, i + 2, "::");
        if (close == kNone) {
            Broken(start, "название вопроса не закрыто: нет второго «::»");
            return;
        }
        i = close + 2;  // the name is for the platform's lists; the program has none
    }
    std::size_t open = kNone;
    std::size_t close = kNone;
    for (std::size_t j = i; j < q.size(); ++j) {
        if (IsRaw(q[j], '{')) {
            if (open == kNone) {
                open = j;
            } else if (close == kNone) {
                Broken(q[j].pos, "«{» внутри блока ответов; если это часть текста, напишите «\\{»");
                return;
            } else {
                Broken(q[j].pos,
                       "второй блок ответов в одном вопросе: нет пустой строки между вопросами?");
                return;
            }
        } else if (IsRaw(q[j], '}')) {
            if (open == kNone || close != kNone) {
                Broken(q[j].pos, "«}» без «{»; если это часть текста, напишите «\\}»");
                return;
            }
            close = j;
        }
    }
    if (open == kNone) {
        Skip(start, "текст без ответов (описание)");
        return;
    }
    if (close == kNone) {
        Broken(q[open].pos, "блок ответов не закрыт: нет «}»");
        return;
    }
    std::vector<AnswerDraft>& answers = drafts_;
    answers.clear();
    std::string kind;
    // Read where they stand: the block is cut down to the wording only after.
    if (!ReadAnswers(std::span<const PosChar>(q).subspan(open + 1, close - open - 1), answers,
                     kind)) {
        return;
    }
    if (!kind.empty()) {
        Skip(start, kind);
        return;
    }
    // Text after the answers, "//" comments aside, makes a missing-word question: the
    // wording shows the gap where the answers stood. The wording is the block itself,
    // cut down, so that a long one is never held twice.
    std::size_t after = close + 1;
    while (after < q.size() && IsRawBlank(q[after])) {
        ++after;
    }
    const bool gap = after < q.size() && !StartsWith(q, after, "//", false);
    const SourcePos openPos = q[open].pos;
    if (gap) {
        q.erase(q.begin() + static_cast<std::ptrdiff_t>(open),
                q.begin() + static_cast<std::ptrdiff_t>(close + 1));
        const PosChar mark{U'_', openPos, true};
        q.insert(q.begin() + static_cast<std::ptrdiff_t>(open), 5, mark);
    } else {
        q.resize(open);
    }
    q.erase(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(i));
    SourcePos markerPos = start;
    TextFormat format = TakeMarker(q, markerPos).value_or(TextFormat::Unmarked);
    AddQuestion(start, openPos, std::move(q), format, markerPos, answers);
}

bool GiftReader::ReadAnswers(std::span<const PosChar> body, std::vector<AnswerDraft>& answers,
                             std::string& kind) {
    while (!body.empty() && IsRawBlank(body.back())) {
        body = body.first(body.size() - 1);
    }
    while (!body.empty() && IsRawBlank(body.front())) {
        body = body.subspan(1);
    }
    if (body.empty()) {
        kind = "вопрос-эссе";
        return true;
    }
    if (IsRaw(body.front(), '#')) {
        kind = "числовой вопрос";
        return true;
    }
    {
        // The word before any feedback, trimmed; only a short one can say true or false,
        // so the look stops at a sixth character that is no blank.
        std::size_t begin = 0;
        while (begin < body.size() && IsRawBlank(body[begin])) {
            ++begin;
        }
        std::size_t end = begin;
        bool tooLong = false;
        for (std::size_t k = begin; k < body.size() && !IsRaw(body[k], '#'); ++k) {
            if (IsRawBlank(body[k])) {
                continue;
            }
            if (k - begin >= 5) {
                tooLong = true;
                break;
            }
            end = k + 1;
        }
        std::string word;
        for (std::size_t k = begin; !tooLong && k < end; ++k) {
            const char32_t c = body[k].c;
            word += c < 0x80 ? static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c) : '?';
        }
        if (word == "T" || word == "F" || word == "TRUE" || word == "FALSE") {
            kind = "вопрос «верно или неверно»";
            return true;
        }
    }
    // "{Пушкин}": the one answer to type, as the platform reads it.
    if (!IsRaw(body.front(), '=') && !IsRaw(body.front(), '~') &&
        std::none_of(body.begin(), body.end(),
                     [](const PosChar& ch) { return IsRaw(ch, '=') || IsRaw(ch, '~'); })) {
        kind = "вопрос с кратким ответом";
        return true;
    }
    // Each answer's text is cut out of the body once its end is known, not grown by
    // characters.
    std::size_t textStart = 0;
    const auto endAnswer = [&](std::size_t end) {
        if (!answers.empty()) {
            answers.back().text.assign(body.begin() + static_cast<std::ptrdiff_t>(textStart),
                                       body.begin() + static_cast<std::ptrdiff_t>(end));
        }
    };
    for (std::size_t j = 0; j < body.size(); ++j) {
        const PosChar& ch = body[j];
        if (IsRaw(ch, '=') || IsRaw(ch, '~')) {
            endAnswer(j);
            answers.push_back({ch.c, ch.pos, std::nullopt, {}, std::nullopt});
            textStart = j + 1;
            continue;
        }
        if (answers.empty()) {
            Broken(ch.pos, "ответ должен начинаться с «=» (правильный) или «~» (неправильный)");
            return false;
        }
    }
    endAnswer(body.size());
    bool anyWrong = false;
    for (AnswerDraft& a : answers) {
        anyWrong = anyWrong || a.marker == '~';
        std::size_t k = 0;
        while (k < a.text.size() && IsRawBlank(a.text[k])) {
            ++k;
        }
        a.weight = TakeWeight(a.text, k);
        std::size_t hash = k;
        while (hash < a.text.size() && !IsRaw(a.text[hash], '#')) {
            ++hash;
        }
        if (hash < a.text.size()) {
            a.feedback = a.text[hash].pos;
        }
        a.text.resize(hash);
        a.text.erase(a.text.begin(), a.text.begin() + static_cast<std::ptrdiff_t>(k));
    }
    if (!anyWrong) {
        const bool pairs = std::any_of(answers.begin(), answers.end(), [](const AnswerDraft& a) {
            return FindRaw(a.text, 0, "->") != kNone;
        });
        kind = pairs ? "вопрос на соответствие" : "вопрос с кратким ответом";
    }
    return true;
}

PlacedText GiftReader::Finish(PosText chars, TextFormat format, SourcePos at, HtmlLoss& loss) {
    switch (format) {
        case TextFormat::Unmarked:
            // The platform shows it as HTML: its entities are characters there.
            return Place(DecodeEntities(PlainText(std::move(chars))), texts_);
        case TextFormat::Plain:
            return Place(PlainText(std::move(chars)), texts_);
        case TextFormat::Markdown:
            if (!firstMarkdown_) {
                firstMarkdown_ = at;
            }
            Trim(chars);
            return Place(HtmlToPlain(chars, true, loss), texts_);
        case TextFormat::Moodle:
        case TextFormat::Html:
            if (!firstHtml_) {
                firstHtml_ = at;
            }
            Trim(chars);
            return Place(HtmlToPlain(chars, format == TextFormat::Moodle, loss), texts_);
    }
    return {};
}

void GiftReader::AddQuestion(SourcePos start, SourcePos open, PosText text, TextFormat format,
                             SourcePos markerPos, std::vector<AnswerDraft>& answers) {
    CategoryDraft& cat = categories_.back();
    if (cat.questions.size() >= static_cast<std::size_t>(kInt16Max)) {
        if (cat.pastTheMost++ == 0) {
            cat.firstPastTheMost = start;
        }
        ++result_.broken;
        return;
    }
    if (answers.size() > static_cast<std::size_t>(kInt16Max)) {
        Broken(open, "у вопроса больше " + MessageNumber(kInt16Max) + " ответов");
        return;
    }
    HtmlLoss loss;
    Вопрос question = QuestionIn(texts_);
    BankOrigins::Question origins;
    // A text without a marker that holds tags is HTML, as the platform shows it.
    const auto formatOf = [](const PosText& t, TextFormat f) {
        return f == TextFormat::Unmarked && HoldsHtmlTags(t) ? TextFormat::Moodle : f;
    };
    format = formatOf(text, format);
    PlacedText wording = Finish(std::move(text), format, markerPos, loss);
    question.Text = std::move(wording.text);
    origins.text = std::move(wording.origin);

    bool weighted = false;
    int equals = 0;
    std::optional<SourcePos> feedback;
    for (const AnswerDraft& a : answers) {
        weighted = weighted || a.weight.has_value();
        equals += a.marker == '=' ? 1 : 0;
        if (a.feedback && !feedback) {
            feedback = a.feedback;
        }
    }
    double positive = 0;
    std::size_t firstRight = kNone;
    std::vector<std::pair<SourcePos, double>> partial;  // weights that "=" answers outrank
    // At their size at once: an arena never takes back what a vector outgrew.
    question.Answers.reserve(answers.size());
    question.Correct.reserve(answers.size());
    origins.answers.reserve(answers.size());
    for (AnswerDraft& a : answers) {
        PosText t = std::move(a.text);
        SourcePos at = markerPos;
        const std::optional<TextFormat> own = TakeMarker(t, at);
        const TextFormat f = own ? *own : formatOf(t, format);
        PlacedText placed = Finish(std::move(t), f, at, loss);
        const double weight = a.weight.value_or(a.marker == '=' ? 100.0 : 0.0);
        if (weight > 0) {
            positive += weight;
        }
        // Any "=" makes the question single-answer: it alone earns the marks, and a
        // weighted answer beside it only part of them, which the program cannot give.
        const bool right = equals > 0 ? a.marker == '=' : weighted && weight > 0;
        if (equals > 0 && a.marker != '=' && weight > 0) {
            partial.emplace_back(a.pos, weight);
        }
        if (right && firstRight == kNone) {
            firstRight = question.Answers.size();
        }
        question.Answers.push_back(std::move(placed.text));
        question.Correct.push_back(right);
        origins.answers.push_back(std::move(placed.origin));
    }
    question.AnswerCount = static_cast<Int16>(question.Answers.size());

    if (equals > 1) {
        Warn(open, "у вопроса " + CountedNoun(equals, kAnswerNoun) +
                       " с «=»: в «Зачёте» нужно будет отметить их все, а не один");
    }
    for (const auto& [at, weight] : partial) {
        Warn(at, "частичный балл «%" + DecimalText(weight, 5) +
                     "%» не переносится: в «Зачёте» правильными считаются только ответы с «=», " +
                     (equals == 1 ? "и ученик должен выбрать «" +
                                        Excerpt(question.Answers[firstRight]) + "»"
                                  : "и ученик должен отметить их все"));
    }
    if (equals == 0 && weighted && positive > 0 && std::fabs(positive - 100.0) > 0.5) {
        Warn(open, "веса правильных ответов дают в сумме " +
                       WithDecimalComma(DecimalText(positive, 2)) +
                       "\u00A0%, а не 100\u00A0%: правильными считаются все ответы с "
                       "положительным весом, частичных баллов в «Зачёте» нет");
    }
    if (feedback) {
        if (feedbackQuestions_ == 0) {
            firstFeedback_ = *feedback;
        }
        ++feedbackQuestions_;
    }
    for (const SourcePos& at : loss.images) {
        Warn(at, "изображение удалено: «Зачёт» показывает только текст");
    }
    if (!loss.tags.empty()) {
        std::string tags;
        for (const std::string& t : loss.tags) {
            tags += (tags.empty() ? "<" : ", <") + t + ">";
        }
        Warn(markerPos, "удалена разметка " + tags + ": «Зачёт» показывает только простой текст");
    }
    if (const std::string why = TooLongForTheProgram(question); !why.empty()) {
        Broken(start, why);
        return;
    }
    cat.questions.push_back(std::move(question));
    cat.origins.push_back(std::move(origins));
    cat.map.push_back({start, open});
}

void GiftReader::Finalize() {
    if (feedbackQuestions_ > 0) {
        Warn(firstFeedback_,
             "отзывы после «#» отброшены: «Зачёт» их не показывает (вопросов "
             "с отзывами: " +
                 std::to_string(feedbackQuestions_) + ")");
    }
    if (firstHtml_) {
        Warn(*firstHtml_,
             "тексты в формате HTML записаны простым текстом: теги удалены, "
             "обозначения вроде &laquo; заменены символами");
    }
    if (firstMarkdown_) {
        Warn(*firstMarkdown_,
             "разметка Markdown не поддерживается: её знаки останутся в тексте как есть");
    }
    TestBank& bank = result_.bank;
    long questions = 0;
    long pastTheTotal = 0;  // questions beyond the 32767 a test holds
    SourcePos firstPastTheTotal;
    for (CategoryDraft& draft : categories_) {
        if (draft.pastTheMost > 0) {
            AddNote(result_.notes, result_.cut,
                    {draft.firstPastTheMost,
                     Severity::Error,
                     QuestionsPastTheMostMessage(draft.pastTheMost),
                     {}});
        }
        if (const auto room = static_cast<std::size_t>(kInt16Max - questions);
            draft.questions.size() > room) {
            if (pastTheTotal == 0) {
                firstPastTheTotal = draft.map[room].text;
            }
            const auto past = static_cast<long>(draft.questions.size() - room);
            pastTheTotal += past;
            result_.broken += static_cast<int>(past);
            draft.questions.resize(room);
            draft.origins.resize(room);
            draft.map.resize(room);
        }
        const bool hasSettings = draft.settings.ask.value || draft.settings.inUse.value;
        if (draft.questions.empty() && !hasSettings) {
            if (draft.skipped > 0) {
                Warn(draft.settings.start, "в категории не осталось вопросов, она не записана");
            }
            continue;
        }
        if (bank.Categories.size() >= static_cast<std::size_t>(kInt16Max)) {
            Error(draft.settings.start, "категорий больше " + MessageNumber(kInt16Max));
            break;
        }
        if (draft.settings.start.line == 0 && !draft.map.empty()) {
            draft.settings.start = draft.map.front().text;
        }
        questions += static_cast<long>(draft.questions.size());
        Категория c;
        c.Name = draft.name.text;
        c.QuestionCount = static_cast<Int16>(draft.questions.size());
        c.Questions = std::move(draft.questions);
        bank.Categories.push_back(std::move(c));
        result_.origins.categories.push_back(
            {std::move(draft.name.origin), std::move(draft.origins)});
        SourceMap::Category mapped;
        mapped.questionCount = draft.settings.start;
        mapped.questions = std::move(draft.map);
        result_.map.categories.push_back(std::move(mapped));
        result_.settings.categories.push_back(draft.settings);
    }
    if (pastTheTotal > 0) {
        AddNote(result_.notes, result_.cut,
                {firstPastTheTotal,
                 Severity::Error,
                 "всего вопросов больше " + MessageNumber(kInt16Max) + ": записаны первые " +
                     MessageNumber(kInt16Max) + ", остальные пропущены (" +
                     CountedNoun(pastTheTotal, kQuestionNoun) + ")",
                 {}});
    }
    bank.CategoryCount = static_cast<Int16>(bank.Categories.size());
    if (result_.settings.grades.value) {
        result_.map.thresholds.fill(result_.settings.grades.pos);
    }
    if (questions == 0 && !sawSettings_) {
        Error({}, "в файле нет ни одного вопроса с выбором ответа");
    }
}

}  // namespace

ReadResult ReadGift(std::string_view bytes, const std::string& defaultCategory) {
    return GiftReader(defaultCategory).Read(bytes);
}

}  // namespace zachet
