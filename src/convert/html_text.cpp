#include "convert/html_text.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace zachet {

namespace {

// Tags that start a new line of their own.
constexpr std::array<std::string_view, 18> kBlockTags = {
    "address", "blockquote", "br", "dd", "div", "dl", "dt", "h1",  "h2",
    "h3",      "h4",         "h5", "h6", "hr",  "li", "p",  "pre", "tr"};

// Tags whose loss changes what a reader sees: emphasis, indices, pictures, tables, links.
constexpr std::array<std::string_view, 24> kLossyTags = {
    "a",      "audio",  "b",   "code", "del",  "em",     "font", "i",
    "iframe", "img",    "ins", "math", "mark", "object", "pre",  "s",
    "strike", "strong", "sub", "sup",  "svg",  "table",  "u",    "video"};

constexpr std::array<std::pair<std::string_view, char32_t>, 52> kEntities = {{
    {"amp", '&'},       {"lt", '<'},        {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
    {"nbsp", ' '},      {"laquo", 0xAB},    {"raquo", 0xBB},   {"ndash", 0x2013}, {"mdash", 0x2014},
    {"hellip", 0x2026}, {"copy", 0xA9},     {"reg", 0xAE},     {"trade", 0x2122}, {"deg", 0xB0},
    {"plusmn", 0xB1},   {"times", 0xD7},    {"divide", 0xF7},  {"minus", 0x2212}, {"le", 0x2264},
    {"ge", 0x2265},     {"ne", 0x2260},     {"asymp", 0x2248}, {"infin", 0x221E}, {"sup2", 0xB2},
    {"sup3", 0xB3},     {"frac12", 0xBD},   {"frac14", 0xBC},  {"frac34", 0xBE},  {"middot", 0xB7},
    {"bull", 0x2022},   {"lsquo", 0x2018},  {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D},
    {"sbquo", 0x201A},  {"bdquo", 0x201E},  {"euro", 0x20AC},  {"sect", 0xA7},    {"para", 0xB6},
    {"micro", 0xB5},    {"alpha", 0x3B1},   {"beta", 0x3B2},   {"gamma", 0x3B3},  {"delta", 0x3B4},
    {"pi", 0x3C0},      {"sigma", 0x3C3},   {"omega", 0x3C9},  {"larr", 0x2190},  {"rarr", 0x2192},
    {"shy", 0xAD},      {"numero", 0x2116},
}};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& set, std::string_view name) {
    return std::find(set.begin(), set.end(), name) != set.end();
}

bool IsAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
char32_t Lower(char32_t c) {
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// The output before white space is settled: characters, blanks and line breaks.
class PlainBuilder {
  public:
    void Char(char32_t c, SourcePos pos) {
        if (pending_ != Pending::None && !out_.empty()) {
            out_.push_back({pending_ == Pending::Break ? U'\n' : U' ', pendingPos_});
        }
        pending_ = Pending::None;
        out_.push_back({c, pos});
    }
    void Blank(SourcePos pos) {
        if (pending_ == Pending::None) {
            pending_ = Pending::Blank;
            pendingPos_ = pos;
        }
    }
    void Break(SourcePos pos) {
        if (pending_ != Pending::Break) {
            pending_ = Pending::Break;
            pendingPos_ = pos;
        }
    }
    PosText Take() { return std::move(out_); }

  private:
    enum class Pending { None, Blank, Break };
    PosText out_;
    Pending pending_ = Pending::None;
    SourcePos pendingPos_;
};

// "&…;" at i: the character and the length, or length 0 when it is not an entity.
std::pair<char32_t, std::size_t> ReadEntity(const PosText& in, std::size_t i) {
    constexpr std::size_t kLongest = 12;
    std::size_t j = i + 1;
    std::string name;
    while (j < in.size() && j - i <= kLongest && in[j].c != ';' && in[j].c < 0x80) {
        name += static_cast<char>(in[j].c);
        ++j;
    }
    if (j >= in.size() || in[j].c != ';' || name.empty()) {
        return {0, 0};
    }
    const std::size_t length = j - i + 1;
    if (name[0] == '#') {
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const std::string digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 7) {
            return {0, 0};
        }
        char32_t value = 0;
        for (const char d : digits) {
            int v = -1;
            if (d >= '0' && d <= '9') {
                v = d - '0';
            } else if (hex && d >= 'a' && d <= 'f') {
                v = d - 'a' + 10;
            } else if (hex && d >= 'A' && d <= 'F') {
                v = d - 'A' + 10;
            }
            if (v < 0) {
                return {0, 0};
            }
            value = value * (hex ? 16 : 10) + static_cast<char32_t>(v);
        }
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            value = 0xFFFD;
        }
        return {value, length};
    }
    for (const auto& [entity, cp] : kEntities) {
        if (entity == name) {
            return {cp, length};
        }
    }
    return {0, 0};
}

