#include "convert/html_text.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace zachet {

namespace {

// Tags that start a new line of their own.
constexpr std::array<std::string_view, 20> kBlockTags = {
    "address", "blockquote", "br", "dd", "div", "dl", "dt", "h1",  "h2", "h3",
    "h4",      "h5",         "h6", "hr", "li",  "ol", "p",  "pre", "tr", "ul"};

// Tags whose loss changes what a reader sees: emphasis, indices, pictures, tables, links.
constexpr std::array<std::string_view, 22> kLossyTags = {
    "a",    "audio",  "b", "del",    "em",     "font", "i",   "iframe", "img",   "ins", "math",
    "mark", "object", "s", "strike", "strong", "sub",  "sup", "svg",    "table", "u",   "video"};

// Other tags by which a text shows that it is HTML.
constexpr std::array<std::string_view, 22> kOtherTags = {
    "abbr", "big",   "caption", "center", "cite",  "code", "col",   "colgroup",
    "kbd",  "q",     "samp",    "script", "small", "span", "style", "tbody",
    "td",   "tfoot", "th",      "thead",  "tt",    "var"};

constexpr std::array<std::pair<std::string_view, char32_t>, 52> kEntities = {{
    {"amp", '&'},       {"lt", '<'},        {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
    {"nbsp", 0xA0},     {"laquo", 0xAB},    {"raquo", 0xBB},   {"ndash", 0x2013}, {"mdash", 0x2014},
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
        if (pending_ == Pending::None && !AtLineStart()) {
            pending_ = Pending::Blank;
            pendingPos_ = pos;
        }
    }
    void Break(SourcePos pos) {
        if (pending_ != Pending::Break && !AtLineStart()) {
            pending_ = Pending::Break;
            pendingPos_ = pos;
        }
    }
    // A line end in preformatted text, kept even where it makes an empty line.
    void LineEnd(SourcePos pos) {
        if (pending_ == Pending::Break) {
            Char(U'\n', pos);  // the break before the block
        }
        pending_ = Pending::None;
        if (!out_.empty()) {
            out_.push_back({U'\n', pos});
        }
    }
    // No-break spaces at the edges go too: a platform shows nothing of them, and an
    // empty answer is written as one.
    PosText Take() {
        while (!out_.empty() &&
               (out_.back().c == '\n' || out_.back().c == ' ' || out_.back().c == 0xA0)) {
            out_.pop_back();
        }
        std::size_t lead = 0;
        while (lead < out_.size() && out_[lead].c == 0xA0) {
            ++lead;
        }
        out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(lead));
        return std::move(out_);
    }

  private:
    bool AtLineStart() const { return out_.empty() || out_.back().c == '\n'; }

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

// Where the characters that can end a tag last stand: a scan for the end of a tag stops
// where none can follow, so that no '<' costs a scan to the end of a long text.
struct TagLimits {
    explicit TagLimits(const PosText& in) {
        for (std::size_t j = 0; j < in.size(); ++j) {
            const char32_t c = in[j].c;
            lastGt = c == '>' ? j : lastGt;
            lastDoubleQuote = c == '"' ? j : lastDoubleQuote;
            lastSingleQuote = c == '\'' ? j : lastSingleQuote;
        }
    }
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t lastGt = kNone;
    std::size_t lastDoubleQuote = kNone;
    std::size_t lastSingleQuote = kNone;
};

// Index just past the '>' that ends the tag opened at i, or 0 when no '>' follows. A
// quoted attribute value may hold '>' (a picture's alternative text); a quote that no
// other closes, or one that runs past the last '>', is taken as an ordinary character.
std::size_t TagEnd(const PosText& in, std::size_t i, const TagLimits& limits) {
    if (limits.lastGt == TagLimits::kNone || limits.lastGt < i) {
        return 0;
    }
    char32_t quote = 0;
    for (std::size_t j = i + 1; j <= limits.lastGt; ++j) {
        const char32_t c = in[j].c;
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if ((c == '"' && j < limits.lastDoubleQuote) ||
                   (c == '\'' && j < limits.lastSingleQuote)) {
            quote = c;
        } else if (c == '>') {
            return j + 1;
        }
    }
    // The quotes hid every '>': the tag ends at the first one after all.
    for (std::size_t j = i + 1;; ++j) {
        if (in[j].c == '>') {
            return j + 1;
        }
    }
}

// The lower-case name of the tag whose '<' stands at i, and where the name ends; an
// empty name when none follows.
std::string TagName(const PosText& in, std::size_t i, std::size_t& nameEnd, bool& closing) {
    std::size_t j = i + 1;
    closing = j < in.size() && in[j].c == '/';
    j += closing ? 1 : 0;
    std::string name;
    constexpr std::size_t kLongestName = 16;
    while (j < in.size() && name.size() <= kLongestName &&
           (IsAsciiLetter(in[j].c) || (!name.empty() && IsAsciiDigit(in[j].c)))) {
        name += static_cast<char>(Lower(in[j].c));
        ++j;
    }
    nameEnd = j;
    return name;
}

bool IsKnownTag(std::string_view name) {
    return Contains(kBlockTags, name) || Contains(kLossyTags, name) || Contains(kOtherTags, name);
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

PosText HtmlToPlain(const PosText& in, bool lineBreaks, HtmlLoss& loss) {
    const TagLimits limits(in);
    PlainBuilder out;
    // The open lists, innermost last: the number of the last item, or -1 for bullets.
    std::vector<int> lists;
    int preformatted = 0;
    for (std::size_t i = 0; i < in.size();) {
        const PosChar& ch = in[i];
        if (ch.c == '<' && At(in, i, U"<!--")) {
            const std::size_t close = Find(in, i + 4, U"-->");
            i = std::min(in.size(), close + 3);
            continue;
        }
        if (ch.c == '<') {
            std::size_t nameEnd = 0;
            bool closing = false;
            const std::string name = TagName(in, i, nameEnd, closing);
            const std::size_t end = name.empty() ? 0 : TagEnd(in, i, limits);
            if (end != 0) {
                // Inline tags go without a trace, so that H<sub>2</sub>O stays one word.
                if (Contains(kBlockTags, name)) {
                    out.Break(ch.pos);
                } else if (name == "td" || name == "th") {
                    out.Blank(ch.pos);
                }
                if (name == "img") {
                    loss.images.push_back(ch.pos);
                } else if (Contains(kLossyTags, name) &&
                           std::find(loss.tags.begin(), loss.tags.end(), name) == loss.tags.end()) {
                    loss.tags.push_back(name);
                }
                if (name == "ol" || name == "ul") {
                    if (!closing) {
                        lists.push_back(name == "ol" ? 0 : -1);
                    } else if (!lists.empty()) {
                        lists.pop_back();
                    }
                } else if (name == "li" && !closing) {
                    if (!lists.empty() && lists.back() >= 0) {
                        for (const char c : std::to_string(++lists.back()) + ".") {
                            out.Char(static_cast<char32_t>(c), ch.pos);
                        }
                    } else {
                        out.Char(U'•', ch.pos);
                    }
                    out.Blank(ch.pos);
                } else if (name == "pre") {
                    preformatted = closing ? std::max(0, preformatted - 1) : preformatted + 1;
                }
                i = end;
                // A line end just after <pre> is not part of the text.
                if (name == "pre" && !closing && i < in.size() && in[i].c == '\n') {
                    ++i;
                }
                // What a script or a style holds is never text.
                if (!closing && (name == "script" || name == "style")) {
                    std::u32string close = U"</";
                    close.append(name.begin(), name.end());
                    const std::size_t at = Find(in, i, close);
                    i = at < in.size() ? std::max(at + close.size(), TagEnd(in, at, limits))
                                       : in.size();
                }
                continue;
            }
        }
        if (ch.c == '&') {
            const auto [cp, length] = ReadEntity(in, i);
            if (length > 0) {
                // A no-break space stays one: «25 %» must not wrap.
                if ((preformatted > 0 && (cp == ' ' || cp == '\t')) || cp == 0xA0) {
                    out.Char(cp, ch.pos);
                } else if (cp == ' ' || cp < 0x20) {
                    out.Blank(ch.pos);
                } else {
                    out.Char(cp, ch.pos);
                }
                i += length;
                continue;
            }
        }
        if (preformatted > 0 && ch.c == '\n') {
            out.LineEnd(ch.pos);
        } else if (preformatted > 0 && (ch.c == ' ' || ch.c == '\t')) {
            out.Char(ch.c, ch.pos);
        } else if (ch.c == '\n' && (lineBreaks || ch.escaped)) {
            out.Break(ch.pos);
        } else if (ch.c == ' ' || ch.c == '\t' || ch.c == '\n') {
            out.Blank(ch.pos);
        } else {
            out.Char(ch.c, ch.pos);
        }
        ++i;
    }
    return out.Take();
}

PosText DecodeEntities(PosText text) {
    const auto ampersand = [](const PosChar& ch) { return ch.c == '&' && !ch.escaped; };
    if (std::none_of(text.begin(), text.end(), ampersand)) {
        return text;  // most texts: nothing to decode, nothing to copy
    }
    PosText out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i].c == '&' && !text[i].escaped) {
            if (const auto [cp, length] = ReadEntity(text, i); length > 0) {
                out.push_back({cp, text[i].pos, true});
                i += length;
                continue;
            }
        }
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

bool HoldsHtmlTags(const PosText& text) {
    const auto opening = [](const PosChar& ch) { return ch.c == '<' && !ch.escaped; };
    if (std::none_of(text.begin(), text.end(), opening)) {
        return false;
    }
    const TagLimits limits(text);
    const auto blank = [&](std::size_t k) {
        return k < text.size() && (text[k].c == ' ' || text[k].c == '\t' || text[k].c == '\n');
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i].c != '<' || text[i].escaped) {
            continue;
        }
        std::size_t j = 0;
        bool closing = false;
        const std::string name = TagName(text, i, j, closing);
        if (name.empty() || !IsKnownTag(name)) {
            continue;
        }
        // "<b>", "</b>", "<br/>" or a tag with an attribute, "<img src=…>"; "a<b и c>d" is
        // no tag.
        if (blank(j)) {
            while (blank(j)) {
                ++j;
            }
            const std::size_t attribute = j;
            while (j < text.size() && (IsAsciiLetter(text[j].c) || text[j].c == '-')) {
                ++j;
            }
            if (j == attribute) {
                continue;
            }
            while (blank(j)) {
                ++j;
            }
        }
        const bool ends = j < text.size() &&
                          (text[j].c == '>' || text[j].c == '/' || (text[j].c == '=' && !closing));
        if (ends && TagEnd(text, i, limits) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace zachet
