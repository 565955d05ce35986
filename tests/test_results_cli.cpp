// zachet-results as a teacher runs it: folders of records as the program writes them,
// beside files that are not records or not readable ones, and the files it writes.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <string>

#include "program_run.h"
#include "records/record_json.h"
#include "records/record_name.h"

using namespace zachet;
using namespace zachet::testing;
using namespace Qt::StringLiterals;

namespace {

// Runs the program at the path in ZACHET_RESULTS. That macro has to expand to a plain string
// literal, because QStringLiteral is applied to it directly.
ProgramResult Results(const QStringList& args) {
    return RunProgram(QStringLiteral(ZACHET_RESULTS), args);
}

// A file that cannot be opened gives "(none)" rather than an empty array, so a missing output is
// not mistaken for an empty one and shows up in a failed comparison.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

QByteArray ExampleBytes() {
    return FileBytes(QStringLiteral(ZACHET_EXAMPLES "/example.tst"));
}

// The digest is taken from the example as it is on disk now, so editing example.tst does not break
// the link between the records made here and that file.
std::string ExampleSha() {
    return QCryptographicHash::hash(ExampleBytes(), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// Pads the number with zeros to 32 characters: 12 becomes thirty zeros and "12". Records made with
// the same n share an attempt id, and that makes a start record and an end record count as one
// attempt.
std::string Id(int n) {
    std::string id = std::to_string(n);
    return std::string(32 - id.size(), '0') + id;
}

// An attempt at examples/example.tst: its two questions, the first right when `right`.
AttemptRecord Record(int n, const std::string& last, const std::string& group, RecordKind kind,
                     bool right = true) {
    AttemptRecord r;
    r.Kind = kind;
    r.AttemptId = Id(n);
    r.Machine = "lab-07";
    r.LastName = last;
    r.FirstName = "Пётр";
    r.Group = group;
    r.TestName = "Пример теста";
    r.TestFile = "example.tst";
    r.TestSha256 = ExampleSha();
    r.TimeLimitMinutes = 10;
    // Only the last digit of n reaches the seconds, which keeps the time valid for larger numbers:
    // 3 gives 09:40:03, and so does 13.
    r.Started = "2026-12-21T09:40:0" + std::to_string(n % 10) + "+03:00";
    r.Questions = {{1, 1, {}, false}, {1, 2, {}, false}};
    // A start record stops here, with no end time, marks or grade. The end record repeats
    // everything above and adds the outcome.
    if (kind == RecordKind::End) {
        r.Ended = "2026-12-21T09:45:00+03:00";
        r.End = AttemptEnd::Button;
        r.Asked = 2;
        // Answer 2 is the right one in the first question, so a wrong attempt marks answer 1. The
        // second question is right in both cases.
        r.Questions[0].Marked = {right ? 2 : 1};
        r.Questions[0].Correct = right;
        r.Questions[1].Marked = {1, 3};
        r.Questions[1].Correct = true;
        // The count and the grade are written by hand and must agree with the Correct flags above:
        // 2 right with grade 5, or 1 right with grade 3.
        r.CorrectCount = right ? 2 : 1;
        r.Grade = right ? 5 : 3;
        r.Thresholds = {0, 0, 1, 2, 2};
    }
    return r;
}

// A temporary folder of records that is deleted with the object, so it has to stay in scope until
// the program has run and its output files have been read.
class Folder {
  public:
    QString Path() const { return dir_.path(); }
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // The name may include a subfolder, but that subfolder must already exist. A failed check here
    // marks the test as failed and returns from Write only; the calling test goes on.
    void Write(const QString& name, const QByteArray& bytes) const {
        QFile f(Path(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    // Under the name the program gives it.
    QString Write(const AttemptRecord& r) const {
        // The time passed for the name is the same for every record, whatever r.Started says.
        // Names differ by machine, attempt id and kind, so the start and end of one attempt can
        // lie side by side.
        const QString name = QString::fromStdString(
            RecordFileName({2026, 12, 21, 9, 40, 5, 180}, r.Machine, r.AttemptId, r.Kind));
        Write(name, QByteArray::fromStdString(RecordToJson(r)));
        return name;
    }

  private:
    QTemporaryDir dir_;
};

}  // namespace

// Qt Test runs the private slots as tests. A slot with a matching _data slot runs once for each
// row of that table.
class TestResultsCli : public QObject {
    Q_OBJECT

  private slots:
    // The rows pin the exit codes: 0 for help and version, 2 for a command line that cannot be
    // understood, 1 for a folder that cannot be read. An empty expected string means that stream
    // is not checked, since every string contains the empty one.
    void usage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stdoutHas");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"Использование: zachet-results"_s
                              << QString();
        // The empty literal at the end carries the _s suffix. Written straight after the macro,
        // the suffix would join its name into another identifier; here the three adjacent literals
        // merge into one QString.
        QTest::newRow("version") << QStringList{u"--version"_s} << 0
                                 << u"zachet-results " ZACHET_VERSION ""_s << QString();
        QTest::newRow("no folder") << QStringList{} << 2 << QString()
                                   << u"zachet-results: не указана ни одна папка с результатами\n"
                                      "Справка: zachet-results --help"_s;
        QTest::newRow("unknown option")
            << QStringList{u"--tset"_s, u"x"_s, u"."_s} << 2 << QString()
            << u"zachet-results: неизвестный параметр «--tset»"_s;
        QTest::newRow("value missing") << QStringList{u"."_s, u"--csv"_s} << 2 << QString()
                                       << u"у параметра «--csv» не указано значение"_s;
        QTest::newRow("since not a date")
            << QStringList{u"--since"_s, u"21.12.2026"_s, u"."_s} << 2 << QString()
            << u"«--since» ожидает дату в виде ГГГГ-ММ-ДД, например 2026-12-21, а не «21.12.2026»"_s;
        // A missing folder does not stop the report: the summary is still printed, with zero
        // attempts.
        QTest::newRow("folder missing")
            << QStringList{u"/nonexistent/results"_s} << 1 << u"Попыток: 0"_s
            << u"/nonexistent/results: ошибка: папка не найдена"_s;
        // Longer than any path the system takes (Linux says so, Windows that it is not
        // there); shown cut.
        QTest::newRow("absurd folder name") << QStringList{QString(20000, u'я')} << 1 << QString()
                                            << QString(300, u'я') + u"…: ошибка: "_s;
        QTest::newRow("a file, not a folder")
            << QStringList{QStringLiteral(ZACHET_EXAMPLES "/example.tst")} << 1 << QString()
            << u"example.tst: ошибка: это не папка"_s;
    }
    void usage() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, stdoutHas);
        QFETCH(QString, stderrHas);
        const ProgramResult r = Results(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.out.contains(stdoutHas), qPrintable(r.out));
        QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));
    }

