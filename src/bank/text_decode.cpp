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

Utf8Scanner::Step Utf8Scanner::Feed(unsigned char byte) {
    if (need_ > 0) {
        const bool fits = byte >= lo_ && byte <= hi_;
        lo_ = 0x80;
        hi_ = 0xBF;
        if (!fits) {
            need_ = 0;
            pending_ = 0;
            return Step::Invalid;
        }
        if (--need_ == 0) {
            pending_ = 0;
            return Step::Char;
        }
        ++pending_;
        return Step::Pending;
    }
    if (byte < 0x80) {
        return Step::Char;
    }
    if (byte >= 0xC2 && byte <= 0xDF) {
        need_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        need_ = 2;
        if (byte == 0xE0)
            lo_ = 0xA0;  // overlong
        if (byte == 0xED)
            hi_ = 0x9F;  // surrogates
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        need_ = 3;
        if (byte == 0xF0)
            lo_ = 0x90;  // overlong
        if (byte == 0xF4)
            hi_ = 0x8F;  // above U+10FFFF
    } else {
        return Step::Stray;
    }
    pending_ = 1;
    return Step::Pending;
}

namespace {

struct ByteOrderMark {
    std::array<unsigned char, 3> bytes;
    std::size_t length;
    TextEncoding encoding;
};

constexpr std::array<ByteOrderMark, 3> kMarks = {{
    {{0xEF, 0xBB, 0xBF}, 3, TextEncoding::Utf8},
    {{0xFF, 0xFE, 0}, 2, TextEncoding::Utf16Le},
    {{0xFE, 0xFF, 0}, 2, TextEncoding::Utf16Be},
}};

// The byte-order mark that the first bytes make, or 0.
std::size_t MarkLength(const std::array<unsigned char, 3>& head, std::size_t have,
                       TextEncoding& encoding) {
    for (const ByteOrderMark& mark : kMarks) {
        if (have >= mark.length &&
            std::equal(mark.bytes.begin(), mark.bytes.begin() + static_cast<long>(mark.length),
                       head.begin())) {
            encoding = mark.encoding;
            return mark.length;
        }
    }
    return 0;
}

// Eight bytes with no high bit: plain ASCII, which changes no count.
bool AsciiWord(const unsigned char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

}  // namespace

void EncodingSniffer::CountInvalid() {
    ++invalid_;
    invalidRuns_ += !inInvalidRun_;
    inInvalidRun_ = true;
}

bool EncodingSniffer::LooksLikeUtf16() const {
    return (zerosEven_ >= 2 && zerosOdd_ == 0) || (zerosOdd_ >= 2 && zerosEven_ == 0);
}

bool EncodingSniffer::Decided() const {
    if (mark_ > 0) {
        return true;
    }
    // The first line ends after the first bytes, so a mark has been seen by then.
    return firstLineDone_ && (LooksLikeUtf16() || valid_ + invalid_ >= kDecidingSequences);
}

bool EncodingSniffer::Feed(std::string_view chunk) {
    const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
    const std::size_t n = chunk.size();
    for (std::size_t i = 0; i < n;) {
        if (Decided()) {
            return false;
        }
        // The common case once the first line is behind: long runs of ASCII.
        if (firstLineDone_ && scanner_.PendingBytes() == 0) {
            while (i + 8 <= n && AsciiWord(p + i)) {
                i += 8;
                offset_ += 8;
            }
            if (i == n) {
                break;
            }
        }
        const unsigned char b = p[i];
        if (offset_ < head_.size()) {
            head_[offset_] = b;
            mark_ = MarkLength(head_, offset_ + 1, markEncoding_);
        }
        if (!firstLineDone_) {
            if (b == 0) {
                ++(offset_ % 2 == 0 ? zerosEven_ : zerosOdd_);
            }
            firstLineDone_ = b == '\n' || offset_ + 1 >= kFirstLineBytes;
        }
        if (valid_ + invalid_ < kDecidingSequences) {
            Utf8Scanner::Step step = scanner_.Feed(b);
            if (step == Utf8Scanner::Step::Invalid) {
                CountInvalid();
                step = scanner_.Feed(b);
            }
            if (step == Utf8Scanner::Step::Stray) {
                CountInvalid();
            } else if (step == Utf8Scanner::Step::Char) {
                valid_ += b >= 0x80;
                inInvalidRun_ = false;
            }
        }
        ++offset_;
        ++i;
    }
    return !Decided();
}

EncodingGuess EncodingSniffer::Result() const {
    EncodingGuess guess;
    if (mark_ > 0) {
        guess.encoding = markEncoding_;
        guess.markLength = mark_;
        return guess;
    }
    if (LooksLikeUtf16()) {
        guess.encoding = zerosOdd_ > 0 ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
        guess.utf16WithoutMark = true;
        return guess;
    }
    std::size_t places = invalidRuns_;
    if (valid_ + invalid_ < kDecidingSequences && scanner_.PendingBytes() > 0 && !inInvalidRun_) {
        ++places;  // a sequence cut off by the end of the file
    }
    if (valid_ > 0 && valid_ >= 4 * places) {
        guess.encoding = TextEncoding::Utf8;
    }
    return guess;
}

Utf8Decoder::Utf8Decoder(TextEncoding from) : from_(from) {}

void Utf8Decoder::Replace(std::string& out) {
    if (firstReplacement_ == std::string::npos) {
        firstReplacement_ = produced_ + (out.size() - outStart_);
    }
    out.append("\xEF\xBF\xBD", 3);
}

void Utf8Decoder::AppendCodePoint(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void Utf8Decoder::DecodeUtf8(std::string_view chunk, std::string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
    const std::size_t n = chunk.size();
    for (std::size_t i = 0; i < n;) {
        if (scanner_.PendingBytes() == 0) {
            const std::size_t from = i;
            while (i + 8 <= n && AsciiWord(p + i)) {
                i += 8;
            }
            out.append(chunk.substr(from, i - from));
            if (i == n) {
                break;
            }
        }
        const std::size_t pending = scanner_.PendingBytes();
        switch (scanner_.Feed(p[i])) {
            case Utf8Scanner::Step::Char:
                out.append(pending_.data(), pending);
                out += static_cast<char>(p[i]);
                ++i;
                break;
            case Utf8Scanner::Step::Pending:
                pending_[pending] = static_cast<char>(p[i]);
                ++i;
                break;
            case Utf8Scanner::Step::Invalid:
                Replace(out);  // the byte is looked at again as a start
                break;
            case Utf8Scanner::Step::Stray:
                Replace(out);
                ++i;
                break;
        }
    }
}

void Utf8Decoder::DecodeUtf16(std::string_view chunk, std::string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
    std::size_t i = 0;
    const auto unitAt = [&](unsigned first, unsigned second) {
        return from_ == TextEncoding::Utf16Le ? first | (second << 8) : (first << 8) | second;
    };
    while (i < chunk.size()) {
        unsigned unit = 0;
        if (oddByte_ >= 0) {
            unit = unitAt(static_cast<unsigned>(oddByte_), p[i]);
            oddByte_ = -1;
            i += 1;
        } else if (i + 1 < chunk.size()) {
            unit = unitAt(p[i], p[i + 1]);
            i += 2;
        } else {
            oddByte_ = p[i];
            break;
        }
        if (highSurrogate_ != 0) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                AppendCodePoint(out, 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (unit - 0xDC00));
                highSurrogate_ = 0;
                continue;
            }
            Replace(out);
            highSurrogate_ = 0;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            highSurrogate_ = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            Replace(out);
        } else {
            AppendCodePoint(out, unit);
        }
    }
}

