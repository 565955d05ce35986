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

// Lower case for Latin and Russian letters, «ё» as «е», runs of blanks as one, no blanks,
// full stops or exclamation marks at the ends.
std::u32string Folded(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = NextCodePoint(text, i);
        if (c >= U'A' && c <= U'Z') {
            c += U'a' - U'A';
        } else if (c >= U'А' && c <= U'Я') {
            c += U'а' - U'А';
        } else if (c == U'Ё' || c == U'ё') {
            c = U'е';
        } else if (c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u00A0') {
            c = U' ';
        }
        if (c == U' ' && (out.empty() || out.back() == U' ')) {
            continue;
        }
        out += c;
    }
    while (!out.empty() && (out.back() == U' ' || out.back() == U'.' || out.back() == U'!')) {
        out.pop_back();
    }
    return out;
}

// Written folded, as Folded gives them. The format guide lists them for teachers.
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

void Reorder(Вопрос& q, BankOrigins::Question* origins, const std::vector<std::size_t>& order) {
    std::pmr::vector<std::pmr::string> answers(q.Answers.get_allocator());
    std::vector<char> correct;
    std::vector<TextOrigin> places;
    for (const std::size_t k : order) {
        answers.push_back(std::move(q.Answers[k]));
        correct.push_back(k < q.Correct.size() && q.Correct[k]);
        if (origins) {
            places.push_back(std::move(origins->answers[k]));
        }
    }
    q.Answers = std::move(answers);
    q.Correct.assign(correct.begin(), correct.end());
    if (origins) {
        origins->answers = std::move(places);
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
    const std::u32string folded = Folded(answer);
    return std::find(kReferringAnswers.begin(), kReferringAnswers.end(), folded) !=
           kReferringAnswers.end();
}

void ShuffleAnswers(TestBank& bank, BankOrigins& origins, std::uint64_t seed) {
    SplitMix64 random(seed);
    std::map<std::size_t, std::vector<std::size_t>> decks;  // by the number of places
    for (std::size_t c = 0; c < bank.Categories.size(); ++c) {
        for (std::size_t q = 0; q < bank.Categories[c].Questions.size(); ++q) {
            Вопрос& question = bank.Categories[c].Questions[q];
            BankOrigins::Question* places = nullptr;
            if (c < origins.categories.size() && q < origins.categories[c].questions.size() &&
                origins.categories[c].questions[q].answers.size() == question.Answers.size()) {
                places = &origins.categories[c].questions[q];
            }
            std::vector<std::size_t> moving;
            std::vector<std::size_t> last;
            std::vector<std::size_t> right;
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
            for (std::size_t k = shown; k < question.Answers.size(); ++k) {
                moving.push_back(k);
            }
            Reorder(question, places, moving);
        }
    }
}

}  // namespace zachet
