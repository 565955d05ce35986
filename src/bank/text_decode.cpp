#include "bank/text_decode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "bank/utf8.h"

namespace zachet {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

constexpr std::array<char16_t, 128> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0xC0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 0xC8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 0xD0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 0xD8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // 0xE0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // 0xE8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // 0xF0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // 0xF8
};
constexpr unsigned char kCp1251Undefined = 0x98;

// The UTF-8 form of one cp1251 byte in four bytes: the form, and its length in the last
// byte, so that a decoder can store a whole form at once and step by its length.
using Utf8Form = std::uint32_t;

constexpr std::size_t FormLength(Utf8Form f) {
    return std::endian::native == std::endian::little ? f >> 24 : f & 0xFF;
}

// The UTF-8 of every cp1251 byte, worked out as the program is built.
constexpr std::array<Utf8Form, 256> kCp1251Forms = [] {
    std::array<Utf8Form, 256> forms{};
    for (unsigned b = 0; b < 256; ++b) {
        const char32_t cp = b < 0x80 ? b : kCp1251High[b - 0x80];
        std::array<unsigned char, 4> form{};
        if (cp < 0x80) {
            form = {static_cast<unsigned char>(cp), 0, 0, 1};
        } else if (cp < 0x800) {
            form = {static_cast<unsigned char>(0xC0 | cp >> 6),
                    static_cast<unsigned char>(0x80 | (cp & 0x3F)), 0, 2};
        } else {
            form = {static_cast<unsigned char>(0xE0 | cp >> 12),
                    static_cast<unsigned char>(0x80 | (cp >> 6 & 0x3F)),
                    static_cast<unsigned char>(0x80 | (cp & 0x3F)), 3};
        }
        forms[b] = std::bit_cast<Utf8Form>(form);
    }
    return forms;
}();
static_assert(FormLength(kCp1251Forms['a']) == 1 && FormLength(kCp1251Forms[0xC0]) == 2 &&
              FormLength(kCp1251Forms[0x85]) == 3);

// The cp1251 byte of a character beyond ASCII, or 0 when cp1251 has none. Its upper half
// maps into two blocks, Latin-1 with Cyrillic (below U+0500) and punctuation (U+2000 on),
// so two direct tables answer where a search of kCp1251High would cost a text's every
// character. U+FFFD stands for the undefined byte 0x98 only when decoding: never encoded.
unsigned char Cp1251ByteOf(char32_t cp) {
    constexpr char32_t kLowEnd = 0x500;
    constexpr char32_t kPunctuation = 0x2000;
    constexpr char32_t kPunctuationEnd = 0x2200;
    struct Tables {
        std::array<unsigned char, kLowEnd> low{};
        std::array<unsigned char, kPunctuationEnd - kPunctuation> punctuation{};
    };
    static const Tables tables = [] {
        Tables t;
        for (std::size_t k = 0; k < kCp1251High.size(); ++k) {
            const char32_t c = kCp1251High[k];
            const auto byte = static_cast<unsigned char>(0x80 + k);
            if (c < kLowEnd) {
                t.low[c] = byte;
            } else if (c >= kPunctuation && c < kPunctuationEnd) {
                t.punctuation[c - kPunctuation] = byte;
            }
        }
        return t;
    }();
    if (cp < kLowEnd) {
        return tables.low[cp];
    }
    if (cp >= kPunctuation && cp < kPunctuationEnd) {
        return tables.punctuation[cp - kPunctuation];
    }
    return 0;
}

// The characters Russian text is written with, beyond ASCII: the evidence that a few
// bytes that are not UTF-8 are a pasted note, not the encoding of the whole file.
bool RussianChar(char32_t cp) {
    return (cp >= 0x0400 && cp <= 0x045F) || cp == 0x0490 || cp == 0x0491 || cp == 0x00A0 ||
           cp == 0x00AB || cp == 0x00BB || cp == 0x2013 || cp == 0x2014 || cp == 0x2026 ||
           (cp >= 0x201C && cp <= 0x201E) || cp == 0x2116;
}

struct ByteOrderMark {
    std::string_view bytes;
    TextEncoding encoding;
};

