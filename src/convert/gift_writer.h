#pragma once

#include <string_view>

#include "bank/test_bank.h"
#include "convert/tst_writer.h"
#include "convert/written_file.h"

namespace zachet {

// A GIFT file of the bank, in UTF-8: categories as $CATEGORY lines, single-answer questions
// with =/~, the others with weights, and the test's settings in "// zachet:" comments
// that ReadGift takes back.
WrittenFile WriteGift(const TestBank& bank, const UnusedHeader& unused = {});

// Whether a GIFT file starts as WriteGift starts one: its answers then stand in the order
// a .tst gave them, which a teacher chose.
bool WrittenByWriteGift(std::string_view bytes);

}  // namespace zachet
