#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zachet {

// What a file's bytes hint at that no reader of its fields would notice, and the
// warnings the checker and the converter give for it.

// Whether bytes read as cp1251 are more likely KOI8-R: Russian text in KOI8-R, read as
// cp1251, turns its commonest letters (о, е, а, и, н, т …) into rare capitals. The first
// kKoi8rSampleBytes decide: a file is in one encoding throughout.
inline constexpr std::size_t kKoi8rSampleBytes = std::size_t{1} << 20;
bool LooksLikeKoi8r(std::string_view bytes);

// The same from the count of each byte value of the sample, counted as it was read.
using ByteCounts = std::array<long, 256>;
void CountBytes(ByteCounts& counts, std::string_view bytes);
bool LooksLikeKoi8r(const ByteCounts& counts);

inline constexpr const char* kKoi8rReadAsCp1251 =
    "файл похож на текст в кодировке КОИ-8, а прочитан как Windows-1251: русские буквы "
    "будут искажены; перекодируйте его в UTF-8, например командой «iconv -f KOI8-R -t UTF-8 "
    "ВХОД > НОВЫЙ»";

inline constexpr const char* kNulByte =
    "нулевой байт в тексте: так бывает, когда файл повреждён; проверьте текст в этом месте";

}  // namespace zachet
