#include "bank/source_hints.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace zachet {

void CountBytes(ByteCounts& counts, std::string_view bytes) {
    // Four tables in turn: with one, each byte would wait for the count of the byte
    // before, which in a text is often the same letter or blank.
    std::array<std::array<std::uint32_t, 256>, 4> tables{};
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4) {
        ++tables[0][in[i]];
        ++tables[1][in[i + 1]];
        ++tables[2][in[i + 2]];
        ++tables[3][in[i + 3]];
    }
    for (; i < bytes.size(); ++i) {
        ++tables[0][in[i]];
    }
    for (std::size_t b = 0; b < counts.size(); ++b) {
        const std::uint32_t seen = tables[0][b] + tables[1][b] + tables[2][b] + tables[3][b];
        counts[b] += static_cast<long>(seen);
    }
}

bool LooksLikeKoi8r(std::string_view bytes) {
    // Counted byte by byte first: the letters are then summed over 64 counts, not looked
    // up for each of a megabyte's bytes.
    ByteCounts counts{};
    CountBytes(counts, bytes.substr(0, kKoi8rSampleBytes));
    return LooksLikeKoi8r(counts);
}

bool LooksLikeKoi8r(const ByteCounts& counts) {
    // The letters of bytes C0..DF, by their case-folded alphabet index 0..31; ё aside.
    // cp1251 has А..Я there, KOI8-R its small letters in its own order.
    static constexpr std::u32string_view kKoi8Small = U"юабцдефгхийклмнопярстужвьызшэщчъ";
    static constexpr std::u32string_view kCommon = U"оеаинтсрвл";
    // Whether the letter at each index is common, in either reading: worked out once, as a
    // search of kCommon for every letter of a megabyte would cost more than the load.
    struct Common {
        std::array<bool, 32> cp1251{};
        std::array<bool, 32> koi8{};
    };
    static const Common common = [] {
        Common c;
        for (unsigned index = 0; index < 32; ++index) {
            c.cp1251[index] = kCommon.find(static_cast<char32_t>(U'а' + index)) != kCommon.npos;
            c.koi8[index] = kCommon.find(kKoi8Small[index]) != kCommon.npos;
        }
        return c;
    }();
    long common1251 = 0;
    long commonKoi8 = 0;
    long letters = 0;
    for (unsigned b = 0xC0; b < 0x100; ++b) {
        const unsigned index = b & 0x1F;  // the same place in both halves of either table
        letters += counts[b];
        common1251 += common.cp1251[index] ? counts[b] : 0;
        commonKoi8 += common.koi8[index] ? counts[b] : 0;
    }
    constexpr long kFewestLetters = 8;
    return letters >= kFewestLetters && commonKoi8 * 2 > common1251 * 3;
}

}  // namespace zachet