void Utf8Decoder::Decode(std::string_view chunk, std::string& out) {
    outStart_ = out.size();
    out.reserve(out.size() + 3 * chunk.size() + 3);  // the most a chunk can become
    if (from_ == TextEncoding::Utf8) {
        DecodeUtf8(chunk, out);
    } else {
        DecodeUtf16(chunk, out);
    }
    produced_ += out.size() - outStart_;
}

void Utf8Decoder::Finish(std::string& out) {
    outStart_ = out.size();
    if (scanner_.PendingBytes() > 0 || oddByte_ >= 0 || highSurrogate_ != 0) {
        Replace(out);
    }
    scanner_ = {};
    oddByte_ = -1;
    highSurrogate_ = 0;
    produced_ += out.size() - outStart_;
}

std::size_t CountUtf8Chars(std::string_view utf8) {
    std::size_t count = 0;
    for (const char ch : utf8) {
        count += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }
    return count;
}

std::string VisibleExcerpt(std::string_view utf8, std::size_t maxChars) {
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const bool starts = (b & 0xC0) != 0x80;
        if (starts && chars++ == maxChars) {
            return out + "…";
        }
        if (b < 0x20 || b == 0x7F) {
            // U+2400 + b for the controls, U+2421 for DEL.
            const unsigned picture = b == 0x7F ? 0x2421 : 0x2400 + b;
            out += static_cast<char>(0xE0 | (picture >> 12));
            out += static_cast<char>(0x80 | ((picture >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (picture & 0x3F));
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

}  // namespace zachet
