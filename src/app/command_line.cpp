/*
 * Splits a raw Windows command line into UTF-8 arguments, steps through arguments as options and
 * operands, and matches names against wildcard patterns. OptionReader is a cursor: Next must
 * return true before the current argument is read, and Value may move the cursor on to the
 * following word, which the next call of Next then steps past.
 */
#include "app/command_line.h"

#include "bank/utf8.h"

namespace zachet {

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

// Appends UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
void AppendUtf16(std::string& out, std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 10000 + F400 + 200 = 1F600 in hex, and its low half is then
            // skipped.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, cp);  // a lone surrogate is written as U+FFFD
    }
}

}  // namespace

bool OptionReader::Next() {
    if (started_) {
        ++at_;
    }
    started_ = true;
    inlineValue_.reset();
    option_.clear();
    // Only the first `--` is swallowed; after `a --` the words `-b` and `--` are both operands.
    if (at_ < arguments_.size() && !onlyOperands_ && arguments_[at_].text == "--") {
        onlyOperands_ = true;
        ++at_;
    }
    if (at_ >= arguments_.size()) {
        return false;
    }
    if (!AtOperand()) {
        option_ = arguments_[at_].text;
        // Cut at the first `=`, so `--out=a=b` has the value `a=b`, and `--out=` has an empty
        // value rather than none; `-o=x` stays one name.
        if (const std::size_t eq = option_.find('=');
            option_.starts_with("--") && eq != std::string::npos) {
            inlineValue_ = option_.substr(eq + 1);
            option_.resize(eq);
        }
    }
    return true;
}

std::string OptionReader::Value() {
    if (inlineValue_) {
        return *inlineValue_;
    }
    if (at_ + 1 >= arguments_.size()) {
        throw UsageError("у параметра «" + option_ + "» не указано значение");
    }
    // The word is taken even if it starts with `-`, and a second call would take the one after it.
    return arguments_[++at_].text;
}

void OptionReader::RefuseValue() const {
    if (inlineValue_) {
        throw UsageError("параметр «" + option_ + "» пишется без значения");
    }
}

std::vector<CommandArgument> SplitWindowsCommandLine(std::u16string_view line) {
    std::size_t i = 0;
    // The program's name ends at the next quote if it starts with one, else at a blank;
    // backslashes mean nothing in it.
    if (i < line.size() && line[i] == u'"') {
        const std::size_t close = line.find(u'"', 1);
        i = close == std::u16string_view::npos ? line.size() : close + 1;
    }
    while (i < line.size() && !IsBlank(line[i])) {
        ++i;
    }

    std::vector<CommandArgument> arguments;
    while (true) {
        while (i < line.size() && IsBlank(line[i])) {
            ++i;
        }
        if (i >= line.size()) {
            break;
        }
        std::u16string text;
        bool quoted = false;
        bool inQuotes = false;
        while (i < line.size() && (inQuotes || !IsBlank(line[i]))) {
            std::size_t slashes = 0;
            while (i < line.size() && line[i] == u'\\') {
                ++slashes;
                ++i;
            }
            if (i < line.size() && line[i] == u'"') {
                // Two backslashes before a quote make one, and the quote still opens or closes;
                // three make one and a literal quote.
                text.append(slashes / 2, u'\\');
                if (slashes % 2 == 1) {
                    text.push_back(u'"');  // \" is a quote character
                    ++i;
                } else if (inQuotes && i + 1 < line.size() && line[i + 1] == u'"') {
                    text.push_back(u'"');  // "" inside quotes is one
                    i += 2;
                } else {
                    inQuotes = !inQuotes;
                    quoted = true;
                    ++i;
                }
                continue;
            }
            text.append(slashes, u'\\');
            // The run of backslashes may have stopped at a blank, which outside quotes ends the
            // argument and must not be added.
            if (i < line.size() && (inQuotes || !IsBlank(line[i]))) {
                text.push_back(line[i]);
                ++i;
            }
        }
        CommandArgument argument;
        AppendUtf16(argument.text, text);
        argument.quoted = quoted;
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

bool HasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

bool MatchesWildcard(std::u32string_view name, std::u32string_view pattern) {
    // Greedy with one point to come back to: the last `*` seen takes one more character
    // each time the rest fails.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starAt = std::u32string_view::npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::u32string_view::npos) {
            // Name `aab` against `*ab`: the first try fails at the second `a`, so the star takes
            // one `a` and matching resumes at index 1.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which may stand for nothing, can be left over: `a`
    // matches `a*` but not `a?`.
    while (p < pattern.size() && pattern[p] == U'*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace zachet
