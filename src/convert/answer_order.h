#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "bank/test_bank.h"
#include "convert/source_text.h"

namespace zachet {

// How a platform's questions get their answers' order in a .tst file. Platforms shuffle
// answers when they show them, so their banks often put the right answer first; the
// window shows answers as the file has them.
struct AnswerOrder {
    bool keep = false;                  // the source's order, for comparing with it
    std::optional<std::uint64_t> seed;  // when not given, the input's bytes decide it
};

// The seed a file's bytes give, the same on every system: FNV-1a, 64 bits.
std::uint64_t SeedOfBytes(std::string_view bytes);

// Whether an answer speaks of the others («все ответы верны», «none of the above»…) and
// so has to stay after them. The whole answer is compared, letter case, «ё», blanks and a
// final full stop aside.
bool RefersToOtherAnswers(std::string_view answer);

// Reorders every question's answers, and the places their texts came from with them. The
// answers that refer to the others go last, in their own order; answers past the
// kMaxShownAnswers the window shows stay where they are. Where one answer is right,
// its place is dealt from a shuffled deck of places, one deck for each number of answers,
// so that right answers stand at every place about equally often; otherwise each order is
// equally likely. The generator is SplitMix64 with rejection for ranges, so that a seed
// gives the same file on every system.
void ShuffleAnswers(TestBank& bank, BankOrigins& origins, std::uint64_t seed);

}  // namespace zachet
