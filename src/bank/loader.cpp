/*
 * Loads a test into a bank and returns a map of where its fields stood. Load gathers enough
 * leading bytes to guess the encoding, reserves the arena for the texts and builds a FieldReader;
 * Loader then takes the fields strictly in file order, header first, then each category with its
 * questions and their answers. Each count is checked before it sizes a list, and the bank's lists
 * and the map's are sized alike, so one index serves both. A failure to read the file takes
 * precedence over a complaint about its content.
 */
#include "bank/loader.h"

#include <algorithm>

#include "bank/field_reader.h"
#include "bank/source_hints.h"
#include "bank/utf8.h"

namespace zachet {

namespace {

constexpr const char* kUtf16WithoutMark =
    "файл, похоже, сохранён в UTF-16 без метки порядка байтов, и «Зачёт» не может его "
    "прочитать: сохраните его в кодировке UTF-8 или Windows-1251";

// "это не текстовый файл: больше половины его знаков — не символы кодировки UTF-8; …"
constexpr const char* kNotText =
    "это не текстовый файл: больше половины его знаков — не символы кодировки ";
constexpr const char* kSaveAsText = "; сохраните тест в кодировке UTF-8 или Windows-1251";

// One load in progress: the file's reader and the bank it fills.
class Loader {
  public:
    Loader(TestBank& bank, FieldReader& reader, SourceMap& map, UnusedHeader* unused)
        : bank_(bank), reader_(reader), map_(map), unused_(unused) {}

    void ReadHeader();
    void ReadCategory(Int16 c);
    void ReadQuestion(Int16 c, Int16 q);

  private:
    // The reader remembers only the last field, so this must be called before the next one is
    // read.
    SourcePos Pos() const { return reader_.LastFieldPos(); }
    // A count that sizes a list; a negative one cannot.
    void RequireCount(Int16 count, const char* field, const TestPlace& place) const;

