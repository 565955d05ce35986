#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bank/test_bank.h"

namespace zachet {

// Where a drawn question stands in the test: its category's index and its own within the
// category, both from 0, in file order.
struct QuestionOrigin {
    Int16 Category = 0;
    Int16 Question = 0;
};

// Everything about the student's attempt that is not part of the test itself.
struct AttemptState {
    bool IsLoaded = false;      // a test has been opened in this run
    bool InProgress = false;    // the question panel is on screen
    bool ResultsShown = false;  // the results of an attempt are shown
    // Value copies of the drawn questions, never references into the bank.
    std::vector<Вопрос> AttemptQuestions;
    // Where each of them comes from, same indices; the records name questions by it.
    std::vector<QuestionOrigin> Origins;
    // One row per question, max(7, AnswerCount) slots; only the answers the window shows
    // (kMaxShownAnswers at most) can be marked.
    std::vector<std::vector<bool>> Marks;
    Int16 AttemptSize = 0;
    Int16 CurrentIndex = 0;
    std::string FirstName;
    std::string LastName;
    std::string GroupName;
    // 32-bit, so that every limit a file can hold (up to 32767 minutes) can be counted.
    std::int32_t ElapsedSeconds = 0;
    std::int32_t TotalSeconds = 0;
};

}  // namespace zachet
