#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

#include "bank/int16.h"

namespace zachet {

// One question with its answers. Texts are UTF-8. A bank's questions keep their texts in
// the bank's arena; a copy of one keeps its own on the heap.
struct Вопрос {
    std::pmr::string Text;
    std::pmr::vector<std::pmr::string> Answers;
    std::pmr::vector<bool> Correct;  // same indices as Answers
    Int16 AnswerCount = 0;
    // Filled only on an attempt's copy, each time the question is shown.
    bool SeveralCorrect = false;

    friend bool operator==(const Вопрос&, const Вопрос&) = default;
};

// An empty question whose texts will be made in `texts`. Assigning to a question never
// changes where its texts live, so a bank's questions are made this way, in place.
inline Вопрос QuestionIn(std::pmr::memory_resource* texts) {
    return {std::pmr::string(texts), std::pmr::vector<std::pmr::string>(texts),
            std::pmr::vector<bool>(texts)};
}

// The most answers the window shows of one question, one for each letter of the Latin
// alphabet; a question with more shows its first ones, and the checker warns of it.
inline constexpr int kMaxShownAnswers = 26;

struct Категория {
    std::string Name;  // stored, never shown
    std::vector<Вопрос> Questions;
    Int16 QuestionCount = 0;
    bool InUse = false;
    // Never above QuestionCount after a load; may be negative.
    Int16 AskCount = 0;

    friend bool operator==(const Категория&, const Категория&) = default;
};

// Where a bank's loaded texts live, freed at once instead of text by text. The bytes of
// the texts lie in one run and the lists that hold them in another, so that reading or
// freeing the questions never walks through the texts' pages; each run is reserved once
// for the whole file, and only the pages written are ever touched.
// Its copy is a fresh arena, so that a copied bank's texts go to the heap, and assigning
// a bank keeps the arena its old texts live in; a move swaps the arenas, so that the texts
// a bank let go are freed while their arena still lives.
class TextArena {
  public:
    TextArena() noexcept;
    TextArena(const TextArena&) noexcept;
    TextArena& operator=(const TextArena&) noexcept { return *this; }
    TextArena(TextArena&& other) noexcept;
    TextArena& operator=(TextArena&& other) noexcept {
        runs_.swap(other.runs_);
        return *this;
    }
    ~TextArena();

    // A fresh arena whose first blocks take `textBytes` and `listBytes`; no text may live
    // in the old one.
    void Reserve(std::size_t textBytes, std::size_t listBytes);
    // Frees every text made in it; none may be left.
    void Release();
    // The heap while nothing is reserved.
    std::pmr::memory_resource* Resource() const;

  private:
    class Runs;
    std::unique_ptr<Runs> runs_;
};

// The test that is currently open. The program owns exactly one.
struct TestBank {
    // First, so that it outlives the texts made in it.
    TextArena Texts;
    std::string TestName;
    Int16 TimeLimitMinutes = 0;  // 0 or less: no limit
    bool StrictMode = false;
    // Slot k: fewest correct answers for grade k + 1. Slot 5 is never filled.
    std::array<Int16, 6> GradeThresholds{};
    Int16 CategoryCount = 0;
    std::vector<Категория> Categories;
};

// Empties the categories and frees their texts; the header fields keep the last load's
// values.
void ClearBank(TestBank& bank);

Int16 CountCategories(const TestBank& bank);
// How many categories the bank holds records for: CategoryCount, but none when a
// failed load left it negative or ahead of the list.
std::size_t CategoriesHeld(const TestBank& bank);

// Whether the draw takes questions from a category: in use and asking some.
inline bool TakesPartInDraw(const Категория& c) {
    return c.InUse && c.AskCount > 0;
}

// Which categories a sum takes: all of them, or those the draw takes questions from.
enum class SumOf { AllCategories, DrawnCategories };

// A running sum of one count over categories in file order: the total, and the first
// category at which the running total left the 16-bit range (npos when it never did),
// and whether it left above it.
struct CategorySum {
    long total = 0;
    std::size_t leftRangeAt = std::string::npos;
    bool leftAbove = false;
};
CategorySum SumOverCategories(const Категория* first, std::size_t n, Int16 Категория::*count,
                              SumOf which = SumOf::AllCategories, long start = 0);
// The same over the categories the bank holds.
CategorySum SumOverCategories(const TestBank& bank, Int16 Категория::*count,
                              SumOf which = SumOf::AllCategories);

// "всего вопросов больше 32767: «Зачёт» не сможет показать их число": a running sum of counts
// that leaves the 16-bit range, where the window could not show it.
std::string SumOutOfRangeMessage(const std::string& sum, bool above);

// Both sums throw DiagnosticError when they leave the 16-bit range.
Int16 CountAllQuestions(const TestBank& bank);
// Counts every category, in use or not, with the sign of its AskCount.
Int16 CountPlannedQuestions(const TestBank& bank);

}  // namespace zachet
