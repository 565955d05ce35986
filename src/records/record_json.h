#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "records/attempt_record.h"

namespace zachet {

// The largest record file that is read. The largest record the program can write (32767
// questions with six marks each, long names) is under 3 MB; a usual one is a few KB.
inline constexpr std::uintmax_t kMaxRecordBytes = std::uintmax_t{4} << 20;

// Why a record was not taken.
enum class RecordProblem {
    NameTooLong,     // the file's name is longer than any record's: not opened
    TooLarge,        // above kMaxRecordBytes: refused by its size, not read
    Unreadable,      // not a regular file, gone, or not readable
    Malformed,       // not JSON, not a record of this program, or a field wrong
    UnknownVersion,  // a record of a version this program does not know: not guessed
};

struct RecordError {
    RecordProblem Problem = RecordProblem::Malformed;
    std::string Reason;  // Russian, for the teacher: "нет поля «attempt»"
};

using RecordReading = std::variant<AttemptRecord, RecordError>;

// The record as UTF-8 JSON, fields in the documented order, ending in a line break. The
// start record holds the questions drawn; only the end record holds the end, the counts,
// the grade, the thresholds and each question's marks and result.
std::string RecordToJson(const AttemptRecord& record);

// A record from its JSON, checked field by field: every field of its kind present with
// its type and in its range, the counts agreeing with the questions. Fields this version
// does not know are left alone.
RecordReading ParseRecord(std::string_view json);

// A record file: its name's length and its size are checked before anything is read, and
// no more than kMaxRecordBytes + 1 bytes are ever read.
RecordReading ReadRecordFile(const std::filesystem::path& path);

}  // namespace zachet
