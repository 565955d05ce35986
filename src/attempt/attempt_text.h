#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "attempt/attempt_state.h"
#include "bank/int16.h"
#include "bank/test_bank.h"

namespace zachet {

// Every text the window makes at run time, tells screen readers or asks in a message box,
// and the texts its boxes share with it (the title, the buttons). The info panel's lines
// come from bank/info_text.h, which the checker and the converter share. What this file
// does not hold: the layout's fixed captions (the buttons, labels and frames as the window
// draws them before any test is open), which stand in ui/main_window.cpp where each is
// placed; the open dialog's texts in ui/user_dialogs.cpp, and the program's name and the
// dialog's spoken names in ui/application.cpp.

// On screen ---------------------------------------------------------------------------

// The window's title, and every message box's.
inline constexpr const char* kWindowTitle = "Тест";
// The buttons of the message boxes, Russian even where Qt's translations are missing.
inline constexpr const char* kOkButton = "ОК";
inline constexpr const char* kYesButton = "Да";
inline constexpr const char* kNoButton = "Нет";

// An answer slot's text until a question fills it: "Вариант 1" for slot 0.
std::string AnswerPlaceholderText(int slot);

// The question panel's heading: "Вопрос  3" for index 2.
std::string QuestionNumberText(Int16 index);

// The results panel.
std::string GradeText(Int16 grade);
// What screen readers call the grade and the results: "Оценка 4", "Результаты тестирования".
inline constexpr const char* kGradeName = "Оценка";
std::string GradeSpoken(const std::string& gradeText);
inline constexpr const char* kResultsName = "Результаты тестирования";
std::string ResultNameText(const std::string& lastName, const std::string& firstName);
std::string ResultGroupText(const std::string& group);
std::string ResultCountText(Int16 correct, Int16 attemptSize);

// On the results panel of an attempt that the time ended.
inline constexpr const char* kTimeUpText = "Время истекло";

// Minutes of the limit left, counting the minute that has begun: never 0 before the end,
// never more than the limit.
Int16 MinutesLeft(std::int32_t totalSeconds, std::int32_t elapsedSeconds);
std::string TimeLeftText(Int16 minutes);

// Told to screen readers --------------------------------------------------------------
// Whole sentences, numbers without the sign position, minutes in their Russian form.

// "1 минута", "3 минуты", "5 минут", "11 минут", "21 минута".
std::string MinutesPhrase(long minutes);
// "Осталось 5 минут.", "Осталась 1 минута."
std::string TimeLeftSpoken(long minutes);
// The minutes left after which a warning is spoken: 10, 5 and 1. Crossing one of them
// between two readings of the time left (ticks may come late) gives the warning.
bool CrossesTimeWarning(long minutesBefore, long minutesNow);

// The info panel's summary as one passage: "Основы алгебры. Категорий в тесте: 3. ...
// Время на тест: 20 минут." Throws DiagnosticError where the panel's counts do.
std::string TestSummarySpoken(const TestBank& bank);

// "Вопрос 2 из 5".
std::string QuestionHeadingSpoken(Int16 index, Int16 attemptSize);
std::string ChoiceHintSpoken(bool severalCorrect);
// "У вопроса 3 ответа.", in the question's announcement.
std::string AnswerCountSpoken(int answers);
// A digit key with no answer of its number: "Ответа 6 нет: у вопроса 3 ответа".
std::string NoSuchAnswerSpoken(int number, int answers);
// "2: Париж" for slot 1: the answer's name, its text before anything a screen reader adds.
std::string AnswerNameSpoken(int slot, std::string_view text);
// "2: Париж, выбран."
std::string AnswerStateSpoken(int slot, std::string_view text, bool severalCorrect, bool marked);
// "Отвечено 3 из 5; без ответа: вопросы 3 и 5." from the indices of the unanswered ones.
std::string ProgressSpoken(Int16 answered, Int16 attemptSize, const std::vector<int>& unanswered);
// The same for the attempt as it stands.
std::string ProgressSpoken(const AttemptState& state);

// "Оценка 4. Правильных ответов 7 из 10. Иванов Иван, группа ИТ-11."
std::string ResultsSpoken(Int16 grade, Int16 correct, Int16 attemptSize,
                          const std::string& lastName, const std::string& firstName,
                          const std::string& group);

inline constexpr const char* kNoAnswersSpoken = "Вариантов ответа нет.";
inline constexpr const char* kTimeUpSpoken = "Время истекло.";
inline constexpr const char* kNoTimeLimitSpoken = "Время не ограничено.";
inline constexpr const char* kNoAttemptSpoken = "Тестирование не идёт.";
inline constexpr const char* kFirstQuestionSpoken = "Это первый вопрос.";
inline constexpr const char* kLastQuestionSpoken = "Это последний вопрос.";
// Said at the start of a strict attempt, with and without a time limit.
inline constexpr const char* kStrictTimedSpoken =
    "Строгий режим: тест закончится только по истечении времени.";
inline constexpr const char* kStrictUntimedSpoken =
    "Строгий режим: окно нельзя закрыть, пока тестирование не закончено.";
inline constexpr const char* kFolderSpoken = "Папка: ";
inline constexpr const char* kCloseRefusedSpoken =
    "Окно нельзя закрыть, пока тестирование не закончено.";

// In message boxes --------------------------------------------------------------------

inline constexpr const char* kNamesMissingMessage = "Вы должны ввести имя и фамилию";
inline constexpr const char* kGroupMissingMessage = "Вы не ввели группу. Продолжить?";
inline constexpr const char* kNoQuestionsMessage = "Список вопросов не может быть составлен";
inline constexpr const char* kUnansweredMessage =
    "Вы ответили не на все вопросы. Уверены, что хотите закончить тестирование?";
// Heads the diagnostic of a file named on the command line that does not open.
inline constexpr const char* kNotOpenedMessage = "Тест не удалось открыть.\n\n";
// The diagnostic's message when a file was read but the window could not take it.
inline constexpr const char* kNoMemoryToShowMessage = "недостаточно памяти, чтобы показать тест";
inline constexpr const char* kCannotShowMessage = "тест не удалось показать";

// A results folder ----------------------------------------------------------------------

// The info panel's line: "Результаты сохраняются в папке: /srv/results".
inline constexpr const char* kResultsFolderLead = "Результаты сохраняются в папке: ";
std::string ResultsFolderText(const std::string& folder);
// The box that refuses the start: "Результаты некуда записать: папки нет; позовите учителя".
std::string ResultsUnwritableMessage(const std::string& reason);
// The results panel's line, also told to screen readers: "Результат не записан: папки нет."
std::string ResultNotWrittenText(const std::string& reason);
// Why a write did not get through, beside the file system's reasons.
inline constexpr const char* kResultsTimeoutReason = "папка не отвечает";
inline constexpr const char* kResultsWriteFailedReason = "запись не удалась";

// The command line ---------------------------------------------------------------------

inline constexpr const char* kUsageText =
    "Использование: zachet [--results ПАПКА] [ФАЙЛ.tst]\n"
    "  --results ПАПКА  сохранять результаты попыток в этой папке\n"
    "  --help           эта справка\n"
    "  --version        версия программы\n";
// Before the usage line, for a command line that cannot be taken: "неизвестный ключ: -x".
inline constexpr const char* kUnknownOptionError = "неизвестный ключ: ";
inline constexpr const char* kSecondFileError = "можно открыть только один файл: ";
inline constexpr const char* kResultsFolderMissingError = "после --results нужна папка";

}  // namespace zachet
