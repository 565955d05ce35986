#pragma once

#include <string>

#include "attempt/attempt_state.h"
#include "bank/test_bank.h"
#include "records/attempt_record.h"

namespace zachet {

// What the program knows of an attempt beyond its state and its test: fixed at the start.
struct AttemptContext {
    std::string AttemptId;
    std::string Machine;
    std::string TestFile;    // the file's name, without its folder
    std::string TestSha256;  // of the bytes that were loaded
    std::string Started;     // ISO 8601 with the offset
};

// The start record: who, which test, and the questions drawn, named by their category's
// and their own number in the file.
AttemptRecord StartRecordOf(const AttemptState& state, const TestBank& bank,
                            const AttemptContext& context);

// The end record: the start record's fields, how and when it ended, the count, grade and
// thresholds, and each question's marks (answers by their number in the file) and
// whether it counted as correct. Nothing of the answer key.
AttemptRecord EndRecordOf(const AttemptState& state, const TestBank& bank,
                          const AttemptContext& context, AttemptEnd end, const std::string& ended);

}  // namespace zachet
