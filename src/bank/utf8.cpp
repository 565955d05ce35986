/*
 * Checks, reads, repairs, counts and writes UTF-8. ScanUtf8 holds the validity rule, and the code
 * that reads possibly broken text steps by the lengths it gives, so a damaged text splits at the
 * same places whether it is counted or repaired. ShortValidAt answers first for the commonest
 * characters in some loops. Nothing is kept between calls.
 */
#include "bank/utf8.h"

#include <cstdint>
#include <cstring>

namespace zachet {

// Needs i < bytes.size(), since the first byte is read unchecked. The length returned is at least
// 1 even for an invalid stretch, which is what lets callers' loops end.
Utf8Sequence ScanUtf8(std::string_view bytes, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char b0 = at(i);
    if (b0 < 0x80) {
        return {1, true};
    }
    std::size_t length = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        // Only the second byte's range narrows. E0 9F BF would spell U+07FF, which DF BF already
        // does, and ED A0 80 would spell the surrogate U+D800.
        if (b0 == 0xE0)
            lo = 0xA0;  // overlong
        if (b0 == 0xED)
            hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0)
            lo = 0x90;  // overlong
        if (b0 == 0xF4)
            hi = 0x8F;  // above U+10FFFF
    } else {
        return {1, false};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= bytes.size()) {
            return {k, false};  // cut off by the end
        }
        const unsigned char lower = k == 1 ? lo : 0x80;
        const unsigned char upper = k == 1 ? hi : 0xBF;
        // The offending byte is not part of the stretch, because it may start a character itself:
        // E2 82 41 gives length 2, and the next scan reads 41 as "A".
        if (at(i + k) < lower || at(i + k) > upper) {
            return {k, false};
        }
    }
    return {length, true};
}

namespace {

// The length of an ASCII or two-byte character at i (all of Russian text), or 0 for any
// other sequence, which ScanUtf8 then reads: most characters are read without a call.
std::size_t ShortValidAt(std::string_view bytes, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
        return 1;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF && i + 1 < bytes.size() &&
        (static_cast<unsigned char>(bytes[i + 1]) & 0xC0) == 0x80) {
        return 2;
    }
    return 0;
}

}  // namespace

std::size_t FirstInvalidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (const std::size_t length = ShortValidAt(bytes, i); length > 0) {
            i += length;
            continue;
        }
        const Utf8Sequence seq = ScanUtf8(bytes, i);
        if (!seq.valid) {
            return i;
        }
        i += seq.length;
    }
    return std::string_view::npos;
}

void AppendValidUtf8(std::string& out, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        // This offset counts from i, not from the start of bytes.
        const std::size_t valid = FirstInvalidUtf8(bytes.substr(i));
        if (valid == std::string_view::npos) {
            out.append(bytes.substr(i));
            return;
        }
        out.append(bytes.substr(i, valid));
        i += valid;
        // Steps over the whole invalid stretch, so that it yields a single U+FFFD.
        i += ScanUtf8(bytes, i).length;
        AppendUtf8(out, 0xFFFD);
    }
}

char32_t NextCodePointSlow(std::string_view utf8, std::size_t& i) {
    const Utf8Sequence seq = ScanUtf8(utf8, i);
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    if (!seq.valid) {
        i += seq.length;
        return 0xFFFD;
    }
    if (seq.length == 1) {
        ++i;
        return b0;
    }
    // The mask drops the lead byte's length bits: three bytes leave 0x0F, so E2 82 AC goes 0x2,
    // 0x82, 0x20AC.
    char32_t cp = b0 & (0xFFu >> (seq.length + 1));
    for (std::size_t k = 1; k < seq.length; ++k) {
        cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    i += seq.length;
    return cp;
}

char* WriteUtf8Slow(char* out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = 0xFFFD;
    }
    const auto put = [&](char32_t v) { *out++ = static_cast<char>(v); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Four bytes hold the longest form, as larger values are replaced before they are written.
    char form[4];
    out.append(form, static_cast<std::size_t>(WriteUtf8(form, cp) - form));
}

std::size_t CountCodePoints(std::string_view utf8) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size(); ++n) {
        const std::size_t length = ShortValidAt(utf8, i);
        i += length > 0 ? length : ScanUtf8(utf8, i).length;
    }
    return n;
}

Utf8Count CountWithInvalid(std::string_view utf8) {
    Utf8Count count;
    for (std::size_t i = 0; i < utf8.size(); ++count.chars) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        const Utf8Sequence seq = ScanUtf8(utf8, i);
        count.invalid += seq.valid ? 0 : 1;
        i += seq.length;
    }
    return count;
}

std::size_t CountValidUtf8Chars(std::string_view utf8) {
    // Eight bytes at a time: a continuation byte has its top bit set and the next one clear.
    constexpr std::uint64_t kTopBits = 0x8080808080808080ULL;
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= utf8.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, utf8.data() + i, sizeof word);
        // One bit for each continuation byte, at the bottom of its byte; the product sums
        // the eight bytes into the top one.
        const std::uint64_t continuations = (word & ~(word << 1) & kTopBits) >> 7;
        // The sum is at most 8, so no byte of the product overflows into the top one. Four
        // two-byte letters have four continuation bytes and add 4.
        count += 8 - static_cast<std::size_t>((continuations * 0x0101010101010101ULL) >> 56);
    }
    for (; i < utf8.size(); ++i) {
        count += (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
    }
    return count;
}

std::string VisibleExcerpt(std::string_view utf8, std::size_t maxChars) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        // Tested only while text remains, so a text of exactly maxChars characters gets no "…".
        if (chars++ == maxChars) {
            return out + "…";
        }
        const std::size_t from = i;
        const char32_t cp = NextCodePoint(utf8, i);
        // A tab, 0x09, becomes U+2409.
        if (cp < 0x20 || cp == 0x7F) {
            // U+2400 + c for the controls, U+2421 for DEL.
            AppendUtf8(out, cp == 0x7F ? 0x2421 : 0x2400 + cp);
        } else if (cp == 0xFFFD) {
            AppendUtf8(out, cp);  // never the bytes of an invalid stretch
        } else {
            out.append(utf8.substr(from, i - from));
        }
    }
    return out;
}

}  // namespace zachet
