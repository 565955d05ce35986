#pragma once

#include <string>
#include <string_view>

#include "convert/read_result.h"
#include "convert/written_file.h"

namespace zachet {

// Reads an Aiken file: a question on one line, its answers on the lines after it as
// "A. text" or "A) text", then "ANSWER: A". Every question goes to one category named
// categoryName; the file holds no settings.
ReadResult ReadAiken(std::string_view bytes, const std::string& categoryName);

// The single-answer questions of the bank as an Aiken file in UTF-8. Questions that the
// format cannot hold are left out, each with a warning.
WrittenFile WriteAiken(const TestBank& bank);

}  // namespace zachet
