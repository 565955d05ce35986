#pragma once

#include <string>
#include <string_view>

#include "convert/read_result.h"

namespace zachet {

// Reads a GIFT file. Multiple-choice questions become the bank's questions, grouped by the
// $CATEGORY lines; the questions before the first one go to a category named
// defaultCategory. Other kinds of question are skipped with a warning, and "// zachet:"
// comments give the test's settings.
ReadResult ReadGift(std::string_view bytes, const std::string& defaultCategory);

}  // namespace zachet
