#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zachet {

// One attempt as a teacher keeps it: the start record is written when the attempt starts,
// the end record (same attempt id) when it ends, before the results are shown. Neither is
// ever replaced. The answer key is never written. Numbers of categories, questions and
// answers count from 1, in file order.
inline constexpr const char* kRecordSchema = "zachet-attempt";
inline constexpr int kRecordVersion = 1;

enum class RecordKind { Start, End };

// How an attempt ended; an attempt with a start record and no end record was left open.
enum class AttemptEnd { Button, Time, WindowClosed };

struct AskedQuestion {
    int Category = 0;         // category's number in the file, from 1
    int Number = 0;           // question's number within its category, from 1
    std::vector<int> Marked;  // answers marked, by their number in the file, from 1
    bool Correct = false;     // counted as correctly answered (end record only)
};

struct AttemptRecord {
    RecordKind Kind = RecordKind::Start;
    std::string AttemptId;  // random, lower-case hex; shared by both records
    std::string Machine;    // the computer's name as the system gives it
    std::string LastName;   // as typed
    std::string FirstName;
    std::string Group;
    std::string TestName;
    std::string TestFile;    // the file's name, without its folder
    std::string TestSha256;  // of the file's bytes, lower-case hex
    int TimeLimitMinutes = 0;
    bool StrictMode = false;
    std::string Started;  // ISO 8601 with the UTC offset: 2026-12-21T09:40:05+03:00
    // End record only:
    std::string Ended;
    std::optional<AttemptEnd> End;
    int Asked = 0;
    int CorrectCount = 0;
    int Grade = 0;
    std::vector<int> Thresholds;  // the five thresholds of grades 1..5 that were used
    // Start record: the questions drawn, without marks; end record: with marks and results.
    std::vector<AskedQuestion> Questions;
};

}  // namespace zachet
