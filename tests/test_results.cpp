// The teacher's report: pairing the records, the filters, the item analysis, and the
// table, CSV and page it writes.
#include <QTest>

#include <string>
#include <vector>

#include "report/result_page.h"
#include "report/result_text.h"
#include "report/results.h"

using namespace zachet;
using namespace Qt::StringLiterals;

namespace {

// Expected texts are QStrings, so the UTF-8 results are converted before comparing; a failure then
// prints readable Cyrillic.
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// The first eight digits serve as the short version name in labels, here 3f9a0c1e, which expected
// texts below spell out.
constexpr const char* kShaA = "3f9a0c1e5b7d2a4c6e8f0a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f";
constexpr const char* kShaB = "b0b0b0b0aaaa1111222233334444555566667777888899990000aaaabbbbcccc";

// Filled in the order surname, first name, group, which is how the braces throughout these tests
// have to be read.
struct Student {
    std::string last, first, group;
};

// Stands for an attempt that was opened. The ids are short and free-form, as these tests hand
// records over in memory and do not pass them through the JSON reader.
AttemptRecord StartRecord(const std::string& id, const Student& s, const std::string& started,
                          int asked = 6, const char* sha = kShaA) {
    AttemptRecord r;
    r.Kind = RecordKind::Start;
    r.AttemptId = id;
    r.Machine = "lab-07";
    r.LastName = s.last;
    r.FirstName = s.first;
    r.Group = s.group;
    // The comparison is between pointers, not texts, so callers pass kShaA or kShaB themselves. A
    // test that wants another hash under the same name changes TestSha256 afterwards.
    r.TestName = sha == kShaA ? "Физика 8" : "История";
    r.TestFile = sha == kShaA ? "fizika-8.tst" : "istoriya.tst";
    r.TestSha256 = sha;
    r.TimeLimitMinutes = 20;
    r.Started = started;
    for (int i = 1; i <= asked; ++i) {
        // Questions 1 to 4 are category 1; from 5 on they are category 2 and count from 1 again,
        // so i = 5 gives question 1 and i = 6 question 2.
        r.Questions.push_back({i <= 4 ? 1 : 2, i <= 4 ? i : i - 4, {}, false});
    }
    return r;
}

// An end record whose question i (from 0) is right when right[i] is 1: questions 1–4 of
// category 1, then questions 1–2 of category 2. A right answer marks answer 1, a wrong
// one answer 2.
AttemptRecord EndRecord(const std::string& id, const Student& s, const std::string& started,
                        const std::string& ended, const std::vector<int>& right, int grade,
                        const char* sha = kShaA) {
    // The number of questions follows from the answer list, which keeps Asked, the questions and
    // the results in step.
    AttemptRecord r = StartRecord(id, s, started, static_cast<int>(right.size()), sha);
    r.Kind = RecordKind::End;
    r.Ended = ended;
    r.End = AttemptEnd::Button;
    r.Asked = static_cast<int>(right.size());
    for (std::size_t i = 0; i < right.size(); ++i) {
        r.Questions[i].Correct = right[i] == 1;
        r.Questions[i].Marked = {right[i] == 1 ? 1 : 2};
        // Adds the entry itself, so the list may hold only 0 and 1.
        r.CorrectCount += right[i];
    }
    // Taken as given and not worked out from the answers or the thresholds, so a test can pair any
    // grade with any result.
    r.Grade = grade;
    r.Thresholds = {1, 2, 3, 4, 5};
    return r;
}

// Holds an end record only, the state left when the start file is missing; it still counts as
// finished.
Attempt Finished(AttemptRecord end) {
    Attempt a;
    a.end = std::move(end);
    // The id is read from a.end, because the parameter has been moved from by now.
    a.endFile = a.end->AttemptId + "_end.json";
    return a;
}

// The counterpart with a start record only, which is what marks an attempt as unfinished.
Attempt Unfinished(AttemptRecord start) {
    Attempt a;
    a.start = std::move(start);
    a.startFile = a.start->AttemptId + "_start.json";
    return a;
}

const Student kIvanov{"Иванов", "Пётр", "9А"};
const Student kPetrova{"Петрова", "Анна", "9А"};
const Student kSidorov{"Сидоров", "Илья", "9Б"};
const Student kAbramova{"Абрамова", "Ольга", "9Б"};
// Spelled with ё on purpose: the unfinished attempt in ClassAttempts writes the name with е, and
// the two must count as one student.
const Student kSemenov{"Семёнов", "Глеб", "9А"};

// The class of the item analysis: five students, six questions, every question asked of
// everyone. Rows are attempts, columns the questions c1q1 c1q2 c1q3 c1q4 c2q1 c2q2:
//   Иванов    1 1 1 0 1 0   total 4
//   Петрова   1 1 1 0 1 0   total 4
//   Сидоров   1 1 0 0 1 0   total 3
//   Абрамова  1 0 0 1 1 0   total 3
//   Семёнов   0 0 0 1 1 0   total 2
// Facility is the column's share of ones: 4/5 = 0,80; 3/5 = 0,60; 2/5 = 0,40; 2/5 = 0,40;
// 5/5 = 1,00; 0/5 = 0,00.
// Discrimination is Pearson's r of the column x against the rest score y = total − x
// (every attempt asked the same six, so counts serve as well as shares):
//   c1q2: x = 1 1 1 0 0, y = 3 3 2 3 2; mean x 0,6, mean y 2,6;
//         Σ(x−x̄)(y−ȳ) = 0,4·0,4 + 0,4·0,4 + 0,4·(−0,6) + (−0,6)·0,4 + (−0,6)·(−0,6) = 0,2;
//         Σ(x−x̄)² = 3·0,16 + 2·0,36 = 1,2; Σ(y−ȳ)² = 3·0,16 + 2·0,36 = 1,2;
//         r = 0,2 / √(1,2·1,2) = 0,2 / 1,2 = 0,1667 → 0,17.
//   c1q1: x = 1 1 1 1 0, y = 3 3 2 2 2; x̄ 0,8, ȳ 2,4; Σdxdy = 2·0,2·0,6 + 2·0,2·(−0,4) +
//         (−0,8)·(−0,4) = 0,4; Σdx² = 4·0,04 + 0,64 = 0,8; Σdy² = 2·0,36 + 3·0,16 = 1,2;
//         r = 0,4 / √0,96 = 0,408 → 0,41.
//   c1q3: x = 1 1 0 0 0, y = 3 3 3 3 2; x̄ 0,4, ȳ 2,8; Σdxdy = 2·0,6·0,2 + 2·(−0,4)·0,2 +
//         (−0,4)·(−0,8) = 0,4; Σdx² = 1,2; Σdy² = 4·0,04 + 0,64 = 0,8; r = 0,408 → 0,41.
//   c1q4: x = 0 0 0 1 1, y = 4 4 3 2 1; x̄ 0,4, ȳ 2,8; Σdxdy = 2·(−0,4)·1,2 + (−0,4)·0,2 +
//         0,6·(−0,8) + 0,6·(−1,8) = −2,6; Σdx² = 1,2; Σdy² = 2·1,44 + 0,04 + 0,64 + 3,24 =
//         6,8; r = −2,6 / √8,16 = −0,910 → −0,91: the weaker students got it right.
//   c2q1, c2q2: every answer alike, so no correlation: «—».
// Flags (five answers each, enough for them): c2q1 too easy (1,00 > 0,9), c2q2 too hard
// (0,00 < 0,2), c1q4 negative.
const std::vector<std::vector<int>> kClass = {{1, 1, 1, 0, 1, 0},
                                              {1, 1, 1, 0, 1, 0},
                                              {1, 1, 0, 0, 1, 0},
                                              {1, 0, 0, 1, 1, 0},
                                              {0, 0, 0, 1, 1, 0}};

// The class above, with what the analysis must leave out: Иванов's retake, which looks
// earlier by its clock but was later (07:00 UTC, then 08:30 UTC), and was typed with other
// case and spaces; Семёнов's unfinished attempt after his finished one, typed with «е».
std::vector<Attempt> ClassAttempts() {
    const std::vector<Student> students = {kIvanov, kPetrova, kSidorov, kAbramova, kSemenov};
    // Follows the order of the students, like the rows of kClass; the expected grade counts are
    // made from these numbers.
    const std::vector<int> grades = {4, 4, 3, 3, 2};
    std::vector<Attempt> attempts;
    for (std::size_t i = 0; i < students.size(); ++i) {
        // Ids a0 to a4. Starts are a minute apart and each attempt lasts 10 minutes 30 seconds, so
        // the order in time is the order of the list.
        const std::string id = "a" + std::to_string(i);
        attempts.push_back(Finished(
            EndRecord(id, students[i], "2026-12-21T10:0" + std::to_string(i) + ":00+03:00",
                      "2026-12-21T10:1" + std::to_string(i) + ":30+03:00", kClass[i], grades[i])));
    }
    attempts.push_back(
        Finished(EndRecord("retake", {"  иванов ", "ПЁТР", "9а"}, "2026-12-21T08:30:00+00:00",
                           "2026-12-21T08:40:00+00:00", {1, 1, 1, 1, 1, 1}, 5)));
    // Belongs to the version's attempts but brings no answers. With the five and the retake it
    // makes the 7 attempts the tests expect.
    attempts.push_back(
        Unfinished(StartRecord("open", {"Семенов", "Глеб", "9А"}, "2026-12-21T11:00:00+03:00")));
    return attempts;
}

}  // namespace