    // Every file that is not a readable record is skipped with a warning naming it, and the
    // rest are reported; files that are no records at all are passed over in silence.
    void unreadableRecordsAreSkippedWithAWarning() {
        Folder folder;
        // Attempt 1 has both its records and is finished. Attempt 2 has only a start, so it must
        // be listed as unfinished, with "!".
        folder.Write(Record(1, "Иванов", "9А", RecordKind::Start));
        folder.Write(Record(1, "Иванов", "9А", RecordKind::End));
        folder.Write(Record(2, "Петров", "9А", RecordKind::Start));
        // The next files have names shaped like a record's, so the program tries them and must
        // warn. This one is JSON cut off in the middle; the one after it is valid JSON with a
        // foreign schema.
        folder.Write(u"20261221-094005_lab_bad_end.json"_s, "{\"schema\":\"zachet-attempt\",");
        folder.Write(u"20261221-094005_lab_other_end.json"_s,
                     "{\"schema\":\"other\",\"version\":1}");
        AttemptRecord future = Record(3, "Сидоров", "9А", RecordKind::End);
        QByteArray json = QByteArray::fromStdString(RecordToJson(future));
        json.replace("\"version\": 1", "\"version\": 2");
        // The replacement depends on the exact spacing RecordToJson writes. Without this check a
        // change of spacing would leave a valid version 1 record and a confusing failure later.
        QVERIFY(json.contains("\"version\": 2"));
        folder.Write(u"20261221-094005_lab_future_end.json"_s, json);
        // A gigabyte, sparse: refused by its size, never read (the run's memory stays small).
        {
            QFile huge(folder.Path(u"20261221-094005_lab_huge_start.json"_s));
            QVERIFY(huge.open(QIODevice::WriteOnly));
            QVERIFY(huge.resize(qint64{1} << 30));
        }
        // A folder named like a record gets a warning, while the plain folder "old" below is
        // passed over in silence.
        QVERIFY(QDir(folder.Path()).mkdir(u"20261221-094005_lab_folder_end.json"_s));
        folder.Write(u"notes.txt"_s, "не запись");
        folder.Write(u".20261221-094005_lab_x_end.json.tmp"_s, "{");  // a write in progress
        QVERIFY(QDir(folder.Path()).mkdir(u"old"_s));
        // A perfectly good record, but one level down: subfolders are not searched, so this name
        // must not appear in the output.
        folder.Write(
            u"old/20261221-094005_lab_inner_end.json"_s,
            QByteArray::fromStdString(RecordToJson(Record(9, "Вложенный", "9А", RecordKind::End))));

        const ProgramResult r = Results({folder.Path()});
        QCOMPARE(r.exitCode, 1);
        const QString dir = folder.Path() + u'/';
        // The whole of stderr is compared, so this list also fixes the order of the warnings, by
        // file name, and that nothing else is printed.
        const QStringList expected = {
            dir +
                u"20261221-094005_lab_bad_end.json: предупреждение: запись пропущена: это не JSON"_s,
            dir +
                u"20261221-094005_lab_folder_end.json: предупреждение: запись пропущена: это не "
                "обычный файл"_s,
            dir +
                u"20261221-094005_lab_future_end.json: предупреждение: запись неизвестной версии "
                "пропущена: запись версии 2, а программа знает только версию 1"_s,
            dir +
                u"20261221-094005_lab_huge_start.json: предупреждение: запись пропущена: файл "
                "больше 4 МиБ: это не запись"_s,
            dir +
                u"20261221-094005_lab_other_end.json: предупреждение: запись пропущена: это не "
                "запись попытки «Зачёта»"_s,
        };
        QCOMPARE(r.err.split(u'\n', Qt::SkipEmptyParts), expected);
        QVERIFY2(r.out.contains(u"  Иванов Пётр    9А"_s), qPrintable(r.out));
        QVERIFY2(r.out.contains(u"! Петров Пётр    9А"_s), qPrintable(r.out));
        QVERIFY(!r.out.contains(u"Вложенный"_s));
        // Three readable records make two attempts, because the start and end of attempt 1 are
        // joined by their id.
        QVERIFY(r.out.contains(u"Попыток: 2, из них не завершено (отмечены «!»): 1"_s));
    }

