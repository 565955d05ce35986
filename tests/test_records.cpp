/*
 * Exercises attempt records from text to disk: writing them as JSON, reading them back, refusing
 * damaged ones, naming the files, stamping times and creating files that other processes read and
 * write at the same moment. Two builders supply a valid start record and a valid end record, and
 * most tests change one field or one piece of the JSON text, so a failure points at one rule. Qt
 * Test runs a test that has a _data partner once per row, and the body fetches the row's columns
 * by name. File tests each make their own temporary folder, so they share no state. The tests that
 * need other processes start a helper program whose path comes in through the macro
 * ZACHET_RECORD_WRITER.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "program_run.h"
#include "records/attempt_record.h"
#include "records/durable_file.h"
#include "records/local_time.h"
#include "records/record_json.h"
#include "records/record_name.h"
#include "records/record_text.h"

#if !defined(Q_OS_WIN)
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace zachet;
using namespace zachet::testing;
using namespace std::chrono;
using namespace Qt::StringLiterals;

// QTest::addColumn and QFETCH carry values by metatype, so an enum used as a column type is
// declared here, at global scope, where the macro has to stand.
Q_DECLARE_METATYPE(zachet::RecordProblem)
Q_DECLARE_METATYPE(zachet::RecordKind)

namespace {

// 32 lowercase hexadecimal digits, the form the reader demands of an attempt id; rows that shorten
// it search for exactly this text.
const std::string kId = "0123456789abcdef0123456789abcdef";
// 64 hexadecimal digits, the length the reader requires for the test file's hash.
const std::string kSha = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

// Leaves Kind at its default, which the writer puts out as "start". Each question is given as
// category, number, marked answers, correct; the last two stay empty here because a start record
// is written before any answer exists.
AttemptRecord StartRecord() {
    AttemptRecord r;
    r.AttemptId = kId;
    r.Machine = "LAB-07";
    r.LastName = "Иванов";
    r.FirstName = "Иван";
    r.Group = "ИТ-11";
    r.TestName = "Основы алгебры";
    r.TestFile = "algebra.tst";
    r.TestSha256 = kSha;
    r.TimeLimitMinutes = 20;
    r.StrictMode = true;
    r.Started = "2026-12-21T09:40:05+03:00";
    r.Questions = {{1, 3, {}, false}, {2, 1, {}, false}};
    return r;
}

// Builds on the start record, so both share the id, student and test. The figures must agree with
// each other: Asked is 2 for two questions and CorrectCount is 1 for the one marked correct, or
// the reader refuses the record before a test reaches its own point.
AttemptRecord EndRecord(AttemptEnd end = AttemptEnd::Button) {
    AttemptRecord r = StartRecord();
    r.Kind = RecordKind::End;
    r.Ended = "2026-12-21T09:52:40+03:00";
    r.End = end;
    r.Asked = 2;
    r.CorrectCount = 1;
    r.Grade = 3;
    r.Thresholds = {1, 1, 1, 2, 2};
    r.Questions = {{1, 3, {2}, true}, {2, 1, {1, 3}, false}};
    return r;
}

// Compares field by field. A field added to AttemptRecord has to be added here too, or the
// round-trip test will not notice when it is lost.
bool SameRecord(const AttemptRecord& a, const AttemptRecord& b) {
    const auto same = [](const AskedQuestion& x, const AskedQuestion& y) {
        return x.Category == y.Category && x.Number == y.Number && x.Marked == y.Marked &&
               x.Correct == y.Correct;
    };
    // The sizes are compared before std::equal, which takes only the start of the second range and
    // would run past its end if b had fewer questions.
    return a.Kind == b.Kind && a.AttemptId == b.AttemptId && a.Machine == b.Machine &&
           a.LastName == b.LastName && a.FirstName == b.FirstName && a.Group == b.Group &&
           a.TestName == b.TestName && a.TestFile == b.TestFile && a.TestSha256 == b.TestSha256 &&
           a.TimeLimitMinutes == b.TimeLimitMinutes && a.StrictMode == b.StrictMode &&
           a.Started == b.Started && a.Ended == b.Ended && a.End == b.End && a.Asked == b.Asked &&
           a.CorrectCount == b.CorrectCount && a.Grade == b.Grade && a.Thresholds == b.Thresholds &&
           a.Questions.size() == b.Questions.size() &&
           std::equal(a.Questions.begin(), a.Questions.end(), b.Questions.begin(), same);
}

// Changes the first occurrence only. Absent text throws, so a row whose search text no longer
// matches the writer's format fails loudly and does not go on to test an unchanged record.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos) {
        throw std::runtime_error("not in the record: " + from);
    }
    return text.replace(at, from.size(), to);
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// string, which then fails the caller's comparison.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Goes through the encoding Qt uses for file names, so both libraries mean the same folder.
std::filesystem::path Fs(const QTemporaryDir& dir) {
    return std::filesystem::path(QFile::encodeName(dir.path()).toStdString());
}

// Hidden and system entries are listed as well, so a temporary file whose name starts with a dot
// cannot go unnoticed; sorting by name lets the result be compared with a fixed list.
QStringList Entries(const QTemporaryDir& dir) {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace

// A new check has to be a private slot, since Qt Test finds tests through the meta-object moc
// generates. The class lives in a .cpp file, which is why the generated test_records.moc is
// included at the end.
class TestRecords : public QObject {
    Q_OBJECT

  private slots:
    // The schema as the format guide documents it, field for field.
    void endRecordIsWrittenAsDocumented() {
        // The whole text is compared, so key order, spacing and the final line break are fixed
        // too. Later tests lean on the spacing: top-level fields have a space after the colon
        // ("grade": 3), nested ones have none ("number":3).
        QCOMPARE(QString::fromStdString(RecordToJson(EndRecord())), QStringLiteral(R"({
  "schema": "zachet-attempt",
  "version": 1,
  "record": "end",
  "attempt": "0123456789abcdef0123456789abcdef",
  "machine": "LAB-07",
  "student": {"last_name":"Иванов","first_name":"Иван","group":"ИТ-11"},
  "test": {"name":"Основы алгебры","file":"algebra.tst","sha256":"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08","time_limit_minutes":20,"strict":true},
  "started": "2026-12-21T09:40:05+03:00",
  "ended": "2026-12-21T09:52:40+03:00",
  "end": "button",
  "asked": 2,
  "correct": 1,
  "grade": 3,
  "thresholds": [1,1,1,2,2],
  "questions": [
    {"category":1,"number":3,"marked":[2],"correct":true},
    {"category":2,"number":1,"marked":[1,3],"correct":false}
  ]
}
)"));
    }

    // The names are searched together with their quotes, so a field is found only as a whole key
    // and not as part of a longer word.
    void startRecordHoldsNoResults() {
        const std::string json = RecordToJson(StartRecord());
        QVERIFY(json.find("\"record\": \"start\"") != std::string::npos);
        for (const char* field : {"\"ended\"", "\"end\"", "\"asked\"", "\"correct\"", "\"grade\"",
                                  "\"thresholds\"", "\"marked\""}) {
            QVERIFY2(json.find(field) == std::string::npos, field);
        }
        // The brace straight after the number shows that a start record's question carries nothing
        // but its category and number.
        QVERIFY(json.find(R"({"category":2,"number":1})") != std::string::npos);
    }

    void recordsReadBackAsWritten_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("start") << 0;
        QTest::newRow("end by the button") << 1;
        QTest::newRow("end by the time") << 2;
        QTest::newRow("end by a closed window") << 3;
        QTest::newRow("names with quotes, slashes and controls") << 4;
        QTest::newRow("no questions") << 5;
    }
    void recordsReadBackAsWritten() {
        QFETCH(int, which);
        // Rows 1, 4 and 5 all fall through to the plain end record; 4 and 5 are changed further
        // below.
        AttemptRecord r = which == 0   ? StartRecord()
                          : which == 2 ? EndRecord(AttemptEnd::Time)
                          : which == 3 ? EndRecord(AttemptEnd::WindowClosed)
                                       : EndRecord();
        if (which == 4) {
            r.LastName = "О'Нил \"<script>\" \\ /";
            // The NUL is added as a one-character std::string because inside the literal it would
            // end the text early. Group then holds a tab, a line break, two control characters and
            // a NUL, each of which must survive escaping and parsing.
            r.Group = "=HYPERLINK(\"x\")\t\n\x01" + std::string(1, '\0') + "\x7f";
            r.Machine = "пк-7";
        }
        // Uses a start record, since an end record without questions would contradict its own
        // Asked of 2 and be refused.
        if (which == 5) {
            r = StartRecord();
            r.Questions.clear();
        }
        const RecordReading read = ParseRecord(RecordToJson(r));
        // The message looks at the variant first because std::get throws when the other
        // alternative is held.
        QVERIFY2(std::holds_alternative<AttemptRecord>(read),
                 std::holds_alternative<RecordError>(read)
                     ? std::get<RecordError>(read).Reason.c_str()
                     : "");
        QVERIFY(SameRecord(std::get<AttemptRecord>(read), r));
    }

    // The largest record the program can write stays under the reader's cap.
    void largestRecordIsUnderTheCap() {
        AttemptRecord r = EndRecord();
        r.LastName = r.FirstName = r.Group = r.TestName = std::string(400, 'x');
        // Every number has five digits and every question six marks, to make each line wide. Asked
        // and CorrectCount are set to the same 32767 below, so the record also passes the reader's
        // count checks.
        r.Questions.assign(32767, {32767, 32767, {1, 2, 3, 4, 5, 6}, true});
        r.Asked = r.CorrectCount = 32767;
        const std::string json = RecordToJson(r);
        // Prints the actual size on failure, which shows how far over the cap a format change has
        // gone.
        QVERIFY2(json.size() < kMaxRecordBytes, std::to_string(json.size()).c_str());
        QVERIFY(std::holds_alternative<AttemptRecord>(ParseRecord(json)));
    }

    // Each row names a piece of the end record's JSON, what replaces it, and the problem and part
    // of the reason the reader must give. The rest of the record stays valid, so only the changed
    // piece can cause the refusal.
    void wrongRecordsAreRefusedWithAReason_data() {
        // Byte arrays rather than QString, because one row puts in bytes that are not UTF-8 and a
        // QString would alter them on the way.
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<RecordProblem>("problem");
        QTest::addColumn<QString>("reason");
        const auto row = [](const char* name, const char* from, const char* to, RecordProblem p,
                            const char* reason) {
            QTest::newRow(name) << QByteArray(from) << QByteArray(to) << p
                                << QString::fromUtf8(reason);
        };
        const auto M = RecordProblem::Malformed;
        // A version the program does not know is a problem of its own, apart from Malformed, and
        // the reason names the number found.
        row("a later version", "\"version\": 1", "\"version\": 2", RecordProblem::UnknownVersion,
            "запись версии 2, а программа знает только версию 1");
        // This is 2^64 − 1. The number must come back whole in the reason, which a narrower or
        // signed integer could not do.
        row("a huge version", "\"version\": 1", "\"version\": 18446744073709551615",
            RecordProblem::UnknownVersion, "запись версии 18446744073709551615");
        row("version as text", "\"version\": 1", "\"version\": \"1\"", M, "версия записи не число");
        row("another schema", "zachet-attempt", "zachet-other", M, "это не запись попытки");
        // The added bracket is never closed, so this fails as JSON before any field is looked at.
        row("not an object", "{\n  \"schema\"", "[{\n  \"schema\"", M, "это не JSON");
        // The quotes make the search miss the schema value zachet-attempt, which comes earlier in
        // the text. Renaming the key counts as leaving the field out.
        row("no attempt id", "\"attempt\"", "\"attempts\"", M, "нет поля «attempt»");
        row("a short attempt id", "0123456789abcdef0123456789abcdef", "0123", M,
            "поле «attempt» должно быть 32 шестнадцатеричными цифрами");
        row("a name as a number", "\"last_name\":\"Иванов\"", "\"last_name\":7", M,
            "поле «student.last_name» должно быть строкой");
        row("strict as a number", "\"strict\":true", "\"strict\":1", M,
            "поле «test.strict» должно быть логическим значением");
        row("a grade of 6", "\"grade\": 3", "\"grade\": 6", M,
            "в поле «grade» значение вне допустимого");
        // Equal in value to the valid grade 3, yet refused: the reader goes by how the number is
        // written.
        row("a grade as a fraction", "\"grade\": 3", "\"grade\": 3.0", M,
            "поле «grade» должно быть целым числом");
        row("a time without offset", "09:40:05+03:00", "09:40:05Z", M,
            "поле «started» должно быть временем");
        // The hour is part of the search text, so the started time is hit and not the ended one,
        // which has the same date.
        row("a 30th of February", "2026-12-21T09:40", "2026-02-30T09:40", M, "поле «started»");
        row("an unknown end", "\"end\": \"button\"", "\"end\": \"crash\"", M,
            "поле «end» должно быть «button», «time» или «window-closed»");
        row("an unknown kind", "\"record\": \"end\"", "\"record\": \"middle\"", M, "поле «record»");
        row("four thresholds", "[1,1,1,2,2]", "[1,1,2,2]", M,
            "поле «thresholds» должно быть массивом из пяти");
        // Indexes in a reason count from 0, question numbers from 1, so the first question is
        // questions[0] and its number may not be 0.
        row("question 0", "\"number\":3", "\"number\":0", M,
            "в поле «questions[0].number» значение вне допустимого");
        row("a mark 0", "\"marked\":[2]", "\"marked\":[0]", M, "questions[0].marked");
        row("a question not an object",
            "{\"category\":1,\"number\":3,\"marked\":[2],\"correct\":true}", "7", M,
            "поле «questions[0]» должно быть объектом");
        row("no marks in an end record", ",\"marked\":[2]", "", M,
            "нет поля «questions[0].marked»");
        row("asked not the questions", "\"asked\": 2", "\"asked\": 3", M, "«asked» не совпадает");
        // With the space after the colon this matches only the total; a question writes
        // "correct":true. The total of 2 then disagrees with the single question marked correct.
        row("correct not the questions", "\"correct\": 1", "\"correct\": 2", M,
            "«correct» не совпадает");
        row("a bad sha", kSha.c_str(), "ABC", M, "«test.sha256» должно быть 64");
        // The nesting sits under a key the schema does not have, so the depth limit must hold for
        // ignored content as well.
        row("nested deep", "\"thresholds\": [1,1,1,2,2]",
            "\"x\": [[[[[[[[[[1]]]]]]]]]], \"thresholds\": [1,1,1,2,2]", M,
            "слишком глубокая вложенность");
        row("invalid UTF-8", "Иванов", "\xff\xfe", M, "это не JSON");
    }
    void wrongRecordsAreRefusedWithAReason() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(RecordProblem, problem);
        QFETCH(QString, reason);
        const std::string json =
            Replaced(RecordToJson(EndRecord()), from.toStdString(), to.toStdString());
        const RecordReading read = ParseRecord(json);
        QVERIFY(std::holds_alternative<RecordError>(read));
        const RecordError& error = std::get<RecordError>(read);
        QCOMPARE(error.Problem, problem);
        // Only part of the reason is matched, so a row may quote just the words that matter to it.
        QVERIFY2(QString::fromStdString(error.Reason).contains(reason), error.Reason.c_str());
    }

    // A record cut anywhere, as a writer that created it under its name and was stopped
    // would leave it, is never taken for one.
    void noCutRecordParses() {
        for (const AttemptRecord& r : {StartRecord(), EndRecord()}) {
            const std::string json = RecordToJson(r);
            // The last line break is not part of the JSON.
            for (std::size_t n = 0; n + 1 < json.size(); ++n) {
                // For a text of 10 bytes n runs from 0 to 8: the longest cut lacks the closing
                // brace as well as the line break, while 9 bytes would already be a whole record.
                QVERIFY2(std::holds_alternative<RecordError>(ParseRecord(json.substr(0, n))),
                         std::to_string(n).c_str());
            }
        }
    }

    void recordFilesAreBoundedBeforeReading() {
        QTemporaryDir dir;
        const std::filesystem::path folder = Fs(dir);
        // A gigabyte that takes no room: refused by its size, so no time or memory either.
        { std::ofstream(folder / "big_end.json").put('{'); }
        std::filesystem::resize_file(folder / "big_end.json", std::uintmax_t{1} << 30);
        // A file that parses gives a value no named problem has, so an unexpected success fails
        // the comparison and std::get does not throw.
        const auto problem = [](const RecordReading& read) {
            return std::holds_alternative<RecordError>(read) ? std::get<RecordError>(read).Problem
                                                             : RecordProblem{-1};
        };
        QCOMPARE(problem(ReadRecordFile(folder / "big_end.json")), RecordProblem::TooLarge);
        // Just over the cap, still refused; the cap itself is read.
        std::filesystem::resize_file(folder / "big_end.json", kMaxRecordBytes + 1);
        QCOMPARE(problem(ReadRecordFile(folder / "big_end.json")), RecordProblem::TooLarge);
        std::filesystem::resize_file(folder / "big_end.json", kMaxRecordBytes);
        // Malformed rather than TooLarge shows that the content reached the parser: an opening
        // brace followed by the zero bytes that resizing added.
        QCOMPARE(problem(ReadRecordFile(folder / "big_end.json")), RecordProblem::Malformed);
        // A name of a million characters is refused before the system is asked about it.
        QCOMPARE(problem(ReadRecordFile(folder / std::string(1'000'000, 'a'))),
                 RecordProblem::NameTooLong);
        QCOMPARE(problem(ReadRecordFile(folder / "gone_end.json")), RecordProblem::Unreadable);
        // A folder given as a file gets the same answer as a missing file.
        QCOMPARE(problem(ReadRecordFile(folder)), RecordProblem::Unreadable);
#if !defined(Q_OS_WIN)
        // A pipe is refused without opening it, which would wait for a writer.
        QCOMPARE(::mkfifo((folder / "pipe_end.json").c_str(), 0600), 0);
        QCOMPARE(problem(ReadRecordFile(folder / "pipe_end.json")), RecordProblem::Unreadable);
#endif
        { std::ofstream(folder / "good_end.json", std::ios::binary) << RecordToJson(EndRecord()); }
        // A valid file in the same folder still reads, so the refusals above are not simply a
        // reader that refuses everything.
        QVERIFY(std::holds_alternative<AttemptRecord>(ReadRecordFile(folder / "good_end.json")));
    }

    void machineNamesAreMadeSafe_data() {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("part");
        QTest::newRow("plain") << u"LAB-07"_s << u"LAB-07"_s;
        // Dots become dashes, so the only dot in a record's file name is the one before its
        // extension.
        QTest::newRow("a domain") << u"lab07.school.local"_s << u"lab07-school-local"_s;
        QTest::newRow("characters Windows refuses")
            << u"a<b>c:d\"e/f\\g|h?i*j"_s << u"a-b-c-d-e-f-g-h-i-j"_s;
        // The Cyrillic letters, the space and the dash after them merge into one dash, which then
        // stands at the front and is dropped, leaving 7.
        QTest::newRow("Cyrillic, one dash a letter run") << u"Лаб ПК-7"_s << u"7"_s;
        QTest::newRow("Cyrillic inside") << u"pc-Лаб-7"_s << u"pc-7"_s;
        QTest::newRow("dashes and dots at the ends") << u"..--x--.."_s << u"x"_s;
        // When every character is dropped the fixed word pc fills the place, so the file name has
        // no empty part.
        QTest::newRow("nothing left") << u"Лаборатория"_s << u"pc"_s;
        QTest::newRow("empty") << u""_s << u"pc"_s;
        // Windows reserves this as a whole file name. It may stay, since in a record's name it
        // stands between the time stamp and the attempt id.
        QTest::newRow("a device name") << u"CON"_s << u"CON"_s;
        QTest::newRow("long") << QString(100, u'a') << QString(40, u'a');
        // The dot is the 40th character and becomes a dash. Cutting to 40 leaves that dash at the
        // end and it is then removed, giving 39 letters, so trimming has to come after the cut.
        QTest::newRow("long, cut at a dash") << (QString(39, u'a') + u".b") << QString(39, u'a');
        // The length 7 is given outright because the text contains a NUL, at which fromUtf8 would
        // otherwise stop.
        QTest::newRow("controls and NUL") << QString::fromUtf8("a\tb\nc\0d", 7) << u"a-b-c-d"_s;
    }
    void machineNamesAreMadeSafe() {
        QFETCH(QString, machine);
        QFETCH(QString, part);
        const QByteArray bytes = machine.toUtf8();
        // Pointer and length go together so that the NUL in the last row reaches the function as
        // an ordinary character.
        QCOMPARE(QString::fromStdString(SafeMachinePart({bytes.data(), std::size_t(bytes.size())})),
                 part);
    }

    void fileNamesPairAnAttemptsRecords() {
        // Single-digit hour, minute and second show the zero padding: 9, 4, 5 become 090405. The
        // last value is the offset in minutes, and the stamp uses the local time as it stands.
        const LocalDateTime t{2026, 12, 21, 9, 4, 5, 180};
        const std::string start = RecordFileName(t, "CON", kId, RecordKind::Start);
        const std::string end = RecordFileName(t, "CON", kId, RecordKind::End);
        QCOMPARE(QString::fromStdString(start),
                 QStringLiteral("20261221-090405_CON_0123456789abcdef0123456789abcdef_start.json"));
        QCOMPARE(QString::fromStdString(end),
                 QStringLiteral("20261221-090405_CON_0123456789abcdef0123456789abcdef_end.json"));
        QVERIFY(IsRecordFileName(start) && IsRecordFileName(end));
        // A temporary name is the record's name between a dot and .tmp. Neither this nor the
        // dotted name alone may pass, or a reader listing the folder would pick up a file still
        // being written.
        QVERIFY(!IsRecordFileName("." + start + ".tmp"));
        QVERIFY(!IsRecordFileName("." + start));
        QVERIFY(!IsRecordFileName("notes.json"));
        // The ending is right, and short names such as 0_end.json are accepted elsewhere in these
        // tests, so this one is refused for its length.
        QVERIFY(!IsRecordFileName(std::string(300, 'a') + "_end.json"));
        std::array<std::uint8_t, 16> bytes{};
        bytes[0] = 0xAB;
        bytes[15] = 0x0F;
        // Each byte gives two lowercase digits, first byte first: 0xAB becomes ab and 0x0F becomes
        // 0f with its leading zero.
        QCOMPARE(QString::fromStdString(AttemptIdFromBytes(bytes)),
                 QStringLiteral("ab00000000000000000000000000000f"));
        QVERIFY(IsAttemptId(AttemptIdFromBytes(bytes)));
        QVERIFY(!IsAttemptId("AB00000000000000000000000000000F"));
    }

    void timesAreWrittenWithTheirOffset_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("stamp");
        // 2026-12-21T06:40:05Z
        const qint64 t = 1797835205;
        QTest::newRow("Moscow") << t << 180 << u"2026-12-21T09:40:05+03:00"_s
                                << u"20261221-094005"_s;
        QTest::newRow("UTC") << t << 0 << u"2026-12-21T06:40:05+00:00"_s << u"20261221-064005"_s;
        // The offset is −450 minutes. 06:40:05 less 7:30 is 23:10:05 on the day before, and the
        // offset is written as a sign with positive hours and minutes, -07:30.
        QTest::newRow("half an hour west, the day before")
            << t << -(7 * 60 + 30) << u"2026-12-20T23:10:05-07:30"_s << u"20261220-231005"_s;
        // The moment is 2026-12-31T23:59:59Z; one hour east moves second, day, month and year
        // together.
        QTest::newRow("a new year east")
            << qint64{1798761599} << 60 << u"2027-01-01T00:59:59+01:00"_s << u"20270101-005959"_s;
        QTest::newRow("a leap day")
            << qint64{1709164800} << 0 << u"2024-02-29T00:00:00+00:00"_s << u"20240229-000000"_s;
    }
    void timesAreWrittenWithTheirOffset() {
        QFETCH(qint64, seconds);
        QFETCH(int, offset);
        QFETCH(QString, iso);
        QFETCH(QString, stamp);
        // The 999 milliseconds must be dropped, not rounded, or every expected time would be one
        // second late.
        const LocalDateTime t = ToDateTimeAt(
            system_clock::time_point(std::chrono::seconds(seconds)) + milliseconds(999), offset);
        QCOMPARE(QString::fromStdString(IsoDateTime(t)), iso);
        QCOMPARE(QString::fromStdString(FileNameStamp(t)), stamp);
        // Ties the writer to the checker: whatever IsoDateTime puts out must be a time that
        // IsIsoDateTime accepts.
        QVERIFY(IsIsoDateTime(IsoDateTime(t)));
    }

#if !defined(Q_OS_WIN)
    // The system's zone, summer and winter, as the records take it.
    void localTimeTakesTheZoneOfTheMoment() {
        const QByteArray saved = qgetenv("TZ");
        const auto at = [](const char* zone, qint64 seconds) {
            // The C library keeps the zone it read earlier, so tzset has to follow each change of
            // TZ.
            qputenv("TZ", zone);
            ::tzset();
            return QString::fromStdString(IsoDateTime(
                ToLocalDateTime(system_clock::time_point(std::chrono::seconds(seconds)))));
        };
        // In a POSIX zone string the sign is reversed: MSK-3 is three hours east of UTC.
        QCOMPARE(at("MSK-3", 1797835205), QStringLiteral("2026-12-21T09:40:05+03:00"));
        // Summer time runs from the second Sunday in March to the first Sunday in November, so
        // this December moment gets −05:00 and the June one below −04:00.
        QCOMPARE(at("EST5EDT,M3.2.0,M11.1.0", 1797835205),
                 QStringLiteral("2026-12-21T01:40:05-05:00"));
        QCOMPARE(at("EST5EDT,M3.2.0,M11.1.0", 1782020405),
                 QStringLiteral("2026-06-21T01:40:05-04:00"));
        QCOMPARE(at("IST-5:30", 1797835205), QStringLiteral("2026-12-21T12:10:05+05:30"));
        // A null value means TZ was not set at all, which is not the same as set but empty, so it
        // is removed again.
        if (saved.isNull()) {
            qunsetenv("TZ");
        } else {
            qputenv("TZ", saved);
        }
        ::tzset();
    }
#endif

    void isoTimesAreCheckedForShape_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("as written") << u"2026-12-21T09:40:05+03:00"_s << true;
        QTest::newRow("west") << u"2026-12-21T09:40:05-11:00"_s << true;
        QTest::newRow("a leap day") << u"2024-02-29T23:59:59+00:00"_s << true;
        QTest::newRow("no leap day") << u"2026-02-29T23:59:59+00:00"_s << false;
        QTest::newRow("hour 24") << u"2026-12-21T24:00:00+03:00"_s << false;
        // Valid ISO 8601, but a record writes its offset in numbers, so the check takes that one
        // form only.
        QTest::newRow("Z") << u"2026-12-21T09:40:05Z"_s << false;
        QTest::newRow("a space") << u"2026-12-21 09:40:05+03:00"_s << false;
        QTest::newRow("fractions") << u"2026-12-21T09:40:05.5+03:00"_s << false;
        QTest::newRow("empty") << u""_s << false;
    }
    void isoTimesAreCheckedForShape() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsIsoDateTime(text.toStdString()), valid);
    }

    void durableFilesNeverReplaceOne() {
        QTemporaryDir dir;
        const std::filesystem::path folder = Fs(dir);
        // An empty result means success; a CreateFailure comes back only when the file was not
        // created.
        QVERIFY(!CreateFileDurably(folder, "a_end.json", "first"));
        const std::optional<CreateFailure> again =
            CreateFileDurably(folder, "a_end.json", "second");
        // Exists tells a name already taken from other failures, and the first content must still
        // be there.
        QVERIFY(again && again->Exists);
        QCOMPARE(ReadAll(folder / "a_end.json"), std::string("first"));
        // A temporary file left by a writer that was stopped does not stand in the way.
        { std::ofstream(folder / ".b_end.json.tmp") << "half"; }
        QVERIFY(!CreateFileDurably(folder, "b_end.json", "whole"));
        QCOMPARE(ReadAll(folder / "b_end.json"), std::string("whole"));
        // The stale temporary file is still listed, so the writer leaves it alone, and no
        // temporary file of the writer's own remains.
        QCOMPARE(Entries(dir),
                 QStringList({u".b_end.json.tmp"_s, u"a_end.json"_s, u"b_end.json"_s}));
    }

    void durableFilesTellWhyTheyFailed() {
        QTemporaryDir dir;
        const std::filesystem::path folder = Fs(dir);
        // The same type of failure without Exists: the folder is missing, so no file can be in the
        // way.
        const std::optional<CreateFailure> missing = CreateFileDurably(folder / "gone", "a", "x");
        QVERIFY(missing && !missing->Exists);
        QCOMPARE(QString::fromStdString(missing->Reason), QStringLiteral("папки нет"));
        { std::ofstream(folder / "file") << "x"; }
        const std::optional<CreateFailure> notFolder = CreateFileDurably(folder / "file", "a", "x");
        QVERIFY(notFolder);
#if !defined(Q_OS_WIN)
        QCOMPARE(QString::fromStdString(notFolder->Reason), QStringLiteral("это не папка"));
#endif
    }

    // A reader that lists the folder all the while, and reads each record as soon as its
    // name appears, never meets half a record.
    void readersNeverSeeHalfARecord() {
        QTemporaryDir dir;
        const std::filesystem::path folder = Fs(dir);
        AttemptRecord r = EndRecord();
        // Many questions make the file large, which widens the moment in which a half-written file
        // could be seen. The counts below are set to agree, or the reader would call each record
        // broken.
        r.Questions.assign(12000, {1, 2, {1, 2}, false});
        r.Asked = 12000;
        r.CorrectCount = 0;
        const std::string json = RecordToJson(r);
        std::atomic<bool> done{false};
        std::atomic<int> seen{0};
        std::atomic<int> broken{0};
        std::thread reader([&] {
            // Names already read, touched by the reader thread alone; only the three atomics are
            // shared between the threads.
            std::set<std::filesystem::path> whole;
            while (!done) {
                for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                    if (!IsRecordFileName(entry.path().filename().string()) ||
                        whole.count(entry.path()) != 0) {
                        continue;
                    }
                    const RecordReading read = ReadRecordFile(entry.path());
                    const auto* error = std::get_if<RecordError>(&read);
                    // Windows refuses to open a file whose writer still holds it, just
                    // after its rename: not a half record, so it is read again later.
                    if (error && error->Reason == record_text::kCannotOpen) {
                        continue;
                    }
                    // Entered only after the retry above. Entered earlier, a file that could not
                    // be opened yet would not be looked at again.
                    whole.insert(entry.path());
                    ++seen;
                    if (error) {
                        ++broken;
                    }
                }
            }
        });
        for (int i = 0; i < 100; ++i) {
            QVERIFY(!CreateFileDurably(folder, std::to_string(i) + "_end.json", json));
        }
        // The flag has to be set before the join, since the reader's loop ends only on it; the
        // counts are final once the thread has ended.
        done = true;
        reader.join();
        QCOMPARE(broken.load(), 0);
        // The reader did read while the writer wrote (few times in a sanitizer build,
        // where parsing a large record is slow).
        QVERIFY2(seen >= 1, std::to_string(seen).c_str());
    }

    // Thirty machines finishing at the same moment: every record arrives whole.
    void manyWritersLoseNothing() {
        QTemporaryDir dir;
        std::vector<std::unique_ptr<QProcess>> writers;
        // All processes are started before any is waited for, so that their writes overlap. Each
        // gets its own machine name.
        for (int i = 0; i < 30; ++i) {
            writers.push_back(std::make_unique<QProcess>());
            writers.back()->start(
                QStringLiteral(ZACHET_RECORD_WRITER),
                {dir.path(), QStringLiteral("PC-%1").arg(i), QStringLiteral("5")});
        }
        for (auto& w : writers) {
            QVERIFY(w->waitForFinished(20000));
            QCOMPARE(w->exitCode(), 0);
        }
        const QStringList files = Entries(dir);
        // 30 processes, 5 attempts each, a start and an end record for each: 300 files. A name
        // used twice or a lost write would lower the count.
        QCOMPARE(files.size(), 30 * 5 * 2);
        for (const QString& f : files) {
            QVERIFY2(IsRecordFileName(f.toStdString()), qPrintable(f));
            QVERIFY2(
                std::holds_alternative<AttemptRecord>(ReadRecordFile(Fs(dir) / f.toStdString())),
                qPrintable(f));
        }
    }

#if !defined(Q_OS_WIN)
    // A lab folder with the sticky bit: a student may create records, and neither replace
    // nor remove another's, through the program's own write.
    void stickyFolderTakesRecordsAndKeepsOthers() {
        // Only root may switch to another user. Run as root itself, the forged write would prove
        // nothing, because the sticky bit does not hold root back.
        if (::geteuid() != 0) {
            QSKIP("needs root to write as another user");
        }
        // A drop folder as the guide sets one up: anyone may create and pass through, only
        // its owner may list it, and the sticky bit keeps each file its owner's.
        QTemporaryDir scratch;
        // QTemporaryDir creates a folder private to its owner; the other user needs at least the
        // right to pass through it to reach the drop folder.
        QCOMPARE(::chmod(QFile::encodeName(scratch.path()).constData(), 0711), 0);
        const QString drop = scratch.filePath(u"drop"_s);
        QVERIFY(QDir().mkdir(drop));
        // The leading 1 is the sticky bit. The owner has full rights, others may write and enter
        // but not list.
        QCOMPARE(::chmod(QFile::encodeName(drop).constData(), 01733), 0);
        const std::filesystem::path folder = QFile::encodeName(drop).toStdString();
        QVERIFY(!CreateFileDurably(folder, "teacher_end.json", "teacher's"));
        // Put in front of the helper's command. Supplementary groups are cleared as well, so that
        // none of root's groups gives the student extra rights.
        const QStringList asNobody = {QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                                      QStringLiteral("--regid=nogroup"),
                                      QStringLiteral("--clear-groups")};
        const auto write = [&](const char* name, const char* text) {
            return RunProgram(
                QStringLiteral(ZACHET_RECORD_WRITER),
                {drop, QStringLiteral("--file"), QString::fromUtf8(name), QString::fromUtf8(text)},
                asNobody);
        };
        // Creating a new file must work although this user may not list the folder.
        const ProgramResult own = write("student_end.json", "student's");
        QCOMPARE(own.exitCode, 0);
        QCOMPARE(ReadAll(folder / "student_end.json"), std::string("student's"));
        const ProgramResult other = write("teacher_end.json", "forged");
        QCOMPARE(other.exitCode, 3);
        QCOMPARE(ReadAll(folder / "teacher_end.json"), std::string("teacher's"));
        // Nothing of the student's writes is left behind.
        QCOMPARE(QDir(drop).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({u"student_end.json"_s, u"teacher_end.json"_s}));
        struct stat st {};
        QCOMPARE(::stat((folder / "student_end.json").c_str(), &st), 0);
        // The file must not belong to root, which shows that the helper really ran as the other
        // user and that the refusal above was a real one.
        QVERIFY(st.st_uid != 0);
    }
#endif
};

// Provides a core application object for the QProcess tests without needing a display.
QTEST_GUILESS_MAIN(TestRecords)
#include "test_records.moc"
