#pragma once

#include <string>

#include "bank/field_reader.h"

namespace zachet {

// "FILE:LINE:COLUMN: ошибка: MESSAGE", the form editors jump to; no position, no numbers.
std::string Diagnostic(const std::string& file, SourcePos pos, const std::string& kind,
                       const std::string& message);

// The refusal of a file whose counts do not fit 16 bits.
inline constexpr const char* kCountOverflowMessage =
    "сумма вопросов выходит за 32767, программа не сможет её показать";

}  // namespace zachet