    void cleanFolderExitsZero() {
        Folder folder;
        folder.Write(Record(1, "Иванов", "9А", RecordKind::Start));
        folder.Write(Record(1, "Иванов", "9А", RecordKind::End));
        const ProgramResult r = Results({folder.Path()});
        // Compared before the exit code, so that a failure shows the program's own message and not
        // just a number.
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        // The test is shown with the first eight digits of its SHA-256, and the start as the
        // record's own local time, without seconds.
        QVERIFY(r.out.contains(u"Пример теста ("_s + QString::fromStdString(ExampleSha()).left(8) +
                               u")  21.12.2026 09:40  5       2 / 2"_s));
    }

    void folderNamedTwiceIsReadOnce_data() {
        // The text is appended to the folder's path to spell it a second way, except "link", which
        // the test replaces with a symbolic link.
        QTest::addColumn<QString>("again");
        QTest::newRow("same name") << QString();
        QTest::newRow("slash at the end") << u"/"_s;
        QTest::newRow("dot at the end") << u"/."_s;
#ifndef Q_OS_WIN
        // Left out on Windows, where QFile::link creates a shortcut file and not a link that opens
        // as a folder.
        QTest::newRow("through a link") << u"link"_s;
#endif
    }

    void folderNamedTwiceIsReadOnce() {
        QFETCH(QString, again);
        Folder folder;
        folder.Write(Record(1, "Иванов", "9А", RecordKind::Start));
        folder.Write(Record(1, "Иванов", "9А", RecordKind::End));
        Folder links;
        QString second = folder.Path() + again;
        if (again == u"link"_s) {
            second = links.Path(u"results"_s);
            QVERIFY(QFile::link(folder.Path(), second));
        }
        const ProgramResult r = Results({folder.Path(), second});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        // The line breaks on both sides matter: they rule out a count such as 10 and any note
        // about unfinished attempts after the number.
        QVERIFY2(r.out.contains(u"\nПопыток: 1\n"_s), qPrintable(r.out));
    }

