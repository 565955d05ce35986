#include "bank/source_hints.h"

#include <array>
#include <string_view>

namespace zachet {

void CountBytes(ByteCounts& counts, std::string_view bytes) {
    for (const char byte : bytes) {
        ++counts[static_cast<unsigned char>(byte)];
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