constexpr std::array<ByteOrderMark, 3> kMarks = {{
    {"\xEF\xBB\xBF", TextEncoding::Utf8},
    {"\xFF\xFE", TextEncoding::Utf16Le},
    {"\xFE\xFF", TextEncoding::Utf16Be},
}};

// UTF-16 without a mark: in the first line, the bytes at one parity of offset are the high
// bytes of its characters, zero for Latin and 04 for Cyrillic.
bool LooksLikeUtf16(std::string_view bytes, bool& littleEndian) {
    const std::size_t end =
        std::min({bytes.size(),
                  bytes.find('\n') == std::string_view::npos ? bytes.size() : bytes.find('\n') + 1,
                  EncodingGuess::kFirstLineBytes});
    std::array<std::size_t, 2> zeros{};
    std::array<std::size_t, 2> count{};
    std::array<bool, 2> allHigh{true, true};
    for (std::size_t i = 0; i < end; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        zeros[i % 2] += b == 0;
        ++count[i % 2];
        allHigh[i % 2] = allHigh[i % 2] && (b == 0 || b == 4);
    }
    for (const std::size_t parity : {std::size_t{0}, std::size_t{1}}) {
        const std::size_t other = 1 - parity;
        const bool zerosOnly = zeros[parity] >= 2 && zeros[other] == 0;
        const bool highBytes = allHigh[parity] && count[parity] >= 2 && zeros[other] == 0;
        if (zerosOnly || highBytes) {
            littleEndian = parity == 1;
            return true;
        }
    }
    return false;
}

DecodedText DecodeUtf8(std::string bytes, std::size_t mark) {
    DecodedText out;
    bytes.erase(0, mark);
    out.firstReplacement = FirstInvalidUtf8(bytes);
    if (out.firstReplacement == std::string::npos) {
        out.text = std::move(bytes);
    } else {
        AppendValidUtf8(out.text, bytes);
    }
    return out;
}

DecodedText DecodeUtf16(std::string_view in, bool littleEndian) {
    DecodedText out;
    out.text.reserve(in.size() + in.size() / 2);
    const auto replace = [&out] {
        if (out.firstReplacement == std::string::npos) {
            out.firstReplacement = out.text.size();
        }
        AppendUtf8(out.text, kReplacement);
    };
    const auto unitAt = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(in[i]);
        const auto second = static_cast<unsigned char>(in[i + 1]);
        return littleEndian ? char32_t(first | (second << 8)) : char32_t((first << 8) | second);
    };
    char32_t high = 0;
    std::size_t i = 0;
    for (; i + 1 < in.size(); i += 2) {
        const char32_t unit = unitAt(i);
        if (high != 0) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                AppendUtf8(out.text, 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
                high = 0;
                continue;
            }
            replace();
            high = 0;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            high = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            replace();
        } else {
            AppendUtf8(out.text, unit);
        }
    }
    if (high != 0 || i < in.size()) {
        replace();  // a pair or a unit cut off by the end
    }
    return out;
}

}  // namespace

EncodingGuess GuessEncoding(std::string_view bytes) {
    EncodingGuess guess;
    for (const ByteOrderMark& mark : kMarks) {
        if (bytes.starts_with(mark.bytes)) {
            guess.encoding = mark.encoding;
            guess.markLength = mark.bytes.size();
            return guess;
        }
    }
    bool littleEndian = false;
    if (LooksLikeUtf16(bytes, littleEndian)) {
        guess.encoding = littleEndian ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
        guess.utf16WithoutMark = true;
        return guess;
    }
    std::size_t valid = 0;    // V
    std::size_t russian = 0;  // E
    std::size_t invalid = 0;  // stretches that are not UTF-8
    std::size_t places = 0;   // P
    bool inPlace = false;
    std::size_t i = 0;
    for (; i < bytes.size() && valid + invalid < EncodingGuess::kDecidingSequences;) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            inPlace = false;  // ASCII ends a place
            ++i;
            continue;
        }
        const Utf8Sequence seq = ScanUtf8(bytes, i);
        if (seq.valid) {
            std::size_t next = i;
            russian += RussianChar(NextCodePoint(bytes, next));
            ++valid;
            inPlace = false;
        } else {
            ++invalid;
            places += !inPlace;
            inPlace = true;
        }
        i += seq.length;
    }
    if (valid > 0 && (valid >= 4 * places || russian >= places)) {
        guess.encoding = TextEncoding::Utf8;
    }
    // The last sequence counted may have been cut by the end of the bytes given.
    guess.wantsMore = valid + invalid < EncodingGuess::kDecidingSequences || i + 4 > bytes.size();
    return guess;
}

