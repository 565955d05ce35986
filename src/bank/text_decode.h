#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zachet {

enum class TextEncoding { Cp1251, Utf8 };

// The UTF-8 form of one byte: up to three bytes, then their count. Four bytes in all,
// so that a decoder can store a whole form at once and step by its length.
struct Utf8Form {
    std::array<char, 3> bytes{};
    std::uint8_t length = 0;
};
static_assert(sizeof(Utf8Form) == 4);

// The UTF-8 form of every cp1251 byte.
const std::array<Utf8Form, 256>& Cp1251Forms();

// Appends cp1251 bytes to out as UTF-8. Byte 0x98, undefined in cp1251, becomes U+FFFD.
void AppendCp1251AsUtf8(std::string& out, std::string_view cp1251);

// cp1251 bytes for a UTF-8 text. A character cp1251 has no byte for, or a byte that is
// not UTF-8, becomes the replacement byte; unencodable, when given, receives the byte
// offset in utf8 of the first such character (or npos when there is none).
std::string EncodeCp1251(std::string_view utf8, char replacement = '?',
                         std::size_t* unencodable = nullptr);

// Decides the encoding of a whole file, fed to it in chunks of any size.
// A byte-order mark, or bytes that are all valid UTF-8 with at least one non-ASCII
// character, mean UTF-8; anything else is cp1251 (real cp1251 Russian is never valid UTF-8).
class EncodingSniffer {
  public:
    // Returns false once the answer is known and further bytes cannot change it.
    bool Feed(std::string_view chunk);
    TextEncoding Result() const;
    // Length of the byte-order mark to skip: 3 or 0.
    std::size_t BomLength() const { return bom_ ? 3 : 0; }

  private:
    bool Decided() const { return bom_ || invalid_; }

    std::string carry_;  // an incomplete sequence at a chunk's end
    bool started_ = false;
    bool bom_ = false;
    bool invalid_ = false;
    bool nonAscii_ = false;
};

// Characters (code points) in a stretch of valid UTF-8.
std::size_t CountUtf8Chars(std::string_view utf8);

// At most maxChars characters of a UTF-8 text, with "…" where it was cut.
std::string ExcerptUtf8(std::string_view utf8, std::size_t maxChars);

}  // namespace zachet
