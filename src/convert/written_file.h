#pragma once

#include <string>
#include <vector>

#include "bank/diagnostic.h"

namespace zachet {

// A file as a writer made it, with what it had to do to the texts: diagnostics whose
// place is a character of a bank's text (Diagnostic::inText).
struct WrittenFile {
    std::string bytes;  // not to be used when a diagnostic is an error
    std::vector<Diagnostic> notes;
    int leftOut = 0;  // questions of the bank the format could not hold
    // A character its encoding has no code for, other than the «�» of broken bytes,
    // which another encoding would not mend.
    bool lacksCharacters = false;
};

// What a writer says of a character of one of the bank's texts.
inline Diagnostic TextNote(const TestPlace& place, std::size_t charIndex, Severity severity,
                           std::string message) {
    return {{}, severity, std::move(message), Diagnostic::InText{place, charIndex}};
}

}  // namespace zachet
