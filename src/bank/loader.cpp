#include "bank/loader.h"

#include <filesystem>
#include <fstream>

namespace zachet {

namespace {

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
};

void Loader::RequireCount(Int16 count, const FieldWhere& where) const {
    if (count < 0) {
        reader_.Fail(std::string(where.field) + " не может быть отрицательным, найдено «" +
                         std::to_string(count) + "»",
                     where);
    }
}

void Loader::ReadHeader() {
    bank_.TestName = reader_.ReadText({"название теста"});
    bank_.TimeLimitMinutes = reader_.ReadInt16({"время на тест в минутах"});
    bank_.StrictMode = reader_.ReadBool({"строгий режим"});
    static constexpr std::array<const char*, 5> kThresholds = {
        "порог оценки 1", "порог оценки 2", "порог оценки 3", "порог оценки 4", "порог оценки 5"};
    for (std::size_t k = 0; k < kThresholds.size(); ++k) {
        bank_.GradeThresholds[k] = reader_.ReadInt16({kThresholds[k]});
        map_.thresholds[k] = Pos();
    }
    reader_.ReadBool({"неиспользуемый признак"});
    reader_.ReadText({"неиспользуемый текст"});

    const FieldWhere where{"число категорий"};
    bank_.CategoryCount = reader_.ReadInt16(where);
    map_.categoryCount = Pos();
    RequireCount(bank_.CategoryCount, where);
    bank_.Categories.assign(static_cast<std::size_t>(bank_.CategoryCount), Категория{});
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
    cat.Name = reader_.ReadText(where);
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
    cat.Questions.assign(static_cast<std::size_t>(cat.QuestionCount), Вопрос{});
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
    question.Text = reader_.ReadText(where);
    mapped.text = Pos();
    where.field = "число ответов";
    question.AnswerCount = reader_.ReadInt16(where);
    mapped.answerCount = Pos();
    RequireCount(question.AnswerCount, where);
    const auto n = static_cast<std::size_t>(question.AnswerCount);
    question.Answers.assign(n, std::string{});
    question.Correct.assign(n, false);
    for (std::size_t k = 0; k < n; ++k) {
        where.answer = static_cast<int>(k);
        where.field = "текст ответа";
        question.Answers[k] = reader_.ReadText(where);
        where.field = "признак правильного ответа";
        question.Correct[k] = reader_.ReadBool(where);
    }
}

// Decides the encoding with one pass that stops as soon as the answer is known.
TextEncoding SniffEncoding(std::istream& in, std::size_t& bomLength) {
    EncodingSniffer sniffer;
    std::string chunk(1 << 16, '\0');
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0 || !sniffer.Feed({chunk.data(), got})) {
            break;
        }
    }
    bomLength = sniffer.BomLength();
    in.clear();
    in.seekg(0);
    return sniffer.Result();
}

}  // namespace

SourceMap LoadTestStream(TestBank& bank, std::istream& in) {
    ClearBank(bank);
    std::size_t bomLength = 0;
    const TextEncoding encoding = SniffEncoding(in, bomLength);
    if (!in) {
        throw LoadError("файл не читается", {});
    }
    FieldReader reader(in, encoding, bomLength);
    SourceMap map;
    Loader(bank, reader, map).ReadHeader();
    if (in.bad()) {
        throw LoadError("ошибка чтения файла", {});
    }
    return map;
}

SourceMap LoadTestFile(TestBank& bank, const std::string& path) {
    ClearBank(bank);
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        throw LoadError("файл не найден", {});
    }
    // A directory or a pipe would fail or block further on.
    if (!std::filesystem::is_regular_file(status)) {
        throw LoadError("это не обычный файл", {});
    }
    std::ifstream in(path, std::ios::binary);  // closed by its destructor on every way out
    if (!in) {
        throw LoadError("файл не открывается для чтения", {});
    }
    return LoadTestStream(bank, in);
}

}  // namespace zachet
