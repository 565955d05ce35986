/*
 * Joins the start and end records of test attempts into attempts, selects and orders them for a
 * table, and works out figures for each version of a test. PairRecords builds the attempts,
 * Matches tests one against the filter, SortForTable orders them, and AnalyseVersions groups them
 * by file hash and hands each student's first finished attempt to AnalyseQuestions. The reports
 * point into the vector of attempts, so filtering and sorting must be over before AnalyseVersions
 * runs. FoldText is the common ground for comparing names, groups and tests, and ParseTimestamp
 * for comparing start times across time zones.
 */
#include "report/results.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "bank/diagnostic.h"
#include "bank/utf8.h"

namespace zachet {

namespace {

// ASCII digits only. An empty text passes, so callers check the length first or cut pieces of a
// fixed width.
bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Neither checks its characters nor guards against overflow: callers run AllDigits first and pass
// at most four digits.
int Digits(std::string_view text) {
    int n = 0;
    for (char c : text) {
        n = n * 10 + (c - '0');
    }
    return n;
}

bool IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Counts years from March, so January and February belong to the year before and a leap day
    // falls at the year's end, where it shifts no other month.
    y -= m <= 2 ? 1 : 0;
    // Division rounds toward zero, so a negative year is lowered first: January of year 0 becomes
    // year -1 and must land in era -1, not 0.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Day of the March-based year, from 0. For 21 December the month term is (153 * 9 + 2) / 5 =
    // 275, and 20 more days give 295.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days; the last number moves day zero to 1970-01-01. That date
    // gives era 4 and doe 135080: 584388 + 135080 - 719468 = 0.
    return std::int64_t{era} * 146097 + doe - 719468;
}

// "2026-12-21": year, month and day, when it is a real date.
std::optional<std::tuple<int, int, int>> ReadDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !AllDigits(text.substr(0, 4)) ||
        !AllDigits(text.substr(5, 2)) || !AllDigits(text.substr(8, 2))) {
        return std::nullopt;
    }
    const int y = Digits(text.substr(0, 4));
    const int m = Digits(text.substr(5, 2));
    const int d = Digits(text.substr(8, 2));
    // The month is tested before DaysInMonth, which uses it as an array index. 2026-02-29 is
    // refused here, 2028-02-29 is accepted.
    if (m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) {
        return std::nullopt;
    }
    return std::tuple{y, m, d};
}

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u00A0' ||
           c == U'\u2007' || c == U'\u202F' || c == U'\u3000' || (c >= U'\u2000' && c <= U'\u200A');
}

char32_t FoldChar(char32_t c) {
    if (c >= U'A' && c <= U'Z') {
        return c + 0x20;
    }
    // Must come before the U+0400 to U+040F range below, which holds Ё and would turn it into ё
    // instead of е.
    if (c == U'Ё' || c == U'ё') {
        return U'е';
    }
    if (c >= U'А' && c <= U'Я') {
        return c + 0x20;
    }
    if (c >= U'\u0400' && c <= U'\u040F') {
        return c + 0x50;
    }
    return c;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Texts in order with their numbers by value, so that group 9А comes before 10А.
int NaturalCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const std::size_t si = i;
            const std::size_t sj = j;
            while (i < a.size() && IsDigit(a[i])) {
                ++i;
            }
            while (j < b.size() && IsDigit(b[j])) {
                ++j;
            }
            std::string_view x = a.substr(si, i - si);
            std::string_view y = b.substr(sj, j - sj);
            // Leading zeros don't count, but one digit is kept so that a run of zeros still
            // compares as 0. "09" and "9" are therefore equal here, and what follows them decides.
            while (x.size() > 1 && x.front() == '0') {
                x.remove_prefix(1);
            }
            while (y.size() > 1 && y.front() == '0') {
                y.remove_prefix(1);
            }
            // With leading zeros gone, the longer run is the larger number: "9" against "10" is
            // settled by 1 < 2. The digits are never converted, so a long run cannot overflow.
            if (x.size() != y.size()) {
                return x.size() < y.size() ? -1 : 1;
            }
            if (x != y) {
                return x < y ? -1 : 1;
            }
            continue;
        }
        // Compared as unsigned because bytes of Cyrillic letters in UTF-8 are above 0x7F and would
        // be negative where char is signed, sorting before ASCII.
        if (a[i] != b[j]) {
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        }
        ++i;
        ++j;
    }
    // One text is the beginning of the other; the shorter goes first.
    if (i < a.size() || j < b.size()) {
        return i < a.size() ? 1 : -1;
    }
    return 0;
}

