#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zachet {

// One code point of UTF-8 text at byte i, moving i past it. A malformed or cut-off
// sequence reads as U+FFFD and moves one byte, so that every byte is visited once.
char32_t NextCodePoint(std::string_view utf8, std::size_t& i);

// Appends the UTF-8 form of a code point; surrogates and values beyond U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

// Characters in a UTF-8 text, each malformed byte counted as one, as NextCodePoint reads it.
std::size_t CountCodePoints(std::string_view utf8);

}  // namespace zachet
