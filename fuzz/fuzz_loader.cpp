// libFuzzer target: any bytes either load, with the checker's texts and warnings
// computable, or fail with a LoadError; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "bank/bank_check.h"
#include "bank/info_text.h"
#include "bank/loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    zachet::TestBank bank;
    try {
        const zachet::SourceMap map = zachet::LoadTestStream(bank, in);
        zachet::CheckBank(bank, map);
        zachet::TestInfoTexts(bank);
    } catch (const zachet::LoadError&) {
    } catch (const zachet::OverflowError&) {
    }
    return 0;
}
