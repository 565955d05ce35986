#include "bank/info_text.h"

namespace zachet {

// The blank in the sign's place doubles the space after «-» in «Категорий в тесте -  2»: one
// of the program's fixed texts, which users, guides and screenshots rely on.
std::string NumberText(Int16 value) {
    const int v = value;
    return (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v);
}

std::string CategoryCountText(const TestBank& bank) {
    return "Категорий в тесте - " + NumberText(CountCategories(bank));
}

std::string AllQuestionsText(const TestBank& bank) {
    return "Всего вопросов - " + NumberText(CountAllQuestions(bank));
}

std::string PlannedQuestionsText(const TestBank& bank) {
    return "Вопросов в тесте - " + NumberText(CountPlannedQuestions(bank));
}

std::string TimeLimitText(const TestBank& bank) {
    if (bank.TimeLimitMinutes <= 0) {
        return "Время на тест - неограничено";  // so spelt: a fixed text users rely on
    }
    return "Время на тест - " + NumberText(bank.TimeLimitMinutes);
}

std::string TestNameText(const TestBank& bank) {
    return bank.TestName;
}

std::array<std::string, kTestInfoLines.size()> TestInfoTexts(const TestBank& bank) {
    std::array<std::string, kTestInfoLines.size()> lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i] = kTestInfoLines[i](bank);
    }
    return lines;
}

}  // namespace zachet