// Index just past the '>' that ends the tag opened at i, or 0 when it is no tag. A tag
// runs short: a '<' that opens nothing must not cost a scan to the end of the text.
std::size_t TagEnd(const PosText& in, std::size_t i) {
    constexpr std::size_t kLongestTag = 2000;
    char32_t quote = 0;
    for (std::size_t j = i + 1; j < in.size() && j - i < kLongestTag; ++j) {
        const char32_t c = in[j].c;
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return j + 1;
        }
    }
    return 0;
}

// Whether `what` stands at i, in any case.
bool At(const PosText& in, std::size_t i, std::u32string_view what) {
    if (i + what.size() > in.size()) {
        return false;
    }
    for (std::size_t k = 0; k < what.size(); ++k) {
        if (Lower(in[i + k].c) != what[k]) {
            return false;
        }
    }
    return true;
}

std::size_t Find(const PosText& in, std::size_t from, std::u32string_view what) {
    for (std::size_t j = from; j + what.size() <= in.size(); ++j) {
        if (At(in, j, what)) {
            return j;
        }
    }
    return in.size();
}

}  // namespace

PosText HtmlToPlain(const PosText& in, bool lineBreaks, std::vector<std::string>& lostTags) {
    PlainBuilder out;
    for (std::size_t i = 0; i < in.size();) {
        const PosChar& ch = in[i];
        if (ch.c == '<' && At(in, i, U"<!--")) {
            const std::size_t close = Find(in, i + 4, U"-->");
            i = std::min(in.size(), close + 3);
            continue;
        }
        if (ch.c == '<') {
            std::size_t j = i + 1;
            const bool closing = j < in.size() && in[j].c == '/';
            j += closing ? 1 : 0;
            std::string name;
            while (j < in.size() &&
                   (IsAsciiLetter(in[j].c) || (!name.empty() && IsAsciiDigit(in[j].c)))) {
                name += static_cast<char>(Lower(in[j].c));
                ++j;
            }
            const std::size_t end = name.empty() ? 0 : TagEnd(in, i);
            if (end != 0) {
                // Inline tags go without a trace, so that H<sub>2</sub>O stays one word.
                if (Contains(kBlockTags, name)) {
                    out.Break(ch.pos);
                } else if (name == "td" || name == "th") {
                    out.Blank(ch.pos);
                }
                if (Contains(kLossyTags, name) &&
                    std::find(lostTags.begin(), lostTags.end(), name) == lostTags.end()) {
                    lostTags.push_back(name);
                }
                i = end;
                // What a script or a style holds is never text.
                if (!closing && (name == "script" || name == "style")) {
                    std::u32string close = U"</";
                    close.append(name.begin(), name.end());
                    const std::size_t at = Find(in, i, close);
                    i = at < in.size() ? std::max(at + close.size(), TagEnd(in, at)) : in.size();
                }
                continue;
            }
        }
        if (ch.c == '&') {
            const auto [cp, length] = ReadEntity(in, i);
            if (length > 0) {
                if (cp == ' ' || cp < 0x20) {
                    out.Blank(ch.pos);
                } else {
                    out.Char(cp, ch.pos);
                }
                i += length;
                continue;
            }
        }
        if (ch.c == '\n' && lineBreaks) {
            out.Break(ch.pos);
        } else if (ch.c == ' ' || ch.c == '\t' || ch.c == '\n' || ch.c == 0xA0) {
            out.Blank(ch.pos);
        } else {
            out.Char(ch.c, ch.pos);
        }
        ++i;
    }
    return out.Take();
}

}  // namespace zachet
