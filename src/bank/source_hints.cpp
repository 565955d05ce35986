#include "bank/source_hints.h"

#include <string_view>

namespace zachet {

bool LooksLikeKoi8r(std::string_view bytes) {
    // The letters of bytes C0..DF, by their case-folded alphabet index 0..31; ё aside.
    // cp1251 has А..Я there, KOI8-R its small letters in its own order.
    static constexpr std::u32string_view kKoi8Small = U"юабцдефгхийклмнопярстужвьызшэщчъ";
    static constexpr std::u32string_view kCommon = U"оеаинтсрвл";
    long common1251 = 0;
    long commonKoi8 = 0;
    long letters = 0;
    for (const char byte : bytes.substr(0, kKoi8rSampleBytes)) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0xC0) {
            continue;
        }
        const unsigned index = b & 0x1F;  // the same place in both halves of either table
        ++letters;
        common1251 += kCommon.find(static_cast<char32_t>(U'а' + index)) != kCommon.npos ? 1 : 0;
        commonKoi8 += kCommon.find(kKoi8Small[index]) != kCommon.npos ? 1 : 0;
    }
    constexpr long kFewestLetters = 8;
    return letters >= kFewestLetters && commonKoi8 * 2 > common1251 * 3;
}

}  // namespace zachet
