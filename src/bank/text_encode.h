#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zachet {

// One code point of UTF-8 text at byte i, moving i past it. A malformed or cut-off
// sequence reads as U+FFFD and moves one byte, so that every byte is visited once.
char32_t NextCodePoint(std::string_view utf8, std::size_t& i);

// Appends the UTF-8 form of a code point; surrogates and values beyond U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

// Appends the cp1251 bytes of a UTF-8 text. A character that cp1251 lacks is written as '?'
// and its index, counted in characters from the text's start, is returned.
std::vector<std::size_t> AppendUtf8AsCp1251(std::string& out, std::string_view utf8);

}  // namespace zachet