// Tests call the report's functions on attempts built in memory, so no files are read or written.
// As private slots they are found by Qt Test through the generated test_results.moc.
class TestResults : public QObject {
    Q_OBJECT

  private slots:
    void itemAnalysisMatchesTheHandComputation() {
        std::vector<Attempt> attempts = ClassAttempts();
        SortForTable(attempts);
        const std::vector<VersionReport> versions = AnalyseVersions(attempts);
        QCOMPARE(versions.size(), 1U);
        const VersionReport& v = versions[0];
        // Five students, the retake and the unfinished attempt are all listed, but only one
        // finished attempt per student enters the analysis, hence 7 here and 5 below.
        QCOMPARE(v.attempts.size(), 7U);
        QCOMPARE(v.analysed.size(), 5U);
        for (const Attempt* a : v.analysed) {
            QVERIFY2(a->Known().AttemptId != "retake", "the retake is not the first attempt");
        }
        // The index is the grade, 0 to 5. Grades 4, 4, 3, 3, 2 give one 2, two 3s and two 4s; the
        // retake's 5 would show in the last place if it were counted.
        QCOMPARE(v.grades, (std::array<int, 6>{0, 0, 1, 2, 2, 0}));

        // The figures are held as the text shown to the teacher, so rounding, the decimal comma
        // and the minus sign are checked together with the value.
        struct Expected {
            int category, number, correct;
            const char* facility;
            const char* discrimination;
            bool easy, hard, negative;
        };
        const std::vector<Expected> expected = {
            {1, 1, 4, "0,80", "0,41", false, false, false},
            {1, 2, 3, "0,60", "0,17", false, false, false},
            {1, 3, 2, "0,40", "0,41", false, false, false},
            {1, 4, 2, "0,40", "−0,91", false, false, true},
            {2, 1, 5, "1,00", "—", true, false, false},
            {2, 2, 0, "0,00", "—", false, true, false},
        };
        QCOMPARE(v.questions.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const QuestionStats& q = v.questions[i];
            const Expected& e = expected[i];
            // Names the question in a failure message, for example c1q4; without it the loop would
            // not tell which row failed.
            const QByteArray where =
                "c" + QByteArray::number(e.category) + "q" + QByteArray::number(e.number);
            QVERIFY2(q.category == e.category && q.number == e.number, where.constData());
            QCOMPARE(q.answered, 5);
            QCOMPARE(q.correct, e.correct);
            QCOMPARE(Q(FigureText(q.facility)), QString::fromUtf8(e.facility));
            // An empty discrimination means that no correlation exists, which is not the same as
            // 0, so it is shown as a dash.
            QCOMPARE(Q(q.discrimination ? FigureText(*q.discrimination) : "—"),
                     QString::fromUtf8(e.discrimination));
            QVERIFY2(q.tooEasy == e.easy && q.tooHard == e.hard && q.negative == e.negative,
                     where.constData());
        }
        // Marks: a right answer marked answer 1, a wrong one answer 2.
        QCOMPARE(v.questions[1].marked, (std::map<int, int>{{1, 3}, {2, 2}}));
    }

