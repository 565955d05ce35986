#pragma once

#include <string>
#include <vector>

#include "bank/diagnostic.h"
#include "bank/loader.h"

namespace zachet {

// Warnings for a completely loaded bank, in file order: what loads but is probably not
// what its author meant.
std::vector<Diagnostic> CheckBank(const TestBank& bank, const SourceMap& map);

}  // namespace zachet
