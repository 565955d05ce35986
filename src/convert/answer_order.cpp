#include "convert/answer_order.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "bank/utf8.h"

namespace zachet {

namespace {

// SplitMix64 (Steele, Lea, Flood 2014): its output is fixed by its definition, unlike the
// standard library's distributions.
class SplitMix64 {
  public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Uniform in 0 .. n − 1, n > 0: draws that would favour the low values are thrown away.
    std::size_t Below(std::size_t n) {
        const auto range = static_cast<std::uint64_t>(n);
        const std::uint64_t least = (0 - range) % range;  // 2^64 mod n
        std::uint64_t x = Next();
        while (x < least) {
            x = Next();
        }
        return static_cast<std::size_t>(x % range);
    }

    template <class T>
    void Shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            std::swap(items[i - 1], items[Below(i)]);
        }
    }

  private:
    std::uint64_t state_;
};

// Lower case for Latin and Russian letters, «ё» as «е», blanks as one space.
char32_t FoldedChar(char32_t c) {
    if (c >= U'A' && c <= U'Z') {
        return c + (U'a' - U'A');
    }
    if (c >= U'А' && c <= U'Я') {
        return c + (U'а' - U'А');
    }
    if (c == U'Ё' || c == U'ё') {
        return U'е';
    }
    if (c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u00A0') {
        return U' ';
    }
    return c;
}

// What the ends of a folded answer lose.
bool IsEndMark(char32_t c) {
    return c == U' ' || c == U'.' || c == U'!';
}

// Written folded: as FoldedChar makes the letters, runs of blanks as one, no blanks,
// full stops or exclamation marks at the ends. The format guide lists them for teachers.
constexpr std::array<std::u32string_view, 36> kReferringAnswers = {
    U"все ответы верны",
    U"все ответы правильные",
    U"все ответы правильны",
    U"все варианты верны",
    U"все варианты правильные",
    U"все перечисленные",
    U"все перечисленное",
    U"все перечисленные ответы верны",
    U"все перечисленное верно",
    U"все вышеперечисленные",
    U"все вышеперечисленное",
    U"все вышеперечисленное верно",
    U"все выше перечисленное",
    U"все из перечисленного",
    U"все указанные",
    U"все указанное",
    U"ни один из ответов",
    U"ни один из ответов не верен",
    U"ни один из ответов не верный",
    U"ни один из перечисленных",
    U"ни один из вариантов",
    U"ничего из перечисленного",
    U"ни одно из перечисленного",
    U"нет верного ответа",
    U"нет правильного ответа",
    U"нет верных ответов",
    U"нет правильных ответов",
    U"оба варианта верны",
    U"оба ответа верны",
    U"оба варианта правильные",
    U"оба ответа правильные",
    U"all of the above",
    U"none of the above",
    U"both of the above",
    U"all of these",
    U"none of these",
};

constexpr std::size_t LongestReferring() {
    std::size_t longest = 0;
    for (const std::u32string_view a : kReferringAnswers) {
        longest = std::max(longest, a.size());
    }
    return longest;
}

// Puts items[order[i]] at i for each i, moving each item once: order is a permutation of
// the items' indices. In place, so that a bank's texts stay where they were made.
template <class Items>
void Permute(Items& items, const std::vector<std::size_t>& order, std::vector<char>& done) {
    done.assign(order.size(), 0);
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (done[start] || order[start] == start) {
            continue;
        }
        typename Items::value_type first = std::move(items[start]);
        std::size_t at = start;
        while (order[at] != start) {
            items[at] = std::move(items[order[at]]);
            done[at] = 1;
            at = order[at];
        }
        items[at] = std::move(first);
        done[at] = 1;
    }
}

}  // namespace

std::uint64_t SeedOfBytes(std::string_view bytes) {
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ULL;
    }
    return hash;
}

bool RefersToOtherAnswers(std::string_view answer) {
    // Folded into room for the longest of them: past that, only what the end loses may follow.
    constexpr std::size_t kRoom = LongestReferring();
    std::array<char32_t, kRoom> folded;
    std::size_t size = 0;
    for (std::size_t i = 0; i < answer.size();) {
        const char32_t c = FoldedChar(NextCodePoint(answer, i));
        if (c == U' ' && (size == 0 || folded[size - 1] == U' ')) {
            continue;
        }
        if (size == kRoom) {
            if (IsEndMark(c)) {
                continue;
            }
            return false;
        }
        folded[size++] = c;
        // Most answers are told by their first letter.
        if (size == 1 && std::none_of(kReferringAnswers.begin(), kReferringAnswers.end(),
                                      [c](std::u32string_view a) { return a.front() == c; })) {
            return false;
        }
    }
    while (size > 0 && IsEndMark(folded[size - 1])) {
        --size;
    }
    const std::u32string_view text(folded.data(), size);
    return std::find(kReferringAnswers.begin(), kReferringAnswers.end(), text) !=
           kReferringAnswers.end();
}

void ShuffleAnswers(TestBank& bank, BankOrigins& origins, std::uint64_t seed) {
    SplitMix64 random(seed);
    std::map<std::size_t, std::vector<std::size_t>> decks;  // by the number of places
    std::vector<std::size_t> moving;
    std::vector<std::size_t> last;
    std::vector<std::size_t> right;
    std::vector<char> done;
    for (std::size_t c = 0; c < bank.Categories.size(); ++c) {
        for (std::size_t q = 0; q < bank.Categories[c].Questions.size(); ++q) {
            Вопрос& question = bank.Categories[c].Questions[q];
            BankOrigins::Question* places = nullptr;
            if (c < origins.categories.size() && q < origins.categories[c].questions.size() &&
                origins.categories[c].questions[q].answers.size() == question.Answers.size()) {
                places = &origins.categories[c].questions[q];
            }
            moving.clear();
            last.clear();
            right.clear();
            // The window never shows answers past its places: none moves in or out of them.
            const std::size_t shown =
                std::min(question.Answers.size(), static_cast<std::size_t>(kMaxShownAnswers));
            for (std::size_t k = 0; k < shown; ++k) {
                (RefersToOtherAnswers(question.Answers[k]) ? last : moving).push_back(k);
                if (k < question.Correct.size() && question.Correct[k]) {
                    right.push_back(k);
                }
            }
            if (moving.size() < 2) {
                continue;
            }
            random.Shuffle(moving);
            const bool oneRightThatMoves =
                right.size() == 1 &&
                std::find(moving.begin(), moving.end(), right.front()) != moving.end();
            if (oneRightThatMoves) {
                std::vector<std::size_t>& deck = decks[moving.size()];
                if (deck.empty()) {
                    deck.resize(moving.size());
                    std::iota(deck.begin(), deck.end(), std::size_t{0});
                    random.Shuffle(deck);
                }
                const std::size_t place = deck.back();
                deck.pop_back();
                const auto at = std::find(moving.begin(), moving.end(), right.front());
                std::iter_swap(at, moving.begin() + static_cast<std::ptrdiff_t>(place));
            }
            moving.insert(moving.end(), last.begin(), last.end());
            Permute(question.Answers, moving, done);
            question.Correct.resize(question.Answers.size());
            Permute(question.Correct, moving, done);
            if (places) {
                Permute(places->answers, moving, done);
            }
        }
    }
}

}  // namespace zachet