    // Questions drawn at random are asked of some students only; too few answers raise no flag.
    void analysisCountsOnlyThoseAskedAndFlagsFromFiveAnswers() {
        std::vector<Attempt> attempts;
        // Four students all get question 1 right and question 2 wrong. Facilities of 1,00 and 0,00
        // would raise both flags, so only the number of answers holds them back.
        for (int i = 0; i < 4; ++i) {
            AttemptRecord r =
                EndRecord("x" + std::to_string(i), {"Ученик" + std::to_string(i), "", "1"},
                          "2026-12-21T10:00:00+03:00", "2026-12-21T10:05:00+03:00", {1, 0}, 3);
            attempts.push_back(Finished(std::move(r)));
        }
        const std::vector<VersionReport> four = AnalyseVersions(attempts);
        QCOMPARE(four[0].questions.size(), 2U);
        QCOMPARE(four[0].questions[0].answered, 4);
        QVERIFY(!four[0].questions[0].tooEasy);
        QVERIFY(!four[0].questions[1].tooHard);

        // The fifth student brings the first two questions to five answers and is the only one
        // asked a third.
        AttemptRecord fifth = EndRecord("x4", {"Ученик4", "", "1"}, "2026-12-21T10:00:00+03:00",
                                        "2026-12-21T10:05:00+03:00", {1, 0, 1}, 3);
        attempts.push_back(Finished(std::move(fifth)));
        const std::vector<VersionReport> five = AnalyseVersions(attempts);
        QCOMPARE(five[0].questions.size(), 3U);
        QCOMPARE(five[0].questions[0].answered, 5);
        QVERIFY(five[0].questions[0].tooEasy);
        QCOMPARE(five[0].questions[1].answered, 5);
        QCOMPARE(five[0].questions[1].correct, 0);
        QVERIFY(five[0].questions[1].tooHard);
        // Answered counts those who were asked the question, not the whole class: 5, 5 and 1 here.
        QCOMPARE(five[0].questions[2].answered, 1);
    }

    void versionsAreTheirFilesHashes() {
        std::vector<Attempt> attempts = ClassAttempts();
        // Built with kShaA and changed afterwards, so the test's name stays Физика 8 and only the
        // hash tells the versions apart.
        AttemptRecord edited = EndRecord("e1", kIvanov, "2026-12-22T10:00:00+03:00",
                                         "2026-12-22T10:10:00+03:00", {1, 1}, 5);
        edited.TestSha256 = "ffff0000";  // same name, edited file
        attempts.push_back(Finished(edited));
        attempts.push_back(Finished(EndRecord("h1", kIvanov, "2026-12-20T10:00:00+03:00",
                                              "2026-12-20T10:10:00+03:00", {1}, 5, kShaB)));
        SortForTable(attempts);
        const std::vector<VersionReport> versions = AnalyseVersions(attempts);
        // Three hashes give three reports, although there are only two test names.
        QCOMPARE(versions.size(), 3U);
        // By name, then by the first start: История, then the two versions of Физика 8.
        QCOMPARE(Q(versions[0].label), u"История (b0b0b0b0)"_s);
        QCOMPARE(Q(versions[1].label), u"Физика 8 (3f9a0c1e)"_s);
        QCOMPARE(Q(versions[2].label), u"Физика 8 (ffff0000)"_s);
        // The edited version is his first finished attempt at that version.
        QCOMPARE(versions[2].analysed.size(), 1U);
    }