std::optional<std::int64_t> StartSeconds(const Attempt& a) {
    return ParseTimestamp(a.Known().Started);
}

// Earlier start first; a start that does not read goes last, by its text.
bool StartsBefore(const Attempt& a, const Attempt& b) {
    const auto ta = StartSeconds(a);
    const auto tb = StartSeconds(b);
    if (ta && tb && *ta != *tb) {
        return *ta < *tb;
    }
    if (ta.has_value() != tb.has_value()) {
        return ta.has_value();
    }
    // Reached when both starts are the same instant or neither reads. 09:40:05+03:00 and 06:40:05Z
    // are one instant with different texts; the text, then the id, keeps the order definite.
    if (a.Known().Started != b.Known().Started) {
        return a.Known().Started < b.Known().Started;
    }
    return a.Known().AttemptId < b.Known().AttemptId;
}

// Compares the fields exactly, without folding: a difference in letter case, or the same start
// instant written with another offset, already counts as a mismatch.
bool SameAttemptSubject(const AttemptRecord& a, const AttemptRecord& b) {
    return a.LastName == b.LastName && a.FirstName == b.FirstName && a.Group == b.Group &&
           a.TestSha256 == b.TestSha256 && a.Started == b.Started;
}

// The point-biserial correlation as Pearson's r of 0/1 against the rest score.
std::optional<double> Correlation(const std::vector<std::pair<double, double>>& points) {
    const auto n = static_cast<double>(points.size());
    if (points.size() < 2) {
        return std::nullopt;
    }
    double mx = 0;
    double my = 0;
    for (const auto& [x, y] : points) {
        mx += x;
        my += y;
    }
    mx /= n;
    my /= n;
    double sxy = 0;
    double sxx = 0;
    double syy = 0;
    for (const auto& [x, y] : points) {
        sxy += (x - mx) * (y - my);
        sxx += (x - mx) * (x - mx);
        syy += (y - my) * (y - my);
    }
    // Sums of squares of shares of small counts: anything this small is a zero.
    constexpr double kNone = 1e-12;
    // Without spread in either series the division below would be by zero or by rounding noise, as
    // when everyone answered the question correctly and sxx is 0.
    if (sxx < kNone || syy < kNone) {
        return std::nullopt;
    }
    return sxy / std::sqrt(sxx * syy);
}

}  // namespace

