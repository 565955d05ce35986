#pragma once

// The names of a record's JSON fields and of their fixed values, in one place for the
// writer and the reader.
namespace zachet::record_fields {

inline constexpr const char* kSchema = "schema";
inline constexpr const char* kVersion = "version";
inline constexpr const char* kRecord = "record";
inline constexpr const char* kAttempt = "attempt";
inline constexpr const char* kMachine = "machine";
inline constexpr const char* kStudent = "student";
inline constexpr const char* kLastName = "last_name";
inline constexpr const char* kFirstName = "first_name";
inline constexpr const char* kGroup = "group";
inline constexpr const char* kTest = "test";
inline constexpr const char* kTestName = "name";
inline constexpr const char* kTestFile = "file";
inline constexpr const char* kSha256 = "sha256";
inline constexpr const char* kTimeLimit = "time_limit_minutes";
inline constexpr const char* kStrict = "strict";
inline constexpr const char* kStarted = "started";
inline constexpr const char* kEnded = "ended";
inline constexpr const char* kEnd = "end";
inline constexpr const char* kAsked = "asked";
inline constexpr const char* kCorrect = "correct";
inline constexpr const char* kGrade = "grade";
inline constexpr const char* kThresholds = "thresholds";
inline constexpr const char* kQuestions = "questions";
inline constexpr const char* kCategory = "category";
inline constexpr const char* kNumber = "number";
inline constexpr const char* kMarked = "marked";
// kCorrect again inside a question: whether it counted as correctly answered.

inline constexpr const char* kStartValue = "start";
inline constexpr const char* kEndValue = "end";
inline constexpr const char* kButtonValue = "button";
inline constexpr const char* kTimeValue = "time";
inline constexpr const char* kWindowClosedValue = "window-closed";

}  // namespace zachet::record_fields
