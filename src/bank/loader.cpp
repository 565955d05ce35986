#include "bank/loader.h"

namespace zachet {

namespace {

// A stream of unknown length gets the blocks of a large file.
constexpr std::size_t kUnknownSize = std::size_t{1} << 20;

constexpr const char* kUtf16WithoutMark =
    "файл, похоже, сохранён в UTF-16 без метки порядка байтов, и программа не может его "
    "прочитать: сохраните его в кодировке UTF-8 или Windows-1251";

// One load in progress: the open file's reader and the bank it fills.
class Loader {
  public:
    Loader(TestBank& bank, FieldReader& reader, SourceMap& map)
        : bank_(bank), reader_(reader), map_(map) {}

    void ReadHeader();
    void ReadCategory(Int16 c);
    void ReadQuestion(Int16 c, Int16 q);

  private:
    SourcePos Pos() const { return reader_.LastFieldPos(); }
    // A count that sizes a list; a negative one cannot.
    void RequireCount(Int16 count, const FieldWhere& where) const;

    TestBank& bank_;
    FieldReader& reader_;
    SourceMap& map_;
    long stored_ = 0;  // questions of the categories read so far
};

void Loader::RequireCount(Int16 count, const FieldWhere& where) const {
    if (count < 0) {
        reader_.Fail(std::string(where.field) + " не может быть отрицательным, найдено «" +
                         std::to_string(count) + "»",
                     where);
    }
}

void Loader::ReadHeader() {
    reader_.ReadText(bank_.TestName, {"название теста"});
    bank_.TimeLimitMinutes = reader_.ReadInt16({"время на тест в минутах"});
    bank_.StrictMode = reader_.ReadBool({"строгий режим"});
    static constexpr std::array<const char*, 5> kThresholds = {
        "порог оценки 1", "порог оценки 2", "порог оценки 3", "порог оценки 4", "порог оценки 5"};
    for (std::size_t k = 0; k < kThresholds.size(); ++k) {
        bank_.GradeThresholds[k] = reader_.ReadInt16({kThresholds[k]});
        map_.thresholds[k] = Pos();
    }
    reader_.ReadBool({"неиспользуемый признак"});
    reader_.SkipText({"неиспользуемый текст"});

    const FieldWhere where{"число категорий"};
    bank_.CategoryCount = reader_.ReadInt16(where);
    map_.categoryCount = Pos();
    RequireCount(bank_.CategoryCount, where);
    bank_.Categories.clear();
    bank_.Categories.resize(static_cast<std::size_t>(bank_.CategoryCount));
    map_.categories.assign(bank_.Categories.size(), {});
    for (Int16 c = 0; c < bank_.CategoryCount; ++c) {
        ReadCategory(c);
    }
}

void Loader::ReadCategory(Int16 c) {
    if (c < 0 || c >= bank_.CategoryCount) {
        return;
    }
    Категория& cat = bank_.Categories[static_cast<std::size_t>(c)];
    FieldWhere where{"название категории", c};
    reader_.ReadText(cat.Name, where);
    SourceMap::Category& mapped = map_.categories[static_cast<std::size_t>(c)];
    where.field = "признак «категория используется»";
    cat.InUse = reader_.ReadBool(where);
    mapped.inUse = Pos();
    where.field = "число задаваемых вопросов";
    cat.AskCount = reader_.ReadInt16(where);
    mapped.askCount = Pos();
    mapped.askCountRead = cat.AskCount;
    where.field = "число вопросов";
    cat.QuestionCount = reader_.ReadInt16(where);
    mapped.questionCount = Pos();
    if (cat.AskCount > cat.QuestionCount) {
        cat.AskCount = cat.QuestionCount;
    }
    RequireCount(cat.QuestionCount, where);
    // The window could not count more, so a larger test is refused before its questions
    // take any memory.
    stored_ += cat.QuestionCount;
    if (stored_ > kInt16Max) {
        throw LoadError(SumOutOfRangeMessage("сумма вопросов", true), Pos());
    }
    cat.Questions.clear();
    cat.Questions.resize(static_cast<std::size_t>(cat.QuestionCount));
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
    FieldWhere where{"текст вопроса", c, q};
    reader_.ReadText(question.Text, where);
    mapped.text = Pos();
    where.field = "число ответов";
    question.AnswerCount = reader_.ReadInt16(where);
    mapped.answerCount = Pos();
    RequireCount(question.AnswerCount, where);
    const auto n = static_cast<std::size_t>(question.AnswerCount);
    question.Answers.clear();
    question.Answers.resize(n);
    question.Correct.assign(n, false);
    for (std::size_t k = 0; k < n; ++k) {
        where.answer = static_cast<int>(k);
        where.field = "текст ответа";
        reader_.ReadText(question.Answers[k], where);
        where.field = "признак правильного ответа";
        question.Correct[k] = reader_.ReadBool(where);
    }
}

SourceMap LoadInput(TestBank& bank, ByteInput& in, const ReadSizes& sizes) {
    const EncodingGuess guess = SniffEncoding(in, sizes.sniffChunk);
    if (guess.utf16WithoutMark) {
        throw LoadError(kUtf16WithoutMark, {});
    }
    DecodedInput decoded(in, guess, sizes.readChunk);
    const std::size_t size = in.Size();
    TextArena arena(decoded.Utf8() ? StoredEncoding::Utf8 : StoredEncoding::Cp1251,
                    size == std::string::npos ? kUnknownSize : size);
    // A small file needs no more than itself, whatever the chunk.
    const std::size_t chunk =
        size == std::string::npos ? sizes.readChunk : std::min(sizes.readChunk, size + 1);
    FieldReader reader(decoded, arena, chunk);
    SourceMap map;
    map.encoding = guess.encoding;
    Loader(bank, reader, map).ReadHeader();
    map.firstReplacement = reader.FirstReplacementRead();
    return map;
}

}  // namespace

std::string SumOutOfRangeMessage(std::string_view sum, bool above) {
    return std::string(sum) + (above ? " больше 32767" : " меньше -32768") +
           ", программа не сможет её показать";
}

SourceMap LoadTestStream(TestBank& bank, std::istream& in, const ReadSizes& sizes) {
    ClearBank(bank);
    StreamInput input(in);
    return LoadInput(bank, input, sizes);
}

SourceMap LoadTestFile(TestBank& bank, const std::string& path, const ReadSizes& sizes) {
    ClearBank(bank);
    FileInput input(path);  // closed on every way out
    return LoadInput(bank, input, sizes);
}

}  // namespace zachet
