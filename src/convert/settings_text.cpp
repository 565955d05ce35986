/*
 * Turns the values of settings into text and back, for lines of the form KEY = VALUE. A line is
 * split into key and value first, and the value then goes to the parser of its type; parsers
 * answer with an empty optional for text they do not accept, so the caller decides what to report.
 * Numbers are read and written without the locale, so the same file reads alike on every machine.
 */
#include "convert/settings_text.h"

#include <charconv>

namespace zachet {

namespace {

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

// Splits at the first equals sign, so a value may hold more of them: "name = a = b" gives "name"
// and "a = b". An empty value is accepted, an empty key is not.
std::optional<std::pair<std::string, std::string>> ParseSettingLine(std::string_view line) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view key = TrimBlanks(line.substr(0, eq));
    if (key.empty()) {
        return std::nullopt;
    }
    return std::pair{std::string(key), std::string(TrimBlanks(line.substr(eq + 1)))};
}

std::string EscapeSettingValue(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The backslash itself must be doubled, or a text with a real backslash before an n would
        // come back as a line end.
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapeSettingValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Both characters of a pair are consumed together, so an escaped backslash followed by n
        // stays a backslash and an n. A backslash that starts no known pair, or ends the value, is
        // kept as it is.
        if (value[i] == '\\' && i + 1 < value.size() &&
            (value[i + 1] == '\\' || value[i + 1] == 'n')) {
            out += value[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            out += value[i];
        }
    }
    return out;
}

std::optional<Int16> ParseInt16(std::string_view text) {
    text = TrimBlanks(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    // Five digits are enough for 16 bits and keep the sum below 100000, so it cannot overflow
    // before the range check. Leading zeros count too: "000001" is refused, as is a lone minus.
    if (text.empty() || text.size() > 5) {
        return std::nullopt;
    }
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    value = negative ? -value : value;
    if (value < kInt16Min || value > kInt16Max) {
        return std::nullopt;
    }
    return static_cast<Int16>(value);
}

std::optional<bool> ParseYesNo(std::string_view text) {
    text = TrimBlanks(text);
    if (text == "yes" || text == "да") {
        return true;
    }
    if (text == "no" || text == "нет") {
        return false;
    }
    return std::nullopt;
}

std::optional<std::array<Int16, 5>> ParseGrades(std::string_view text) {
    std::array<Int16, 5> grades{};
    for (std::size_t k = 0; k < grades.size(); ++k) {
        const std::size_t comma = text.find(',');
        const bool last = k + 1 == grades.size();
        // A comma must follow each number but the fifth: "1,2,3,4" fails at the fourth for want of
        // one, "1,2,3,4,5,6" at the fifth for having one.
        if (last != (comma == std::string_view::npos)) {
            return std::nullopt;
        }
        const auto value = ParseInt16(text.substr(0, comma));
        if (!value) {
            return std::nullopt;
        }
        grades[k] = *value;
        text.remove_prefix(last ? text.size() : comma + 1);
    }
    return grades;
}

// Writes the first five thresholds and leaves out the sixth, which gives the form that ParseGrades
// reads.
std::string GradesText(const std::array<Int16, 6>& thresholds) {
    std::string out;
    for (std::size_t k = 0; k < 5; ++k) {
        out += (k > 0 ? "," : "") + std::to_string(thresholds[k]);
    }
    return out;
}

std::string DecimalText(double value, int decimals) {
    char buf[64];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string s = ec == std::errc() ? std::string(buf, end) : std::string("0");
    // Zeros go only after a point, or 100 with no decimals would shrink to 1. With two decimals
    // 33.50 becomes 33.5 and 50.00 becomes 50.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') {
            s.pop_back();
        }
        if (s.back() == '.') {
            s.pop_back();
        }
    }
    return s;
}

std::optional<double> ParseDecimal(std::string_view text) {
    std::string s(text);
    for (char& c : s) {
        c = c == ',' ? '.' : c;
    }
    // from_chars takes a minus but no leading plus, so the plus is stepped over here.
    const char* begin = s.data() + (s.starts_with('+') ? 1 : 0);
    double value = 0;
    const auto [end, ec] = std::from_chars(begin, s.data() + s.size(), value);
    // The number must reach the end of the text: "50%" or "50 " is refused, not read as 50.
    if (ec != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace zachet
