#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zachet {

enum class TextEncoding { Cp1251, Utf8, Utf16Le, Utf16Be };

// What a file's bytes say of their encoding.
//   - A byte-order mark decides: UTF-8, UTF-16 LE or UTF-16 BE.
//   - Without one, a first line whose bytes at every other offset are zero (or, for
//     Cyrillic, all zero or 04) means UTF-16 without a mark.
//   - Otherwise the first kDecidingSequences non-ASCII sequences decide. V counts the valid
//     multi-byte UTF-8 characters, E those of them that Russian text uses, P the places
//     where bytes are not UTF-8 (a run of such bytes with nothing valid or ASCII between
//     them, as a cp1251 word is). UTF-8 when V >= 1 and (V >= 4·P or E >= P); cp1251
//     otherwise. Every word of real cp1251 Russian is such a place and hardly a byte of it
//     is valid UTF-8, while a UTF-8 file with a stray byte or a pasted note stays valid
//     almost everywhere.
struct EncodingGuess {
    static constexpr std::size_t kDecidingSequences = 4096;
    static constexpr std::size_t kFirstLineBytes = 4096;

    TextEncoding encoding = TextEncoding::Cp1251;
    std::size_t markLength = 0;  // byte-order mark to skip
    // UTF-16 saved without a mark, which the program cannot read safely.
    bool utf16WithoutMark = false;
    // Whether bytes after those given could change the guess; bytes of at least
    // kFirstLineBytes are taken to hold the first line.
    bool wantsMore = false;
};
EncodingGuess GuessEncoding(std::string_view bytes);

// A file's text, its mark left out, as valid UTF-8. (The loader does not decode a cp1251
// or UTF-8 file whole: its reader decodes each text as it takes it.)
struct DecodedText {
    std::string text;
    EncodingGuess guess;
    // Offset in text of the first character that stands for bytes that were not text (a
    // U+FFFD put in, a stretch that is not UTF-8, or cp1251's undefined byte 0x98), or npos.
    std::size_t firstReplacement = std::string::npos;
};

// Decides the encoding and decodes the whole text at once; whatever is not a character of
// the encoding (cp1251's undefined 0x98 included) becomes U+FFFD. UTF-16 without a mark is
// decoded in the byte order its first line shows. Valid UTF-8 is kept without a copy.
DecodedText DecodeText(std::string bytes);

// Appends cp1251 bytes to out as UTF-8; 0x98, undefined in cp1251, becomes U+FFFD.
void AppendCp1251AsUtf8(std::string& out, std::string_view cp1251);

// The same in one pass, into room the caller has made: at most
// Cp1251Utf8Room(size) bytes from out on. Returns the end of what was written.
constexpr std::size_t Cp1251Utf8Room(std::size_t size) {
    return 3 * size + 1;
}
char* WriteCp1251AsUtf8(char* out, std::string_view cp1251);

// cp1251 bytes for a UTF-8 text. A character cp1251 has no byte for, or a byte that is
// not UTF-8, becomes the replacement byte; unencodable, when given, receives the byte
// offset in utf8 of the first such character (or npos when there is none).
std::string EncodeCp1251(std::string_view utf8, char replacement = '?',
                         std::size_t* unencodable = nullptr);
// The same appended to out, one byte for each character, with no text between.
void AppendCp1251(std::string& out, std::string_view utf8, char replacement = '?',
                  std::size_t* unencodable = nullptr);

}  // namespace zachet
