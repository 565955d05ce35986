#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zachet {

// Which text of a bank something is about. Indices from 0; -1 where they do not apply.
struct TextPlace {
    enum class Kind { TestName, CategoryName, Question, Answer };
    Kind kind = Kind::TestName;
    int category = -1;
    int question = -1;
    int answer = -1;

    friend bool operator==(const TextPlace&, const TextPlace&) = default;
};

// Something a writer had to do to a text, or could not do. charIndex counts characters
// from the text's start and points at the first one concerned.
struct TextIssue {
    TextPlace place;
    std::size_t charIndex = 0;
    bool error = false;  // the file cannot be written
    std::string message;
};

// A file as a writer made it, with what it had to do to the texts.
struct WrittenFile {
    std::string bytes;  // not to be used when an issue is an error
    std::vector<TextIssue> issues;
};

}  // namespace zachet
