/*
 * Looks through a bank that has been read and gathers warnings for its author, in Russian, each
 * tied to a place in the source. CheckBank runs the whole-file checks first, then walks categories
 * and questions beside the matching entries of the SourceMap, and last judges whether an attempt
 * can start and which grades it can reach. The helpers only add to one Warnings collector, so
 * their order does not matter for the result, which is sorted by place at the end. The bank itself
 * is never changed.
 */
#include "bank/bank_check.h"

#include <algorithm>

#include "bank/russian_number.h"
#include "bank/source_hints.h"

namespace zachet {

namespace {

// Collects the warnings, each at its place.
class Warnings {
  public:
    void Warn(std::pair<SourcePos, std::string> warning) {
        all_.push_back({warning.first, Severity::Warning, std::move(warning.second), {}});
    }
    // Callable only on an expiring collector, because it moves the list out; nothing should be
    // added afterwards.
    std::vector<Diagnostic> Sorted() && {
        SortByPlace(all_);
        return std::move(all_);
    }

  private:
    std::vector<Diagnostic> all_;
};

std::string Num(int v) {
    return MessageNumber(v);
}

// An empty text counts as blank, since all_of holds for no characters. Only these four ASCII
// characters are skipped, so a no-break space makes the text non-blank.
bool IsBlankText(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

void CheckQuestion(const Вопрос& q, const SourceMap::Question& map, Warnings& out) {
    if (IsBlankText(q.Text)) {
        out.Warn({map.text, "у вопроса нет текста: ученик увидит только ответы"});
    }
    const int n = q.AnswerCount;
    // Tested before the flags because none_of is also true for an empty list. IsCorrect compares
    // no slots for such a question and returns true, hence «засчитывается всегда».
    if (n == 0) {
        out.Warn({map.text, "у вопроса нет ответов: он засчитывается всегда"});
    } else if (std::none_of(q.Correct.begin(), q.Correct.end(), [](bool c) { return c; })) {
        out.Warn({map.text,
                  "ни один ответ не отмечен правильным: вопрос засчитывается, только если "
                  "не выбрать ни одного ответа"});
    }
    if (n > kMaxShownAnswers) {
        std::string message = "у вопроса " + CountedNoun(n, kAnswerNoun) +
                              ", показываются только первые " + Num(kMaxShownAnswers);
        // The search starts past the shown answers, so Correct must hold at least kMaxShownAnswers
        // flags here. A correct answer found there cannot be marked, and IsCorrect wants every
        // flag matched, so the question can never count. Index 9 is reported as number 10, and
        // only the first such answer is named.
        const auto hidden = std::find(q.Correct.begin() + kMaxShownAnswers, q.Correct.end(), true);
        if (hidden != q.Correct.end()) {
            message += "; правильный ответ под номером " +
                       Num(static_cast<int>(hidden - q.Correct.begin()) + 1) +
                       " не будет показан, и вопрос никогда не засчитается";
        }
        out.Warn({map.answerCount, message});
    }
}

// "задать нужно 5 вопросов, а хранится только 2: будут заданы все 2". What an unused
// category would give is said by its own warning.
std::string AskAboveStoredMessage(int asked, int stored, bool inUse) {
    const std::string wanted = "задать нужно " + CountedNoun(asked, kQuestionNoun);
    if (!inUse) {
        return wanted + ", а хранится только " + Num(stored);
    }
    if (stored <= 0) {
        return wanted + ", а в категории нет ни одного вопроса: из неё ничего не будет задано";
    }
    // A single stored question needs its own wording, as «будут заданы все 1» would not be
    // Russian.
    if (stored == 1) {
        return wanted + ", а хранится только 1: будет задан только он";
    }
    return wanted + ", а хранится только " + Num(stored) + ": будут заданы все " + Num(stored);
}

// Where a read character was no character of the file's encoding.
void CheckReplacement(const SourceMap& map, Warnings& out) {
    // Only the first broken character has a place in the map, so a file with many of them gets one
    // warning.
    if (!map.firstReplacement) {
        return;
    }
    out.Warn({*map.firstReplacement, BrokenCharacterMessage(map.encoding)});
}

void CheckSourceHints(const SourceMap& map, Warnings& out) {
    // This hint concerns the file as a whole, so it carries an empty position instead of a place.
    if (map.looksLikeKoi8r) {
        out.Warn({{}, kKoi8rReadAsCp1251});
    }
    if (map.firstNul) {
        out.Warn({*map.firstNul, kNulByte});
    }
}

// The first grade that needs more correct answers than there are questions.
void CheckReachableGrades(const TestBank& bank, const SourceMap& map, long asked, Warnings& out) {
    for (std::size_t k = 0; k < map.thresholds.size(); ++k) {
        // A threshold equal to the number asked can still be reached. With 10 asked and thresholds
        // 3, 5, 7, 12, 9, grade 4 is reported, and grade 5 is lost too although 9 is below 10,
        // because GradeFor stops at the 12. That is why one warning is enough.
        if (bank.GradeThresholds[k] > asked) {
            const std::string grade = Num(int(k) + 1);
            out.Warn({map.thresholds[k],
                      "порог оценки " + grade + " (" + Num(bank.GradeThresholds[k]) +
                          ") больше числа задаваемых вопросов (" + Num(int(asked)) + "): " +
                          (k + 1 == map.thresholds.size()
                               ? "оценку 5 получить нельзя"
                               : "оценки от " + grade + " до 5 получить нельзя")});
            return;
        }
    }
}

// Platforms shuffle answers when they show them, so a bank written for one often has its
// right answers first; the window shows them in the file's order, and a student who
// notices needs to read nothing else.
void CheckRightAnswerPlaces(const TestBank& bank, Warnings& out) {
    constexpr long kFewestQuestions = 10;
    constexpr long kSharePercent = 70;
    std::vector<long> atPlace;
    long oneAnswer = 0;
    for (const Категория& cat : bank.Categories) {
        for (const Вопрос& q : cat.Questions) {
            // Only questions with a real choice and exactly one right answer say something about
            // its place. Categories that are not in use are counted as well.
            if (q.Answers.size() < 2 || std::count(q.Correct.begin(), q.Correct.end(), true) != 1) {
                continue;
            }
            const auto place = static_cast<std::size_t>(
                std::find(q.Correct.begin(), q.Correct.end(), true) - q.Correct.begin());
            // Grows the table only when a new place lies beyond it, with zeros in the new entries:
            // place 3 in an empty table makes four counters.
            atPlace.resize(std::max(atPlace.size(), place + 1));
            ++atPlace[place];
            ++oneAnswer;
        }
    }
    // Too few questions prove no pattern. Past this point atPlace is not empty either, so most can
    // be dereferenced.
    if (oneAnswer < kFewestQuestions) {
        return;
    }
    const auto most = std::max_element(atPlace.begin(), atPlace.end());
    // Multiplied out to stay in whole numbers: of 10 questions, 7 at one place give 700 against
    // 700 and warn, while 6 give 600 and do not.
    if (*most * 100 < oneAnswer * kSharePercent) {
        return;
    }
    // After «из» the noun stands in the genitive: 21 takes «вопроса», 22 and 25 take «вопросов».
    static constexpr NounForms kOfQuestions{"вопроса", "вопросов", "вопросов"};
    out.Warn({{},
              "правильный ответ стоит под номером " + Num(int(most - atPlace.begin()) + 1) + " в " +
                  Num(int(*most)) + " из " + CountedNoun(oneAnswer, kOfQuestions) +
                  " с одним правильным ответом: ученик может это заметить; перемешайте ответы "
                  "(zachet-convert перемешивает их, когда переводит тест из GIFT или Aiken)"});
}

}  // namespace

std::string BrokenCharacterMessage(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            return "символ не в UTF-16, показан как «�»";
        case TextEncoding::Cp1251:
            return "байт 0x98 не в кодировке Windows-1251, показан как «�»";
        case TextEncoding::Utf8:
            // UTF-8 leaves the switch for the return below, which also gives the function a result
            // on every path.
            break;
    }
    return "байт не в UTF-8, показан как «�»";
}

std::vector<Diagnostic> CheckBank(const TestBank& bank, const SourceMap& map) {
    Warnings out;
    CheckReplacement(map, out);
    CheckSourceHints(map, out);
    CheckRightAnswerPlaces(bank, out);
    // Starts at 1 because each threshold is compared with the one before it. Equal neighbours
    // pass: with 3 and 3, three correct answers clear both steps at once.
    for (std::size_t k = 1; k < map.thresholds.size(); ++k) {
        if (bank.GradeThresholds[k] < bank.GradeThresholds[k - 1]) {
            out.Warn({map.thresholds[k], "пороги оценок не по возрастанию: порог оценки " +
                                             Num(int(k) + 1) + " (" + Num(bank.GradeThresholds[k]) +
                                             ") меньше порога оценки " + Num(int(k)) + " (" +
                                             Num(bank.GradeThresholds[k - 1]) + ")"});
        }
    }
    bool anyInUse = false;
    bool anyDrawn = false;
    // Bank and map are walked in step and the shorter one ends the loop, so no category is paired
    // with a missing place. The question loop below does the same.
    for (std::size_t c = 0; c < bank.Categories.size() && c < map.categories.size(); ++c) {
        const Категория& cat = bank.Categories[c];
        const SourceMap::Category& cmap = map.categories[c];
        // Kept apart because a category can be in use and still give no questions, and the two
        // cases get different warnings below.
        anyInUse = anyInUse || cat.InUse;
        anyDrawn = anyDrawn || TakesPartInDraw(cat);
        if (!cat.InUse && cat.AskCount > 0) {
            out.Warn({cmap.inUse, "категория не используется, но её задаваемые вопросы (" +
                                      Num(cat.AskCount) +
                                      ") учитываются в строке «Вопросов в тесте»"});
        }
        // Compares the count kept in the map, not cat.AskCount. Questions are drawn without
        // repeats, so 5 asked of 2 stored can give 2 at most.
        if (cmap.askCountRead > cat.QuestionCount) {
            out.Warn({cmap.askCount,
                      AskAboveStoredMessage(cmap.askCountRead, cat.QuestionCount, cat.InUse)});
        } else if (cat.AskCount < 0) {
            out.Warn({cmap.askCount, "отрицательное число задаваемых вопросов (" +
                                         Num(cat.AskCount) +
                                         "): категория не даст вопросов, а число в строке "
                                         "«Вопросов в тесте» уменьшится"});
        }
        for (std::size_t q = 0; q < cat.Questions.size() && q < cmap.questions.size(); ++q) {
            CheckQuestion(cat.Questions[q], cmap.questions[q], out);
        }
    }
    if (!anyInUse) {
        out.Warn({map.categoryCount,
                  "ни одна категория не используется: тестирование не "
                  "начнётся"});
    } else if (!anyDrawn) {
        out.Warn({map.categoryCount,
                  "ни одна используемая категория не задаёт вопросов: "
                  "тестирование не начнётся"});
    } else {
        // Grades are checked only when something is drawn; otherwise every positive threshold
        // would look out of reach, on top of the warning that the test will not start.
        CheckReachableGrades(
            bank, map, SumOverCategories(bank, &Категория::AskCount, SumOf::DrawnCategories).total,
            out);
    }
    return std::move(out).Sorted();
}

}  // namespace zachet
