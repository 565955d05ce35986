#pragma once

#include <string>

#include "bank/field_reader.h"

namespace zachet {

// "FILE:LINE:COLUMN: ошибка: MESSAGE", the form editors jump to; no position, no numbers.
std::string Diagnostic(const std::string& file, SourcePos pos, const std::string& kind,
                       const std::string& message);

}  // namespace zachet
