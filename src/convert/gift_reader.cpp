#include "convert/gift_reader.h"

#include <cmath>
#include <limits>

#include "convert/html_text.h"
#include "convert/settings_text.h"

namespace zachet {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
constexpr const char* kOnlyChoice = ": программа задаёт только вопросы с выбором ответа";

enum class TextFormat { Plain, Moodle, Html, Markdown };

struct Marker {
    std::string_view text;
    TextFormat format;
};
constexpr Marker kMarkers[] = {{"[plain]", TextFormat::Plain},
                               {"[moodle]", TextFormat::Moodle},
                               {"[html]", TextFormat::Html},
                               {"[markdown]", TextFormat::Markdown}};

bool IsRaw(const PosChar& ch, char32_t c) {
    return !ch.escaped && ch.c == c;
}

bool IsRawBlank(const PosChar& ch) {
    return !ch.escaped && IsBlankChar(ch.c);
}

std::size_t FindRaw(const PosText& text, std::size_t from, std::string_view what) {
    for (std::size_t j = from; j < text.size(); ++j) {
        if (StartsWith(text, j, what, false)) {
            return j;
        }
    }
    return kNone;
}

PosText Slice(const PosText& text, std::size_t begin, std::size_t end) {
    return PosText(text.begin() + static_cast<std::ptrdiff_t>(begin),
                   text.begin() + static_cast<std::ptrdiff_t>(end));
}

// Backslash escapes: \~ \= \# \{ \} \: \\ stand for the character, \n for a line end.
// Any other backslash is an ordinary character.
PosText Unescape(const PosText& raw) {
    PosText out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const PosChar& ch = raw[i];
        if (ch.c == '\\' && i + 1 < raw.size()) {
            const char32_t next = raw[i + 1].c;
            if (next == 'n') {
                out.push_back({U'\n', ch.pos, true});
                ++i;
                continue;
            }
            if (std::u32string_view(U"~=#{}:\\").find(next) != std::u32string_view::npos) {
                out.push_back({next, ch.pos, true});
                ++i;
                continue;
            }
        }
        out.push_back(ch);
    }
    return out;
}

// A text format marker at the start, taken off the text.
std::optional<TextFormat> TakeMarker(PosText& text, SourcePos& at) {
    text = Trimmed(text);
    for (const Marker& m : kMarkers) {
        if (StartsWith(text, 0, m.text, true)) {
            at = text.front().pos;
            text.erase(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(m.text.size()));
            return m.format;
        }
    }
    return std::nullopt;
}

// Plain text over several lines: each line without the blanks around it.
PosText PlainText(const PosText& chars) {
    PosText out;
    PosText line;
    const auto flush = [&] {
        const PosText t = Trimmed(line);
        if (!out.empty() && !t.empty()) {
            // The line end stands just after the line it ends.
            out.push_back({U'\n', {out.back().pos.line, out.back().pos.column + 1}});
        }
        out.insert(out.end(), t.begin(), t.end());
        line.clear();
    };
    for (const PosChar& ch : chars) {
        if (IsRaw(ch, '\n')) {
            flush();
        } else {
            line.push_back(ch);
        }
    }
    flush();
    return out;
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
};

class GiftReader {
  public:
    explicit GiftReader(const std::string& defaultCategory) {
        categories_.emplace_back();
        categories_.back().name.text = defaultCategory;
    }

    ReadResult Read(std::string_view bytes);

  private:
    void Line(const PosText& line);
    void EndBlock();
    void ReadQuestion(const PosText& raw);
    // The answers of a multiple-choice question; kind names any other kind of question.
    bool ReadAnswers(const PosText& body, std::vector<AnswerDraft>& answers, std::string& kind);
    void AddQuestion(SourcePos start, SourcePos open, const PosText& text, TextFormat format,
                     SourcePos markerPos, const std::vector<AnswerDraft>& answers);
    PlacedText Finish(const PosText& chars, TextFormat format, SourcePos at,
                      std::vector<std::string>& lostTags);
    void StartCategory(const PosText& rest, SourcePos at);
    void Setting(const PosText& rest, SourcePos at);
    void Skip(SourcePos at, const std::string& kind) {
        Warn(at, "пропущен " + kind + kOnlyChoice);
        ++categories_.back().skipped;
        ++result_.skipped;
    }
    void Warn(SourcePos at, std::string message) {
        result_.notes.push_back({at, Severity::Warning, std::move(message), {}});
    }
    void Error(SourcePos at, std::string message) {
        result_.notes.push_back({at, Severity::Error, std::move(message), {}});
    }
    void Finalize();

