#include "convert/converter.h"

#include <algorithm>

#include "bank/bank_check.h"
#include "bank/open_test.h"
#include "bank/russian_number.h"
#include "bank/utf8.h"
#include "convert/aiken.h"
#include "convert/gift_reader.h"
#include "convert/gift_writer.h"
#include "convert/tst_writer.h"

namespace zachet {

namespace {

// The least count whose share of asked reaches percent, in whole numbers only.
Int16 LeastReaching(long asked, long percent) {
    return static_cast<Int16>((asked * percent + 99) / 100);
}

ReadResult ReadTst(std::string_view bytes) {
    ReadResult r;
    UnusedHeader unused;
    try {
        r.map = LoadTestBytes(r.bank, std::string(bytes), &unused);
    } catch (const DiagnosticError& e) {
        r.notes.push_back(e.Get());
        r.failed = true;
        return r;
    }
    r.settings.unusedFlag = {unused.flag, {}};
    if (!unused.text.empty()) {
        r.settings.unusedText = {std::move(unused.text), {}};
    }
    const TestBank& bank = r.bank;
    FileSettings& s = r.settings;
    s.name.value = bank.TestName;
    s.minutes.value = bank.TimeLimitMinutes;
    s.strict.value = bank.StrictMode;
    s.grades = {std::array<Int16, 5>{}, r.map.thresholds[0]};
    std::copy_n(bank.GradeThresholds.begin(), 5, s.grades.value->begin());
    // The loader keeps the places of the fields its checks point at; every text of a
    // question is placed at the question's start.
    for (std::size_t c = 0; c < bank.Categories.size(); ++c) {
        const Категория& cat = bank.Categories[c];
        const SourceMap::Category& m = r.map.categories[c];
        s.categories.push_back({m.inUse, {m.askCountRead, m.askCount}, {cat.InUse, m.inUse}});
        BankOrigins::Category origins{TextOrigin::FieldOnly(m.inUse), {}};
        for (std::size_t q = 0; q < cat.Questions.size(); ++q) {
            const TextOrigin at = TextOrigin::FieldOnly(m.questions[q].text);
            origins.questions.push_back(
                {at, std::vector<TextOrigin>(cat.Questions[q].Answers.size(), at)});
        }
        r.origins.categories.push_back(std::move(origins));
    }
    return r;
}

// Where the thresholds stand when --grades gave them: no place in the file.
constexpr SourcePos kGradesOption{-1, 0};

// The header and the categories' settings; the default scale counts the questions an
// attempt asks, and the draw takes only categories in use.
void ApplySettings(ReadResult& r, const HeaderOptions& o, const std::string& stem) {
    TestBank& bank = r.bank;
    const FileSettings& s = r.settings;
    bank.TestName = o.name.value_or(s.name.value.value_or(stem));
    if (!o.name && s.name.value && s.name.pos.line > 0) {
        r.origins.testName = TextOrigin::FieldOnly(s.name.pos);
    }
    bank.TimeLimitMinutes = o.minutes.value_or(s.minutes.value.value_or(0));
    bank.StrictMode = o.strict || s.strict.value.value_or(false);
    for (std::size_t c = 0; c < bank.Categories.size(); ++c) {
        Категория& cat = bank.Categories[c];
        const FileSettings::Category& cs = s.categories[c];
        SourceMap::Category& m = r.map.categories[c];
        const Int16 requested = o.ask.value_or(cs.ask.value.value_or(cat.QuestionCount));
        m.askCountRead = requested;
        m.askCount = !o.ask && cs.ask.value ? cs.ask.pos : cs.start;
        cat.AskCount = std::min(requested, cat.QuestionCount);
        cat.InUse = cs.inUse.value.value_or(true);
        m.inUse = cs.inUse.value ? cs.inUse.pos : cs.start;
    }
    const long asked = SumOverCategories(bank.Categories.data(), bank.Categories.size(),
                                         &Категория::AskCount, SumOf::DrawnCategories)
                           .total;
    const auto asked16 = static_cast<Int16>(std::min(asked, kInt16Max));
    const std::array<Int16, 5> grades =
        o.grades.value_or(s.grades.value.value_or(DefaultGradeThresholds(asked16)));
    std::copy(grades.begin(), grades.end(), bank.GradeThresholds.begin());
    bank.GradeThresholds[5] = 0;
    if (o.grades) {
        r.map.thresholds.fill(kGradesOption);
    } else if (!s.grades.value) {
        r.map.thresholds.fill({});  // the reader placed the file's own only
    }
}

// The program refuses a file with a text longer than kMaxTextChars: the readers leave out
// questions with one, and these are the texts that come from elsewhere, the settings and
// the command line. Each one too long is an error at the place it came from.
// Returns whether one was.
bool CheckTextLengths(const TestBank& bank, const BankOrigins& origins, bool nameGiven,
                      std::vector<Diagnostic>& notes, NotesCut& cut) {
    bool any = false;
    const std::string limit = " длиннее " + CountedNoun(kMaxTextChars, kCharacterNoun) +
                              ": «Зачёт» такой тест не откроет";
    const auto check = [&](std::string_view text, const TestPlace& place, std::string what) {
        // A text of no more bytes than that has no more characters.
        if (text.size() <= kMaxTextChars || CountCodePoints(text) <= kMaxTextChars) {
            return;
        }
        const TextOrigin* origin = origins.Find(place);
        any = true;
        AddNote(notes, cut,
                {origin ? origin->At(0) : SourcePos{}, Severity::Error, what + limit, {}});
    };
    check(bank.TestName, {}, nameGiven ? "название теста из --name" : "название теста");
    for (std::size_t c = 0; c < bank.Categories.size(); ++c) {
        const Категория& cat = bank.Categories[c];
        const int ci = static_cast<int>(c);
        check(cat.Name, {ci}, "название категории");
        for (std::size_t q = 0; q < cat.Questions.size(); ++q) {
            const Вопрос& question = cat.Questions[q];
            const int qi = static_cast<int>(q);
            check(question.Text, {ci, qi}, "текст вопроса");
            for (std::size_t k = 0; k < question.Answers.size(); ++k) {
                check(question.Answers[k], {ci, qi, static_cast<int>(k)},
                      "ответ " + std::to_string(k + 1));
            }
        }
    }
    return any;
}

}  // namespace

std::array<Int16, 5> DefaultGradeThresholds(Int16 asked) {
    const long n = std::max<long>(asked, 0);
    return {0, 0, LeastReaching(n, 50), LeastReaching(n, 70), LeastReaching(n, 85)};
}

ReadResult ReadTestFile(std::string_view bytes, FileFormat from, const std::string& stem) {
    switch (from) {
        case FileFormat::Tst:
            return ReadTst(bytes);
        case FileFormat::Gift:
            return ReadGift(bytes, stem);
        case FileFormat::Aiken:
            return ReadAiken(bytes, stem);
    }
    return {};
}

Conversion Convert(std::string_view bytes, FileFormat from, FileFormat to, const std::string& stem,
                   const HeaderOptions& options, TextEncoding tstEncoding,
                   const AnswerOrder& order) {
    ReadResult r = ReadTestFile(bytes, from, stem);
    Conversion out;
    out.notes = std::move(r.notes);
    out.cut = r.cut;
    out.skipped = r.skipped;
    out.broken = r.broken;
    out.failed = r.failed;
    const auto sorted = [&out]() -> Conversion {
        SortByPlace(out.notes);
        return std::move(out);
    };
    if (out.Failed()) {
        return sorted();
    }
    ApplySettings(r, options, stem);
    TestBank& bank = r.bank;
    const bool platformOrder =
        from == FileFormat::Aiken || (from == FileFormat::Gift && !WrittenByWriteGift(bytes));
    if (platformOrder && to == FileFormat::Tst && !order.keep) {
        ShuffleAnswers(bank, r.origins, order.seed.value_or(SeedOfBytes(bytes)));
    } else if (order.seed && !order.keep) {
        // Said, so that no one takes the file for shuffled.
        AddNote(out.notes, out.cut,
                {SourcePos{},
                 Severity::Warning,
                 "«--seed» не действует: ответы перемешиваются только при переводе в .tst из "
                 "GIFT или Aiken, выгруженных с платформы; порядок ответов сохранён",
                 {}});
    }
    if (const auto failure = CheckCountSums(bank, r.map)) {
        out.notes.push_back(*failure);
        out.failed = true;
        return sorted();
    }
    for (Diagnostic& w : CheckBank(bank, r.map)) {
        AddNote(out.notes, out.cut, std::move(w));
    }
    // What the checks say of thresholds the command line gave is said of --grades.
    for (auto it = out.notes.begin(); it != out.notes.end();) {
        if (it->pos == kGradesOption) {
            it->pos = {};
            out.gradesNotes.push_back(std::move(*it));
            it = out.notes.erase(it);
        } else {
            ++it;
        }
    }
    if (to == FileFormat::Tst) {
        if (CheckTextLengths(bank, r.origins, options.name.has_value(), out.notes, out.cut)) {
            out.failed = true;
            return sorted();
        }
    }
    const UnusedHeader unused{r.settings.unusedFlag.value.value_or(false),
                              r.settings.unusedText.value.value_or("")};
    WrittenFile written;
    switch (to) {
        case FileFormat::Tst:
            written = WriteTst(bank, tstEncoding, unused);
            break;
        case FileFormat::Gift:
            written = WriteGift(bank, unused);
            break;
        case FileFormat::Aiken:
            written = WriteAiken(bank);
            break;
    }
    // A writer's words are about a bank's text; they go to where that text came from.
    for (Diagnostic& note : written.notes) {
        const Diagnostic::InText at = note.inText.value_or(Diagnostic::InText{});
        const TextOrigin* origin = r.origins.Find(at.place);
        note.pos = origin ? origin->At(at.charIndex) : SourcePos{};
        if (!origin || !origin->Exact() || note.pos.line == 0) {
            note.message += " — " + DescribePlace(at.place);
        }
        note.inText.reset();
        out.failed = out.failed || note.IsError();
        AddNote(out.notes, out.cut, std::move(note));
    }
    out.leftOut = written.leftOut;
    out.lacksCp1251 = written.lacksCharacters;
    if (written.leftOut > 0 && CountAllQuestions(bank) == written.leftOut) {
        AddNote(out.notes, out.cut,
                {{}, Severity::Error, "ни один вопрос теста не вмещается в формат Aiken", {}});
        out.failed = true;
    }
    if (!out.failed) {
        out.bytes = std::move(written.bytes);
    }
    out.bank = std::move(bank);
    return sorted();
}

}  // namespace zachet
