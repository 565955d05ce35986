/*
 * Manages the memory behind a bank's texts and adds up the counts of its categories. The arena
 * passes out storage from two growing runs and gives it back only all at once. The sums record the
 * first category at which the total leaves the 16-bit range; callers either inspect that record or
 * use the counting functions, which throw instead.
 */
#include "bank/test_bank.h"

#include <algorithm>

#include "bank/russian_number.h"

namespace zachet {

// Characters come one byte aligned, lists of strings and flags word aligned.
class TextArena::Runs final : public std::pmr::memory_resource {
  public:
    // A monotonic buffer requires an initial size above zero, hence the floor of 1 for an empty
    // test.
    Runs(std::size_t textBytes, std::size_t listBytes)
        : texts_(std::max<std::size_t>(textBytes, 1)),
          lists_(std::max<std::size_t>(listBytes, 1)) {}

  private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        return (alignment == 1 ? texts_ : lists_).allocate(bytes, alignment);
    }
    // Single blocks are not reclaimed; the memory returns when the Runs object is destroyed.
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::pmr::monotonic_buffer_resource texts_;
    std::pmr::monotonic_buffer_resource lists_;
};

TextArena::TextArena() noexcept = default;
// A copy starts without runs and so allocates from the default resource; the runs have a single
// owner.
TextArena::TextArena(const TextArena&) noexcept {}
TextArena::TextArena(TextArena&& other) noexcept {
    // Only the pointer changes hands. The Runs object keeps its address, so containers already
    // using it as their resource stay valid.
    runs_.swap(other.runs_);
}
TextArena::~TextArena() = default;

void TextArena::Reserve(std::size_t textBytes, std::size_t listBytes) {
    // This destroys earlier runs, so nothing allocated from them may still be in use.
    runs_ = std::make_unique<Runs>(textBytes, listBytes);
}

void TextArena::Release() {
    runs_.reset();
}

std::pmr::memory_resource* TextArena::Resource() const {
    return runs_ ? runs_.get() : std::pmr::get_default_resource();
}

void ClearBank(TestBank& bank) {
    bank.CategoryCount = 0;
    // The categories are destroyed before the arena is released, since their contents may still
    // refer to its memory.
    bank.Categories.clear();
    bank.Categories.shrink_to_fit();
    bank.Texts.Release();
}

Int16 CountCategories(const TestBank& bank) {
    return bank.CategoryCount;
}

std::size_t CategoriesHeld(const TestBank& bank) {
    // Without this test a negative count would become a huge unsigned number, and the minimum
    // below would then choose the full vector size.
    if (bank.CategoryCount <= 0) {
        return 0;
    }
    return std::min(static_cast<std::size_t>(bank.CategoryCount), bank.Categories.size());
}

CategorySum SumOverCategories(const Категория* first, std::size_t n, Int16 Категория::*count,
                              SumOf which, long start) {
    CategorySum sum{start};
    for (std::size_t c = 0; c < n; ++c) {
        const Категория& cat = first[c];
        if (which == SumOf::DrawnCategories && !TakesPartInDraw(cat)) {
            continue;
        }
        sum.total += cat.*count;
        // Only the first crossing is kept, while the total runs on. Counts of 32000, 1000 and -500
        // leave the range at index 1 although they end at 32500. The index is the position in the
        // full list, skipped categories included.
        if (sum.leftRangeAt == std::string::npos &&
            (sum.total > kInt16Max || sum.total < kInt16Min)) {
            sum.leftRangeAt = c;
            sum.leftAbove = sum.total > 0;
        }
    }
    return sum;
}

CategorySum SumOverCategories(const TestBank& bank, Int16 Категория::*count, SumOf which) {
    return SumOverCategories(bank.Categories.data(), CategoriesHeld(bank), count, which);
}

std::string SumOutOfRangeMessage(const std::string& sum, bool above) {
    return sum +
           (above ? " больше " + MessageNumber(kInt16Max) : " меньше " + MessageNumber(kInt16Min)) +
           ": «Зачёт» не сможет показать их число";
}

namespace {

Int16 CheckedSum(const TestBank& bank, Int16 Категория::*count, const char* what) {
    const CategorySum sum = SumOverCategories(bank, count);
    if (sum.leftRangeAt != std::string::npos) {
        throw DiagnosticError({}, SumOutOfRangeMessage(what, sum.leftAbove));
    }
    // The cast loses nothing, because no running total left the range; an empty bank gives 0.
    return static_cast<Int16>(sum.total);
}

}  // namespace

Int16 CountAllQuestions(const TestBank& bank) {
    return CheckedSum(bank, &Категория::QuestionCount, "всего вопросов");
}

Int16 CountPlannedQuestions(const TestBank& bank) {
    return CheckedSum(bank, &Категория::AskCount, "всего задаваемых вопросов");
}

}  // namespace zachet