void AppendCp1251AsUtf8(std::string& out, std::string_view cp1251) {
    std::size_t length = 0;
    for (const char ch : cp1251) {
        length += FormLength(kCp1251Forms[static_cast<unsigned char>(ch)]);
    }
    const std::size_t start = out.size();
    // Room for the last whole-form store past the end, then cut back to the text.
    out.resize(start + length + sizeof(Utf8Form));
    WriteCp1251AsUtf8(out.data() + start, cp1251);
    out.resize(start + length);
}

char* WriteCp1251AsUtf8(char* out, std::string_view cp1251) {
    // Each form is stored whole and the next one written over its unused bytes: the
    // longest form is three bytes, so the last store ends at most one byte past them.
    const auto put = [&](char ch) {
        const Utf8Form f = kCp1251Forms[static_cast<unsigned char>(ch)];
        std::memcpy(out, &f, sizeof f);
        out += FormLength(f);
    };
    // Four at a time, so that the forms of the next bytes are looked up while the
    // last ones are stored.
    const char* in = cp1251.data();
    const char* const end = in + cp1251.size();
    for (; end - in >= 4; in += 4) {
        put(in[0]);
        put(in[1]);
        put(in[2]);
        put(in[3]);
    }
    for (; in != end; ++in) {
        put(*in);
    }
    return out;
}

DecodedText DecodeText(std::string bytes) {
    const EncodingGuess guess = GuessEncoding(bytes);
    DecodedText out;
    const std::string_view body = std::string_view(bytes).substr(guess.markLength);
    switch (guess.encoding) {
        case TextEncoding::Utf8:
            out = DecodeUtf8(std::move(bytes), guess.markLength);
            break;
        case TextEncoding::Utf16Le:
        case TextEncoding::Utf16Be:
            out = DecodeUtf16(body, guess.encoding == TextEncoding::Utf16Le);
            break;
        case TextEncoding::Cp1251: {
            const std::size_t undefined = body.find(static_cast<char>(kCp1251Undefined));
            const std::size_t split = std::min(undefined, body.size());
            AppendCp1251AsUtf8(out.text, body.substr(0, split));
            if (undefined != std::string_view::npos) {
                out.firstReplacement = out.text.size();
            }
            AppendCp1251AsUtf8(out.text, body.substr(split));
            break;
        }
    }
    out.guess = guess;
    return out;
}

std::string EncodeCp1251(std::string_view utf8, char replacement, std::size_t* unencodable) {
    std::string out;
    AppendCp1251(out, utf8, replacement, unencodable);
    return out;
}

void AppendCp1251(std::string& out, std::string_view utf8, char replacement,
                  std::size_t* unencodable) {
    if (unencodable) {
        *unencodable = std::string_view::npos;
    }
    // Room for a byte per byte of UTF-8, at most, written through a pointer and cut to size.
    const std::size_t start = out.size();
    out.resize(start + utf8.size());
    char* end = out.data() + start;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t from = i;
        // An invalid stretch reads as U+FFFD, which has no byte: it becomes the replacement.
        const char32_t cp = NextCodePoint(utf8, i);
        char byte = replacement;
        if (cp < 0x80) {
            byte = static_cast<char>(cp);
        } else if (cp >= U'А' && cp <= U'я') {
            byte = static_cast<char>(0xC0 + (cp - U'А'));  // the letters but «Ё», «ё» in a row
        } else if (const unsigned char high = Cp1251ByteOf(cp); high != 0) {
            byte = static_cast<char>(high);
        }
        if (byte == replacement && cp >= 0x80 && unencodable &&
            *unencodable == std::string_view::npos) {
            *unencodable = from;
        }
        *end++ = byte;
    }
    out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace zachet
