#pragma once

#include <string>
#include <vector>

#include "bank/diagnostic.h"
#include "bank/loader.h"
#include "bank/text_decode.h"

namespace zachet {

// Warnings for a completely loaded bank, in file order: what loads but is probably not
// what its author meant.
std::vector<Diagnostic> CheckBank(const TestBank& bank, const SourceMap& map);

// What a reader says where a character read was no character of the file's encoding and
// became U+FFFD: «байт не в UTF-8, показан как «�»».
std::string BrokenCharacterMessage(TextEncoding encoding);

}  // namespace zachet
