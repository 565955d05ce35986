#pragma once

#include <string>

#include "bank/loader.h"
#include "bank/test_bank.h"
#include "bank/text_decode.h"
#include "convert/written_file.h"

namespace zachet {

// The test file that loads back into this bank: every count taken from the lists, every
// text read back exactly unless an issue says how it was changed. Line ends are CR LF;
// UTF-8 starts with a byte-order mark. A character that cp1251 lacks is an error.
WrittenFile WriteTst(const TestBank& bank, TextEncoding encoding = TextEncoding::Cp1251,
                     const UnusedHeader& unused = {});

}  // namespace zachet