    ReadResult result_;
    std::vector<CategoryDraft> categories_;
    PosText block_;
    bool sawSettings_ = false;
    int feedbackQuestions_ = 0;
    SourcePos firstFeedback_;
    std::optional<SourcePos> firstHtml_;
    std::optional<SourcePos> firstMarkdown_;
};

ReadResult GiftReader::Read(std::string_view bytes) {
    ForEachLine(bytes, [this](const PosText& line) { Line(line); });
    EndBlock();
    Finalize();
    return std::move(result_);
}

void GiftReader::Line(const PosText& line) {
    std::size_t i = 0;
    while (i < line.size() && IsBlankChar(line[i].c)) {
        ++i;
    }
    if (i == line.size()) {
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
        return;
    }
    if (StartsWith(line, i, "$CATEGORY:", false)) {
        EndBlock();
        StartCategory(Slice(line, i + 10, line.size()), line[i].pos);
        return;
    }
    if (!block_.empty()) {
        block_.push_back({U'\n', line[i].pos});
    }
    block_.insert(block_.end(), line.begin(), line.end());
}

void GiftReader::EndBlock() {
    if (!block_.empty()) {
        ReadQuestion(block_);
        block_.clear();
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
            }
        }
    }
    // A slash inside a name is written twice.
    PosText unslashed;
    for (std::size_t k = 0; k < name.size(); ++k) {
        unslashed.push_back(name[k]);
        if (name[k].c == '/' && k + 1 < name.size() && name[k + 1].c == '/') {
            ++k;
        }
    }
    categories_.emplace_back();
    categories_.back().name = Place(unslashed);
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
    } else {
        Warn(at, "неизвестная настройка «" + key + "» пропущена");
        return;
    }
    if (!ok) {
        Warn(at, "непонятное значение настройки «" + key + "»: «" + value + "»; она пропущена");
    }
}

void GiftReader::ReadQuestion(const PosText& raw) {
    const PosText q = Unescape(raw);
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
            Error(start, "название вопроса не закрыто: нет второго «::»");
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
                Error(q[j].pos, "«{» внутри блока ответов; если это часть текста, напишите «\\{»");
                return;
            } else {
                Error(q[j].pos,
                      "второй блок ответов в одном вопросе: нет пустой строки между вопросами?");
                return;
            }
        } else if (IsRaw(q[j], '}')) {
            if (open == kNone || close != kNone) {
                Error(q[j].pos, "«}» без «{»; если это часть текста, напишите «\\}»");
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
        Error(q[open].pos, "блок ответов не закрыт: нет «}»");
        return;
    }
    PosText prefix = Slice(q, i, open);
    SourcePos markerPos = start;
    const TextFormat format = TakeMarker(prefix, markerPos).value_or(TextFormat::Plain);

    std::vector<AnswerDraft> answers;
    std::string kind;
    if (!ReadAnswers(Slice(q, open + 1, close), answers, kind)) {
        return;
    }
    if (kind.empty()) {
        // Text after the answers, "//" comments aside, makes a missing-word question.
        PosText suffix = Trimmed(Slice(q, close + 1, q.size()));
        if (!suffix.empty() && !StartsWith(suffix, 0, "//", false)) {
            kind = "вопрос с пропущенным словом";
        }
    }
    if (!kind.empty()) {
        Skip(start, kind);
        return;
    }
    AddQuestion(start, q[open].pos, prefix, format, markerPos, answers);
}

bool GiftReader::ReadAnswers(const PosText& rawBody, std::vector<AnswerDraft>& answers,
                             std::string& kind) {
    const PosText body = Trimmed(rawBody);
    if (body.empty()) {
        kind = "вопрос-эссе";
        return true;
    }
    if (IsRaw(body.front(), '#')) {
        kind = "числовой вопрос";
        return true;
    }
    {
        std::size_t end = 0;
        while (end < body.size() && !IsRaw(body[end], '#')) {
            ++end;
        }
        std::string word;
        for (const PosChar& ch : Trimmed(Slice(body, 0, end))) {
            word += ch.c < 0x80 ? static_cast<char>(ch.c >= 'a' && ch.c <= 'z' ? ch.c - 32 : ch.c)
                                : '?';
        }
        if (word == "T" || word == "F" || word == "TRUE" || word == "FALSE") {
            kind = "вопрос «верно или неверно»";
            return true;
        }
    }
    for (std::size_t j = 0; j < body.size(); ++j) {
        const PosChar& ch = body[j];
        if (IsRaw(ch, '=') || IsRaw(ch, '~')) {
            answers.push_back({ch.c, std::nullopt, {}, std::nullopt});
            continue;
        }
        if (answers.empty()) {
            Error(ch.pos, "ответ должен начинаться с «=» (верный) или «~» (неверный)");
            return false;
        }
        answers.back().text.push_back(ch);
    }
    bool anyWrong = false;
    bool anyPairs = false;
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
        a.text = Slice(a.text, k, hash);
        anyPairs = anyPairs || FindRaw(a.text, 0, "->") != kNone;
    }
    if (!anyWrong) {
        kind = anyPairs ? "вопрос на соответствие" : "вопрос с кратким ответом";
    }
    return true;
}