    // Two lab folders, filtered: what is left goes to the table, the CSV and the page alike.
    void filtersAndFilesWritten() {
        Folder lab1;
        Folder lab2;
        Folder out;
        lab1.Write(Record(1, "Иванов", "9А", RecordKind::End));
        lab2.Write(Record(2, "Петров", "9Б", RecordKind::End, false));
        // Matches the group and test filters, so only the date can exclude it. Its file name is
        // still built from 21 December, so the filter has to go by the start time inside the
        // record.
        AttemptRecord old = Record(3, "Сидоров", "9Б", RecordKind::End);
        old.Started = "2026-11-30T09:00:00+03:00";
        old.Ended = "2026-11-30T09:05:00+03:00";
        lab2.Write(old);
        const QString csv = out.Path(u"итоги.csv"_s);
        const QString html = out.Path(u"итоги.html"_s);
        // The group is given in lower case with spaces around it and the test in capitals, and
        // both must still match. Options are accepted with "=" as well as with a separate value.
        // Only Петров passes all three filters.
        const ProgramResult r =
            Results({u"--group"_s, u" 9б "_s, u"--since=2026-12-01"_s, u"--test"_s, u"EXAMPLE"_s,
                     u"--csv"_s, csv, u"--html"_s, html, lab1.Path(), lab2.Path()});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains(u"Петров"_s));
        QVERIFY(!r.out.contains(u"Иванов"_s));
        QVERIFY(!r.out.contains(u"Сидоров"_s));
        QVERIFY(r.out.contains(u"Записан файл "_s + csv + u" (таблица для Calc и Excel)"_s));
        QVERIFY(r.out.contains(u"Записан файл "_s + html + u" (страница результатов)"_s));
        const QByteArray csvBytes = FileBytes(csv);
        // The UTF-8 byte order mark, by which Excel recognises the encoding of Cyrillic text.
        QVERIFY(csvBytes.startsWith("\xEF\xBB\xBF"));
        // Two line ends: one for the single attempt left after filtering and one for the line
        // above it.
        QCOMPARE(csvBytes.count("\r\n"), 2);
        QVERIFY(csvBytes.contains("Петров;Пётр;9Б;"));
        const QString page = QString::fromUtf8(FileBytes(html));
        QVERIFY(page.contains(u"Петров Пётр"_s));
        QVERIFY(!page.contains(u"Сидоров"_s));
        // No temporary file may remain beside the finished one.
        QVERIFY(!QFile::exists(csv + u".zachet-tmp"_s));
    }

    // The wording of the questions comes from a test file of the same bytes only.
    void questionsFromTheSameVersionOnly() {
        Folder folder;
        Folder out;
        folder.Write(Record(1, "Иванов", "9А", RecordKind::End));
        const QString html = out.Path(u"r.html"_s);
        const ProgramResult same =
            Results({u"--questions"_s, QStringLiteral(ZACHET_EXAMPLES "/example.tst"), u"--html"_s,
                     html, folder.Path()});
        QCOMPARE(same.err, QString());
        QCOMPARE(same.exitCode, 0);
        const QString page = QString::fromUtf8(FileBytes(html));
        QVERIFY(page.contains(u"Сколько будет 2 + 2?"_s));
        // The record marks answer 2 of the first question, whose text is "4", so that answer is
        // shown as right and marked once.
        QVERIFY(page.contains(
            u"<li class=\"right\"><span class=\"text\">4</span> (верный) — отмечен 1</li>"_s));

        // One byte more is another version: its wording is not shown.
        out.Write(u"edited.tst"_s, ExampleBytes() + "\r\n");
        const ProgramResult other = Results(
            {u"--questions"_s, out.Path(u"edited.tst"_s), u"--html"_s, html, folder.Path()});
        // A test file that matches no attempt brings only a warning and the exit code stays 0,
        // unlike a skipped record or the missing test file below, which give 1.
        QCOMPARE(other.exitCode, 0);
        QVERIFY2(
            other.err.contains(u"edited.tst: предупреждение: ни одна попытка не записана по этой "
                               "версии теста"_s),
            qPrintable(other.err));
        // The second run wrote to the same path, so this reads the new page, not the one checked
        // above.
        QVERIFY(!QString::fromUtf8(FileBytes(html)).contains(u"Сколько будет 2 + 2?"_s));

        const ProgramResult broken =
            Results({u"--questions"_s, out.Path(u"none.tst"_s), u"--html"_s, html, folder.Path()});
        QCOMPARE(broken.exitCode, 1);
        QVERIFY2(broken.err.contains(u"none.tst: ошибка: файл не найден"_s),
                 qPrintable(broken.err));
    }

    void outputThatCannotBeWritten() {
        Folder folder;
        folder.Write(Record(1, "Иванов", "9А", RecordKind::End));
        // The records folder itself is given as the CSV path, so the output cannot be written
        // while the input stays readable.
        const ProgramResult r = Results({u"--csv"_s, folder.Path(), folder.Path()});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(u": ошибка: это папка, а не файл"_s), qPrintable(r.err));
        QVERIFY(r.out.contains(u"Иванов"_s));  // the table is still shown
    }
};

// Runs the tests under QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestResultsCli)
#include "test_results_cli.moc"