std::optional<std::int64_t> ParseTimestamp(std::string_view text) {
    // Nineteen characters of date and time plus at least one of zone. The length is tested first,
    // so the fixed positions below lie inside the text.
    if (text.size() < 20 || text[10] != 'T' || text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    const auto date = ReadDate(text.substr(0, 10));
    const std::string_view hh = text.substr(11, 2);
    const std::string_view mm = text.substr(14, 2);
    const std::string_view ss = text.substr(17, 2);
    if (!date || !AllDigits(hh) || !AllDigits(mm) || !AllDigits(ss)) {
        return std::nullopt;
    }
    const int hour = Digits(hh);
    const int minute = Digits(mm);
    const int second = Digits(ss);
    // Second 60 is let through for leap seconds; the sum below makes 23:59:60 equal to 00:00:00 of
    // the next day.
    if (hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    std::string_view zone = text.substr(19);
    // A fraction of a second is checked and dropped, not rounded: 05.900 counts as 05. A point
    // without digits makes the whole text unreadable.
    if (!zone.empty() && zone.front() == '.') {
        std::size_t digits = 1;
        while (digits < zone.size() && zone[digits] >= '0' && zone[digits] <= '9') {
            ++digits;
        }
        if (digits == 1) {
            return std::nullopt;
        }
        zone.remove_prefix(digits);
    }
    int offsetMinutes = 0;
    if (zone == "Z") {
        offsetMinutes = 0;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':' &&
               AllDigits(zone.substr(1, 2)) && AllDigits(zone.substr(4, 2))) {
        const int oh = Digits(zone.substr(1, 2));
        const int om = Digits(zone.substr(4, 2));
        if (oh > 23 || om > 59) {
            return std::nullopt;
        }
        offsetMinutes = (zone[0] == '-' ? -1 : 1) * (oh * 60 + om);
    } else {
        return std::nullopt;
    }
    const auto [y, m, d] = *date;
    // The offset is subtracted to reach UTC: 09:40:05+03:00 is 180 minutes ahead, so it becomes
    // 06:40:05.
    return DaysFromCivil(y, m, d) * 86400 + hour * 3600 + minute * 60 + second -
           std::int64_t{offsetMinutes} * 60;
}

std::optional<std::int64_t> DurationSeconds(const Attempt& attempt) {
    if (!attempt.end) {
        return std::nullopt;
    }
    // Both times come from the end record, so an attempt whose start record was not found still
    // has a duration. Equal times give 0, not nothing.
    const auto from = ParseTimestamp(attempt.end->Started);
    const auto to = ParseTimestamp(attempt.end->Ended);
    if (!from || !to || *to < *from) {
        return std::nullopt;
    }
    return *to - *from;
}

std::string FoldText(std::string_view text) {
    std::string out;
    bool pendingSpace = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t c = NextCodePoint(text, i);
        if (IsSpace(c)) {
            // A space is only remembered here and written before the next visible character.
            // Leading spaces are dropped because out is still empty, trailing ones because nothing
            // follows: "  Пётр   Ильич " becomes "петр ильич".
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) {
            out += ' ';
            pendingSpace = false;
        }
        AppendUtf8(out, FoldChar(c));
    }
    return out;
}

// The group is part of the key, so namesakes in different groups stay apart, and one student who
// entered two different groups counts as two.
std::string StudentKey(const AttemptRecord& record) {
    // A unit separator cannot be typed into a name field, so no two names join alike.
    return FoldText(record.LastName) + '\x1f' + FoldText(record.FirstName) + '\x1f' +
           FoldText(record.Group);
}

std::string ShownPath(const std::string& path) {
    std::string valid;
    AppendValidUtf8(valid, path);
    return VisibleExcerpt(valid, 300);
}

// Only the file goes through ShownPath here; a path inside the message has to be passed through it
// by the caller, as PairRecords does.
std::string RecordWarning(const std::string& file, const std::string& message) {
    return FormatDiagnostic(ShownPath(file), {{}, Severity::Warning, message, std::nullopt});
}

std::vector<Attempt> PairRecords(std::vector<FoundRecord> records,
                                 std::vector<std::string>& warnings) {
    std::vector<Attempt> attempts;
    std::unordered_map<std::string, std::size_t> byId;
    for (FoundRecord& found : records) {
        const std::string id = found.record.AttemptId;
        const bool isEnd = found.record.Kind == RecordKind::End;
        // The map holds positions, not pointers, because attempts may move its elements as it
        // grows. The position stored for a new id becomes valid with the emplace_back below.
        auto [it, added] = byId.try_emplace(id, attempts.size());
        if (added) {
            attempts.emplace_back();
        }
        Attempt& a = attempts[it->second];
        std::optional<AttemptRecord>& slot = isEnd ? a.end : a.start;
        std::string& slotFile = isEnd ? a.endFile : a.startFile;
        if (slot) {
            warnings.push_back(RecordWarning(found.file, "запись пропущена: попытка " + id +
                                                             " уже записана в файле " +
                                                             ShownPath(slotFile)));
            continue;
        }
        const std::optional<AttemptRecord>& other = isEnd ? a.start : a.end;
        // Works whichever record came first; the earlier one stands and the later is skipped. A
        // new attempt has both slots empty, so its first record passes both checks, and Known()
        // has a record to return for each attempt.
        if (other && !SameAttemptSubject(*other, found.record)) {
            warnings.push_back(RecordWarning(
                found.file, "запись пропущена: попытка " + id + " в файле " +
                                ShownPath(isEnd ? a.startFile : a.endFile) +
                                " записана с другим учеником, тестом или временем начала"));
            continue;
        }
        slot = std::move(found.record);
        slotFile = std::move(found.file);
    }
    return attempts;
}

bool IsDate(std::string_view text) {
    return ReadDate(text).has_value();
}

// The filter's test and group must already be folded, since only the record's side is folded here.
bool Matches(const Attempt& attempt, const AttemptFilter& filter) {
    const AttemptRecord& r = attempt.Known();
    if (!filter.test.empty()) {
        const std::string file = FoldText(r.TestFile);
        // Lets a file name match without its extension: "Физика.TST" folds to "физика.tst" and
        // matches the filter "физика". A name that is nothing but the extension is not cut to an
        // empty one.
        const bool tst = file.size() > 4 && file.ends_with(".tst");
        if (FoldText(r.TestName) != filter.test && file != filter.test &&
            !(tst && file.substr(0, file.size() - 4) == filter.test)) {
            return false;
        }
    }
    if (!filter.group.empty() && FoldText(r.Group) != filter.group) {
        return false;
    }
    // YYYY-MM-DD sorts as text in date order, which is why since must pass IsDate. The date is the
    // one written in the record: 00:30+03:00 on the 21st counts as the 21st, though it is still
    // the 20th in UTC.
    if (!filter.since.empty() && std::string_view(r.Started).substr(0, 10) < filter.since) {
        return false;
    }
    return true;
}

void SortForTable(std::vector<Attempt>& attempts) {
    struct Keyed {
        std::string group, last, first;
        Attempt attempt;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(attempts.size());
    for (Attempt& a : attempts) {
        const AttemptRecord& r = a.Known();
        // Braced initializers are evaluated left to right, so the three keys are read through r
        // before the attempt it refers to is moved away. Folding once here also spares doing it at
        // each comparison.
        keyed.push_back(
            {FoldText(r.Group), FoldText(r.LastName), FoldText(r.FirstName), std::move(a)});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& x, const Keyed& y) {
        for (const auto part : {&Keyed::group, &Keyed::last, &Keyed::first}) {
            if (const int c = NaturalCompare(x.*part, y.*part); c != 0) {
                return c < 0;
            }
        }
        return StartsBefore(x.attempt, y.attempt);
    });
    attempts.clear();
    for (Keyed& k : keyed) {
        attempts.push_back(std::move(k.attempt));
    }
}

std::string ShortHash(std::string_view sha256) {
    return std::string(sha256.substr(0, 8));
}

std::string VersionLabel(const AttemptRecord& record) {
    return record.TestName + " (" + ShortHash(record.TestSha256) + ")";
}

std::vector<QuestionStats> AnalyseQuestions(const std::vector<const Attempt*>& analysed) {
    struct Tally {
        QuestionStats stats;
        std::vector<std::pair<double, double>> points;  // right or wrong, rest score
    };
    // Ordered by category, then number, which gives the result its order.
    std::map<std::pair<int, int>, Tally> tallies;
    for (const Attempt* a : analysed) {
        const AttemptRecord& r = *a->end;
        int right = 0;
        for (const AskedQuestion& q : r.Questions) {
            right += q.Correct ? 1 : 0;
        }
        const auto others = static_cast<double>(r.Questions.size()) - 1;
        for (const AskedQuestion& q : r.Questions) {
            Tally& t = tallies[{q.Category, q.Number}];
            t.stats.category = q.Category;
            t.stats.number = q.Number;
            ++t.stats.answered;
            t.stats.correct += q.Correct ? 1 : 0;
            for (int m : q.Marked) {
                ++t.stats.marked[m];
            }
            // An attempt with a single question has no rest to compare with; it counts in the
            // facility but adds no point to the correlation.
            if (others > 0) {
                const double x = q.Correct ? 1 : 0;
                // The question's own answer is taken out of the score, or it would correlate with
                // itself. With 7 right of 10, a right answer is set against 6/9 and a wrong one
                // against 7/9.
                t.points.emplace_back(x, (right - x) / others);
            }
        }
    }
    std::vector<QuestionStats> out;
    out.reserve(tallies.size());
    for (auto& [place, t] : tallies) {
        QuestionStats& s = t.stats;
        // A tally exists only once an answer was counted, so answered is at least 1.
        s.facility = static_cast<double>(s.correct) / s.answered;
        s.discrimination = Correlation(t.points);
        // The bounds themselves raise no flag: 9 right of 10 is not too easy, and 1 of 5 is not
        // too hard. With fewer answers the figures are still given, but the flags stay false.
        if (s.answered >= kMinAnswersForFlags) {
            s.tooEasy = s.facility > kTooEasyAbove;
            s.tooHard = s.facility < kTooHardBelow;
            s.negative = s.discrimination && *s.discrimination < 0;
        }
        out.push_back(std::move(s));
    }
    return out;
}

// The reports keep pointers to the elements of attempts, so that vector must outlive them and must
// not be resorted or resized meanwhile.
std::vector<VersionReport> AnalyseVersions(const std::vector<Attempt>& attempts) {
    std::vector<VersionReport> versions;
    std::unordered_map<std::string, std::size_t> bySha;
    for (const Attempt& a : attempts) {
        const AttemptRecord& r = a.Known();
        // Versions are told apart by hash alone: the same file under two test names is one
        // version, labelled after the first attempt met.
        auto [it, added] = bySha.try_emplace(r.TestSha256, versions.size());
        if (added) {
            VersionReport v;
            v.sha256 = r.TestSha256;
            v.label = VersionLabel(r);
            v.testName = r.TestName;
            versions.push_back(std::move(v));
        }
        versions[it->second].attempts.push_back(&a);
    }
    for (VersionReport& v : versions) {
        std::vector<const Attempt*> finished;
        for (const Attempt* a : v.attempts) {
            if (a->Finished()) {
                finished.push_back(a);
            }
        }
        // The attempts arrive in table order; sorting by start makes the loop below meet each
        // student's earliest finished attempt first. Of attempts finished from 09:40 and 11:00,
        // only the first is analysed.
        std::stable_sort(finished.begin(), finished.end(),
                         [](const Attempt* x, const Attempt* y) { return StartsBefore(*x, *y); });
        std::unordered_map<std::string, bool> taken;
        for (const Attempt* a : finished) {
            if (taken.try_emplace(StudentKey(a->Known()), true).second) {
                v.analysed.push_back(a);
                // The clamp keeps the index within the six counters: a grade below 0 is counted as
                // 0, one above 5 as 5.
                ++v.grades[static_cast<std::size_t>(std::clamp(a->end->Grade, 0, 5))];
            }
        }
        v.questions = AnalyseQuestions(v.analysed);
    }
    // Takes unfinished attempts into account too. The result can be dereferenced because a version
    // is created together with its first attempt.
    const auto firstStart = [](const VersionReport& v) {
        return *std::min_element(
            v.attempts.begin(), v.attempts.end(),
            [](const Attempt* x, const Attempt* y) { return StartsBefore(*x, *y); });
    };
    std::stable_sort(versions.begin(), versions.end(),
                     [&](const VersionReport& x, const VersionReport& y) {
                         const std::string fx = FoldText(x.testName);
                         const std::string fy = FoldText(y.testName);
                         // Folded names are compared byte by byte, not with NaturalCompare as in
                         // the table, so "физика 10" comes before "физика 8". Versions of equal
                         // name go by their earliest start.
                         if (fx != fy) {
                             return fx < fy;
                         }
                         return StartsBefore(*firstStart(x), *firstStart(y));
                     });
    return versions;
}

}  // namespace zachet