PlacedText GiftReader::Finish(const PosText& chars, TextFormat format, SourcePos at,
                              std::vector<std::string>& lostTags) {
    switch (format) {
        case TextFormat::Plain:
            return Place(PlainText(chars));
        case TextFormat::Markdown:
            if (!firstMarkdown_) {
                firstMarkdown_ = at;
            }
            return Place(HtmlToPlain(Trimmed(chars), true, lostTags));
        case TextFormat::Moodle:
        case TextFormat::Html:
            if (!firstHtml_) {
                firstHtml_ = at;
            }
            return Place(HtmlToPlain(Trimmed(chars), format == TextFormat::Moodle, lostTags));
    }
    return {};
}

void GiftReader::AddQuestion(SourcePos start, SourcePos open, const PosText& text,
                             TextFormat format, SourcePos markerPos,
                             const std::vector<AnswerDraft>& answers) {
    CategoryDraft& cat = categories_.back();
    if (cat.questions.size() >= static_cast<std::size_t>(kInt16Max)) {
        Error(start, "в категории больше 32767 вопросов");
        return;
    }
    if (answers.size() > static_cast<std::size_t>(kInt16Max)) {
        Error(open, "у вопроса больше 32767 ответов");
        return;
    }
    std::vector<std::string> lostTags;
    Вопрос question;
    BankOrigins::Question origins;
    PlacedText wording = Finish(text, format, markerPos, lostTags);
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
    for (const AnswerDraft& a : answers) {
        PosText t = a.text;
        SourcePos at = markerPos;
        const TextFormat f = TakeMarker(t, at).value_or(format);
        PlacedText placed = Finish(t, f, at, lostTags);
        const double weight = a.weight.value_or(a.marker == '=' ? 100.0 : 0.0);
        if (weight > 0) {
            positive += weight;
        }
        question.Answers.push_back(std::move(placed.text));
        question.Correct.push_back(weighted ? weight > 0 : a.marker == '=');
        origins.answers.push_back(std::move(placed.origin));
    }
    question.AnswerCount = static_cast<Int16>(question.Answers.size());

    if (!weighted && equals > 1) {
        Warn(open, "у вопроса " + std::to_string(equals) +
                       " ответа с «=»: в программе нужно будет отметить их все, а не один");
    }
    if (weighted && positive > 0 && std::fabs(positive - 100.0) > 0.5) {
        Warn(open, "веса верных ответов дают в сумме " + DecimalText(positive, 2) +
                       " %, а не 100 %: верными считаются все ответы с положительным весом, "
                       "частичных баллов в программе нет");
    }
    if (feedback) {
        if (feedbackQuestions_ == 0) {
            firstFeedback_ = *feedback;
        }
        ++feedbackQuestions_;
    }
    if (!lostTags.empty()) {
        std::string tags;
        bool image = false;
        for (const std::string& t : lostTags) {
            image = image || t == "img";
            tags += (tags.empty() ? "<" : ", <") + t + ">";
        }
        Warn(markerPos, image
                            ? "изображение удалено, остался только текст (удалено: " + tags + ")"
                            : "удалена разметка " + tags + ": программа показывает простой текст");
    }
    cat.questions.push_back(std::move(question));
    cat.origins.push_back(std::move(origins));
    cat.map.push_back({start, open});
}

void GiftReader::Finalize() {
    if (feedbackQuestions_ > 0) {
        Warn(firstFeedback_,
             "отзывы после «#» отброшены: программа их не показывает (вопросов "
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
    for (CategoryDraft& draft : categories_) {
        const bool hasSettings = draft.settings.ask.value || draft.settings.inUse.value;
        if (draft.questions.empty() && !hasSettings) {
            if (draft.skipped > 0) {
                Warn(draft.settings.start, "в категории не осталось вопросов, она не записана");
            }
            continue;
        }
        if (bank.Categories.size() >= static_cast<std::size_t>(kInt16Max)) {
            Error(draft.settings.start, "категорий больше 32767");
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
