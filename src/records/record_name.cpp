/*
 * Builds the names of record files and checks names and attempt ids by their form. A name joins
 * the start stamp, a cleaned machine name, the attempt id and a suffix for the kind, so one
 * attempt's two files differ only in the suffix. The machine part holds just ASCII letters, digits
 * and dashes, which leaves the underscore free as separator.
 */
#include "records/record_name.h"

namespace zachet {

namespace {

constexpr std::string_view kStartSuffix = "_start.json";
constexpr std::string_view kEndSuffix = "_end.json";

bool IsAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    // The size test keeps the subtraction from wrapping round.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

std::string AttemptIdFromBytes(const std::array<std::uint8_t, 16>& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (const std::uint8_t b : bytes) {
        // High half first: 0x0a becomes "0a", and 16 bytes give the 32 characters IsAttemptId
        // expects.
        id += kHex[b >> 4];
        id += kHex[b & 0xF];
    }
    return id;
}

bool IsAttemptId(std::string_view text) {
    if (text.size() != 32) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string SafeMachinePart(std::string_view machine) {
    std::string part;
    // A dash is held back until a letter or digit follows, so runs collapse and none leads: "Lab
    // (3)" becomes "Lab-3".
    bool pendingDash = false;
    for (std::size_t i = 0; i < machine.size() && part.size() < kMaxMachinePart; ++i) {
        const auto c = static_cast<unsigned char>(machine[i]);
        if (IsAsciiAlnum(c)) {
            if (pendingDash && !part.empty()) {
                part += '-';
                if (part.size() == kMaxMachinePart) {
                    break;
                }
            }
            pendingDash = false;
            part += static_cast<char>(c);
        } else if ((c & 0xC0) != 0x80) {
            // One dash for a whole UTF-8 character: its continuation bytes add none.
            pendingDash = true;
        }
    }
    // A dash may have taken the last place allowed.
    while (!part.empty() && part.back() == '-') {
        part.pop_back();
    }
    // A name without ASCII letters or digits leaves nothing.
    return part.empty() ? "pc" : part;
}

std::string RecordFileName(const LocalDateTime& started, std::string_view machine,
                           std::string_view attemptId, RecordKind kind) {
    std::string name = FileNameStamp(started);
    name += '_';
    name += SafeMachinePart(machine);
    name += '_';
    name += attemptId;
    name += kind == RecordKind::Start ? kStartSuffix : kEndSuffix;
    return name;
}

bool IsRecordFileName(std::string_view name) {
    return !name.empty() && name.front() != '.' && name.size() <= kMaxRecordFileName &&
           (EndsWith(name, kStartSuffix) || EndsWith(name, kEndSuffix));
}

}  // namespace zachet
