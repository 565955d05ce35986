/*
 * Writes an attempt record as JSON and reads one back, refusing a record with the first problem
 * found. Reading goes from ReadRecordFile, which checks the name, kind and size of the file, to
 * ParseRecord, which checks nesting, syntax, schema and version before the fields. The
 * FieldReaders of one parse share a single error: once it is set, later reads give empty values
 * and change nothing, so the parser can run straight on and look at the error at the end. The
 * record's kind decides which fields are written and which are required.
 */
#include "records/record_json.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "records/local_time.h"
#include "records/record_fields.h"
#include "records/record_name.h"
#include "records/record_text.h"

namespace zachet {

namespace {

namespace f = record_fields;
namespace t = record_text;
using Json = nlohmann::ordered_json;

// A record nests four deep (record, questions, question, marks); anything much deeper is
// not one, and is refused before the parser builds it.
constexpr int kMaxDepth = 8;

// Replaces the first %1 and the first %2; a text without a mark is left as it is.
std::string Fill(std::string text, const std::string& a, const std::string& b = {}) {
    if (const auto at = text.find("%1"); at != std::string::npos) {
        text.replace(at, 2, a);
    }
    if (const auto at = text.find("%2"); at != std::string::npos) {
        text.replace(at, 2, b);
    }
    return text;
}

const char* EndValue(AttemptEnd end) {
    switch (end) {
        case AttemptEnd::Button:
            return f::kButtonValue;
        case AttemptEnd::Time:
            return f::kTimeValue;
        case AttemptEnd::WindowClosed:
            return f::kWindowClosedValue;
    }
    // Reached only by a value outside the enum, which is written as an end by button.
    return f::kButtonValue;
}

// withResult is true for an end record; a start record's question carries just its category and
// number.
Json QuestionJson(const AskedQuestion& q, bool withResult) {
    Json j{{f::kCategory, q.Category}, {f::kNumber, q.Number}};
    if (withResult) {
        j[f::kMarked] = q.Marked;
        j[f::kCorrect] = q.Correct;
    }
    return j;
}

std::string Dump(const Json& j) {
    // Texts typed or read from a test are UTF-8 already; a stray byte becomes «�» rather
    // than losing the record.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool IsLowerHex(const std::string& text, std::size_t size) {
    return text.size() == size && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// The deepest nesting of arrays and objects, strings skipped, stopping once past limit.
int Depth(std::string_view text, int limit) {
    // {"a":[1]} gives 2. Passing the limit ends the scan at limit + 1, which is enough for the
    // caller's comparison. Unbalanced brackets are not reported here: the parser refuses them
    // later.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string and the brackets after it are still not counted.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) {
                break;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Reads fields of one object; the first wrong one is the record's error.
class FieldReader {
  public:
    // Keeps references to the object and the error, so both must outlive the reader. The prefix is
    // put before field names in messages: "student." turns a missing group into "student.group".
    FieldReader(const Json& object, std::string prefix, std::optional<RecordError>& error)
        : object_(object), prefix_(std::move(prefix)), error_(error) {}

    // Null means that an error is set, by this call or an earlier one; callers need not tell the
    // two apart.
    const Json* Get(const char* name) {
        if (error_) {
            return nullptr;
        }
        const auto it = object_.find(name);
        if (it == object_.end()) {
            Fail(t::kMissing, name);
            return nullptr;
        }
        return &*it;
    }

    std::string String(const char* name) {
        const Json* j = Get(name);
        if (j && !j->is_string()) {
            Fail(t::kWrongType, name, t::kString);
        }
        // The error is tested again because Fail may have just set it: get on a value of another
        // type would throw.
        return j && !error_ ? j->get<std::string>() : std::string();
    }

    int Integer(const char* name, long long low, long long high) {
        const Json* j = Get(name);
        return j ? IntegerOf(*j, name, low, high) : 0;
    }

    // Takes the value itself, so that array elements can be checked too, with the array's name
    // standing in the message. Gives 0 on failure, which counts for nothing as the error is then
    // set.
    int IntegerOf(const Json& j, const char* name, long long low, long long high) {
        if (error_) {
            return 0;
        }
        // True for signed and unsigned integers, but not for 5.0, which the parser holds as a
        // floating-point number.
        if (!j.is_number_integer()) {
            Fail(t::kWrongType, name, t::kInteger);
            return 0;
        }
        // An unsigned value above the signed range is out of range, not wrapped.
        const bool huge = j.is_number_unsigned() &&
                          j.get<std::uint64_t>() >
                              static_cast<std::uint64_t>(std::numeric_limits<long long>::max());
        const long long v = huge ? std::numeric_limits<long long>::max() : j.get<long long>();
        if (v < low || v > high) {
            Fail(t::kOutOfRange, name);
            return 0;
        }
        // The cast loses nothing while the callers' bounds fit an int; those used here lie within
        // -32768 to 32767.
        return static_cast<int>(v);
    }

    bool Boolean(const char* name) {
        const Json* j = Get(name);
        if (j && !j->is_boolean()) {
            Fail(t::kWrongType, name, t::kBoolean);
        }
        return j && !error_ ? j->get<bool>() : false;
    }

    const Json* Object(const char* name) { return Typed(name, &Json::is_object, t::kObject); }
    const Json* Array(const char* name) { return Typed(name, &Json::is_array, t::kArray); }

    // A string that must have a shape: `valid` tells, `shape` names it.
    std::string Shaped(const char* name, bool (*valid)(const std::string&), const char* shape) {
        std::string s = String(name);
        if (!error_ && !valid(s)) {
            Fail(t::kWrongType, name, shape);
        }
        return s;
    }

    // Keeps the first error only, so a failure that merely follows from an earlier one never hides
    // it.
    void Fail(const char* text, const char* name, const char* what = "") {
        if (!error_) {
            error_ = RecordError{RecordProblem::Malformed, Fill(text, prefix_ + name, what)};
        }
    }
    bool Failed() const { return error_.has_value(); }

  private:
    // The type test is passed as a pointer to a Json member function, so Object and Array share
    // one path. A pointer that is not null has the type asked for.
    const Json* Typed(const char* name, bool (Json::*is)() const noexcept, const char* what) {
        const Json* j = Get(name);
        if (j && !((*j).*is)()) {
            Fail(t::kWrongType, name, what);
            return nullptr;
        }
        return error_ ? nullptr : j;
    }

    const Json& object_;
    std::string prefix_;
    std::optional<RecordError>& error_;
};

bool IsSha256(const std::string& s) {
    return IsLowerHex(s, 64);
}
bool IsId(const std::string& s) {
    return IsAttemptId(s);
}

constexpr long long kMaxCount = 32767;

// Appends to the record until the first error. A record left half filled is never returned,
// because ParseRecord looks at the error before giving it out.
void ReadQuestions(const Json& list, bool withResult, AttemptRecord& record,
                   std::optional<RecordError>& error) {
    record.Questions.reserve(list.size());
    for (std::size_t i = 0; i < list.size() && !error; ++i) {
        // The prefix for the question's fields, counted from 0: the fourth question's number is
        // reported as "questions[3].number".
        const std::string where = std::string(f::kQuestions) + "[" + std::to_string(i) + "].";
        if (!list[i].is_object()) {
            // This reader serves only to report the error; its name is the prefix without the
            // closing dot, as in "questions[3]".
            FieldReader(list, {}, error)
                .Fail(t::kWrongType, (where.substr(0, where.size() - 1)).c_str(), t::kObject);
            return;
        }
        FieldReader q(list[i], where, error);
        AskedQuestion asked;
        asked.Category = q.Integer(f::kCategory, 1, kMaxCount);
        asked.Number = q.Integer(f::kNumber, 1, kMaxCount);
        if (withResult) {
            // Null if the field is missing or not an array; the error is then set and the loop
            // ends after this question.
            if (const Json* marked = q.Array(f::kMarked)) {
                for (const Json& m : *marked) {
                    asked.Marked.push_back(q.IntegerOf(m, f::kMarked, 1, kMaxCount));
                }
            }
            asked.Correct = q.Boolean(f::kCorrect);
        }
        record.Questions.push_back(std::move(asked));
    }
}

}  // namespace

// The fields above the questions are gathered in an ordered object, which keeps them in the order
// of assignment, and then printed one by one. The questions are added by hand to get a line each.
std::string RecordToJson(const AttemptRecord& r) {
    const bool end = r.Kind == RecordKind::End;
    Json j;
    j[f::kSchema] = kRecordSchema;
    j[f::kVersion] = kRecordVersion;
    j[f::kRecord] = end ? f::kEndValue : f::kStartValue;
    j[f::kAttempt] = r.AttemptId;
    j[f::kMachine] = r.Machine;
    j[f::kStudent] =
        Json{{f::kLastName, r.LastName}, {f::kFirstName, r.FirstName}, {f::kGroup, r.Group}};
    j[f::kTest] = Json{{f::kTestName, r.TestName},
                       {f::kTestFile, r.TestFile},
                       {f::kSha256, r.TestSha256},
                       {f::kTimeLimit, r.TimeLimitMinutes},
                       {f::kStrict, r.StrictMode}};
    j[f::kStarted] = r.Started;
    if (end) {
        j[f::kEnded] = r.Ended;
        // An end record with no way of ending set is written as ended by button, since the reader
        // requires one of the known values.
        j[f::kEnd] = EndValue(r.End.value_or(AttemptEnd::Button));
        j[f::kAsked] = r.Asked;
        j[f::kCorrect] = r.CorrectCount;
        j[f::kGrade] = r.Grade;
        j[f::kThresholds] = r.Thresholds;
    }
    // One field a line, one question a line: readable, and a few dozen bytes a question.
    std::string text = "{\n";
    bool first = true;
    for (const auto& [key, value] : j.items()) {
        text += first ? "  " : ",\n  ";
        first = false;
        text += Dump(Json(key)) + ": " + Dump(value);
    }
    // The leading comma relies on at least one field printed before, which the schema assures.
    text += ",\n  " + Dump(Json(f::kQuestions)) + ": [";
    for (std::size_t i = 0; i < r.Questions.size(); ++i) {
        text += i == 0 ? "\n    " : ",\n    ";
        text += Dump(QuestionJson(r.Questions[i], end));
    }
    // Without questions the brackets close on the same line, giving "questions": [].
    text += r.Questions.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return text;
}

RecordReading ParseRecord(std::string_view text) {
    // Has to come before the parser, which would otherwise build the whole nested value first.
    if (Depth(text, kMaxDepth) > kMaxDepth) {
        return RecordError{RecordProblem::Malformed, t::kTooDeep};
    }
    // With exceptions turned off, bad syntax gives a discarded value, tested next.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        return RecordError{RecordProblem::Malformed, t::kNotJson};
    }
    if (!j.is_object() || !j.contains(f::kSchema) || j[f::kSchema] != kRecordSchema) {
        return RecordError{RecordProblem::Malformed, t::kNotRecord};
    }
    std::optional<RecordError> error;
    FieldReader top(j, {}, error);
    // The version is settled before the other fields, so a record of another version is reported
    // as such and not as one with missing or wrong fields.
    const Json* version = top.Get(f::kVersion);
    if (!version) {
        return *error;
    }
    if (!version->is_number_integer()) {
        return RecordError{RecordProblem::Malformed, t::kVersionNotInteger};
    }
    // The parser holds non-negative integers as unsigned and negative ones as signed, so each is
    // compared in its own type: a number above the signed range is not turned into another value
    // on the way.
    if (version->is_number_unsigned() ? version->get<std::uint64_t>() != kRecordVersion
                                      : version->get<long long>() != kRecordVersion) {
        return RecordError{RecordProblem::UnknownVersion, Fill(t::kUnknownVersion, version->dump(),
                                                               std::to_string(kRecordVersion))};
    }

    AttemptRecord r;
    const std::string kind = top.String(f::kRecord);
    if (!error && kind != f::kStartValue && kind != f::kEndValue) {
        top.Fail(t::kWrongType, f::kRecord, t::kKind);
    }
    // A wrong kind passes here as Start, but the error set above keeps the record from being
    // returned.
    r.Kind = kind == f::kEndValue ? RecordKind::End : RecordKind::Start;
    // From here on no call is followed by an error check: after a failure the remaining reads do
    // nothing and the error is returned at the end.
    r.AttemptId = top.Shaped(f::kAttempt, IsId, t::kHexId);
    r.Machine = top.String(f::kMachine);
    if (const Json* student = top.Object(f::kStudent)) {
        FieldReader s(*student, std::string(f::kStudent) + ".", error);
        r.LastName = s.String(f::kLastName);
        r.FirstName = s.String(f::kFirstName);
        r.Group = s.String(f::kGroup);
    }
    if (const Json* test = top.Object(f::kTest)) {
        FieldReader s(*test, std::string(f::kTest) + ".", error);
        r.TestName = s.String(f::kTestName);
        r.TestFile = s.String(f::kTestFile);
        r.TestSha256 = s.Shaped(f::kSha256, IsSha256, t::kSha);
        // The lower bound is -32768, so negative limits are accepted as well.
        r.TimeLimitMinutes = s.Integer(f::kTimeLimit, -kMaxCount - 1, kMaxCount);
        r.StrictMode = s.Boolean(f::kStrict);
    }
    r.Started = top.Shaped(f::kStarted, IsIsoDateTime, t::kTime);
    const bool end = r.Kind == RecordKind::End;
    if (end) {
        r.Ended = top.Shaped(f::kEnded, IsIsoDateTime, t::kTime);
        const std::string how = top.String(f::kEnd);
        if (how == f::kButtonValue) {
            r.End = AttemptEnd::Button;
        } else if (how == f::kTimeValue) {
            r.End = AttemptEnd::Time;
        } else if (how == f::kWindowClosedValue) {
            r.End = AttemptEnd::WindowClosed;
        } else {
            // Also reached when the field could not be read and how is empty; Fail then leaves the
            // earlier error in place.
            top.Fail(t::kWrongType, f::kEnd, t::kEndWay);
        }
        r.Asked = top.Integer(f::kAsked, 0, kMaxCount);
        r.CorrectCount = top.Integer(f::kCorrect, 0, kMaxCount);
        r.Grade = top.Integer(f::kGrade, 0, 5);
        if (const Json* thresholds = top.Array(f::kThresholds)) {
            // The loop below still runs after a wrong count, but IntegerOf then gives zeros and
            // the record is refused.
            if (thresholds->size() != 5) {
                top.Fail(t::kWrongType, f::kThresholds, t::kFiveThresholds);
            }
            for (const Json& v : *thresholds) {
                r.Thresholds.push_back(top.IntegerOf(v, f::kThresholds, -kMaxCount - 1, kMaxCount));
            }
        }
    }
    // Read last, as the kind must be known by now: an end record's questions must hold marks and
    // results, while in a start record these are not looked at.
    if (const Json* questions = top.Array(f::kQuestions)) {
        ReadQuestions(*questions, end, r, error);
    }
    // Compared only when every field was read, since after an error the counts may be zeros that
    // stand for nothing. An end record that says 20 asked but lists 19 questions is refused, and
    // so is one whose correct count differs from the questions marked correct.
    if (!error && end) {
        if (static_cast<std::size_t>(r.Asked) != r.Questions.size()) {
            error = RecordError{RecordProblem::Malformed, t::kAskedMismatch};
        } else if (r.CorrectCount !=
                   std::count_if(r.Questions.begin(), r.Questions.end(),
                                 [](const AskedQuestion& q) { return q.Correct; })) {
            error = RecordError{RecordProblem::Malformed, t::kCorrectMismatch};
        }
    }
    if (error) {
        return *error;
    }
    return r;
}

// The checks run from cheap to costly: the name alone, then the file's status and size, and only
// then its contents.
RecordReading ReadRecordFile(const std::filesystem::path& path) {
    if (path.filename().native().size() > kMaxRecordFileName) {
        return RecordError{RecordProblem::NameTooLong, t::kNameTooLong};
    }
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // Directories, pipes and devices stop here: opening a pipe can block, and its size would set
    // no bound on the reading.
    if (ec || !std::filesystem::is_regular_file(status)) {
        return RecordError{RecordProblem::Unreadable, ec ? t::kCannotOpen : t::kNotRegular};
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        return RecordError{RecordProblem::Unreadable, t::kCannotOpen};
    }
    // Must come before the buffer is allocated, which takes its length from this size.
    if (size > kMaxRecordBytes) {
        return RecordError{RecordProblem::TooLarge, t::kTooLarge};
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return RecordError{RecordProblem::Unreadable, t::kCannotOpen};
    }
    // No more than the size found, which is within the cap: a file that grows meanwhile is
    // read as far as that, and a record cut short is not one.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Reaching the end early sets eof and fail but not bad, so a file that shrank is not an error
    // here.
    if (in.bad()) {
        return RecordError{RecordProblem::Unreadable, t::kCannotRead};
    }
    // Cuts off the zero bytes left when fewer were read than the size promised, so that the parser
    // sees only what came from the file.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return ParseRecord(bytes);
}

}  // namespace zachet
