#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/attempt_record.h"

namespace zachet {

// A record as the report found it: what it holds and the file it came from.
struct FoundRecord {
    AttemptRecord record;
    std::string file;  // the path as given, for warnings
};

// One attempt, from its start record, its end record, or both. Whatever is known of the
// student and the test is taken from the end record when there is one.
struct Attempt {
    std::optional<AttemptRecord> start;
    std::optional<AttemptRecord> end;
    std::string startFile;
    std::string endFile;

    const AttemptRecord& Known() const { return end ? *end : *start; }
    bool Finished() const { return end.has_value(); }
};

// Seconds since 1970-01-01 UTC of "2026-12-21T09:40:05+03:00" (or "...Z"); nothing for any
// other form.
std::optional<std::int64_t> ParseTimestamp(std::string_view text);

// Whole seconds from the start to the end, when both times read and the end is not before.
std::optional<std::int64_t> DurationSeconds(const Attempt& attempt);

// The key by which two attempts are the same student's: last name, first name and group,
// trimmed, inner spaces as one, letters in lower case and «ё» as «е».
std::string StudentKey(const AttemptRecord& record);

// A text folded as StudentKey folds each of its parts.
std::string FoldText(std::string_view text);

// A path fit for a warning: valid UTF-8, control characters shown by their pictures, cut
// when absurdly long.
std::string ShownPath(const std::string& path);

// "FILE: предупреждение: MESSAGE" for a record file.
std::string RecordWarning(const std::string& file, const std::string& message);

// Pairs start and end records by attempt id. A second record of the same kind and id is
// skipped with a warning, as is an end record that disagrees with its start on the
// student or the test.
std::vector<Attempt> PairRecords(std::vector<FoundRecord> records,
                                 std::vector<std::string>& warnings);

// What the teacher asked to see. Empty fields take everything.
struct AttemptFilter {
    std::string test;   // a test's name or file name, folded
    std::string group;  // folded
    std::string since;  // YYYY-MM-DD: attempts started on that day (the student's clock) or later
};

// Whether "2026-12-21" is a date; the filter's since must be one.
bool IsDate(std::string_view text);

bool Matches(const Attempt& attempt, const AttemptFilter& filter);

// The order of the table: group, last name, first name (folded, numbers in them by value:
// 9А before 10А), then start time.
void SortForTable(std::vector<Attempt>& attempts);

// "Физика 8 (3f9a0c1e)": a version of a test, by the SHA-256 of its file.
std::string VersionLabel(const AttemptRecord& record);
std::string ShortHash(std::string_view sha256);

// One question of one version, as the class answered it in the attempts the analysis takes.
struct QuestionStats {
    int category = 0;
    int number = 0;
    int answered = 0;  // attempts that were asked it
    int correct = 0;
    // Share correct; discrimination: the point-biserial correlation of the question (right or
    // wrong) with the share correct of the rest of the same attempt. None when it cannot be
    // computed (every answer alike, or no spread of the rest).
    double facility = 0;
    std::optional<double> discrimination;
    std::map<int, int> marked;  // answer number -> attempts that marked it
    bool tooEasy = false;
    bool tooHard = false;
    bool negative = false;
};

// Flags are set only from this many answers on: fewer say little.
inline constexpr int kMinAnswersForFlags = 5;
inline constexpr double kTooEasyAbove = 0.9;
inline constexpr double kTooHardBelow = 0.2;

// One version of a test: its attempts and the analysis of its questions.
struct VersionReport {
    std::string sha256;
    std::string label;  // VersionLabel
    std::string testName;
    std::vector<const Attempt*> attempts;  // every attempt, in table order
    // Each student's first finished attempt, by start time: what the analysis and the grade
    // distribution count.
    std::vector<const Attempt*> analysed;
    std::vector<QuestionStats> questions;  // by category, then number
    std::array<int, 6> grades{};           // analysed attempts with grade 0..5
};

// The versions among the attempts (already filtered and sorted), ordered by test name and
// then by the first start time.
std::vector<VersionReport> AnalyseVersions(const std::vector<Attempt>& attempts);

// Each question's figures from the attempts given (each an attempt with an end record).
std::vector<QuestionStats> AnalyseQuestions(const std::vector<const Attempt*>& analysed);

}  // namespace zachet
