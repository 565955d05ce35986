#pragma once

#include <string>
#include <vector>

#include "convert/source_text.h"

namespace zachet {

// Plain text from HTML, as the window shows text: tags removed, <br> and block tags
// made line ends, entities decoded, every run of white space one space. lineBreaks: a line
// end in the source breaks the line too (Moodle's own text format). lostTags receives
// each tag, once, whose meaning plain text cannot keep (<sub>, <img>, …).
PosText HtmlToPlain(const PosText& html, bool lineBreaks, std::vector<std::string>& lostTags);

}  // namespace zachet
