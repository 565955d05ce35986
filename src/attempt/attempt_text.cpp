/*
 * Builds the Russian texts of an attempt from plain values: short lines for the panels and whole
 * sentences for screen readers. On-screen numbers go through NumberText, which puts a sign
 * position in front, while spoken ones use std::to_string and so carry no extra space. Slots and
 * question indices come in counted from 0 and are shown counted from 1. Nothing is kept between
 * calls; only the ProgressSpoken that takes an AttemptState walks an attempt, asking IsAnswered
 * about each question.
 */
#include "attempt/attempt_text.h"

#include <algorithm>
#include <cmath>

#include "attempt/scoring.h"
#include "bank/info_text.h"
#include "bank/russian_number.h"

namespace zachet {

std::string QuestionNumberText(Int16 index) {
    return "Вопрос " + NumberText(Add16(index, 1));
}

std::string AnswerPlaceholderText(int slot) {
    return "Вариант " + std::to_string(slot + 1);
}

std::string GradeSpoken(const std::string& gradeText) {
    return std::string(kGradeName) + " " + gradeText;
}

// Keeps the last character only, which drops the sign position in front: 4 gives "4". This works
// for one digit, the range 0 to 5 that GradeFor returns; 12 would give "2".
std::string GradeText(Int16 grade) {
    const std::string text = NumberText(grade);
    return text.substr(text.size() - 1);
}

std::string ResultNameText(const std::string& lastName, const std::string& firstName) {
    return "Имя - " + lastName + " " + firstName;
}

std::string ResultGroupText(const std::string& group) {
    return "Группа - " + group;
}

std::string ResultCountText(Int16 correct, Int16 attemptSize) {
    return "Правильных ответов - " + NumberText(correct) + " / " + NumberText(attemptSize);
}

// With a limit of 1200 s, at 0 s begun is 21 and the limit cuts it to 20; at 60 s it is 1140 / 60
// + 1 = 20; at 61 s the floor is 18, so 19. Once the time is up, the lower bound holds the result
// at 1.
Int16 MinutesLeft(std::int32_t totalSeconds, std::int32_t elapsedSeconds) {
    const double left = static_cast<double>(totalSeconds) - static_cast<double>(elapsedSeconds);
    const long begun = static_cast<long>(std::floor(left / 60.0)) + 1;
    // Counting the begun minute would show one minute over the limit before the first
    // second has passed.
    const long limit = std::max(1L, (static_cast<long>(totalSeconds) + 59) / 60);
    // std::clamp needs its bounds in order: the max with 1 keeps limit from falling to 0 when
    // totalSeconds is 0.
    return CheckedInt16(std::clamp(begun, 1L, limit));
}

// «минут(ы)» whatever the number: a fixed text that users, guides and screenshots rely on.
std::string TimeLeftText(Int16 minutes) {
    return "Время - " + NumberText(minutes) + " минут(ы)";
}

// Spoken, so a plain space: a screen reader has no line to break.
std::string MinutesPhrase(long minutes) {
    return std::to_string(minutes) + " " + std::string(NounFor(minutes, kMinuteNoun));
}

std::string TimeLeftSpoken(long minutes) {
    // The verb agrees with the number as the noun does: "Осталась 21 минута".
    static constexpr NounForms kLeft{"Осталась", "Осталось", "Осталось"};
    return std::string(NounFor(minutes, kLeft)) + " " + MinutesPhrase(minutes) + ".";
}

bool CrossesTimeWarning(long minutesBefore, long minutesNow) {
    for (const long mark : {10L, 5L, 1L}) {
        // The earlier reading must be above the mark and the new one on or below it: 11 to 10
        // warns, 10 to 9 does not repeat it. A late tick from 12 to 4 passes two marks but gives a
        // single true.
        if (minutesBefore > mark && minutesNow <= mark) {
            return true;
        }
    }
    return false;
}

std::string TestSummarySpoken(const TestBank& bank) {
    std::string text = bank.TestName +
                       ". Категорий в тесте: " + std::to_string(CountCategories(bank)) +
                       ". Всего вопросов: " + std::to_string(CountAllQuestions(bank)) +
                       ". Вопросов в тесте: " + std::to_string(CountPlannedQuestions(bank)) + ". ";
    // A negative limit is told as no limit, just like 0.
    if (bank.TimeLimitMinutes > 0) {
        return text + "Время на тест: " + MinutesPhrase(bank.TimeLimitMinutes) + ".";
    }
    return text + "Время на тест не ограничено.";
}

std::string QuestionHeadingSpoken(Int16 index, Int16 attemptSize) {
    return "Вопрос " + std::to_string(long{index} + 1) + " из " + std::to_string(attemptSize);
}

std::string ChoiceHintSpoken(bool severalCorrect) {
    return severalCorrect ? "Можно выбрать несколько ответов." : "Можно выбрать один ответ.";
}

namespace {

// What follows "у вопроса": "3 ответа", "1 ответ", "нет ответов".
std::string AnswersOfQuestion(int answers) {
    // Negative counts end here too, so the noun is chosen for positive numbers only.
    if (answers <= 0) {
        return "нет ответов";
    }
    return std::to_string(answers) + " " + std::string(NounFor(answers, kAnswerNoun));
}

}  // namespace

std::string AnswerCountSpoken(int answers) {
    return "У вопроса " + AnswersOfQuestion(answers) + ".";
}

// The number is already counted from 1, unlike the slots taken by the functions below.
std::string NoSuchAnswerSpoken(int number, int answers) {
    return "Ответа " + std::to_string(number) + " нет: у вопроса " + AnswersOfQuestion(answers);
}

std::string AnswerNameSpoken(int slot, std::string_view text) {
    return std::to_string(slot + 1) + ": " + std::string(text);
}

std::string AnswerStateSpoken(int slot, std::string_view text, bool severalCorrect, bool marked) {
    // The word follows the kind of choice: «отмечен» where several answers are correct, «выбран»
    // where one is.
    const char* state =
        severalCorrect ? (marked ? "отмечен" : "не отмечен") : (marked ? "выбран" : "не выбран");
    return AnswerNameSpoken(slot, text) + ", " + state + ".";
}

// The count is not compared with the list, so a caller that passes both must keep them in step.
std::string ProgressSpoken(Int16 answered, Int16 attemptSize, const std::vector<int>& unanswered) {
    std::string text =
        "Отвечено " + std::to_string(answered) + " из " + std::to_string(attemptSize);
    if (unanswered.empty()) {
        return text + ".";
    }
    text += unanswered.size() == 1 ? "; без ответа: вопрос " : "; без ответа: вопросы ";
    for (std::size_t i = 0; i < unanswered.size(); ++i) {
        if (i > 0) {
            // The last item is joined with «и», earlier ones with commas: indices 0, 2 and 4 give
            // "1, 3 и 5".
            text += i + 1 == unanswered.size() ? " и " : ", ";
        }
        text += std::to_string(unanswered[i] + 1);
    }
    return text + ".";
}

std::string ProgressSpoken(const AttemptState& state) {
    std::vector<int> unanswered;
    for (Int16 q = 0; q < state.AttemptSize; ++q) {
        if (!IsAnswered(state, q)) {
            unanswered.push_back(q);
        }
    }
    // Derived from the list, so the count and the named questions agree: 5 questions with 2
    // unanswered give 3.
    const auto answered = static_cast<Int16>(state.AttemptSize - std::ssize(unanswered));
    return ProgressSpoken(answered, state.AttemptSize, unanswered);
}

std::string ResultsSpoken(Int16 grade, Int16 correct, Int16 attemptSize,
                          const std::string& lastName, const std::string& firstName,
                          const std::string& group) {
    std::string text = "Оценка " + std::to_string(grade) + ". Правильных ответов " +
                       std::to_string(correct) + " из " + std::to_string(attemptSize) + ". " +
                       lastName + " " + firstName;
    // An empty group drops the whole clause, so «группа» is never spoken without a name.
    if (!group.empty()) {
        text += ", группа " + group;
    }
    return text + ".";
}

std::string ResultsFolderText(const std::string& folder) {
    return kResultsFolderLead + folder;
}

// The reason lands in mid-sentence, so it should come without a full stop of its own.
std::string ResultsUnwritableMessage(const std::string& reason) {
    return "Результаты некуда записать: " + reason + "; позовите учителя";
}

std::string ResultNotWrittenText(const std::string& reason) {
    return "Результат не записан: " + reason + ".";
}

}  // namespace zachet
