#pragma once

#include "bank/test_bank.h"
#include "convert/tst_writer.h"
#include "convert/written_file.h"

namespace zachet {

// A GIFT file of the bank, in UTF-8: categories as $CATEGORY lines, single-answer questions
// with =/~, the others with weights, and the test's settings in "// zachet:" comments
// that ReadGift takes back.
WrittenFile WriteGift(const TestBank& bank, const UnusedHeader& unused = {});

}  // namespace zachet
