#pragma once

#include <string>
#include <vector>

#include "bank/loader.h"

namespace zachet {

// Something in a file that loads but is probably not what its author meant.
struct BankWarning {
    SourcePos pos;
    std::string message;
};

// Warnings for a completely loaded bank, in file order.
std::vector<BankWarning> CheckBank(const TestBank& bank, const SourceMap& map);

}  // namespace zachet
