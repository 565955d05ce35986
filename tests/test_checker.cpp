/*
 * Runs the checker program on files written for each test and compares its exit code, standard
 * output and standard error with exact Russian texts. Helper functions build the file contents,
 * ScratchFiles puts them on disk, and Check starts the program and returns what it printed. The
 * exit codes tested are 0 for files that open, even with warnings, 1 when a file is refused, and 2
 * for usage mistakes or exhausted memory. Many expected messages carry a line and a column, so
 * they depend on the exact layout the helpers produce. One test calls the report functions
 * directly, without starting the program.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTest>

#include "bank/text_decode.h"
#include "check/check_report.h"
#include "program_run.h"
#include "scratch_files.h"
#include "tst_text.h"

using zachet::EncodeCp1251;
using namespace zachet::testing;
using namespace Qt::StringLiterals;

namespace {

using Run = ProgramResult;

// The optional through list is a command that starts the checker in its place, such as a shell
// that first sets a memory limit; when it is empty the checker runs with args alone.
Run Check(const QStringList& args, const QStringList& through = {}) {
    return RunProgram(QString::fromUtf8(ZACHET_CHECK), args, through);
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// A header with the given thresholds and categories written after it.
std::string TestFile(const std::string& thresholds, int categories, const std::string& body) {
    return "\"Т\",10,#FALSE#," + thresholds + ",#FALSE#,\"\"," + std::to_string(categories) + "\n" +
           body;
}

// One category with one question of n answers, the one at `right` (from 1) correct.
QByteArray ManyAnswers(int n, int right = 1) {
    // For n = 2 and right = 1 the list becomes ,"1",#TRUE#,"2",#FALSE#. A right outside 1 to n
    // marks no answer as correct. The thresholds are all 0 because only one question is asked, and
    // a threshold above 1 would add a warning about an unreachable grade.
    std::string list;
    for (int k = 1; k <= n; ++k) {
        list += ",\"" + std::to_string(k) + "\"," + (k == right ? "#TRUE#" : "#FALSE#");
    }
    return QByteArray::fromStdString(
        TestFile("0,0,0,0,0", 1, "\"C\",#TRUE#,1,1\n\"Q\"," + std::to_string(n) + list));
}

// A small test that every editor can save: one category, two questions.
TstText TeachersTest(const std::string& name = "Контрольная №1") {
    // The numbers fit each other so that the checker has nothing to warn about: two questions are
    // stored, two are asked, and the highest threshold is 2. The name and the second question hold
    // №, a long dash and an ellipsis, characters outside ASCII that every encoding under test must
    // carry.
    return TstText()
        .Name(name)
        .Minutes(20)
        .Thresholds({1, 1, 1, 2, 2})
        .Category("Алгебра", true, 2)
        .Question("Сколько будет 2 + 2?", {{"4", true}, {"5", false}})
        .Question("Корень из 9 — это…", {{"3", true}, {"—3", true}, {"9", false}});
}

}  // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the slot named
// without it. QFETCH reads a column by name and type, so the two must be changed together.
class TestChecker : public QObject {
    Q_OBJECT

  private slots:
    void printsTheSummaryTheWindowShows() {
        const Run r = Check({Q(ExamplePath("example.tst"))});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out,
                 u"Пример теста\nКатегорий в тесте -  1\nВсего вопросов -  2\n"
                 "Вопросов в тесте -  2\nВремя на тест -  10\n"_s);
        QCOMPARE(r.err, QString());
    }

    void refusedFilesGoToStandardErrorInGnuForm() {
        ScratchFiles files;
        // The answer count is written as the digit 1 and the letter O. It follows the four
        // characters "Q", on the third line, which gives the position 3:5.
        const std::string bad =
            files.Write("bad.tst", TestFile("1,2,3,4,5", 1, "\"C\",#TRUE#,1,1\n\"Q\",1O\n"));
        const std::string missing = files.Path("missing.tst");
        // The good file comes first and the two refused ones after it: one refusal makes the exit
        // code 1 for the whole run, yet the good summary is still printed.
        const Run r = Check({Q(ExamplePath("example.tst")), Q(bad), Q(missing)});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.startsWith(u"Пример теста\n"_s));
        // Five line ends are exactly one summary, so nothing about the refused files went to
        // standard output.
        QCOMPARE(r.out.count(u'\n'), 5);
        const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // A refusal inside a file gives line and column and names the category and question; a
        // file that cannot be found, as in the next check, has no position to give.
        QCOMPARE(lines[0], Q(bad) +
                               u":3:5: ошибка: ожидалось целое число (число ответов), "
                               "найдено «1O» — категория 1, вопрос 1"_s);
        QCOMPARE(lines[1], Q(missing) + u": ошибка: файл не найден"_s);
    }

    void severalSummariesAreSetApart() {
        const Run r = Check({Q(ExamplePath("example.tst")), Q(ExamplePath("demo.tst"))});
        QCOMPARE(r.exitCode, 0);
        // The blank line stands between the last line of one summary and the test name that opens
        // the next.
        QVERIFY(r.out.contains(u"Время на тест -  10\n\nОсновы информатики\n"_s));
    }

    void countsBeyond16BitsAreRefusedAtTheCountThatCrosses_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("asked below -32768")
            << QByteArray::fromStdString(
                   TestFile("1,2,3,4,5", 2, "\"A\",#TRUE#,-32768,0\n\"B\",#TRUE#,-1,0\n"))
            << ":3:12: ошибка: всего задаваемых вопросов меньше \u221232\u00A0768: «Зачёт» не "
               "сможет показать их число";
        // The stored sum is taken first, as the summary shows it: the ask counts that
        // would cross later are never reached.
        std::string many;
        // One line for each question, with empty text and no answers, keeps the file small and the
        // line numbers easy to work out.
        for (int q = 0; q < 32767; ++q) {
            many += "\"\",0\n";
        }
        QTest::newRow("stored above 32767 before the asked sum")
            << QByteArray::fromStdString(TestFile("1,2,3,4,5", 3,
                                                  "\"A\",#TRUE#,-32768,0\n\"B\",#TRUE#,-1,32767\n" +
                                                      many + "\"C\",#TRUE#,0,1\n\"\",0\n"))
            << ":32771:14: ошибка: всего вопросов больше 32\u00A0767: «Зачёт» не сможет показать "
               "их число";
    }
    void countsBeyond16BitsAreRefusedAtTheCountThatCrosses() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        ScratchFiles files;
        const std::string path = files.Write("over.tst", bytes.toStdString());
        const Run r = Check({Q(path)});
        QCOMPARE(r.exitCode, 1);
        // A refused file prints no part of its summary.
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, Q(path) + error + u'\n');
    }

    void warningsForSuspiciousFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("warning");
        const auto one = [](const std::string& cat, const std::string& questions) {
            return QByteArray::fromStdString(TestFile("1,2,3,4,5", 1, cat + "\n" + questions));
        };
        QTest::newRow("ask above stored")
            << one("\"C\",#TRUE#,4,1", "\"Q\",1,\"a\",#TRUE#")
            << ":2:12: предупреждение: задать нужно 4\u00A0вопроса, а хранится только 1: будет "
               "задан только он";
        QTest::newRow("negative ask")
            << QByteArray::fromStdString(TestFile("1,2,3,4,5", 2,
                                                  "\"C\",#TRUE#,-2,1\n\"Q\",1,\"a\",#TRUE#\n"
                                                  "\"D\",#TRUE#,1,1\n\"Q\",1,\"a\",#TRUE#\n"))
            << ":2:12: предупреждение: отрицательное число задаваемых вопросов (\u22122)";
        QTest::newRow("no correct answer")
            << one("\"C\",#TRUE#,1,1", "\"Q\",2,\"a\",#FALSE#,\"b\",#FALSE#")
            << ":3:1: предупреждение: ни один ответ не отмечен правильным";
        QTest::newRow("no answers")
            << one("\"C\",#TRUE#,1,1", "\"Q\",0") << ":3:1: предупреждение: у вопроса нет ответов";
        QTest::newRow("no question text")
            << one("\"C\",#TRUE#,1,1", "\"\",1,\"a\",#TRUE#")
            << ":3:1: предупреждение: у вопроса нет текста: ученик увидит только ответы";
        QTest::newRow("question text of blanks only")
            << one("\"C\",#TRUE#,1,1", "\" \",1,\"a\",#TRUE#")
            << ":3:1: предупреждение: у вопроса нет текста";
        // Answer 27 is the only right one and lies just past the 26 that are shown, so the warning
        // has to add that the question can never be counted as answered.
        QTest::newRow("more answers than the window shows")
            << ManyAnswers(28, 27)
            << ":3:5: предупреждение: у вопроса 28\u00A0ответов, показываются только первые 26; "
               "правильный ответ под номером 27 не будет показан, и вопрос никогда не "
               "засчитается";
        // The second category is in use, which keeps this row apart from the one where no category
        // is.
        QTest::newRow("unused category still planned")
            << QByteArray::fromStdString(TestFile("1,2,3,4,5", 2,
                                                  "\"C\",#FALSE#,1,1\n\"Q\",1,\"a\",#TRUE#\n"
                                                  "\"D\",#TRUE#,1,1\n\"Q\",1,\"a\",#TRUE#\n"))
            << ":2:5: предупреждение: категория не используется, но её задаваемые вопросы (1) "
               "учитываются в строке «Вопросов в тесте»";
        // The second threshold, 3, is below the first, 5. The message points at the later of the
        // two: column 16 holds the 5, column 17 the comma and column 18 the 3.
        QTest::newRow("thresholds not ascending")
            << QByteArray::fromStdString(
                   TestFile("5,3,8,9,10", 1, "\"C\",#TRUE#,1,1\n\"Q\",1,\"a\",#TRUE#"))
            << ":1:18: предупреждение: пороги оценок не по возрастанию: порог оценки 2 (3) меньше "
               "порога оценки 1 (5)";
        // The ask count is 0, so the unused category plans no questions. The position is that of
        // the category count in the header, not of a category.
        QTest::newRow("no category in use")
            << one("\"C\",#FALSE#,0,1", "\"Q\",1,\"a\",#TRUE#")
            << ":1:37: предупреждение: ни одна категория не используется";
        // This warning is about the file as a whole, so only the path stands before it, without
        // line and column.
        QTest::newRow("KOI8-R read as cp1251")
            << one("\"C\",#TRUE#,1,1",
                   "\"\xF7\xCF\xD0\xD2\xCF\xD3 \xCF \xD4\xC5\xD3\xD4\xC5 \xC9 \xC5\xC7\xCF "
                   "\xCF\xD4\xD7\xC5\xD4\xC1\xC8\",1,\"a\",#TRUE#")
            << ": предупреждение: файл похож на текст в кодировке КОИ-8, а прочитан как "
               "Windows-1251";
        // The length 18 is needed because a string built from a plain literal would end at the
        // NUL. The NUL is the ninth character of its line: seven up to the opening quote, then the
        // letter a.
        QTest::newRow("NUL byte in a text")
            << one("\"C\",#TRUE#,1,1", std::string("\"Q\",1,\"a\0b\",#TRUE#", 18))
            << ":3:9: предупреждение: нулевой байт в тексте";
        QTest::newRow("NUL byte before the first field")
            << QByteArray("\0", 1) + QByteArray::fromStdString(TestFile(
                                         "1,2,3,4,5", 1, "\"C\",#TRUE#,1,1\n\"Q\",1,\"a\",#TRUE#"))
            << ":1:1: предупреждение: нулевой байт в тексте";
        // Only grade 5 is out of reach: its threshold is 2 with one question asked, while the
        // others need at most 1. The fifth threshold stands at column 24.
        QTest::newRow("a grade that needs more answers than are asked")
            << QByteArray::fromStdString(
                   TestFile("0,1,1,1,2", 1, "\"C\",#TRUE#,1,1\n\"Q\",1,\"a\",#TRUE#"))
            << ":1:24: предупреждение: порог оценки 5 (2) больше числа задаваемых вопросов (1): "
               "оценку 5 получить нельзя";
    }
    void warningsForSuspiciousFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, warning);
        ScratchFiles files;
        const std::string path = files.Write("w.tst", bytes.toStdString());
        const Run r = Check({Q(path)});
        QCOMPARE(r.exitCode, 0);  // warnings do not refuse a file
        // The summary is still printed whole, with its five lines, next to the warning.
        QCOMPARE(r.out.count(u'\n'), 5);
        // Looks for one warning among possibly several: most rows use thresholds 1 to 5 with few
        // questions asked, which also brings up a warning about grades out of reach.
        QVERIFY2(r.err.contains(Q(path) + warning), qPrintable(r.err));
    }

    // A bank written for a platform that shuffles often has its right answers first.
    void rightAnswersAtOnePlace_data() {
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("rightFirst");  // the others have it second
        QTest::addColumn<QString>("warning");
        QTest::newRow("7 of 10, the least share")
            << 10 << 7
            << ".tst: предупреждение: правильный ответ стоит под номером 1 в 7 из 10 вопросов "
               "с одним правильным ответом: ученик может это заметить; перемешайте ответы";
        // With 3 of 10 right answers first, the other 7 are second, so the same share is found at
        // a place other than the first.
        QTest::newRow("3 of 10: second in 7")
            << 10 << 3 << "правильный ответ стоит под номером 2 в 7 из 10 вопросов";
        QTest::newRow("21 of 21") << 21 << 21 << "в 21 из 21 вопроса с одним";
        // Neither place reaches the share here: 6 right answers are first and 4 second.
        QTest::newRow("6 of 10, below the share") << 10 << 6 << "";
        // All nine are at one place, yet nothing is said: the row of ten above shows that ten
        // questions are enough, and this one that nine are not.
        QTest::newRow("9 of 9, too few to tell") << 9 << 9 << "";
    }
    void rightAnswersAtOnePlace() {
        QFETCH(int, questions);
        QFETCH(int, rightFirst);
        QFETCH(QString, warning);
        TstText text;
        // The ask count includes the extra question added after the loop, so it equals the number
        // stored and brings no warning of its own.
        text.Category("К", true, questions + 1);
        for (int q = 0; q < questions; ++q) {
            // The first rightFirst questions have their right answer at place 1 and the rest at
            // place 2; the third answer is always wrong.
            const bool first = q < rightFirst;
            text.Question("Q" + std::to_string(q), {{"a", first}, {"b", !first}, {"c", false}});
        }
        // Neither several right answers nor one answer count.
        text.Question("R", {{"a", true}, {"b", true}});
        ScratchFiles files;
        const std::string path = files.Write("w.tst", text.Utf8());
        const Run r = Check({Q(path)});
        QCOMPARE(r.exitCode, 0);
        // A row without a warning demands an empty standard error, so any other warning would fail
        // it as well.
        if (warning.isEmpty()) {
            QCOMPARE(r.err, QString());
        } else {
            QVERIFY2(r.err.contains(warning), qPrintable(r.err));
        }
    }

    // Every warning that counts something puts its noun in the form the number asks for.
    void countedWarningsAgreeWithTheirNumbers_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("warning");
        // Builds one category that asks for ask questions and stores stored of them. With stored =
        // 0 the file ends after the category line. Each question has a single answer, so the
        // warning about right answers at one place does not count them.
        const auto asking = [](int ask, int stored) {
            std::string questions;
            for (int q = 0; q < stored; ++q) {
                questions += "\"Q\",1,\"a\",#TRUE#\n";
            }
            return QByteArray::fromStdString(TestFile("0,0,0,0,0", 1,
                                                      "\"C\",#TRUE#," + std::to_string(ask) + "," +
                                                          std::to_string(stored) + "\n" +
                                                          questions));
        };
        // Russian takes one form after 1 and 21 (вопрос), another after 2 and 22 (вопроса), and a
        // third after 5 and 11 (вопросов). The rows cover each form, with 11 showing that the last
        // digit alone does not decide.
        QTest::newRow("ask 1 of none")
            << asking(1, 0)
            << "задать нужно 1\u00A0вопрос, а в категории нет ни одного вопроса: из неё ничего "
               "не будет задано";
        // With one question stored the sentence ends in the singular; the next row, with two
        // stored, needs the plural and repeats the number.
        QTest::newRow("ask 2 of 1") << asking(2, 1)
                                    << "задать нужно 2\u00A0вопроса, а хранится только 1: будет "
                                       "задан только он";
        QTest::newRow("ask 5 of 2") << asking(5, 2)
                                    << "задать нужно 5\u00A0вопросов, а хранится только 2: будут "
                                       "заданы все 2";
        QTest::newRow("ask 11 of 3") << asking(11, 3) << "задать нужно 11\u00A0вопросов";
        QTest::newRow("ask 21 of 4") << asking(21, 4) << "задать нужно 21\u00A0вопрос,";
        QTest::newRow("ask 22 of 5") << asking(22, 5) << "задать нужно 22\u00A0вопроса,";
        // Only more than 26 answers are counted aloud, so 1 to 26 never occur.
        QTest::newRow("27 answers") << ManyAnswers(27) << "у вопроса 27\u00A0ответов, показываются";
        // 31 and 32 end like 1 and 2 and take their forms, while 111 below ends in 11 and takes
        // the same form as 27.
        QTest::newRow("31 answers") << ManyAnswers(31) << "у вопроса 31\u00A0ответ, показываются";
        QTest::newRow("32 answers") << ManyAnswers(32) << "у вопроса 32\u00A0ответа, показываются";
        QTest::newRow("111 answers")
            << ManyAnswers(111) << "у вопроса 111\u00A0ответов, показываются";
    }
    void countedWarningsAgreeWithTheirNumbers() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, warning);
        ScratchFiles files;
        const Run r = Check({Q(files.Write("n.tst", bytes.toStdString()))});
        QCOMPARE(r.exitCode, 0);
        // The row's text is looked for right after the word for a warning, so it must be the
        // beginning of the message; the position before it is not checked here.
        QVERIFY2(r.err.contains(u": предупреждение: "_s + warning), qPrintable(r.err));
    }

    void readsFilesAsTeachersSaveThem_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("warning");  // after the file's name; empty for none
        const auto bytes = [](const std::string& s) { return QByteArray::fromStdString(s); };
        const QString name = u"Контрольная №1"_s;
        // Turns each CR LF into a lone CR by erasing the LF. The search goes on from the same
        // place, since the CR left there no longer matches, and every turn removes one pair, so
        // the loop ends.
        std::string crOnly = TeachersTest().Cp1251();
        for (std::size_t at = crOnly.find("\r\n"); at != std::string::npos;
             at = crOnly.find("\r\n", at)) {
            crOnly.erase(at + 1, 1);
        }
        QTest::newRow("Windows-1251, CR LF") << bytes(TeachersTest().Cp1251()) << name << "";
        QTest::newRow("UTF-8") << bytes(TeachersTest().Utf8()) << name << "";
        QTest::newRow("UTF-8 with a mark")
            << bytes("\xEF\xBB\xBF" + TeachersTest().Utf8()) << name << "";
        QTest::newRow("UTF-16 LE with a mark, Notepad's «Юникод»")
            << bytes(TeachersTest().Utf16(false)) << name << "";
        QTest::newRow("UTF-16 BE with a mark") << bytes(TeachersTest().Utf16(true)) << name << "";
        QTest::newRow("CR line ends only") << bytes(crOnly) << name << "";
        // The bytes after the last field are not valid UTF-8. They must neither make the test
        // itself be read as Windows-1251 nor cause a warning.
        QTest::newRow("UTF-8 with a cp1251 note after the last field")
            << bytes(TeachersTest().Utf8() + EncodeCp1251("Проверено, можно давать")) << name << "";
        // The single bad byte becomes one replacement character and the rest of the name stays
        // readable. It is at column 14: the quote, eleven letters and a blank come before it.
        QTest::newRow("a stray cp1251 byte in a UTF-8 text")
            << bytes(TeachersTest("Контрольная \xB9 1").Utf8()) << u"Контрольная \uFFFD 1"_s
            << ":1:14: предупреждение: байт не в UTF-8, показан как «�»";
        // The mark decides for UTF-8 whatever follows, so each of the eleven letters and the №
        // turn into a replacement character, while the blank and the 1 survive. Just the first bad
        // byte is reported, and the mark itself takes no column: the quote is column 1, the first
        // letter column 2.
        QTest::newRow("a UTF-8 mark before cp1251")
            << bytes("\xEF\xBB\xBF" + TeachersTest().Cp1251())
            << QString(11, u'\uFFFD') + u" \uFFFD1"_s
            << ":1:2: предупреждение: байт не в UTF-8, показан как «�»";
    }
    void readsFilesAsTeachersSaveThem() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, warning);
        ScratchFiles files;
        const std::string path = files.Write("t.tst", bytes.toStdString());
        const Run r = Check({Q(path)});
        QCOMPARE(r.exitCode, 0);
        // Whatever the encoding and line ends, the counts must be the same: one category, two
        // questions stored, two asked and 20 minutes. Only the name differs between rows.
        QCOMPARE(r.out, name +
                            u"\nКатегорий в тесте -  1\nВсего вопросов -  2\n"
                            "Вопросов в тесте -  2\nВремя на тест -  20\n"_s);
        // Compares all of standard error, so a second warning would fail the row.
        QCOMPARE(r.err, warning.isEmpty() ? QString() : Q(path) + warning + u'\n');
        // Every text is valid UTF-8, so the JSON dump never needs to repair one.
        const Run json = Check({u"--json"_s, Q(path)});
        QCOMPARE(json.exitCode, 0);
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(o[u"testName"_s].toString(), name);
        // The dash in the second answer of the second question shows that texts deep in the file
        // are decoded like the name. Only the row with a mark before Windows-1251 has a warning at
        // 1:2, and there the dash is lost too.
        QCOMPARE(o[u"categories"_s][0][u"questions"_s][1][u"answers"_s][1][u"text"_s].toString(),
                 warning.contains(u"1:2:"_s) ? u"\uFFFD3"_s : u"—3"_s);
    }

    void warningsComeInFileOrder() {
        // The checks find these three in another order: the grade last, the question first.
        ScratchFiles files;
        const std::string path = files.Write(
            "w.tst", TestFile("1,2,3,4,9", 2,
                              "\"C\",#FALSE#,1,1\n\"Q\",0\n"
                              "\"D\",#TRUE#,2,2\n\"Q\",1,\"a\",#TRUE#\n\"R\",1,\"a\",#TRUE#\n"));
        const Run r = Check({Q(path)});
        QCOMPARE(r.exitCode, 0);
        // Compares the whole list, so both the order and the absence of further warnings are
        // checked.
        QCOMPARE(r.err.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{Q(path) + u":1:20: предупреждение: порог оценки 3 (3) больше числа "
                                        "задаваемых вопросов (2): оценки от 3 до 5 получить "
                                        "нельзя"_s,
                              Q(path) + u":2:5: предупреждение: категория не используется, но её "
                                        "задаваемые вопросы (1) учитываются в строке «Вопросов в "
                                        "тесте»"_s,
                              Q(path) + u":3:1: предупреждение: у вопроса нет ответов: он "
                                        "засчитывается всегда"_s}));
    }

    void cleanFileHasNoWarnings() {
        const Run r = Check({Q(ExamplePath("demo.tst"))});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        // The window shows all 26 answers of a question, the last one too.
        ScratchFiles files;
        // The right answer is the 26th, the last one shown; one more would bring the warnings
        // tested above.
        const Run all = Check({Q(files.Write("26.tst", ManyAnswers(26, 26).toStdString()))});
        QCOMPARE(all.exitCode, 0);
        QCOMPARE(all.err, QString());
    }

    void jsonHoldsTheWholeBank() {
        const Run r = Check({u"--json"_s, Q(ExamplePath("example.tst"))});
        QCOMPARE(r.exitCode, 0);
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(o[u"testName"_s].toString(), u"Пример теста"_s);
        QCOMPARE(o[u"timeLimitMinutes"_s].toInt(), 10);
        QCOMPARE(o[u"strictMode"_s].toBool(), false);
        // There are six values here although the files written above give five thresholds; the
        // last one is 0.
        QCOMPARE(o[u"gradeThresholds"_s].toArray(), (QJsonArray{0, 0, 1, 2, 2, 0}));
        const QJsonArray cats = o[u"categories"_s].toArray();
        QCOMPARE(cats.size(), 1);
        const QJsonObject c = cats[0].toObject();
        QCOMPARE(c[u"name"_s].toString(), u"Арифметика"_s);
        QCOMPARE(c[u"inUse"_s].toBool(), true);
        QCOMPARE(c[u"askCount"_s].toInt(), 2);
        const QJsonArray qs = c[u"questions"_s].toArray();
        QCOMPARE(qs.size(), 2);
        QCOMPARE(qs[1].toObject()[u"text"_s].toString(), u"Какие из чисел делятся на 2?"_s);
        const QJsonArray answers = qs[1].toObject()[u"answers"_s].toArray();
        QCOMPARE(answers.size(), 4);
        QCOMPARE(answers[2].toObject()[u"text"_s].toString(), u"4"_s);
        QCOMPARE(answers[2].toObject()[u"correct"_s].toBool(), true);
        QCOMPARE(answers[3].toObject()[u"correct"_s].toBool(), false);
        // Keys stand in the documented order; one file's object names no file.
        QVERIFY(r.out.indexOf(u"\"testName\""_s) < r.out.indexOf(u"\"categories\""_s));
        QVERIFY(!o.contains(u"file"_s));
    }

    void jsonOfSeveralFilesIsOneArray() {
        ScratchFiles files;
        const QString missing = Q(files.Path("missing.tst"));
        const QString example = Q(ExamplePath("example.tst"));
        const QString demo = Q(ExamplePath("demo.tst"));
        // The missing file stands between two good ones, to show that it is left out without
        // ending the run or leaving a gap in the array.
        const Run r = Check({u"--json"_s, example, missing, demo});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, missing + u": ошибка: файл не найден\n"_s);
        QJsonParseError error;
        const QJsonArray tests = QJsonDocument::fromJson(r.out.toUtf8(), &error).array();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(tests.size(), 2);
        // With several files each object begins with the path as it was given, as there is no
        // other way to tell which file it came from.
        QCOMPARE(tests[0][u"file"_s].toString(), example);
        QCOMPARE(tests[0][u"testName"_s].toString(), u"Пример теста"_s);
        QCOMPARE(tests[1][u"file"_s].toString(), demo);
        QCOMPARE(tests[1][u"testName"_s].toString(), u"Основы информатики"_s);
        QVERIFY(r.out.indexOf(u"\"file\""_s) < r.out.indexOf(u"\"testName\""_s));
        // The form depends on how many files are named, not on how many open: a single refused
        // file prints nothing, two refused files still print an empty array, which is valid JSON.
        QCOMPARE(Check({u"--json"_s, missing}).out, QString());
        QCOMPARE(Check({u"--json"_s, missing, missing}).out, u"[]\n"_s);
    }

    void memoryRunningOutIsReportedInRussian() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer's shadow memory does not fit under a memory limit");
#elif defined(Q_OS_WIN)
        QSKIP("Windows has no ulimit to start the checker under");
#endif
        // The most questions a test holds, dumped as JSON under ever larger limits: memory
        // runs out while the file is read, while the test is loaded and while the dump is
        // written, and each time the checker says so in Russian and exits with 2.
        TstText text;
        // 32767 is the largest number of questions the 16-bit counts allow, and all of them are
        // asked, so nothing is warned about and standard error stays empty when memory suffices.
        text.Category("Категория", true, 32767);
        for (int q = 0; q < 32767; ++q) {
            const bool first = q % 2 == 0;  // right answers at both places: no warning
            text.Question("Вопрос " + std::to_string(q), {{"да", first}, {"нет", !first}});
        }
        ScratchFiles files;
        const QString path = Q(files.Write("big.tst", text.Utf8()));
        const QStringList refusals = {
            path + u": ошибка: недостаточно памяти, чтобы открыть файл\n"_s,
            path + u": ошибка: недостаточно памяти, чтобы проверить файл\n"_s,
            u"zachet-check: недостаточно памяти, чтобы закончить проверку\n"_s};
        // Collects which refusals were seen over all limits. Just the first two are required
        // below; the third, for memory running out near the end, is accepted but may fall between
        // two limits.
        QSet<QString> said;
        bool checked = false;
        // Seventeen runs, from 8 to 40 MiB in steps of 2.
        for (int limitMib = 8; limitMib <= 40; limitMib += 2) {
            // ulimit -v counts in KiB, so 8 MiB becomes 8192. The last sh fills $0 of the shell,
            // and the checker with its arguments becomes "$@". exec replaces the shell, so the
            // exit code is the checker's own, and && keeps it from running without the limit.
            const Run r = Check(
                {u"--json"_s, path},
                {u"sh"_s, u"-c"_s, u"ulimit -v %1 && exec \"$@\""_s.arg(limitMib * 1024), u"sh"_s});
            const QString where =
                u"limit %1 MiB: exit %2, %3"_s.arg(limitMib).arg(r.exitCode).arg(r.err);
            // A run that succeeds must do so silently; any other must exit with 2 and print
            // exactly one of the known refusals, so a crash or a message in another language fails
            // the test.
            if (r.exitCode == 0) {
                checked = true;
                QVERIFY2(r.err.isEmpty(), qPrintable(where));
                continue;
            }
            QVERIFY2(r.exitCode == 2, qPrintable(where));
            QVERIFY2(refusals.contains(r.err), qPrintable(where));
            said.insert(r.err);
        }
        // The limits reach from too little to open the file to enough for the whole dump.
        QVERIFY(said.contains(refusals[0]));
        QVERIFY(said.contains(refusals[1]));
        QVERIFY(checked);
    }

    void folderThatCannotBeEnteredIsNotAMissingFile() {
#if defined(Q_OS_WIN)
        QSKIP("closing a folder takes access lists on Windows, not modes");
#else
        ScratchFiles files;
        QStringList through;
        std::string path;
        if (geteuid() == 0) {
            // Root enters every folder: the check runs as nobody, for whom the scratch
            // folder (only its owner's) is closed.
            path = files.Write("t.tst", TeachersTest().Utf8());
            through = {u"setpriv"_s, u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s};
        } else {
            // The folder starts open to its owner so that the file can be written into it, and
            // only then loses all its permissions. In the other order the write itself would fail.
            QVERIFY(mkdir(files.Path("closed").c_str(), 0700) == 0);
            path = files.Write("closed/t.tst", TeachersTest().Utf8());
            QVERIFY(chmod(files.Path("closed").c_str(), 0) == 0);
        }
        const Run r = Check({Q(path)}, through);
        // Done before the comparisons, because a failing QCOMPARE returns from the method at once.
        // For root there is no such folder and the call fails without effect.
        chmod(files.Path("closed").c_str(), 0700);  // so that the folder can be removed
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err,
                 Q(path) + u": ошибка: нет доступа к файлу или к папке, в которой он лежит\n"_s);
#endif
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("toStdout");
        QTest::addColumn<QString>("starts");
        // A mistake gets its one line and where the help is, not the whole help.
        QTest::newRow("no file") << QStringList{} << 2 << false
                                 << "zachet-check: не указан ни один файл\n"
                                    "Справка: zachet-check --help\n";
        QTest::newRow("unknown option") << QStringList{u"--frobnicate"_s, u"x.tst"_s} << 2 << false
                                        << "zachet-check: неизвестный параметр «--frobnicate»\n"
                                           "Справка: zachet-check --help\n";
        QTest::newRow("help") << QStringList{u"--help"_s} << 0 << true
                              << "Использование: zachet-check";
    }
    void usageErrors() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(bool, toStdout);
        QFETCH(QString, starts);
        const Run r = Check(args);
        QCOMPARE(r.exitCode, exitCode);
        // The text goes to one stream, and the other stays empty; a mistake's text is whole.
        if (toStdout) {
            QVERIFY2(r.out.startsWith(starts), qPrintable(r.out));
        } else {
            QCOMPARE(r.err, starts);
        }
        QCOMPARE(toStdout ? r.err : r.out, QString());
    }

    void printsTheProjectVersion() {
        // Before any file: a missing one would otherwise fail the run.
        const Run r = Check({u"--version"_s, u"missing.tst"_s});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QString::fromUtf8("zachet-check " ZACHET_VERSION "\n"));
        QCOMPARE(r.err, QString());
    }

    void whatMadeTheFuzzerFailIsAFileLikeAnyOther_data() {
        QTest::addColumn<QString>("path");
        const QDir findings(QString::fromUtf8(ZACHET_FUZZ_FINDINGS));
        // Makes one row for each file in the folder, named after it, so a new finding is tested
        // without a change here.
        for (const QString& name : findings.entryList(QDir::Files)) {
            QTest::newRow(name.toUtf8().constData()) << findings.filePath(name);
        }
    }
    void whatMadeTheFuzzerFailIsAFileLikeAnyOther() {
        // The fuzzer's own checks: a test with its summary and a JSON dump that reads back,
        // or one refusal.
        QFETCH(QString, path);
        const std::string file = path.toStdString();
        // Runs in this process and not through Check, so the report's fields can be looked at one
        // by one.
        const auto report = zachet::ReportTest(file, zachet::OpenTestFile(file), true, false);
        if (report.verdict == zachet::CheckVerdict::Opens) {
            // The summary has four lines because the test name is a field of its own; the program
            // prints it as a fifth line above them.
            QCOMPARE(report.summary.size(), std::size_t{4});
            QJsonParseError error;
            const QJsonObject o =
                QJsonDocument::fromJson(QByteArray::fromStdString(report.json), &error).object();
            QCOMPARE(error.error, QJsonParseError::NoError);
            QCOMPARE(o[u"testName"_s].toString(), Q(report.testName));
        } else {
            // Anything that does not open must be an orderly refusal with exactly one diagnostic.
            QCOMPARE(report.verdict, zachet::CheckVerdict::Refused);
            QCOMPARE(report.diagnostics.size(), std::size_t{1});
        }
    }

    void brokenInputIsRefusedNotCrashedOn_data() {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray junk;
        // 7919 is odd, so each stretch of 256 bytes holds every byte value once, NUL, quotes and
        // line ends included. The sequence starts 0, 239 and is the same on every run. The largest
        // product, 99999 * 7919, still fits an int.
        for (int i = 0; i < 100000; ++i) {
            junk.append(char((i * 7919) % 256));
        }
        QTest::newRow("binary junk") << junk;
        QTest::newRow("empty file") << QByteArray();
        // 3 MiB without a comma, quote or line end: a single field with nothing to stop at.
        QTest::newRow("one long line") << QByteArray(3 << 20, 'x');
        // The quote is never closed, so the million commas after it belong to a text and separate
        // nothing.
        QTest::newRow("unterminated quote") << QByteArray("\"") + QByteArray(1 << 20, ',');
        QTest::newRow("lone CRs") << QByteArray(1 << 20, '\r');
    }
    void brokenInputIsRefusedNotCrashedOn() {
        QFETCH(QByteArray, bytes);
        ScratchFiles files;
        const Run r = Check({Q(files.Write("junk.tst", bytes.toStdString())), Q(files.Path(""))});
        QCOMPARE(r.exitCode, 1);
        // One refusal for each of the two arguments, which also shows that the run goes on after
        // the first.
        QCOMPARE(r.err.count(u": ошибка: "_s), 2);
    }
};

// Creates a QCoreApplication and no graphical one, so the tests need no display.
QTEST_GUILESS_MAIN(TestChecker)
#include "test_checker.moc"