    void recordsPairByAttemptId_data() {
        // Each entry is a small notation that the test body turns into a record: s or e for the
        // kind, an exclamation mark for another surname, then the id after the colon.
        QTest::addColumn<QStringList>("records");  // kind:id, in reading order
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("finished");
        QTest::addColumn<int>("warnings");
        QTest::newRow("start and end") << QStringList{u"s:1"_s, u"e:1"_s} << 1 << 1 << 0;
        // Files can be read in any order, so an end record met first must still find its start.
        QTest::newRow("end read first") << QStringList{u"e:1"_s, u"s:1"_s} << 1 << 1 << 0;
        QTest::newRow("start alone: unfinished") << QStringList{u"s:1"_s} << 1 << 0 << 0;
        QTest::newRow("end alone") << QStringList{u"e:1"_s} << 1 << 1 << 0;
        QTest::newRow("two attempts") << QStringList{u"s:1"_s, u"s:2"_s, u"e:2"_s} << 2 << 1 << 0;
        // The repeated start is skipped with a warning, and the end still joins the first one.
        QTest::newRow("second start") << QStringList{u"s:1"_s, u"s:1"_s, u"e:1"_s} << 1 << 1 << 1;
        QTest::newRow("second end") << QStringList{u"e:1"_s, u"e:1"_s} << 1 << 1 << 1;
        // The same id but another surname: the end is skipped with a warning and the start stays
        // behind as an unfinished attempt, so finished is 0.
        QTest::newRow("end of another student") << QStringList{u"s:1"_s, u"e!:1"_s} << 1 << 0 << 1;
    }
    void recordsPairByAttemptId() {
        QFETCH(QStringList, records);
        QFETCH(int, attempts);
        QFETCH(int, finished);
        QFETCH(int, warnings);
        std::vector<FoundRecord> found;
        for (const QString& r : records) {
            const std::string id = r.section(u':', 1).toStdString();
            // Also true for the form with the exclamation mark, which is an end record too.
            const bool end = r.startsWith(u'e');
            AttemptRecord record = end ? EndRecord(id, kIvanov, "2026-12-21T10:00:00+03:00",
                                                   "2026-12-21T10:05:00+03:00", {1}, 5)
                                       : StartRecord(id, kIvanov, "2026-12-21T10:00:00+03:00");
            if (r.contains(u'!')) {
                record.LastName = "Петров";
            }
            found.push_back({record, id + (end ? "_end.json" : "_start.json")});
        }
        std::vector<std::string> said;
        // The second argument collects one message for each record left out; the attempts that
        // could be paired are returned.
        const std::vector<Attempt> paired = PairRecords(found, said);
        QCOMPARE(static_cast<int>(paired.size()), attempts);
        QCOMPARE(static_cast<int>(std::count_if(paired.begin(), paired.end(),
                                                [](const Attempt& a) { return a.Finished(); })),
                 finished);
        QCOMPARE(static_cast<int>(said.size()), warnings);
        // A fixed prefix is enough, because only rows that use nothing but id 1 expect warnings.
        for (const std::string& w : said) {
            QVERIFY2(w.starts_with("1_") &&
                         w.find(": предупреждение: запись пропущена: ") != std::string::npos,
                     w.c_str());  // names the file skipped
        }
    }

