#pragma once

#include <string>
#include <vector>

#include "convert/source_text.h"

namespace zachet {

// What plain text could not keep of an HTML text.
struct HtmlLoss {
    std::vector<std::string> tags;  // each tag, once, whose meaning is lost (<sub>, <b> …)
    std::vector<SourcePos> images;  // where each picture stood
};

// Plain text from HTML, as the window shows text: tags removed, <br> and block tags
// made line ends, entities decoded, every run of white space one space, but a <pre>
// block keeps its lines and indentation and list items keep their numbers or bullets.
// lineBreaks: a line end in the source breaks the line too (Moodle's own text format).
PosText HtmlToPlain(const PosText& html, bool lineBreaks, HtmlLoss& loss);

// The text with each HTML entity («&lt;», «&laquo;», «&#8470;», «&nbsp;» as U+00A0) made
// the character it stands for, as a platform shows a text without a format marker; a
// «&» that starts none stays. The characters made are escaped: they mean nothing more.
PosText DecodeEntities(PosText text);

// Whether a text holds a tag of HTML by name, as in H<sub>2</sub>O: such a text is meant
// as HTML even without a format marker.
bool HoldsHtmlTags(const PosText& text);

}  // namespace zachet
