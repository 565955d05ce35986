#include "bank/text_decode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace zachet {

namespace {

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

constexpr std::array<Utf8Form, 256> MakeUtf8Forms() {
    std::array<Utf8Form, 256> forms{};
    for (unsigned b = 0; b < 256; ++b) {
        const unsigned cp = b < 0x80 ? b : kCp1251High[b - 0x80];
        Utf8Form& f = forms[b];
        if (cp < 0x80) {
            f.bytes[0] = static_cast<char>(cp);
            f.length = 1;
        } else if (cp < 0x800) {
            f.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
            f.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
            f.length = 2;
        } else {
            f.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
            f.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            f.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
            f.length = 3;
        }
    }
    return forms;
}

constexpr std::array<Utf8Form, 256> kUtf8Forms = MakeUtf8Forms();

enum class Utf8Scan { Valid, Invalid, Incomplete };

// Checks one sequence starting at p; on Valid, length is its byte count.
Utf8Scan ScanSequence(const unsigned char* p, std::size_t avail, std::size_t& length) {
    const unsigned char b0 = p[0];
    if (b0 < 0x80) {
        length = 1;
        return Utf8Scan::Valid;
    }
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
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
        return Utf8Scan::Invalid;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= avail) {
            return Utf8Scan::Incomplete;
        }
        const unsigned char lower = i == 1 ? lo : 0x80;
        const unsigned char upper = i == 1 ? hi : 0xBF;
        if (p[i] < lower || p[i] > upper) {
            return Utf8Scan::Invalid;
        }
    }
    return Utf8Scan::Valid;
}

}  // namespace

const std::array<Utf8Form, 256>& Cp1251Forms() {
    return kUtf8Forms;
}

void AppendCp1251AsUtf8(std::string& out, std::string_view cp1251) {
    std::size_t length = 0;
    for (const char ch : cp1251) {
        length += kUtf8Forms[static_cast<unsigned char>(ch)].length;
    }
    const std::size_t start = out.size();
    // Room for the last whole-form store past the end, then cut back to the text.
    out.resize(start + length + sizeof(Utf8Form));
    char* dst = out.data() + start;
    for (const char ch : cp1251) {
        const Utf8Form& f = kUtf8Forms[static_cast<unsigned char>(ch)];
        std::memcpy(dst, &f, sizeof f);
        dst += f.length;
    }
    out.resize(start + length);
}

std::string EncodeCp1251(std::string_view utf8, char replacement, std::size_t* unencodable) {
    if (unencodable) {
        *unencodable = std::string_view::npos;
    }
    std::string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    for (std::size_t i = 0; i < n;) {
        if (p[i] < 0x80) {
            out += static_cast<char>(p[i++]);
            continue;
        }
        std::size_t length = 0;
        char byte = replacement;
        if (ScanSequence(p + i, n - i, length) == Utf8Scan::Valid) {
            char32_t cp = p[i] & (0xFF >> (length + 1));
            for (std::size_t k = 1; k < length; ++k) {
                cp = (cp << 6) | (p[i + k] & 0x3F);
            }
            // U+FFFD stands for the undefined byte 0x98 only when decoding; never encode it.
            const auto* found = std::find(kCp1251High.begin(), kCp1251High.end(), cp);
            if (cp != 0xFFFD && found != kCp1251High.end()) {
                byte = static_cast<char>(0x80 + (found - kCp1251High.begin()));
            }
        } else {
            length = 1;
        }
        if (byte == replacement && unencodable && *unencodable == std::string_view::npos) {
            *unencodable = i;
        }
        out += byte;
        i += length;
    }
    return out;
}

bool EncodingSniffer::Feed(std::string_view chunk) {
    if (Decided()) {
        return false;
    }
    std::string joined;
    if (!carry_.empty()) {
        joined = carry_;
        joined.append(chunk);
        chunk = joined;
        carry_.clear();
    }
    if (!started_) {
        if (chunk.size() < 3 && std::string_view("\xEF\xBB\xBF").starts_with(chunk)) {
            carry_.assign(chunk);  // too short to tell yet
            return true;
        }
        started_ = true;
        if (chunk.starts_with("\xEF\xBB\xBF")) {
            bom_ = true;
            return false;
        }
    }
    const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
    const std::size_t n = chunk.size();
    std::size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        switch (ScanSequence(p + i, n - i, length)) {
            case Utf8Scan::Valid:
                nonAscii_ = true;
                i += length;
                break;
            case Utf8Scan::Invalid:
                invalid_ = true;
                return false;
            case Utf8Scan::Incomplete:
                carry_.assign(chunk.substr(i));
                return true;
        }
    }
    return true;
}

TextEncoding EncodingSniffer::Result() const {
    if (bom_) {
        return TextEncoding::Utf8;
    }
    // A sequence cut off by the end of the file is not valid UTF-8.
    if (invalid_ || !carry_.empty() || !nonAscii_) {
        return TextEncoding::Cp1251;
    }
    return TextEncoding::Utf8;
}

std::size_t CountUtf8Chars(std::string_view utf8) {
    std::size_t count = 0;
    for (const char ch : utf8) {
        count += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }
    return count;
}

std::string ExcerptUtf8(std::string_view utf8, std::size_t maxChars) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
            if (chars == maxChars) {
                return std::string(utf8.substr(0, i)) + "…";
            }
            ++chars;
        }
    }
    return std::string(utf8);
}

}  // namespace zachet