    void timestampsRead_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("seconds");  // -1: refused
        // This row and the next two are one moment: 09:40:05 less 3 hours and 01:10:05 plus 5:30
        // both give 06:40:05 UTC.
        QTest::newRow("offset") << u"2026-12-21T09:40:05+03:00"_s << qint64{1797835205};
        // Accepted here, while the record's own check, IsIsoDateTime, refuses a Z; this reader
        // takes more forms than the program writes.
        QTest::newRow("utc") << u"2026-12-21T06:40:05Z"_s << qint64{1797835205};
        QTest::newRow("negative offset") << u"2026-12-21T01:10:05-05:30"_s << qint64{1797835205};
        // The quarter of a second is dropped, leaving whole seconds.
        QTest::newRow("fraction") << u"2026-12-21T06:40:05.250Z"_s << qint64{1797835205};
        QTest::newRow("leap day") << u"2028-02-29T00:00:00Z"_s << qint64{1835395200};
        // Zero is a valid result, so success has to be judged by whether a value is present and
        // not by the value.
        QTest::newRow("epoch") << u"1970-01-01T00:00:00Z"_s << qint64{0};
        QTest::newRow("not a leap year") << u"2027-02-29T00:00:00Z"_s << qint64{-1};
        QTest::newRow("month 13") << u"2026-13-01T00:00:00Z"_s << qint64{-1};
        QTest::newRow("no zone") << u"2026-12-21T09:40:05"_s << qint64{-1};
        QTest::newRow("space for T") << u"2026-12-21 09:40:05+03:00"_s << qint64{-1};
        QTest::newRow("hour 24") << u"2026-12-21T24:00:00Z"_s << qint64{-1};
        QTest::newRow("zone without colon") << u"2026-12-21T09:40:05+0300"_s << qint64{-1};
        QTest::newRow("trailing text") << u"2026-12-21T09:40:05Zx"_s << qint64{-1};
    }
    void timestampsRead() {
        QFETCH(QString, text);
        QFETCH(qint64, seconds);
        const auto got = ParseTimestamp(text.toStdString());
        // An empty result is turned into −1 to fit the column; no row expects −1 as a real time.
        QCOMPARE(got ? qint64{*got} : qint64{-1}, seconds);
    }

    // Each text is surname, first name and group, split at the bars by the test body.
    void studentsAreTheSameWhateverTheirTyping_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("case") << u"Иванов|Пётр|9А"_s << u"ИВАНОВ|пётр|9а"_s << true;
        // Spaces at the ends are dropped, a tab counts as a space, and a run of spaces inside
        // counts as one: "9  А " equals "9 А".
        QTest::newRow("spaces") << u"Иванов|Пётр|9 А"_s << u" Иванов |Пётр\t|9  А "_s << true;
        QTest::newRow("ё and е") << u"Семёнов|Глеб|9А"_s << u"Семенов|Глеб|9А"_s << true;
        QTest::newRow("latin case") << u"Smith|John|9A"_s << u"smith|JOHN|9a"_s << true;
        QTest::newRow("other group") << u"Иванов|Пётр|9А"_s << u"Иванов|Пётр|9Б"_s << false;
        // Joined together, both read the same, so the key has to keep the borders between its
        // parts.
        QTest::newRow("parts shifted") << u"Иван|Ов Пётр|9А"_s << u"Иван Ов|Пётр|9А"_s << false;
        // The letters look alike but differ, and the key does not bring the two alphabets
        // together.
        QTest::newRow("latin A for А") << u"Иванов|Пётр|9А"_s << u"Иванов|Пётр|9A"_s << false;
    }
    void studentsAreTheSameWhateverTheirTyping() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        const auto record = [](const QString& s) {
            AttemptRecord r;
            r.LastName = s.section(u'|', 0, 0).toStdString();
            r.FirstName = s.section(u'|', 1, 1).toStdString();
            r.Group = s.section(u'|', 2, 2).toStdString();
            return r;
        };
        // Only whether the keys are equal is tested; the form of the key is left open.
        QCOMPARE(StudentKey(record(a)) == StudentKey(record(b)), same);
    }

    // The rows choose among three attempts: a on 20 December in 9А, b on the 21st and c on the
    // 22nd in 9Б, with c taken from the other test and b unfinished. An empty column means no
    // limit.
    void filtersChooseAttempts_data() {
        QTest::addColumn<QString>("test");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("since");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("none") << QString() << QString() << QString()
                              << QStringList{u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("test name")
            << u"физика 8"_s << QString() << QString() << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("file name")
            << u"istoriya.tst"_s << QString() << QString() << QStringList{u"c"_s};
        QTest::newRow("file without .tst")
            << u"istoriya"_s << QString() << QString() << QStringList{u"c"_s};
        // The filter wants the whole name, so a part of it finds nothing.
        QTest::newRow("part of a name") << u"физика"_s << QString() << QString() << QStringList{};
        QTest::newRow("group") << QString() << u"9б"_s << QString() << QStringList{u"b"_s, u"c"_s};
        // The day itself is included. Attempt a ended on the 21st but started on the 20th and
        // stays out, so the start counts. Attempt b began at midnight by the student's clock,
        // which is still the 20th in UTC, and yet is in: the local date decides.
        QTest::newRow("since the day itself")
            << QString() << QString() << u"2026-12-21"_s << QStringList{u"b"_s, u"c"_s};
        QTest::newRow("since a later day")
            << QString() << QString() << u"2026-12-22"_s << QStringList{u"c"_s};
        QTest::newRow("all three")
            << u"Физика 8"_s << u"9Б"_s << u"2026-12-21"_s << QStringList{u"b"_s};
    }
    void filtersChooseAttempts() {
        QFETCH(QString, test);
        QFETCH(QString, group);
        QFETCH(QString, since);
        QFETCH(QStringList, ids);
        const std::vector<Attempt> attempts = {
            Finished(EndRecord("a", kIvanov, "2026-12-20T23:59:59+03:00",
                               "2026-12-21T00:10:00+03:00", {1}, 5)),
            Unfinished(StartRecord("b", kSidorov, "2026-12-21T00:00:00+03:00")),
            Finished(EndRecord("c", kAbramova, "2026-12-22T10:00:00+03:00",
                               "2026-12-22T10:10:00+03:00", {1}, 5, kShaB)),
        };
        // Test and group are folded before they go into the filter, which is why «физика 8» and
        // «9б» match; the date goes in as typed.
        const AttemptFilter filter{FoldText(test.toStdString()), FoldText(group.toStdString()),
                                   since.toStdString()};
        QStringList got;
        for (const Attempt& a : attempts) {
            if (Matches(a, filter)) {
                got << Q(a.Known().AttemptId);
            }
        }
        QCOMPARE(got, ids);
    }

    void datesOfSince_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("date");
        QTest::newRow("date") << u"2026-12-21"_s << true;
        QTest::newRow("leap day") << u"2028-02-29"_s << true;
        QTest::newRow("no leap day") << u"2027-02-29"_s << false;
        QTest::newRow("russian order") << u"21.12.2026"_s << false;
        // Month and day need two digits each.
        QTest::newRow("short") << u"2026-1-5"_s << false;
        QTest::newRow("with time") << u"2026-12-21T10:00"_s << false;
    }
    void datesOfSince() {
        QFETCH(QString, text);
        QFETCH(bool, date);
        QCOMPARE(IsDate(text.toStdString()), date);
    }

    // Sorted by group, then surname; unfinished attempts marked; times as the student's
    // clock said; columns lined up by characters, not bytes.
    void tableOnTheTerminal() {
        // Deliberately out of order, so that the expected table also proves the sorting.
        std::vector<Attempt> attempts = {
            Finished(EndRecord("1", kSidorov, "2026-12-21T10:00:00+03:00",
                               "2026-12-21T10:12:05+03:00", {1, 1, 0}, 4)),
            Unfinished(StartRecord("2", kPetrova, "2026-12-21T10:01:00+03:00", 3)),
            Finished(EndRecord("3", kIvanov, "2026-12-21T10:02:00+03:00",
                               "2026-12-21T11:04:09+03:00", {1, 0, 0}, 2)),
            Finished(EndRecord("4", kAbramova, "2026-12-21T10:03:00+03:00",
                               "2026-12-21T10:03:59+03:00", {0, 0, 0}, 0)),
        };
        // The indexes follow the list above, so these changes have to come before SortForTable
        // moves the attempts.
        attempts[0].end->End = AttemptEnd::Time;
        attempts[3].end->End = AttemptEnd::WindowClosed;
        SortForTable(attempts);
        // Durations show hours only when there are any: 10:02:00 to 11:04:09 is 1:02:09, 10:03:00
        // to 10:03:59 is 0:59. An unfinished attempt shows dashes for its results but keeps the
        // number of questions, which its start record knows.
        const QString expected =
            u"  Фамилия и имя   Группа  Тест                 Начало            Оценка  Верно  "
            "Время    Окончание\n"
            "  Иванов Пётр     9А      Физика 8 (3f9a0c1e)  21.12.2026 10:02  2       1 / 3  "
            "1:02:09  кнопка\n"
            "! Петрова Анна    9А      Физика 8 (3f9a0c1e)  21.12.2026 10:01  —       — / 3  "
            "—        не завершён\n"
            "  Абрамова Ольга  9Б      Физика 8 (3f9a0c1e)  21.12.2026 10:03  0       0 / 3  "
            "0:59     окно закрыто\n"
            "  Сидоров Илья    9Б      Физика 8 (3f9a0c1e)  21.12.2026 10:00  4       2 / 3  "
            "12:05    время вышло\n"
            "\n"
            "Попыток: 4, из них не завершено (отмечены «!»): 1\n"_s;
        QCOMPARE(Q(AttemptTable(attempts)), expected);
    }

    void tableOrdersNumbersByValue() {
        std::vector<Attempt> attempts;
        // The group also serves as the id, so the order can be read straight off the result.
        for (const char* group : {"10А", "9Б", "11", "9а", "1"}) {
            attempts.push_back(
                Unfinished(StartRecord(group, {"Б", "", group}, "2026-12-21T10:00:00Z")));
        }
        // Added last, yet expected before «9а»: case is ignored, the two groups are equal and the
        // surname А comes before Б.
        attempts.push_back(Unfinished(StartRecord("a", {"А", "", "9А"}, "2026-12-21T10:00:00Z")));
        SortForTable(attempts);
        QStringList order;
        for (const Attempt& a : attempts) {
            order << Q(a.Known().AttemptId);
        }
        // As plain text 10А and 11 would come before 9. Compared by code point, 9Б would also come
        // before the lowercase 9а.
        QCOMPARE(order, (QStringList{u"1"_s, u"a"_s, u"9а"_s, u"9Б"_s, u"10А"_s, u"11"_s}));
    }

    // A name can hold anything a keyboard or a hand-edited record puts in it: none of it may
    // break a line, move the cursor or stretch a column without end.
    void tableKeepsHostileTextsOnTheirLine() {
        // Holds a line break, escape sequences that clear the screen and set a colour, the single
        // character U+009B that terminals may take as the start of such a sequence, and a tab.
        const Student hostile{"Иванов\n! Подделка", "\x1b[2J\x1b[31mКрасный\xc2\x9b", "9А\t;"};
        std::vector<Attempt> attempts = {Finished(EndRecord(
            "1", hostile, "2026-12-21T10:00:00+03:00", "2026-12-21T10:05:00+03:00", {1}, 5))};
        attempts[0].end->TestName = std::string(300, 'x');
        const QString table = Q(AttemptTable(attempts));
        QCOMPARE(table.count(u'\n'), 4);  // head, the row, a blank line, the totals
        QVERIFY(!table.contains(u'\x1b'));
        QVERIFY(!table.contains(u'\u009b'));
        QVERIFY(!table.contains(u'\t'));
        // Line break and escape become their visible symbols; U+009B, which has no symbol of its
        // own here, becomes the replacement character. The harmless rest of each sequence stays
        // readable.
        QVERIFY(table.contains(u"Иванов␊! Подделка ␛[2J␛[31mКрасный\uFFFD"_s));
        // A long text is cut to 40 characters and an ellipsis; the next check makes sure that a
        // 41st did not slip through.
        QVERIFY(table.contains(QString(40, u'x') + u"…"_s));
        QVERIFY(!table.contains(QString(41, u'x')));
    }

    void csvCellsAreTextAndStayWhole_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plain") << u"Иванов"_s << u"Иванов"_s;
        // Two steps: the leading equals sign gets an apostrophe, so that a spreadsheet takes the
        // cell as text, and then the cell is put in quotes, with inner quotes doubled, because it
        // contains semicolons and quotes.
        QTest::newRow("formula") << u"=HYPERLINK(\"http://x\";\"y\")"_s
                                 << u"\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\""_s;
        // A phone number gets the apostrophe too, since a leading plus also starts a formula;
        // without a separator or quote inside it needs no quotes around it.
        QTest::newRow("plus") << u"+7 900"_s << u"'+7 900"_s;
        QTest::newRow("minus") << u"-1+2"_s << u"'-1+2"_s;
        QTest::newRow("at") << u"@SUM(A1)"_s << u"'@SUM(A1)"_s;
        // A leading tab is marked with the apostrophe as well, but unlike a carriage return or a
        // line break it does not call for quotes.
        QTest::newRow("tab") << u"\t=1"_s << u"'\t=1"_s;
        QTest::newRow("carriage return") << u"\r=1"_s << u"\"'\r=1\""_s;
        QTest::newRow("semicolon") << u"9А;9Б"_s << u"\"9А;9Б\""_s;
        QTest::newRow("quote") << u"Школа \"N\""_s << u"\"Школа \"\"N\"\"\""_s;
        QTest::newRow("line break") << u"две\nстроки"_s << u"\"две\nстроки\""_s;
        // Only the first character decides about the apostrophe.
        QTest::newRow("equals inside") << u"a=b"_s << u"a=b"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void csvCellsAreTextAndStayWhole() {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        QCOMPARE(Q(CsvCell(text.toStdString())), cell);
    }

    void csvOfTheAttempts() {
        std::vector<Attempt> attempts = {
            Finished(EndRecord("1", {"=HYPERLINK(\"http://evil\")", "Пётр", "9А;9Б"},
                               "2026-12-21T10:00:00+03:00", "2026-12-21T10:12:05+03:00", {1, 0},
                               3)),
            Unfinished(StartRecord("2", kPetrova, "2026-12-21T10:01:00+03:00", 2)),
        };
        // Fields are separated by semicolons and lines end in CR LF. Time is written with hours
        // even when they are 0, 0:12:05, unlike in the terminal table. The unfinished attempt
        // leaves time, grade and correct empty but still fills the number asked.
        const QString expected =
            u"Фамилия;Имя;Группа;Тест;Версия;Файл теста;Начало;Время;Оценка;Верно;Задано;"
            "Окончание;Компьютер\r\n"
            "\"'=HYPERLINK(\"\"http://evil\"\")\";Пётр;\"9А;9Б\";Физика 8;3f9a0c1e;fizika-8.tst;"
            "21.12.2026 10:00;0:12:05;3;1;2;кнопка;lab-07\r\n"
            "Петрова;Анна;9А;Физика 8;3f9a0c1e;fizika-8.tst;21.12.2026 10:01;;;;2;не завершён;"
            "lab-07\r\n"_s;
        const std::string csv = AttemptCsv(attempts);
        // The UTF-8 byte order mark lets spreadsheets recognise the encoding of the Cyrillic text;
        // its three bytes are skipped before the comparison.
        QVERIFY(csv.starts_with("\xEF\xBB\xBF"));
        QCOMPARE(Q(csv.substr(3)), expected);
    }

    void pageEscapesEveryText() {
        // Markup goes in through each source the page prints: student, test name, machine,
        // question, answers and skipped-file messages.
        const Student hostile{"<script>alert(1)</script>", "\"onload=\"x", "9А & 'B'"};
        std::vector<Attempt> attempts = {Finished(EndRecord(
            "1", hostile, "2026-12-21T10:00:00+03:00", "2026-12-21T10:05:00+03:00", {1}, 5))};
        attempts[0].end->TestName = "</title><img src=x>";
        attempts[0].end->Machine = "<b>pc</b>";
        const std::vector<VersionReport> versions = AnalyseVersions(attempts);
        TestBank bank;
        bank.Categories.resize(1);
        // The record asks question 1 of category 1, so this is the wording the page looks up. The
        // bank is keyed by the same hash as the attempt, without which the text would not be shown
        // at all.
        bank.Categories[0].Questions.push_back(
            {"Что <i>это</i>?", {"<svg onload=1>", "&amp;"}, {true, false}, 2, false});
        const QString page = Q(ResultPage(versions, {{kShaA, bank}}, {"bad<file>.json: нет"}));
        QVERIFY(page.contains(u"&lt;script&gt;alert(1)&lt;/script&gt;"_s));
        // Quotes are escaped too, so that a name placed inside an attribute could not end it.
        QVERIFY(page.contains(u"&quot;onload=&quot;x"_s));
        QVERIFY(page.contains(u"9А &amp; &#39;B&#39;"_s));
        QVERIFY(page.contains(u"&lt;/title&gt;&lt;img src=x&gt;"_s));
        QVERIFY(page.contains(u"Что &lt;i&gt;это&lt;/i&gt;?"_s));
        QVERIFY(page.contains(u"&lt;svg onload=1&gt;"_s));
        // Text that already looks like an entity is escaped once more, so the reader sees &amp;
        // exactly as the test has it.
        QVERIFY(page.contains(u"&amp;amp;"_s));
        QVERIFY(page.contains(u"bad&lt;file&gt;.json"_s));
        // The search covers the whole page, so the page's own markup may not use these tags
        // either.
        for (const QString& tag : {u"<script"_s, u"<img"_s, u"<i>"_s, u"<b>"_s, u"<svg onload"_s}) {
            QVERIFY2(!page.contains(tag), qPrintable(tag));
        }
    }

    // One file that works offline: nothing fetched from anywhere.
    void pageNeedsNothingElse() {
        std::vector<Attempt> attempts = ClassAttempts();
        SortForTable(attempts);
        const QString page = Q(ResultPage(AnalyseVersions(attempts), {}, {}));
        // The beginning is fixed because browsers look for the character set only near the start
        // of a page.
        QVERIFY(page.startsWith(
            u"<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">"_s));
        // These are the usual ways for a page to load or link to something. Even a link within the
        // page would fail here, since href= is not allowed at all.
        for (const QString& reference : {u"src="_s, u"href="_s, u"<link"_s, u"@import"_s, u"url("_s,
                                         u"<script"_s, u"<iframe"_s}) {
            QVERIFY2(!page.contains(reference), qPrintable(reference));
        }
        // The one address is the SVG's namespace name, which nothing fetches.
        QCOMPARE(page.count(u"http"_s), 1);
        QVERIFY(page.contains(u"xmlns=\"http://www.w3.org/2000/svg\""_s));
    }

    void pageShowsTheAnalysis() {
        std::vector<Attempt> attempts = ClassAttempts();
        SortForTable(attempts);
        const QString page = Q(ResultPage(AnalyseVersions(attempts), {}, {}));
        QVERIFY(page.contains(u"<h2>Физика 8 <span class=\"hash\">(3f9a0c1e)</span></h2>"_s));
        // The row of question 4 in category 1: asked of 5, right for 2, facility 0,40,
        // discrimination −0,91, answer 1 marked twice and answer 2 three times, then its flag. The
        // number sign is tied to its number by a no-break space.
        QVERIFY(page.contains(
            u"<td class=\"n\">1</td><td class=\"n\">4</td><td class=\"n\">5</td><td "
            u"class=\"n\">2</td>"
            "<td class=\"n\">0,40</td><td class=\"n\">−0,91</td><td>№\u00A01 — 2, №\u00A02 — 3</td>"
            "<td class=\"flag\">различает наоборот</td>"_s));
        QVERIFY(page.contains(u"<td class=\"flag\">слишком лёгкий</td>"_s));
        QVERIFY(page.contains(u"<td class=\"flag\">слишком трудный</td>"_s));
        // The class holds one unfinished attempt, and it is listed although the analysis leaves it
        // out.
        QCOMPARE(page.count(u"<tr class=\"unfinished\">"_s), 1);
        // No test bank was passed in, so the page says that the wording is missing.
        QVERIFY(page.contains(u"Тексты вопросов не показаны"_s));
    }

    // The wording comes from the file of the same version only.
    void pageShowsWordingOfItsOwnVersion() {
        std::vector<Attempt> attempts = ClassAttempts();
        SortForTable(attempts);
        const std::vector<VersionReport> versions = AnalyseVersions(attempts);
        TestBank bank;
        // Both categories get four questions although only two of category 2 were asked; the
        // surplus shows that unasked questions stay off the page.
        bank.Categories.resize(2);
        for (int c = 0; c < 2; ++c) {
            for (int n = 1; n <= 4; ++n) {
                bank.Categories[static_cast<std::size_t>(c)].Questions.push_back(
                    {std::pmr::string("Вопрос " + std::to_string(c + 1) + "." + std::to_string(n)),
                     {"верно", "неверно"},
                     {true, false},
                     2,
                     false});
            }
        }
        const QString matching = Q(ResultPage(versions, {{kShaA, bank}}, {}));
        QVERIFY(matching.contains(u"Вопрос 1.4"_s));
        QVERIFY(matching.contains(u"Вопрос 2.2"_s));
        QVERIFY(!matching.contains(u"Вопрос 2.3"_s));  // never asked
        // Two students marked the right answer and three the wrong one, as in the columns c1q3 and
        // c1q4 of the class.
        QVERIFY(matching.contains(
            u"<li class=\"right\"><span class=\"text\">верно</span> (верный) — "
            "отмечен 2</li><li><span class=\"text\">неверно</span> — отмечен 3</li>"_s));
        QVERIFY(!matching.contains(u"Тексты вопросов не показаны"_s));
        // The same bank under another hash: no version matches it, so the wording is left out and
        // the notice comes back.
        const QString other = Q(ResultPage(versions, {{kShaB, bank}}, {}));
        QVERIFY(!other.contains(u"Вопрос 1.4"_s));
        QVERIFY(other.contains(u"Тексты вопросов не показаны"_s));
    }

    void pageCountsAttemptsOutOf_data() {
        QTest::addColumn<int>("attempts");
        QTest::addColumn<QString>("line");
        // The Russian noun depends on the number: 1 and 21 take «попытки», 2 and 11 take
        // «попыток». Eleven is in the list because going by the last digit alone would get it
        // wrong.
        QTest::newRow("one") << 1 << u"1 из 1 попытки."_s;
        QTest::newRow("two") << 2 << u"1 из 2 попыток."_s;
        QTest::newRow("eleven") << 11 << u"1 из 11 попыток."_s;
        QTest::newRow("twenty-one") << 21 << u"1 из 21 попытки."_s;
        // Digit groups held together, as the tools write counts.
        QTest::newRow("ten thousand") << 10000 << u"1 из 10\u00A0000 попыток."_s;
    }

    // One student's attempts: the first finished one is analysed, out of all of them.
    void pageCountsAttemptsOutOf() {
        QFETCH(int, attempts);
        QFETCH(QString, line);
        std::vector<Attempt> list;
        for (int i = 0; i < attempts; ++i) {
            // The ids differ but the student and the start time do not, so exactly one attempt is
            // analysed however many there are, also when the starts are equal.
            list.push_back(
                Finished(EndRecord("a" + std::to_string(i), kIvanov, "2026-12-21T10:00:00+03:00",
                                   "2026-12-21T10:05:00+03:00", {1}, 5)));
        }
        const QString page = Q(ResultPage(AnalyseVersions(list), {}, {}));
        // On failure the message shows the 80 characters after the sentence's first words, since
        // the whole page would be too long to read.
        QVERIFY2(page.contains(u"По первой законченной попытке каждого ученика: "_s + line),
                 qPrintable(page.section(u"По первой"_s, 1).left(80)));
    }

    // Bars in proportion to the counts, the tallest the plot's full height.
    void chartBarsInProportion() {
        // The largest count, 4, gets the full height of 160, so one student is 40 high. Bars stand
        // on the line y = 184, hence y = 184 − 40 = 144 for the count 1 and 184 − 160 = 24 for the
        // count 4. Each grade moves x by 72: 24 for grade 0, 168 for 2, 312 for 4.
        const QString chart = Q(GradeChart({0, 0, 1, 2, 4, 2}));
        // A grade nobody got still has its bar, with height 0, and does not shift the others.
        QVERIFY(chart.contains(u"<rect x=\"24\" y=\"184\" width=\"48\" height=\"0\""_s));
        QVERIFY(chart.contains(u"<rect x=\"168\" y=\"144\" width=\"48\" height=\"40\""_s));
        QVERIFY(chart.contains(u"<rect x=\"312\" y=\"24\" width=\"48\" height=\"160\""_s));
        QVERIFY(
            chart.contains(u"aria-label=\"Число учеников с оценкой: 0 — 0; 1 — 0; 2 — 1; 3 — 2; "
                           "4 — 4; 5 — 2.\""_s));
        // A single large count also checks that thousands are grouped with a no-break space, both
        // in the description for screen readers and in the number drawn in the chart.
        const QString large = Q(GradeChart({0, 0, 0, 0, 0, 12000}));
        QVERIFY(large.contains(u"5 — 12\u00A0000."_s));
        QVERIFY(large.contains(u">12\u00A0000</text>"_s));
    }
};

// Runs without any application object, which is enough while the tests only build text; one that
// needs an event loop would need a different main.
QTEST_APPLESS_MAIN(TestResults)
#include "test_results.moc"
