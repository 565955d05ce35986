/*
 * Collects the fields through chained setters and turns them into text only in Write, so counts
 * follow whatever was added by then. Questions and question-count overrides go to the category
 * added last, so one has to exist first. The public writers share that text and differ in line
 * ends and encoding.
 */
#include "tst_text.h"

#include <QString>
#include <stdexcept>

#include "bank/text_decode.h"

namespace zachet::testing {

namespace {

const char* Bool(bool value) {
    return value ? "#TRUE#" : "#FALSE#";
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

TstText& TstText::Name(std::string name) {
    name_ = std::move(name);
    return *this;
}

TstText& TstText::Minutes(int minutes) {
    minutes_ = minutes;
    return *this;
}

TstText& TstText::Strict(bool strict) {
    strict_ = strict;
    return *this;
}

TstText& TstText::Thresholds(const std::array<int, 5>& thresholds) {
    thresholds_ = thresholds;
    return *this;
}

TstText& TstText::DeclaredCategories(int count) {
    declaredCategories_ = count;
    return *this;
}

TstText& TstText::Category(std::string name, bool inUse, int ask) {
    // No declared count yet: Write then takes the number of questions.
    categories_.push_back({std::move(name), inUse, ask, std::nullopt, {}});
    return *this;
}

TstText& TstText::DeclaredQuestions(int count) {
    if (categories_.empty()) {
        throw std::logic_error("TstText: DeclaredQuestions needs a category first");
    }
    categories_.back().declared = count;
    return *this;
}

TstText& TstText::Question(std::string text, std::vector<KeyedAnswer> answers) {
    if (categories_.empty()) {
        throw std::logic_error("TstText: a question needs a category first");
    }
    categories_.back().questions.emplace_back(std::move(text), std::move(answers));
    return *this;
}

std::string TstText::Write(const char* lineEnd) const {
    const std::string nl = lineEnd;
    std::string s = Quoted(name_) + "," + std::to_string(minutes_) + "," + Bool(strict_);
    for (const int t : thresholds_) {
        s += "," + std::to_string(t);
    }
    // With the defaults and one category the line ends 1,2,3,4,5,#FALSE#,"",1.
    s += ",#FALSE#,\"\"," +
         std::to_string(declaredCategories_.value_or(static_cast<int>(categories_.size()))) + nl;
    for (const CategoryFields& c : categories_) {
        // An override changes just this number: declaring 5 with two questions added writes 5, and
        // two questions still follow.
        const int stored = c.declared.value_or(static_cast<int>(c.questions.size()));
        s += Quoted(c.name) + "," + Bool(c.inUse) + "," + std::to_string(c.ask) + "," +
             std::to_string(stored) + nl;
        for (const auto& [text, answers] : c.questions) {
            // The answer count has no override, so it matches the lines below it.
            s += Quoted(text) + "," + std::to_string(answers.size()) + nl;
            for (const auto& [answer, right] : answers) {
                s += Quoted(answer) + "," + Bool(right) + nl;
            }
        }
    }
    return s;
}

std::string TstText::Utf8() const {
    return Write("\n");
}

std::string TstText::Cp1251() const {
    return EncodeCp1251(Write("\r\n"));
}

std::string TstText::Utf16(bool bigEndian) const {
    return Utf16Bytes(Write("\r\n"), bigEndian);
}

std::string Utf16Bytes(const std::string& utf8, bool bigEndian, bool mark) {
    // Neither mark holds a zero byte, so building the string from a C literal keeps both bytes.
    std::string bytes = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    // Goes by UTF-16 code units: a character beyond U+FFFF gives two, each with its own byte
    // order.
    for (const QChar c : QString::fromStdString(utf8)) {
        const char16_t unit = c.unicode();
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        // U+0422 becomes 04 22 in big-endian order and 22 04 in little-endian.
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

}  // namespace zachet::testing