    TestBank& bank_;
    FieldReader& reader_;
    SourceMap& map_;
    UnusedHeader* unused_;
    long stored_ = 0;  // questions of the categories read so far
};

// Must directly follow the reading of the count, so that the failure is placed at that field, and
// must come before the count is cast to std::size_t, where -1 would become a huge size.
void Loader::RequireCount(Int16 count, const char* field, const TestPlace& place) const {
    if (count < 0) {
        reader_.Fail(std::string(field) + " не может быть отрицательным, найдено «" +
                         std::to_string(count) + "»",
                     place);
    }
}

void Loader::ReadHeader() {
    const TestPlace header;
    reader_.ReadText(bank_.TestName, "название теста", header);
    bank_.TimeLimitMinutes = reader_.ReadInt16("время на тест в минутах", header);
    bank_.StrictMode = reader_.ReadBool("строгий режим", header);
    static constexpr std::array<const char*, 5> kThresholds = {
        "порог оценки 1", "порог оценки 2", "порог оценки 3", "порог оценки 4", "порог оценки 5"};
    for (std::size_t k = 0; k < kThresholds.size(); ++k) {
        bank_.GradeThresholds[k] = reader_.ReadInt16(kThresholds[k], header);
        map_.thresholds[k] = Pos();
    }
    // The flag and the text after it are read even when the caller does not want them: left
    // unread, they would be taken for the number of categories.
    const bool unusedFlag = reader_.ReadBool("неиспользуемый признак", header);
    if (unused_) {
        unused_->flag = unusedFlag;
        reader_.ReadTextOfAnyLength(unused_->text, "неиспользуемый текст", header);
    } else {
        reader_.SkipText("неиспользуемый текст", header);
    }

    bank_.CategoryCount = reader_.ReadInt16("число категорий", header);
    map_.categoryCount = Pos();
    RequireCount(bank_.CategoryCount, "число категорий", header);
    bank_.Categories.clear();
    bank_.Categories.resize(static_cast<std::size_t>(bank_.CategoryCount));
    // ReadCategory indexes this list together with the bank's, so both have their full length
    // before the first category is read.
    map_.categories.assign(bank_.Categories.size(), {});
    // The count is at most 32767, so c can reach it and end the loop without overflowing.
    for (Int16 c = 0; c < bank_.CategoryCount; ++c) {
        ReadCategory(c);
    }
}

void Loader::ReadCategory(Int16 c) {
    if (c < 0 || c >= bank_.CategoryCount) {
        return;
    }
    Категория& cat = bank_.Categories[static_cast<std::size_t>(c)];
    const TestPlace place{c};
    reader_.ReadText(cat.Name, "название категории", place);
    SourceMap::Category& mapped = map_.categories[static_cast<std::size_t>(c)];
    cat.InUse = reader_.ReadBool("признак «категория используется»", place);
    mapped.inUse = Pos();
    cat.AskCount = reader_.ReadInt16("число задаваемых вопросов", place);
    mapped.askCount = Pos();
    // Keeps the number as the file gives it, before it is lowered below: with 10 asked and 7
    // stored, the map holds 10 and the bank 7.
    mapped.askCountRead = cat.AskCount;
    cat.QuestionCount = reader_.ReadInt16("число вопросов", place);
    mapped.questionCount = Pos();
    if (cat.AskCount > cat.QuestionCount) {
        cat.AskCount = cat.QuestionCount;
    }
    RequireCount(cat.QuestionCount, "число вопросов", place);
    // The window could not count more, so a larger test is refused before its questions
    // take any memory.
    const CategorySum stored =
        SumOverCategories(&cat, 1, &Категория::QuestionCount, SumOf::AllCategories, stored_);
    stored_ = stored.total;
    if (stored.leftRangeAt != std::string::npos) {
        throw DiagnosticError(Pos(), SumOutOfRangeMessage("всего вопросов", true));
    }
    cat.Questions.clear();
    cat.Questions.reserve(static_cast<std::size_t>(cat.QuestionCount));
    // Each question is built with the memory resource of the bank's texts, which a plain resize
    // would not pass on. The reserve above keeps the list from moving as it grows.
    for (Int16 q = 0; q < cat.QuestionCount; ++q) {
        cat.Questions.push_back(QuestionIn(bank_.Texts.Resource()));
    }
    // Needed before the loop below, as ReadQuestion takes a reference into this list.
    mapped.questions.assign(cat.Questions.size(), {});
    for (Int16 q = 0; q < cat.QuestionCount; ++q) {
        ReadQuestion(c, q);
    }
}

void Loader::ReadQuestion(Int16 c, Int16 q) {
    if (c < 0 || c >= bank_.CategoryCount) {
        return;
    }
    Категория& cat = bank_.Categories[static_cast<std::size_t>(c)];
    if (q < 0 || q >= cat.QuestionCount) {
        return;
    }
    Вопрос& question = cat.Questions[static_cast<std::size_t>(q)];
    SourceMap::Question& mapped =
        map_.categories[static_cast<std::size_t>(c)].questions[static_cast<std::size_t>(q)];
    // Names the category and question in any failure; the loop below adds the answer, counted from
    // 0.
    TestPlace place{c, q};
    reader_.ReadText(question.Text, "текст вопроса", place);
    mapped.text = Pos();
    question.AnswerCount = reader_.ReadInt16("число ответов", place);
    mapped.answerCount = Pos();
    RequireCount(question.AnswerCount, "число ответов", place);
    // Answers come as pairs of text and flag: a count of 3 means six more fields, with Answers[k]
    // and Correct[k] filled from the same pair. A count of 0 leaves both lists empty and reads
    // nothing more.
    const auto n = static_cast<std::size_t>(question.AnswerCount);
    question.Answers.clear();
    question.Answers.resize(n);
    question.Correct.assign(n, false);
    for (std::size_t k = 0; k < n; ++k) {
        place.answer = static_cast<int>(k);
        reader_.ReadText(question.Answers[k], "текст ответа", place);
        question.Correct[k] = reader_.ReadBool("признак правильного ответа", place);
    }
}

// Loads from `first` and then from the file.
SourceMap Load(TestBank& bank, std::string first, const StreamedFile& file, std::size_t windowBytes,
               UnusedHeader* unused) {
    ClearBank(bank);
    std::string start = std::move(first);
    // Without a source to read from, `first` is already the whole file.
    bool ended = !file.more;
    // Makes room for a window at the end of start, reads into it and cuts off what was not filled.
    // Only a read of 0 bytes marks the end; a short one does not.
    const auto readMore = [&] {
        const std::size_t have = start.size();
        start.resize(have + windowBytes);
        const std::size_t got = file.more(start.data() + have, windowBytes);
        start.resize(have + got);
        ended = got == 0;
    };
    // A file that could not be read to its end is told as such, whatever else it holds.
    const auto refuseIfUnread = [&] {
        if (std::optional<Diagnostic> unread = file.failure ? file.failure() : std::nullopt) {
            ClearBank(bank);
            throw DiagnosticError(*std::move(unread));
        }
    };
    while (!ended && start.size() < EncodingGuess::kFirstLineBytes) {
        readMore();
    }
    EncodingGuess guess = GuessEncoding(start);
    while (!ended && guess.wantsMore) {
        // Each round doubles what is held before guessing again from the beginning, so 100,000
        // bytes grow to at least 200,000 and repeated guesses stay cheap. The end of the file
        // stops it sooner.
        for (const std::size_t twice = 2 * start.size(); !ended && start.size() < twice;) {
            readMore();
        }
        guess = GuessEncoding(start);
    }
    const bool utf16 =
        guess.encoding == TextEncoding::Utf16Le || guess.encoding == TextEncoding::Utf16Be;
    // UTF-16 is decoded in one piece, so the whole file is needed here, and a reading failure is
    // reported before any decoding.
    if (utf16) {
        while (!ended) {
            readMore();
        }
        refuseIfUnread();
    }
    if (guess.utf16WithoutMark) {
        throw DiagnosticError({}, kUtf16WithoutMark);
    }
    // The texts of a file take hardly more than twice its bytes, and the lists of its
    // answers less than its bytes; the arena grows past that for a file that needs more,
    // and a page never written costs nothing.
    const std::size_t bytes = std::max(start.size(), static_cast<std::size_t>(file.sizeSaid));
    bank.Texts.Reserve(2 * bytes + (1 << 16), bytes + (1 << 16));
    SourceMap map;
    map.encoding = guess.encoding;
    std::optional<FieldReader> reader;
    try {
        if (utf16) {
            reader.emplace(DecodeText(std::move(start)));
        } else {
            // The mark is not part of the first field. The reader continues with file.more where
            // start stops, so no byte is read twice.
            start.erase(0, guess.markLength);
            reader.emplace(std::move(start), guess.encoding, file.more, windowBytes, file.sizeSaid);
        }
        try {
            Loader(bank, *reader, map, unused).ReadHeader();
            reader->FinishRead();
        } catch (const DiagnosticError&) {
            // Reading on to the end shows whether the file could be read at all or is not text;
            // either replaces the field's error. A NotText thrown here leaves this handler for the
            // outer one. Otherwise the first error goes on unchanged, and the bank is not cleared.
            reader->DrainAfterFailure();
            refuseIfUnread();
            throw;
        }
    } catch (const FieldReader::NotText&) {
        refuseIfUnread();
        ClearBank(bank);
        throw DiagnosticError(
            {}, std::string(kNotText) +
                    (guess.encoding == TextEncoding::Cp1251 ? "Windows-1251" : "UTF-8") +
                    kSaveAsText);
    }
    // Reading may also have stopped early without a field failing, so this is asked after success
    // too.
    refuseIfUnread();
    map.firstReplacement = reader->FirstReplacement();
    map.firstNul = reader->FirstNul();
    // The sample is counted for cp1251 only, so the check has no meaning for other encodings.
    map.looksLikeKoi8r = map.encoding == TextEncoding::Cp1251 && LooksLikeKoi8r(reader->Sample());
    return map;
}

}  // namespace

SourceMap LoadTestBytes(TestBank& bank, std::string bytes, UnusedHeader* unused) {
    return Load(bank, std::move(bytes), {}, kReadWindowBytes, unused);
}

SourceMap LoadTestStream(TestBank& bank, const StreamedFile& file, std::size_t windowBytes,
                         UnusedHeader* unused) {
    // Starts with nothing in hand: Load fetches even the bytes for the encoding guess through
    // file.more.
    return Load(bank, {}, file, windowBytes, unused);
}

}  // namespace zachet
