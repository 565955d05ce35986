#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zachet {

enum class TextEncoding { Cp1251, Utf8, Utf16Le, Utf16Be };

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

// Follows UTF-8 byte by byte, whatever the chunks: which bytes complete a character and
// which cannot be UTF-8. An invalid stretch is the longest start of a sequence that
// could still have been valid, or one byte: each becomes one U+FFFD.
class Utf8Scanner {
  public:
    enum class Step {
        Pending,  // the byte belongs to a sequence not yet complete
        Char,     // the byte ends a character (ASCII or a whole sequence)
        Invalid,  // the pending bytes before this one were no character; look at it again
        Stray,    // the byte itself can start no character
    };
    Step Feed(unsigned char byte);
    // Bytes of the sequence not yet complete; at the end of the input they are invalid.
    std::size_t PendingBytes() const { return pending_; }

  private:
    std::uint8_t need_ = 0;  // continuation bytes still to come
    std::uint8_t pending_ = 0;
    unsigned char lo_ = 0x80;
    unsigned char hi_ = 0xBF;
};

// What a file's bytes say of their encoding.
struct EncodingGuess {
    TextEncoding encoding = TextEncoding::Cp1251;
    std::size_t markLength = 0;  // byte-order mark to skip
    // The first line has zero bytes every other byte: UTF-16 saved without a mark,
    // which the program cannot read safely.
    bool utf16WithoutMark = false;
};

// Decides the encoding of a file fed to it in chunks of any size; the same bytes give the
// same answer however they are cut.
//   - A byte-order mark decides: UTF-8, UTF-16 LE or UTF-16 BE.
//   - Without one, zero bytes in the first line, all at even or all at odd offsets
//     (at least two), mean UTF-16 without a mark.
//   - Otherwise the first kDecidingSequences non-ASCII sequences decide: UTF-8 when at
//     least one is a valid UTF-8 character, and valid characters are at least four times
//     as many as the places where bytes are not UTF-8 (a place: a run of such bytes with
//     nothing valid between them, as a cp1251 word is); cp1251 otherwise. Every word of
//     real cp1251 Russian is such a place and hardly a byte of it is valid UTF-8, while a
//     UTF-8 file with a stray byte or a pasted note stays valid almost everywhere.
class EncodingSniffer {
  public:
    static constexpr std::size_t kDecidingSequences = 4096;
    static constexpr std::size_t kFirstLineBytes = 4096;

    // Returns false once further bytes cannot change the answer.
    bool Feed(std::string_view chunk);
    // The answer for the bytes fed so far, as if the file ended there.
    EncodingGuess Result() const;

  private:
    bool Decided() const;
    bool LooksLikeUtf16() const;
    void CountInvalid();

    std::array<unsigned char, 3> head_{};
    std::size_t mark_ = 0;  // the length of a byte-order mark seen
    TextEncoding markEncoding_ = TextEncoding::Cp1251;
    std::size_t offset_ = 0;  // bytes fed
    bool firstLineDone_ = false;
    std::size_t zerosEven_ = 0;
    std::size_t zerosOdd_ = 0;
    Utf8Scanner scanner_;
    std::size_t valid_ = 0;    // multi-byte UTF-8 characters
    std::size_t invalid_ = 0;  // stretches that are not UTF-8, each one U+FFFD
    std::size_t invalidRuns_ = 0;
    bool inInvalidRun_ = false;
};

// Turns UTF-8 or UTF-16 bytes into valid UTF-8, chunk by chunk. Whatever is not a
// character of the encoding becomes U+FFFD.
class Utf8Decoder {
  public:
    explicit Utf8Decoder(TextEncoding from);
    void Decode(std::string_view chunk, std::string& out);
    // The end of the input: a sequence left incomplete becomes U+FFFD.
    void Finish(std::string& out);
    // Offset in the whole output of the first U+FFFD put in, or npos.
    std::size_t FirstReplacement() const { return firstReplacement_; }

  private:
    void Replace(std::string& out);
    void DecodeUtf8(std::string_view chunk, std::string& out);
    void DecodeUtf16(std::string_view chunk, std::string& out);
    void AppendCodePoint(std::string& out, char32_t cp);

    TextEncoding from_;
    std::size_t produced_ = 0;  // output before the current call
    std::size_t outStart_ = 0;  // where the current call began to append
    std::size_t firstReplacement_ = std::string::npos;
    Utf8Scanner scanner_;
    std::array<char, 3> pending_{};  // UTF-8 bytes of an incomplete sequence
    int oddByte_ = -1;               // UTF-16: the first byte of a unit cut by a chunk
    char32_t highSurrogate_ = 0;
};

// Characters (code points) in a stretch of valid UTF-8.
std::size_t CountUtf8Chars(std::string_view utf8);

// At most maxChars characters of a UTF-8 text, with "…" where it was cut. Control
// characters are shown by their pictures (␀, ␉, ␍, ␊…), so that the excerpt stays on
// one line and shows what is really there.
std::string VisibleExcerpt(std::string_view utf8, std::size_t maxChars);

}  // namespace zachet
