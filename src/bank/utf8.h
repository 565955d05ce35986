#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zachet {

// The one place that reads and writes UTF-8.

// The sequence that starts at byte i: its length in bytes and whether it is a character.
// An invalid stretch is the longest start of a sequence that could still have been valid,
// or one byte (the maximal-subpart rule): each such stretch stands for one U+FFFD.
struct Utf8Sequence {
    std::size_t length = 1;
    bool valid = true;
};
Utf8Sequence ScanUtf8(std::string_view bytes, std::size_t i);

// The offset of the first byte that is not part of a valid character, or npos.
std::size_t FirstInvalidUtf8(std::string_view bytes);

// Appends bytes as valid UTF-8: each invalid stretch becomes U+FFFD.
void AppendValidUtf8(std::string& out, std::string_view bytes);

// One code point at byte i, moving i past it; an invalid stretch reads as U+FFFD.
char32_t NextCodePointSlow(std::string_view utf8, std::size_t& i);
// ASCII and two-byte characters (all of Cyrillic) are most of what a Russian text holds,
// and are read here without a call.
inline char32_t NextCodePoint(std::string_view utf8, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < utf8.size()) {
        const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
        if ((b1 & 0xC0) == 0x80) {
            i += 2;
            return (char32_t(b0 & 0x1F) << 6) | (b1 & 0x3F);
        }
    }
    return NextCodePointSlow(utf8, i);
}

// Appends the UTF-8 form of a code point; surrogates and values beyond U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t cp);

// The bytes of that form, and the form written into room the caller has made; returns
// the end of what was written.
inline std::size_t Utf8Length(char32_t cp) {
    // Counted without a branch: a text's letters and blanks take one and two bytes in turn.
    return std::size_t{1} + (cp >= 0x80 ? 1U : 0U) + (cp >= 0x800 ? 1U : 0U) +
           (cp >= 0x10000 && cp <= 0x10FFFF ? 1U : 0U);
}
char* WriteUtf8Slow(char* out, char32_t cp);
// As NextCodePoint reads them, ASCII and two-byte characters are written without a call.
inline char* WriteUtf8(char* out, char32_t cp) {
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
        return out;
    }
    if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        return out;
    }
    return WriteUtf8Slow(out, cp);
}

// Characters in a text, each invalid stretch counted as one, as NextCodePoint reads it.
std::size_t CountCodePoints(std::string_view utf8);

// Characters in a text, each invalid stretch counted as one, and how many of them are
// such stretches (each shown as U+FFFD).
struct Utf8Count {
    std::size_t chars = 0;
    std::size_t invalid = 0;
};
Utf8Count CountWithInvalid(std::string_view utf8);

// Characters in a text known to be valid UTF-8: a count of the bytes that start one.
std::size_t CountValidUtf8Chars(std::string_view utf8);

// At most maxChars characters of a valid UTF-8 text, with "…" where it was cut. Control
// characters are shown by their pictures (␀, ␉, ␍, ␊…), so that the excerpt stays on
// one line and shows what is really there.
std::string VisibleExcerpt(std::string_view utf8, std::size_t maxChars);

}  // namespace zachet
