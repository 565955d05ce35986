/*
 * Checks the loader of test files by feeding it bytes and looking at the bank, the field positions
 * or the failure that comes out. Bytes reach it as a file on disk, as one string in memory or in
 * windows of a chosen size, and the helpers in the unnamed namespace build those bytes and fold
 * both kinds of failure, returned and thrown, into one form. A slot ending in _data fills a table,
 * and the slot of the same name then runs once for each row. The tests share no bank or folder, so
 * they can run alone or in any order.
 */
#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QTest>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "bank/info_text.h"
#include "bank/loader.h"
#include "bank/open_test.h"
#include "bank/read_file.h"
#include "bank/source_hints.h"
#include "bank/text_decode.h"
#include "bank/utf8.h"
#include "bank_builder.h"
#include "bank_listing.h"
#include "scratch_files.h"
#include "tst_text.h"

using namespace zachet;
using namespace zachet::testing;
using namespace Qt::StringLiterals;

namespace {

// The worked example, one line of the file per entry.
const std::vector<std::string> kExampleLines = {"\"Пример теста\"",
                                                "10",
                                                "#FALSE#",
                                                "0,0,1,2,2",
                                                "#FALSE#",
                                                "\"\"",
                                                "1",
                                                "\"Арифметика\",#TRUE#,2,2",
                                                "\"Сколько будет 2 + 2?\",3",
                                                "\"3\",#FALSE#",
                                                "\"4\",#TRUE#",
                                                "\"5\",#FALSE#",
                                                "\"Какие из чисел делятся на 2?\",4",
                                                "\"2\",#TRUE#",
                                                "\"3\",#FALSE#",
                                                "\"4\",#TRUE#",
                                                "\"7\",#FALSE#"};

// The separator follows the last line too: two lines "a" and "b" joined with "," give "a,b,".
// Callers count on this, both to append text after the last field and to cut off the final line
// end.
std::string Join(const std::vector<std::string>& lines, const std::string& sep) {
    std::string s;
    for (const auto& l : lines) {
        s += l + sep;
    }
    return s;
}

// Every field on a line of its own.
std::vector<std::string> OneFieldPerLine() {
    std::vector<std::string> fields;
    for (const auto& line : kExampleLines) {
        std::size_t start = 0;
        // The quote state starts afresh on each line, which holds as long as no text of the
        // example runs over a line end.
        bool quoted = false;
        // Runs one step past the last character, so that the end of the line closes the last field
        // just as a comma would. Both reads of line[i] are guarded for that extra step.
        for (std::size_t i = 0; i <= line.size(); ++i) {
            if (i < line.size() && line[i] == '"') {
                quoted = !quoted;
            }
            if (i == line.size() || (line[i] == ',' && !quoted)) {
                // The comma at i is left out of the field, and the next field starts right behind
                // it. For "10" the only push is at i = 2, with start 0 and length 2.
                fields.push_back(line.substr(start, i - start));
                start = i + 1;
            }
        }
    }
    return fields;
}

// The bank is written out by hand rather than loaded, so that it does not depend on the loader
// under test. It must change together with kExampleLines. The flag and the empty text that follow
// the thresholds there have no counterpart here, because the loader drops them.
TestBank ExpectedExampleBank() {
    return BankBuilder()
        .Name("Пример теста")
        .Minutes(10)
        .Thresholds({0, 0, 1, 2, 2})
        .EmptyCategory("Арифметика", 2)
        .Question("Сколько будет 2 + 2?", {{"3", false}, {"4", true}, {"5", false}})
        .Question("Какие из чисел делятся на 2?",
                  {{"2", true}, {"3", false}, {"4", true}, {"7", false}})
        .Build();
}

// The QtTest macros return from the function they stand in, so a mismatch here marks the test as
// failed but the calling slot goes on with its next line. Callers must not rely on the banks being
// equal afterwards.
void CompareBanks(const TestBank& actual, const TestBank& expected) {
    QCOMPARE(actual.TestName, expected.TestName);
    QCOMPARE(actual.TimeLimitMinutes, expected.TimeLimitMinutes);
    QCOMPARE(actual.StrictMode, expected.StrictMode);
    QVERIFY(actual.GradeThresholds == expected.GradeThresholds);
    QCOMPARE(actual.CategoryCount, expected.CategoryCount);
    // Must come before the loop, which indexes both vectors by the size of the first.
    QCOMPARE(actual.Categories.size(), expected.Categories.size());
    for (std::size_t c = 0; c < actual.Categories.size(); ++c) {
        // The category's index goes into the message because a bare comparison of two categories
        // would not tell which one differs.
        QVERIFY2(actual.Categories[c] == expected.Categories[c],
                 ("category " + std::to_string(c)).c_str());
    }
}

// A header with no categories, its test name field given as written, before a comma.
std::string HeaderWithName(const std::string& nameField) {
    // The time follows the name on the same line, so a caller can tell from a time of 5 that the
    // name field ended where it should. The category count of 0 ends the test, and whatever a
    // caller appends lies after the last field.
    return nameField + ",5\n#FALSE#\n1,2,3,4,5\n#FALSE#\n\"\"\n0\n";
}

// One category of one question whose answer count field is given as written.
std::string FileWithAnswerCount(const std::string& countField) {
    return "\"T\",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",1\n\"C\",#TRUE#,1,1\n\"Q\"," + countField +
           "\n\"A\",#TRUE#\n";
}

// One form for a failure, whether it was returned by the reading step or thrown by the parsing
// step. The message is held as a QString to match the type of the expected column.
struct Failure {
    SourcePos pos;
    QString message;
};

// The bank comes in by reference and stays as the failed load left it, so callers can look at what
// was read before the failure as well as at the failure itself.
Failure LoadFailure(TestBank& bank, const std::string& path) {
    std::variant<std::string, Diagnostic> read = ReadWholeFile(PathFromUtf8(path));
    // A file that cannot be read gives its diagnostic as a value, and the parser is then not run,
    // so the bank is untouched.
    if (const auto* unread = std::get_if<Diagnostic>(&read)) {
        return {unread->pos, QString::fromStdString(unread->message)};
    }
    try {
        LoadTestBytes(bank, std::get<std::string>(std::move(read)));
    } catch (const DiagnosticError& e) {
        return {e.Get().pos, QString::fromStdString(e.Get().message)};
    }
    // Stands for a load that did not fail. No real position is negative, so a test that expects a
    // failure cannot mistake this for one.
    return {{-1, -1}, u"loaded"_s};
}

// A load from memory: the bank, the map, or why it failed.
struct BytesLoad {
    // The bank is filled in place and keeps what was read up to a failure. The map is assigned
    // when the load returns, so after a failure it is still the default one and says nothing about
    // the fields already read.
    TestBank bank;
    SourceMap map;
    std::optional<Failure> failure;
};

// Unlike LoadFailure this touches no disk, and it gives the map too. Check the failure before
// reading the map.
BytesLoad LoadBytes(const std::string& bytes) {
    BytesLoad result;
    try {
        result.map = LoadTestBytes(result.bank, bytes);
    } catch (const DiagnosticError& e) {
        result.failure = Failure{e.Get().pos, QString::fromStdString(e.Get().message)};
    }
    return result;
}

// A small file with CR LF line ends, a quoted text over two lines, characters of 2, 3
// and 4 bytes.
std::string DenseFixture(const std::string& lastFlag) {
    // The flag handed in is the very last field. With #TRUE# the test loads, and with any other
    // word it fails only after all the other fields have been read, so the failure's line and
    // column depend on every character before it.
    return "\"Ёлка — €𝄞\",5,#TRUE#,1,2,3,4,5,#FALSE#,\"\",1\r\n"
           "\"Категория\",#TRUE#,1,2\r\n"
           "\"Вопрос\r\nв две строки №\", 2\r\n"
           "\"ё\",#TRUE#\r\n\"𝄞 и €\",#FALSE#\r\n"
           "Второй,1\r\n"
           "\"да\"," +
           lastFlag + "\r\n";
}

#if !defined(Q_OS_WIN) && !defined(__SANITIZE_ADDRESS__)
// The memory the process holds now, in bytes.
std::size_t ResidentBytes() {
    // The first two numbers of statm count pages: the whole address space, then the part held in
    // memory. The first is read only to get past it. If the file cannot be read, both stay 0 and
    // so does the result.
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}
#endif

// Everything a load gives, as text: the bank, the places of its fields and what the file
// was read as, or the one diagnostic.
std::string DescribeOpen(const std::variant<OpenedTest, Diagnostic>& opened) {
    // The blank at the end keeps neighbouring positions apart: 1:2 followed by 3:4 reads "1:2 3:4
    // " and not "1:23:4".
    const auto pos = [](const SourcePos& p) {
        return std::to_string(p.line) + ":" + std::to_string(p.column) + " ";
    };
    if (const auto* failed = std::get_if<Diagnostic>(&opened)) {
        // A failure is described by its place and its message, with nothing about the fields read
        // before it.
        return "failed " + pos(failed->pos) + failed->message;
    }
    const auto& [bank, map] = std::get<OpenedTest>(opened);
    // Two loads count as equal when their descriptions match, so a field newly added to SourceMap
    // goes unchecked until it is written out here as well.
    std::string out = DescribeBank(bank).toStdString() + "\n";
    for (const SourcePos& p : map.thresholds) {
        out += pos(p);
    }
    out += pos(map.categoryCount);
    for (const SourceMap::Category& c : map.categories) {
        out += "\n" + pos(c.inUse) + pos(c.askCount) + pos(c.questionCount);
        for (const SourceMap::Question& q : c.questions) {
            out += pos(q.text) + pos(q.answerCount);
        }
    }
    out += "\nencoding " + std::to_string(static_cast<int>(map.encoding));
    // An absent place is written as a word instead of being skipped, so that a load that found a
    // replacement and one that did not can never give the same text.
    out += " replacement " + (map.firstReplacement ? pos(*map.firstReplacement) : "none ");
    out += " NUL " + (map.firstNul ? pos(*map.firstNul) : "none ");
    out += map.looksLikeKoi8r ? " KOI8-R" : "";
    return out;
}

// A count of 0 or less gives an empty string.
std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int k = 0; k < times; ++k) {
        out += piece;
    }
    return out;
}

// A test long enough to be read in many windows, every form of field in it: quoted texts
// over lines in each form of line end, blank lines, unquoted texts, a long text, many
// short questions. `damage` goes inside the third question's answer as written; the
// encoding's bytes are made first.
std::string LongTest(bool cp1251, const std::string& damage = {}, const std::string& tail = {}) {
    // Turns the parts written here into the wanted encoding. The damage and the tail are joined as
    // they come, so a caller can plant bytes that are invalid in that encoding.
    const auto encode = [&](const std::string& utf8) { return cp1251 ? EncodeCp1251(utf8) : utf8; };
    // The name alone is 6000 letters, which is 6000 bytes in cp1251 and 12000 in UTF-8, longer
    // than the largest window used. The first category promises three questions: the one over four
    // lines with two answers, the long unquoted one, and the one whose answer is still open when
    // this string ends.
    std::string out = encode("\"" + Repeat("Ж", 6000) +
                             "\",5\r\n#FALSE#\r\n1,2,3,4,5\r\n"
                             "#FALSE#\r\n\"\"\r\n2\r\n\"Кат\",#TRUE#,3,3\r\n"
                             "\"Один\r\nдва\rтри\nчетыре\",2\r\n\r\n  \r\n"
                             "\"да\" , #TRUE#\r\n нет без кавычек ,#FALSE#\r\n" +
                             Repeat("Щ", 3000) + ",1,\"x\",#true#\r\n\"а\",1,\"б");
    // Falls between the letters б and в of a quoted answer. Damage without a quote stays part of
    // that text, while damage that starts with a quote closes it and puts the rest where a comma
    // should be.
    out += damage;
    out += encode("в\",#FALSE#\r\n\"Вторая\",#FALSE#,0,200\n");
    // Every third question, beginning with the first, ends in a lone CR and the others in CR LF. A
    // window may end between the two bytes of a CR LF, and that must not be taken for two line
    // ends. The count of 200 has to agree with the one in the category line above.
    for (int q = 0; q < 200; ++q) {
        out += encode("\"Вопрос " + std::to_string(q) + "\",1,\"ответ\",#TRUE#" +
                      (q % 3 == 0 ? "\r" : "\r\n"));
    }
    // The tail stands behind the last promised field, so it is there to be ignored as content,
    // though its bytes still belong to the file.
    return out + tail;
}

}  // namespace

// Q_OBJECT and the private slots are what QtTest goes by: it finds the tests through the
// meta-object, so a test written as a plain method would not run. The class has no fields, and
// each slot makes the bank and the scratch folder it needs.
class TestLoader : public QObject {
    Q_OBJECT

  private slots:
    void workedExampleInAnyLayout_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Rows are written in UTF-8 and turned into cp1251 unless the last argument says
        // otherwise. Pass false for bytes that are already final, such as UTF-16 or text with a
        // mark, since converting them again would spoil them.
        const auto add = [](const char* name, const std::string& utf8, bool cp1251 = true) {
            const std::string bytes = cp1251 ? EncodeCp1251(utf8) : utf8;
            QTest::newRow(name) << QByteArray::fromStdString(bytes);
        };
        add("cp1251 with CR LF", Join(kExampleLines, "\r\n"));
        add("LF alone", Join(kExampleLines, "\n"));
        add("CR alone", Join(kExampleLines, "\r"));
        add("one field per line", Join(OneFieldPerLine(), "\r\n"));
        // Join puts a comma after the last field as well, so this row also shows that a comma
        // behind the final #FALSE# does no harm.
        add("everything on one line", Join(OneFieldPerLine(), ","));
        // Drops the one byte of the final LF, so the last flag is ended by the end of the file
        // alone. With CR LF as the separator this cut would leave a CR behind.
        add("no line end at the end",
            Join(kExampleLines, "\n").substr(0, Join(kExampleLines, "\n").size() - 1));
        add("blank lines and blanks around fields",
            "\n  \t\n" + Join(kExampleLines, " \t\r\n\t \r\n  "));
        // The extra text opens a quote that is never closed. Reading even one field past the last
        // would therefore fail the load instead of passing unnoticed.
        add("extra lines after the last field", Join(kExampleLines, "\n") + "\"мусор\n1,2,\n#X#");
        add("UTF-8 without a byte-order mark", Join(kExampleLines, "\n"), false);
        add("UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + Join(kExampleLines, "\r\n"), false);
        add("UTF-16 LE with its mark, as Notepad saves «Юникод»",
            Utf16Bytes(Join(kExampleLines, "\r\n"), false), false);
        add("UTF-16 BE with its mark", Utf16Bytes(Join(kExampleLines, "\r\n"), true), false);
        // The note's bytes are not valid UTF-8. They must not tip the guess towards cp1251, which
        // would garble the texts in front of them.
        add("UTF-8 with a cp1251 note after the last field",
            Join(kExampleLines, "\r\n") + EncodeCp1251("Примечание: проверить"), false);
    }
    void workedExampleInAnyLayout() {
        // Each row must give the same bank, whatever its line ends, blanks or encoding, so one
        // expected bank serves them all.
        QFETCH(QByteArray, bytes);
        ScratchFiles files;
        TestBank bank;
        LoadTstFile(bank, files.Write("example.tst", bytes.toStdString()));
        CompareBanks(bank, ExpectedExampleBank());
        // The counting functions are checked against the file: one category, two stored questions,
        // and two planned ones because the category asks for 2 of its 2.
        QCOMPARE(CountCategories(bank), Int16{1});
        QCOMPARE(CountAllQuestions(bank), Int16{2});
        QCOMPARE(CountPlannedQuestions(bank), Int16{2});
    }

    // Ties the file on disk to the lines kept in this source. Other tests load that file and
    // compare it with the same expected bank, so an edit to either one shows up here first.
    void bundledExampleIsTheWorkedExample() {
        TestBank bank;
        LoadTstFile(bank, ExamplePath("example.tst"));
        CompareBanks(bank, ExpectedExampleBank());
    }

    // Each field is placed as the test name, at the very start of the file.
    void textFieldForms_data() {
        QTest::addColumn<QByteArray>("field");  // the file's cp1251 bytes
        QTest::addColumn<QString>("text");
        const auto cp1251 = [](const char* utf8) {
            return QByteArray::fromStdString(EncodeCp1251(utf8));
        };
        QTest::newRow("commas inside quotes") << cp1251("\"Да, конечно\"") << "Да, конечно";
        QTest::newRow("empty quotes") << cp1251("\"\"") << "";
        // The file then starts with a comma, and the name before it is an empty text rather than a
        // failure.
        QTest::newRow("empty field before a comma") << cp1251("") << "";
        // Blanks are cut at both ends of an unquoted text, but the blank, tab and blank between
        // the two words stay as they are.
        QTest::newRow("unquoted, blanks trimmed") << cp1251("  Тест \t один \t ") << "Тест \t один";
        QTest::newRow("blanks inside quotes kept") << cp1251("\"  a  \"") << "  a  ";
        QTest::newRow("blanks after the closing quote") << cp1251("\"a\"  \t") << "a";
        // Whatever line end stands inside quotes, the bank gets a single LF. CR LF is two bytes
        // and becomes one character, as does the lone CR in the next row.
        QTest::newRow("CR LF inside quotes") << cp1251("\"one\r\ntwo\"") << "one\ntwo";
        QTest::newRow("CR inside quotes") << cp1251("\"one\rtwo\"") << "one\ntwo";
        QTest::newRow("blank line inside quotes kept") << cp1251("\"one\n\ntwo\"") << "one\n\ntwo";
        QTest::newRow("markup and ampersand") << cp1251("\"<b>R&D</b>\"") << "<b>R&D</b>";
        // Byte 0x98 has no character in cp1251 and comes out as U+FFFD, while the rest of the text
        // is kept.
        QTest::newRow("undefined cp1251 byte") << QByteArray("\"a\x98z\"") << "a\uFFFDz";
        QTest::newRow("cp1251 Cyrillic and quotes")
            << cp1251("\"Ёжик «в» тумане №1 — ё\"") << "Ёжик «в» тумане №1 — ё";
        // The longest text a test may hold; line ends inside count once, blanks trimmed away
        // not at all.
        QTest::newRow("a text of 65536 characters")
            << QByteArray("\"" + QByteArray(65536, '\xC6') + "\"") << QString(65536, u'Ж');
        // 65535 letters and one CR LF are 65537 bytes but 65536 characters once the line end is
        // folded into one, which is exactly the limit.
        QTest::newRow("65536 characters with CR LF inside")
            << QByteArray("\"" + QByteArray(65535, '\xC6') + "\r\n\"")
            << QString(65535, u'Ж') + u'\n';
        // The field is 65536 letters, 70000 blanks and a tab, 135537 bytes in all. The length must
        // be judged after trimming, or this row would be refused.
        QTest::newRow("a long unquoted text, blanks trimmed")
            << QByteArray(QByteArray(65536, '\xFF') + QByteArray(70000, ' ') + "\t")
            << QString(65536, u'я');
    }
    void textFieldForms() {
        QFETCH(QByteArray, field);
        QFETCH(QString, text);
        ScratchFiles files;
        TestBank bank;
        LoadTstFile(bank, files.Write("t.tst", HeaderWithName(field.toStdString())));
        QCOMPARE(QString::fromStdString(bank.TestName), text);
        QCOMPARE(bank.TimeLimitMinutes, Int16{5});  // the next field is still found
    }

    // The time stands for the number fields and the strict flag for the truth values. The last two
    // rows are the ends of the 16-bit range, both of which must still load.
    void numberAndTruthForms_data() {
        QTest::addColumn<QByteArray>("time");
        QTest::addColumn<QByteArray>("strict");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<bool>("strictMode");
        QTest::newRow("plain") << QByteArray("20") << QByteArray("#TRUE#") << 20 << true;
        QTest::newRow("plus sign, lower case")
            << QByteArray("+7") << QByteArray("#true#") << 7 << true;
        QTest::newRow("negative, mixed case")
            << QByteArray("-3") << QByteArray("#FaLsE#") << -3 << false;
        QTest::newRow("blanks around")
            << QByteArray(" \t45 ") << QByteArray("  #FALSE#\t") << 45 << false;
        QTest::newRow("leading zeros") << QByteArray("007") << QByteArray("#TRUE#") << 7 << true;
        QTest::newRow("maximum") << QByteArray("32767") << QByteArray("#TRUE#") << 32767 << true;
        QTest::newRow("minimum") << QByteArray("-32768") << QByteArray("#TRUE#") << -32768 << true;
    }
    void numberAndTruthForms() {
        QFETCH(QByteArray, time);
        QFETCH(QByteArray, strict);
        QFETCH(int, minutes);
        QFETCH(bool, strictMode);
        ScratchFiles files;
        TestBank bank;
        // Both fields stand on lines of their own, so the blanks around them touch a line end and
        // not a comma. The flag and text after the thresholds hold #TRUE# and "x" here, which must
        // not leak into the strict mode.
        LoadTstFile(bank, files.Write("t.tst", "\"T\"\n" + time.toStdString() + "\n" +
                                                   strict.toStdString() +
                                                   "\n1,2,3,4,5\n#TRUE#\n\"x\"\n0\n"));
        // The cast gives QCOMPARE two values of the same type.
        QCOMPARE(int(bank.TimeLimitMinutes), minutes);
        QCOMPARE(bank.StrictMode, strictMode);
    }

    // Entries 4 and 5 are the flag and the text that follow the thresholds. They still have to be
    // parsed to find the next field: the new text has a comma inside its quotes, and splitting
    // there would put words where the category count belongs.
    void ignoredHeaderFieldsChangeNothing() {
        ScratchFiles files;
        std::vector<std::string> lines = kExampleLines;
        lines[4] = "#TRUE#";
        lines[5] = "\"что угодно, даже с запятой\"";
        TestBank bank;
        LoadTstFile(bank, files.Write("t.tst", Join(lines, "\n")));
        CompareBanks(bank, ExpectedExampleBank());
    }

    // The stored ask count is the smaller of the two numbers in the file: 5 of 3 gives 3 and 4 of
    // 0 gives 0. By the same rule -1 of 1 stays -1, since it is already the smaller.
    void countsShapeTheBank_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("askCount");
        QTest::addColumn<int>("questionCount");
        QTest::newRow("ask above stored is lowered")
            << QByteArray("\"C\",#TRUE#,5,3\n\"a\",0\n\"b\",0\n\"c\",0\n") << 3 << 3;
        QTest::newRow("no questions lowers ask to 0") << QByteArray("\"C\",#TRUE#,4,0\n") << 0 << 0;
        QTest::newRow("negative ask stays")
            << QByteArray("\"C\",#TRUE#,-1,1\n\"a\",0\n") << -1 << 1;
    }
    void countsShapeTheBank() {
        QFETCH(QByteArray, body);
        QFETCH(int, askCount);
        QFETCH(int, questionCount);
        ScratchFiles files;
        TestBank bank;
        // The text added at the end has no separator the loader could trip over unnoticed: if it
        // were read as another category, the load would end in a failure.
        LoadTstFile(bank, files.Write("t.tst", "\"T\",0,#FALSE#,1,2,3,4,5,#FALSE#,\"\",1\n" +
                                                   body.toStdString() + "junk that is never read"));
        QCOMPARE(int(bank.Categories[0].AskCount), askCount);
        QCOMPARE(int(bank.Categories[0].QuestionCount), questionCount);
        QCOMPARE(bank.Categories[0].Questions.size(), std::size_t(questionCount));
    }

    // A count of 0 is valid both for categories and for answers. The bytes behind it, control
    // characters included, must not be looked at as fields.
    void noCategoriesAndNoAnswers() {
        ScratchFiles files;
        TestBank bank;
        LoadTstFile(bank,
                    files.Write("t.tst", HeaderWithName("\"T\"") + "anything at all\x01\x02"));
        QCOMPARE(bank.CategoryCount, Int16{0});
        QVERIFY(bank.Categories.empty());
        // Loads into the same bank again, so the empty lists are also checked after an earlier
        // load.
        LoadTstFile(bank, files.Write("u.tst", FileWithAnswerCount("0")));
        // The answer pair after a count of 0 is never read as one.
        QCOMPARE(bank.Categories[0].Questions[0].AnswerCount, Int16{0});
        QVERIFY(bank.Categories[0].Questions[0].Answers.empty());
    }

    // Lines and columns count from 1. For a field that cannot be understood the place is its first
    // character that is not blank, and the message names the field, what was found, and the
    // category, question and answer it belongs to.
    void failuresPointAtTheField_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");
        QTest::newRow("letter in a count")
            << QByteArray::fromStdString(FileWithAnswerCount("1O")) << 3 << 5
            << "ожидалось целое число (число ответов), найдено «1O» — категория 1, вопрос 1";
        // The blank in front takes column 5, so the number itself is reported at column 6.
        QTest::newRow("decimal point")
            << QByteArray::fromStdString(FileWithAnswerCount(" 1.5")) << 3 << 6
            << "ожидалось целое число (число ответов), найдено «1.5» — категория 1, вопрос 1";
        QTest::newRow("sign inside a number")
            << QByteArray::fromStdString(FileWithAnswerCount("4-5")) << 3 << 5
            << "ожидалось целое число (число ответов), найдено «4-5» — категория 1, вопрос 1";
        QTest::newRow("empty count")
            << QByteArray::fromStdString(FileWithAnswerCount("")) << 3 << 5
            << "ожидалось целое число (число ответов), найдено пустое поле — категория 1, вопрос 1";
        // 32768 is one above the largest 16-bit value. It gets a message about the range and not
        // the one about a number that cannot be read, because its digits are fine.
        QTest::newRow("above 16 bits")
            << QByteArray::fromStdString(FileWithAnswerCount("32768")) << 3 << 5
            << "ожидалось целое число от \u221232\u00A0768 до 32\u00A0767 (число ответов), найдено "
               "«32768» — "
               "категория 1, вопрос 1";
        QTest::newRow("far above 16 bits")
            << QByteArray::fromStdString(FileWithAnswerCount("99999999999999999999")) << 3 << 5
            << "ожидалось целое число от \u221232\u00A0768 до 32\u00A0767 (число ответов), найдено "
               "«99999999999999999999» — категория 1, вопрос 1";
        QTest::newRow("negative answer count")
            << QByteArray::fromStdString(FileWithAnswerCount("-1")) << 3 << 5
            << "число ответов не может быть отрицательным, найдено «-1» — категория 1, вопрос 1";
        // A negative count fits the 16-bit range, so it needs a check and a message of its own. In
        // front of it stand "C",#TRUE#,1, which is 13 characters, hence column 14.
        QTest::newRow("negative question count")
            << QByteArray("\"T\",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",1\n\"C\",#TRUE#,1,-1\n") << 2
            << 14 << "число вопросов не может быть отрицательным, найдено «-1» — категория 1";
        // The length is passed because the text holds a zero byte, where a plain C string would
        // end. The literal is split after \x00 since a hex escape would otherwise swallow the 2
        // that follows. The message shows each control character as a visible symbol.
        QTest::newRow("control characters shown, the message whole")
            << QByteArray(
                   "\"T\",1\t\x00"
                   "2\x7F,#FALSE#",
                   14)
            << 1 << 5
            << "ожидалось целое число (время на тест в минутах), найдено «1␉␀2␡» — заголовок "
               "теста";
        // The place is the character behind the closing quote, column 4, and not the start of the
        // field. The zero byte counts as text here, not as a blank that may follow a quote.
        QTest::newRow("a zero byte after the closing quote")
            << QByteArray("\"T\"\x00,5", 6) << 1 << 4
            << "после закрывающей кавычки (название теста) ожидалась запятая или конец строки, "
               "найдено «␀»; кавычка внутри текста или не закрыта кавычка выше? — заголовок теста";
        // The clef takes two UTF-16 units but one column: quote, four letters, blank, clef, quote
        // and comma are nine characters, so the word starts at 10. Counting units would give 11.
        QTest::newRow("column counts UTF-16 characters")
            << QByteArray::fromStdString(Utf16Bytes("\"Тест 𝄞\",пять", false)) << 1 << 10
            << "ожидалось целое число (время на тест в минутах), найдено «пять» — заголовок теста";
        QTest::newRow("negative category count")
            << QByteArray("\"T\",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",-2\n") << 1 << 36
            << "число категорий не может быть отрицательным, найдено «-2» — заголовок теста";
        QTest::newRow("truth value in words")
            << QByteArray::fromStdString(EncodeCp1251("\"T\",5,да,1,2,3,4,5,#FALSE#,\"\",0")) << 1
            << 7 << "ожидалось #TRUE# или #FALSE# (строгий режим), найдено «да» — заголовок теста";
        // The second quote, at column 6, closes the text, so the letter at column 7 is the first
        // thing that does not belong. What the message quotes runs on from there to the next
        // comma.
        QTest::newRow("quote inside a text")
            << QByteArray::fromStdString(
                   EncodeCp1251("\"T\",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",1\n\"Ц\",#TRUE#,1,1\n"
                                "\"Тег \"b\" — это\",1\n\"A\",#TRUE#\n"))
            << 3 << 7
            << "после закрывающей кавычки (текст вопроса) ожидалась запятая или конец строки, "
               "найдено «b\" — это\"»; кавычка внутри текста или не закрыта кавычка выше? — "
               "категория 1, вопрос 1";
        QTest::newRow("file ends inside quotes")
            << QByteArray(
                   "\"T\",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",1\n\"C\",#TRUE#,1,1\n\"Q\",1\n"
                   "  \"unterminated,#TRUE#\n\n")
            << 4 << 3
            << "файл закончился внутри текста в кавычках (текст ответа): нет закрывающей кавычки "
               "— категория 1, вопрос 1, ответ 1";
        QTest::newRow("file ends one field early")
            << QByteArray(
                   "\"T\",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",1\n\"C\",#TRUE#,1,1\n\"Q\",1\n"
                   "\"A\"\n")
            << 5 << 1
            << "ожидалось #TRUE# или #FALSE# (признак правильного ответа), найден конец файла — "
               "категория 1, вопрос 1, ответ 1";
        QTest::newRow("empty file") << QByteArray("") << 1 << 1
                                    << "ожидался текст (название теста), найден конец файла — "
                                       "заголовок теста";
        // Each Cyrillic letter is two bytes in UTF-8. Counted in bytes the word would start at 12,
        // counted in characters it starts at 8, the same as in the cp1251 row below.
        QTest::newRow("column counts UTF-8 characters")
            << QByteArray("\"Тест\",пять") << 1 << 8
            << "ожидалось целое число (время на тест в минутах), найдено «пять» — заголовок теста";
        QTest::newRow("column counts cp1251 characters")
            << QByteArray::fromStdString(EncodeCp1251("\"Тест\",пять")) << 1 << 8
            << "ожидалось целое число (время на тест в минутах), найдено «пять» — заголовок теста";
        // Of the 100 letters found, 40 are shown and an ellipsis stands for the rest, so a long
        // field cannot flood the message.
        QTest::newRow("long junk is cut in the message")
            << QByteArray::fromStdString("\"T\"," + std::string(100, 'x')) << 1 << 5
            << u"ожидалось целое число (время на тест в минутах), найдено «"_s + QString(40, u'x') +
                   u"…» — заголовок теста"_s;
    }
    void failuresPointAtTheField() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, message);
        ScratchFiles files;
        TestBank bank;
        const Failure f = LoadFailure(bank, files.Write("bad.tst", bytes.toStdString()));
        // The message is compared before the position, so when a row breaks, the text that
        // explains the failure is printed first.
        QCOMPARE(f.message, message);
        QCOMPARE(f.pos.line, line);
        QCOMPARE(f.pos.column, column);
    }

    void unreadableFilesFailWithoutPosition_data() {
        // The table holds a word for the kind of path and not the path itself, since the scratch
        // folder exists only while the test runs. A kind that starts with a slash is used as the
        // path as it stands.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing"
                                 << "файл не найден";
        QTest::newRow("a folder") << "folder"
                                  << "это папка, а не файл";
#if !defined(Q_OS_WIN)  // pipes, devices and links made as POSIX makes them
        QTest::newRow("a pipe") << "pipe"
                                << "это не обычный файл";
        // Must be refused for being a device, before any reading: it has no end, so reading it
        // would go on up to the limit.
        QTest::newRow("a device that never ends") << "/dev/zero"
                                                  << "это не обычный файл";
        QTest::newRow("a link to nothing") << "dangling link"
                                           << "символическая ссылка ведёт к файлу, которого нет";
        QTest::newRow("links in a loop") << "link loop"
                                         << "символические ссылки на пути к файлу образуют петлю";
#endif
        QTest::newRow("a file where a folder should be")
            << "file as folder"
            << "файл не найден: часть пути к нему — не папка";
        QTest::newRow("UTF-16 without a mark")
            << "utf16"
            << "файл, похоже, сохранён в UTF-16 без метки порядка байтов, и «Зачёт» не может "
               "его прочитать: сохраните его в кодировке UTF-8 или Windows-1251";
    }
    void unreadableFilesFailWithoutPosition() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        ScratchFiles files;
        // For the kind "missing" no branch below applies, and this path stays the name of a file
        // nobody made.
        std::string path = files.Path("t.tst");
        if (kind == u"folder"_s) {
            // An empty name gives the scratch folder itself. The branches that follow are partly
            // under #if, so each one starts with the closing brace of the one before it; keep that
            // form when adding another.
            path = files.Path("");
#if !defined(Q_OS_WIN)
        } else if (kind == u"pipe"_s) {
            QCOMPARE(mkfifo(path.c_str(), 0600), 0);  // no writer: opening it would wait
        } else if (kind.startsWith(u'/')) {
            path = kind.toStdString();
        } else if (kind == u"dangling link"_s) {
            QCOMPARE(symlink(files.Path("gone.tst").c_str(), path.c_str()), 0);
        } else if (kind == u"link loop"_s) {
            // Two links that point at each other, so following either one never arrives at a file.
            QCOMPARE(symlink(files.Path("b.tst").c_str(), path.c_str()), 0);
            QCOMPARE(symlink(path.c_str(), files.Path("b.tst").c_str()), 0);
#endif
        } else if (kind == u"file as folder"_s) {
            // The path goes on through plain.tst as if it were a folder, which it is not.
            path = files.Write("plain.tst", "x") + "/t.tst";
        } else if (kind == u"utf16"_s) {
            // The last argument leaves out the byte-order mark. The path already names this file,
            // so the result of Write is not needed.
            files.Write("t.tst", Utf16Bytes(Join(kExampleLines, "\r\n"), false, false));
        }
        const auto opened = OpenTestFile(path);
        const auto* failure = std::get_if<Diagnostic>(&opened);
        QVERIFY(failure);
        QCOMPARE(QString::fromStdString(failure->message), message);
        QCOMPARE(failure->pos.line, 0);
    }

    void everyEncodingReadsAlike_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("utf8Bytes");  // the same test as the bytes read
        // Both outcomes are tried in each encoding, because a failing load shows whether the
        // columns agree and a loading one shows whether the texts do.
        for (const bool fails : {false, true}) {
            // Failing, the last field reads as a word of two-byte characters.
            const std::string text = DenseFixture(fails ? "#ДА#" : "#TRUE#");
            const std::string end = fails ? ", fails at the last field" : ", loads";
            const auto row = [&](const char* name, const std::string& bytes) {
                QTest::newRow((name + end).c_str())
                    << QByteArray::fromStdString(bytes) << QByteArray::fromStdString(text);
            };
            // cp1251 lacks the clef, which it writes as '?'.
            const std::string cp1251 = EncodeCp1251(text);
            // The clef has become a question mark in these bytes, so they are compared with their
            // own decoded text and not with the original. Otherwise this row would differ for a
            // reason that has nothing to do with the loader.
            QTest::newRow(("cp1251" + end).c_str())
                << QByteArray::fromStdString(cp1251)
                << QByteArray::fromStdString(DecodeText(cp1251).text);
            row("UTF-8 with a mark", "\xEF\xBB\xBF" + text);
            row("UTF-16 LE", Utf16Bytes(text, false));
            row("UTF-16 BE", Utf16Bytes(text, true));
        }
        // The characters either side of each bound between UTF-8's lengths, read from
        // UTF-16 and written as UTF-8.
        const std::string bounds = TstText()
                                       .Category("К", true, 1)
                                       .Question("\u007F\u0080\u07FF\u0800\uFFFF\U00010000",
                                                 {{"\u0800", true}, {"\uFFFF", false}})
                                       .Utf8();
        // The bounds lie between U+007F and U+0080, U+07FF and U+0800, and U+FFFF and U+10000,
        // where UTF-8 goes from one byte to two, three and four. Both byte orders are tried, since
        // swapped bytes would give other characters.
        for (const bool bigEndian : {false, true}) {
            QTest::newRow(bigEndian ? "U+0800 and U+FFFF, UTF-16 BE"
                                    : "U+0800 and U+FFFF, UTF-16 LE")
                << QByteArray::fromStdString(Utf16Bytes(bounds, bigEndian))
                << QByteArray::fromStdString(bounds);
        }
    }
    void everyEncodingReadsAlike() {
        // The same test in each encoding: the same bank, the same failure at the same place,
        // columns counted in characters.
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, utf8Bytes);
        const BytesLoad utf8 = LoadBytes(utf8Bytes.toStdString());
        const BytesLoad other = LoadBytes(bytes.toStdString());
        QCOMPARE(utf8.bank.CategoryCount, Int16{1});  // the fixture got as far as its questions
        // Comes before the failures are opened: if one load fails and the other does not, the test
        // stops here and does not read an empty optional.
        QCOMPARE(other.failure.has_value(), utf8.failure.has_value());
        if (utf8.failure) {
            QCOMPARE(other.failure->message, utf8.failure->message);
            QCOMPARE(other.failure->pos.line, utf8.failure->pos.line);
            QCOMPARE(other.failure->pos.column, utf8.failure->pos.column);
        }
        // Runs for failing rows too. What a failed load leaves in the bank must also be the same
        // in every encoding.
        CompareBanks(other.bank, utf8.bank);
        QVERIFY(!other.map.firstReplacement);
    }

    void encodingIsDecided_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<int>("markLength");
        QTest::addColumn<bool>("utf16WithoutMark");
        const auto bytes = [](const std::string& s) { return QByteArray::fromStdString(s); };
        // The enumerators are turned into int because the table's column is an int, a type QtTest
        // can store and print without further help.
        constexpr int cp1251 = int(TextEncoding::Cp1251);
        constexpr int utf8 = int(TextEncoding::Utf8);
        const std::string russian = "\"Сколько будет 2 + 2?\",3";
        // A mark settles the matter even when the bytes behind it are no valid UTF-8. Its length,
        // 3 here and 2 for UTF-16, tells the decoder how much to skip.
        QTest::newRow("UTF-8 mark, then cp1251")
            << bytes("\xEF\xBB\xBF" + EncodeCp1251(russian)) << utf8 << 3 << false;
        QTest::newRow("UTF-16 LE mark")
            << bytes(Utf16Bytes(russian, false)) << int(TextEncoding::Utf16Le) << 2 << false;
        QTest::newRow("UTF-16 BE mark")
            << bytes(Utf16Bytes(russian, true)) << int(TextEncoding::Utf16Be) << 2 << false;
        // Two of the three bytes of the UTF-8 mark are no mark, and as text they are a character
        // cut short, so the guess falls back to cp1251.
        QTest::newRow("a mark cut off by the end") << bytes("\xEF\xBB") << cp1251 << 0 << false;
        QTest::newRow("2-byte characters") << bytes(russian) << utf8 << 0 << false;
        QTest::newRow("3-byte characters") << bytes("\"€ и №\"") << utf8 << 0 << false;
        QTest::newRow("4-byte character") << bytes("\"𝄞\"") << utf8 << 0 << false;
        QTest::newRow("a character cut off by the end")
            << bytes("\"\xE2\x82") << cp1251 << 0 << false;
        QTest::newRow("overlong forms") << bytes("\xC0\x80 \xE0\x80\x80") << cp1251 << 0 << false;
        QTest::newRow("a surrogate") << bytes("\xED\xA0\x80") << cp1251 << 0 << false;
        QTest::newRow("cp1251 Russian") << bytes(EncodeCp1251(russian)) << cp1251 << 0 << false;
        QTest::newRow("cp1251 with the letters UTF-8 could take: «ВСЁ»")
            << bytes(EncodeCp1251("«ВСЁ» и «Я» — ВСЁ")) << cp1251 << 0 << false;
        // ASCII reads the same in both encodings, so either would do, but the answer is fixed as
        // cp1251.
        QTest::newRow("ASCII only") << bytes("\"T\",1") << cp1251 << 0 << false;
        QTest::newRow("one stray byte among UTF-8")
            << bytes(russian + "\xC6" + russian) << utf8 << 0 << false;
        // Two Russian letters against two stray bytes still give UTF-8, while in the next row two
        // accented letters against two stray bytes give cp1251. Russian characters weigh more as
        // evidence than others do.
        QTest::newRow("as many stray bytes as Russian letters")
            << bytes("Ж\xC6 Ё\xC6") << utf8 << 0 << false;
        QTest::newRow("as many stray bytes as other characters")
            << bytes("é\xC6 é\xC6") << cp1251 << 0 << false;
        QTest::newRow("UTF-16 LE without a mark")
            << bytes(Utf16Bytes(russian + "\r\n", false, false)) << int(TextEncoding::Utf16Le) << 0
            << true;
        QTest::newRow("UTF-16 BE without a mark") << bytes(Utf16Bytes("\"T\"\r\n", true, false))
                                                  << int(TextEncoding::Utf16Be) << 0 << true;
        // The length keeps the zero byte in the array. One such byte is too little evidence for
        // UTF-16, so the file stays cp1251 with a control character in it.
        QTest::newRow("one zero byte is no UTF-16")
            << QByteArray("\"T\0\"", 4) << cp1251 << 0 << false;
        // The files are read in binary mode, so that no line end is changed before the guess.
        for (const char* example : {"example.tst", "demo.tst"}) {
            std::ifstream in(ExamplePath(example), std::ios::binary);
            QTest::newRow(example)
                << bytes({std::istreambuf_iterator<char>(in), {}}) << cp1251 << 0 << false;
        }
        // A pasted cp1251 note no longer turns a short UTF-8 test into cp1251: its Russian
        // letters outweigh the note's words.
        QTest::newRow("a cp1251 note in a one-question UTF-8 test")
            << bytes("\"Проверка\",5,#FALSE#,1,2,3,4,5,#FALSE#,\"" +
                     EncodeCp1251("Заметка учителя: этот вопрос был в прошлом году, его надо "
                                  "заменить до следующей четверти, а ответы проверить ещё раз") +
                     "\",1\r\n\"Категория\",#TRUE#,1,1\r\n\"Вопрос\",1\r\n\"Да\",#TRUE#\r\n")
            << utf8 << 0 << false;
        // Russian punctuation is Russian evidence too: five such characters outweigh two
        // pasted cp1251 words, though they are too few to outnumber them fourfold.
        QTest::newRow("UTF-8 whose only Russian is punctuation, beside cp1251 words")
            << bytes("\"Total\u00BB \u2014 \u2026 \u2116\u00A05\"" + std::string(" ") +
                     EncodeCp1251("Заметка") + " " + EncodeCp1251("учителя"))
            << utf8 << 0 << false;
        // ASCII ends a place however long it is: four valid characters against two places.
        QTest::newRow("two places apart, four valid characters")
            << bytes("\n\xC3\xA9 \xC3\xA9 \xC3\xA9 \xC3\xA9 \xC6" + std::string(16, 'a') + "\xC6")
            << cp1251 << 0 << false;
        // The Cyrillic letters hold no zero byte in UTF-16: Т is 22 04. The zero bytes come from
        // the line ends and the digit 5 alone, five characters of nine, and that has to be enough.
        QTest::newRow("UTF-16 LE without a mark, a Cyrillic first line")
            << bytes(Utf16Bytes("Тест\r\n5\r\n", false, false)) << int(TextEncoding::Utf16Le) << 0
            << true;
        QTest::newRow("UTF-16 BE without a mark, a Cyrillic first line")
            << bytes(Utf16Bytes("Тест\r\n5\r\n", true, false)) << int(TextEncoding::Utf16Be) << 0
            << true;
        QTest::newRow("a test the suite writes") << bytes(TstText()
                                                              .Category("Категория", true, 1)
                                                              .Question("Вопрос?", {{"Да", true}})
                                                              .Cp1251())
                                                 << cp1251 << 0 << false;
    }
    void encodingIsDecided() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        QFETCH(int, markLength);
        QFETCH(bool, utf16WithoutMark);
        // The view gets its length from the array, because several rows hold zero bytes and would
        // be cut short if read as a C string.
        const EncodingGuess guess =
            GuessEncoding(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        QCOMPARE(int(guess.encoding), encoding);
        QCOMPARE(int(guess.markLength), markLength);
        QCOMPARE(guess.utf16WithoutMark, utf16WithoutMark);
    }

    void utf8SequencesDecode_data() {
        QTest::addColumn<QByteArray>("bytes");      // after a UTF-8 mark
        QTest::addColumn<QString>("decoded");       // U+FFFD for each invalid stretch
        QTest::addColumn<int>("firstReplacement");  // byte offset in the decoded text; -1: none
        QTest::newRow("ASCII") << QByteArray("a,b") << u"a,b"_s << -1;
        QTest::newRow("2, 3 and 4 bytes") << QByteArray("Ж€𝄞") << u"Ж€𝄞"_s << -1;
        QTest::newRow("the highest code point")
            << QByteArray("\xF4\x8F\xBF\xBF") << QString::fromUcs4(U"\U0010FFFF", 1) << -1;
        // The character U+FFFD may be written in the file itself. It decodes to the same text as a
        // replacement but must not be reported as one, so searching the decoded text for it would
        // not do.
        QTest::newRow("a literal U+FFFD is text")
            << QByteArray("x\xEF\xBF\xBD") << u"x\uFFFD"_s << -1;
        // C0 can start no character, and the 80 behind it then stands alone, which makes two
        // replacements. The literal is split since the letter b would otherwise be read as part of
        // the hex escape.
        QTest::newRow("overlong 2 bytes") << QByteArray(
                                                 "a\xC0\x80"
                                                 "b")
                                          << u"a\uFFFD\uFFFDb"_s << 1;
        QTest::newRow("overlong 3 bytes")
            << QByteArray("\xE0\x80\x80") << u"\uFFFD\uFFFD\uFFFD"_s << 0;
        QTest::newRow("overlong 4 bytes")
            << QByteArray("\xF0\x8F\xBF\xBF") << u"\uFFFD\uFFFD\uFFFD\uFFFD"_s << 0;
        QTest::newRow("a surrogate")
            << QByteArray("\xED\xA0\x80z") << u"\uFFFD\uFFFD\uFFFDz"_s << 0;
        QTest::newRow("above U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << u"\uFFFD\uFFFD\uFFFD\uFFFD"_s << 0;
        // E2 82 is a proper beginning of a three-byte character, so both bytes together become one
        // replacement. Compare the overlong row, where E0 80 cannot begin anything and each byte
        // is replaced by itself.
        QTest::newRow("truncated 3 bytes, then ASCII")
            << QByteArray("\xE2\x82z") << u"\uFFFDz"_s << 0;
        // The offset counts bytes of the decoded text: Ж takes two, so the replacement for the
        // three bytes left over stands at 2.
        QTest::newRow("truncated 4 bytes at the end")
            << QByteArray("Ж\xF0\x9D\x84") << u"Ж\uFFFD"_s << 2;
        QTest::newRow("a stray continuation byte") << QByteArray(
                                                          "a\x80"
                                                          "b")
                                                   << u"a\uFFFDb"_s << 1;
        QTest::newRow("bytes that start nothing")
            << QByteArray("\xC1\xF5\xFF") << u"\uFFFD\uFFFD\uFFFD"_s << 0;
        // The second D0 ends the first one's character but is not lost with it: together with 96
        // it still gives Ж.
        QTest::newRow("a start cut by a start") << QByteArray("\xD0\xD0\x96") << u"\uFFFDЖ"_s << 0;
    }
    void utf8SequencesDecode() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, decoded);
        QFETCH(int, firstReplacement);
        // The mark forces UTF-8. Without it, rows made up of invalid bytes would be guessed as
        // cp1251 and the decoder under test would not run.
        const DecodedText text = DecodeText("\xEF\xBB\xBF" + bytes.toStdString());
        QCOMPARE(text.guess.encoding, TextEncoding::Utf8);
        QCOMPARE(QString::fromStdString(text.text), decoded);
        // The table writes -1 for no replacement, which is turned into the npos the decoder gives.
        QCOMPARE(text.firstReplacement,
                 firstReplacement < 0 ? std::string::npos : std::size_t(firstReplacement));
        // The characters counted as the reader counts columns.
        QCOMPARE(CountCodePoints(bytes.toStdString()), std::size_t(decoded.toUcs4().size()));
    }

    // A file more than half of whose characters would be «�» is no text: refused before
    // its replacements take three times its room. Half of them still loads.
    void mostlyReplacedFilesAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");  // empty: it loads
        const std::string rest = ",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",0\r\n";
        // The rest of the line is 35 characters, and with the two quotes that makes 37. So 37
        // replaced characters are exactly half of 74 and still load, while the rows with two more
        // have 39 of 76 and are refused.
        const std::size_t others = rest.size() + 2;  // the name's quotes too
        const auto file = [&](const std::string& mark, char replaced, std::size_t count) {
            return QByteArray::fromStdString(mark + '"' + std::string(count, replaced) + '"' +
                                             rest);
        };
        const QString refused =
            u"это не текстовый файл: больше половины его знаков — не символы кодировки %1; "
            "сохраните тест в кодировке UTF-8 или Windows-1251"_s;
        QTest::newRow("a UTF-8 mark, then half of the characters not UTF-8")
            << file("\xEF\xBB\xBF", '\xC6', others) << QString();
        QTest::newRow("a UTF-8 mark, then more than half not UTF-8")
            << file("\xEF\xBB\xBF", '\xC6', others + 2) << refused.arg(u"UTF-8"_s);
        QTest::newRow("cp1251, half of it the undefined byte")
            << file("", '\x98', others) << QString();
        QTest::newRow("cp1251, more than half the undefined byte")
            << file("", '\x98', others + 2) << refused.arg(u"Windows-1251"_s);
        // The mark makes the loader read cp1251 letters as UTF-8, and they come out replaced.
        // Digits, quotes, commas and flags keep them from passing half, so the test opens, if
        // hardly readable.
        QTest::newRow("a UTF-8 mark before a cp1251 test")
            << QByteArray::fromStdString("\xEF\xBB\xBF" + EncodeCp1251(Join(kExampleLines, "\r\n")))
            << QString();
    }
    void mostlyReplacedFilesAreRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const BytesLoad load = LoadBytes(bytes.toStdString());
        // Rows without a message must load and must also report a first replacement, so that the
        // damage does not go unmentioned.
        if (message.isEmpty()) {
            QVERIFY2(!load.failure, load.failure ? qPrintable(load.failure->message) : "");
            QVERIFY(load.map.firstReplacement);
            return;
        }
        QVERIFY(load.failure);
        QCOMPARE(load.failure->message, message);
        QCOMPARE(load.failure->pos.line, 0);  // the file as a whole
    }

    void charactersThatAreNotTextBecomeReplacements_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("testName");
        // Column counts the opening quote: in the first row the quote, four letters and a blank
        // come before the stray byte, which puts it at 7.
        QTest::addColumn<int>("line");  // of the first replacement; 0 for none
        QTest::addColumn<int>("column");
        const std::string rest = ",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",0\r\n";
        QTest::newRow("a stray byte in a UTF-8 text")
            << QByteArray::fromStdString("\"Тест \xC6 один\"" + rest) << u"Тест \uFFFD один"_s << 1
            << 7;
        QTest::newRow("a mark, then cp1251")
            << QByteArray::fromStdString("\xEF\xBB\xBF\r\n" + EncodeCp1251("\"Тест\"") + rest)
            << u"\uFFFD\uFFFD\uFFFD\uFFFD"_s << 2 << 2;
        // The bytes 00 D8 are the first half of a surrogate pair in little-endian order, and x
        // follows where the second half should be. The later part is made without a mark, so that
        // the file has just the one at its start.
        QTest::newRow("a lone surrogate in UTF-16")
            << QByteArray::fromStdString(Utf16Bytes("\"", false) + std::string("\x00\xD8", 2) +
                                         Utf16Bytes("x\"" + rest, false, false))
            << u"\uFFFDx"_s << 1 << 2;
        QTest::newRow("cp1251's undefined byte 0x98")
            << QByteArray::fromStdString("\r\n" + EncodeCp1251("\"Тест ") + "\x98\"" + rest)
            << u"Тест \uFFFD"_s << 2 << 7;
        // The note would be full of replacements, but it lies behind the last field. The map
        // reports the places the loader read as content and no others.
        QTest::newRow("a stray byte after the last field is never read")
            << QByteArray::fromStdString("\"Тест\"" + rest + EncodeCp1251("Примечание"))
            << u"Тест"_s << 0 << 0;
    }
    void charactersThatAreNotTextBecomeReplacements() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, testName);
        QFETCH(int, line);
        QFETCH(int, column);
        const BytesLoad load = LoadBytes(bytes.toStdString());
        QVERIFY(!load.failure);
        QCOMPARE(QString::fromStdString(load.bank.TestName), testName);
        // The presence is checked first, so the lines below never open an empty optional.
        QCOMPARE(load.map.firstReplacement.has_value(), line > 0);
        if (line > 0) {
            QCOMPARE(load.map.firstReplacement->line, line);
            QCOMPARE(load.map.firstReplacement->column, column);
        }
    }

    void filesAreReadUpToTheCap_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("message");  // empty: the test loads
        QTest::newRow("at the cap") << qint64(kMaxFileBytes) << QString();
        // The limit is 64 MiB, 67108864 bytes, and a file of exactly that size still loads. The
        // message gives the size with its digits in groups of three.
        QTest::newRow("one byte over") << qint64(kMaxFileBytes + 1)
                                       << u"файл слишком большой (67\u00A0108\u00A0865\u00A0байт): "
                                          u"«Зачёт» читает файлы не больше "
                                          "64\u00A0МиБ"_s;
        // 67108872 ends in 2 and takes the noun байта, where 67108865 ends in 5 and takes байт.
        QTest::newRow("a size whose noun takes another form")
            << qint64(kMaxFileBytes + 8)
            << u"файл слишком большой (67\u00A0108\u00A0872\u00A0байта): «Зачёт» читает файлы не "
               u"больше "
               "64\u00A0МиБ"_s;
    }
    void filesAreReadUpToTheCap() {
        // The example, then zero bytes up to the size: never read as fields. Made sparse,
        // so that the file costs no time to write.
        QFETCH(qint64, size);
        QFETCH(QString, message);
        ScratchFiles files;
        std::ifstream example(ExamplePath("example.tst"), std::ios::binary);
        const std::string path =
            files.Write("big.tst", {std::istreambuf_iterator<char>(example), {}});
        // Growing a file this way fills the new part with zero bytes. The loader has the whole
        // example before it meets them, so the bank must equal the expected one.
        std::filesystem::resize_file(path, std::uintmax_t(size));
        const auto result = OpenTestFile(path);
        if (message.isEmpty()) {
            QVERIFY(std::holds_alternative<OpenedTest>(result));
            CompareBanks(std::get<OpenedTest>(result).bank, ExpectedExampleBank());
        } else {
            const auto* failure = std::get_if<Diagnostic>(&result);
            QVERIFY(failure);
            QCOMPARE(QString::fromStdString(failure->message), message);
            QCOMPARE(failure->pos.line, 0);
        }
    }

    // A file is read on past the size it was said to have, as one still being written
    // grows: up to the cap, and refused once it passes it.
    void filesThatGrowWhileReadStopAtTheCap_data() {
        QTest::addColumn<qint64>("sizeSaid");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<bool>("refused");
        constexpr qint64 kMiB = 1 << 20;
        // The size said is a hint and no promise: a file that turns out shorter must give just the
        // bytes it has.
        QTest::newRow("shrank meanwhile") << qint64(50) << qint64(20) << qint64(100) << false;
        QTest::newRow("grew up to the cap") << qint64(10) << qint64(100) << qint64(100) << false;
        QTest::newRow("grew one byte past it") << qint64(10) << qint64(101) << qint64(100) << true;
        QTest::newRow("grew over several reads to the cap")
            << qint64(0) << 3 * kMiB << 3 * kMiB << false;
        // One byte more than 3 MiB with nothing said beforehand: the limit has to be checked while
        // reading, as no size given at the start could have revealed it.
        QTest::newRow("grew over several reads past it")
            << qint64(0) << 3 * kMiB + 1 << 3 * kMiB << true;
        QTest::newRow("said to be at the cap, then grew")
            << 3 * kMiB << 3 * kMiB + 5 << 3 * kMiB << true;
    }
    void filesThatGrowWhileReadStopAtTheCap() {
        QFETCH(qint64, sizeSaid);
        QFETCH(qint64, size);
        QFETCH(qint64, cap);
        QFETCH(bool, refused);
        std::string content(static_cast<std::size_t>(size), 'x');
        // One different letter in the middle: in a run of equal letters, a piece put in the wrong
        // place would leave the text looking the same.
        content[content.size() / 2] = 'm';
        std::istringstream file(content);
        // The size said and the limit are passed in, so the test needs neither a file that really
        // grows nor 64 MiB of data. The refusal names no size here, because the reading stopped
        // before the true one was known.
        const auto read = ReadOpenedFile(file, std::uintmax_t(sizeSaid), std::uintmax_t(cap));
        if (refused) {
            const auto* failure = std::get_if<Diagnostic>(&read);
            QVERIFY(failure);
            QCOMPARE(QString::fromStdString(failure->message),
                     u"файл слишком большой: «Зачёт» читает файлы не больше 64\u00A0МиБ"_s);
        } else {
            QVERIFY(std::holds_alternative<std::string>(read));
            QVERIFY(std::get<std::string>(read) == content);
        }
        // The same piece by piece, as the loader reads a file.
        std::istringstream again(content);
        FileBytes pieces(again, std::uintmax_t(cap));
        std::string got;
        std::string piece(100000, '\0');
        // A result of 0 ends the loop both at the end of the file and after a refusal. The two are
        // told apart by asking for the failure afterwards. Only the n bytes just read are added,
        // since the rest of the buffer is left from earlier.
        while (const std::size_t n = pieces.Read(piece.data(), piece.size())) {
            got.append(piece, 0, n);
        }
        QCOMPARE(pieces.Failure().has_value(), refused);
        if (refused) {
            QCOMPARE(QString::fromStdString(pieces.Failure()->message),
                     u"файл слишком большой: «Зачёт» читает файлы не больше 64\u00A0МиБ"_s);
        } else {
            QVERIFY(got == content);
        }
    }

    void textsTheWindowCannotShowAreRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");
        // 65536 characters is the longest text allowed, and 65537 is the first length that is
        // refused.
        const QByteArray longest(65536, 'x');
        const QByteArray tooLong(65537, 'x');
        const QByteArray header = ",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",1\r\n";
        const auto category = [](const QByteArray& name) -> QByteArray {
            return "\"" + name + "\",#TRUE#,1,1\r\n";
        };
        // Turns each joined expression into a plain QByteArray, the type the column was declared
        // with.
        const auto bytes = [](const QByteArray& b) { return b; };
        const auto bound = [](const char* field) {
            return u"текст длиннее 65\u00A0536\u00A0символов (%1): «Зачёт» не сможет его показать"_s
                .arg(QString::fromUtf8(field));
        };
        QTest::newRow("test name") << bytes("\"" + tooLong + "\"" + header) << 1 << 1
                                   << bound("название теста") + u" — заголовок теста"_s;
        QTest::newRow("test name, unquoted") << bytes(tooLong + header) << 1 << 1
                                             << bound("название теста") + u" — заголовок теста"_s;
        QTest::newRow("category name") << bytes("\"T\"" + header + category(tooLong)) << 2 << 1
                                       << bound("название категории") + u" — категория 1"_s;
        QTest::newRow("question, after a line end inside it")
            << bytes("\"T\"" + header + category("К") + "\"a\r\n" + tooLong +
                     "\",1\r\n\"b\",#TRUE#\r\n")
            << 3 << 1 << bound("текст вопроса") + u" — категория 1, вопрос 1"_s;
        QTest::newRow("answer") << bytes("\"T\"" + header + category("К") + "\"В\",1\r\n  \"" +
                                         tooLong + "\",#TRUE#\r\n")
                                << 4 << 3
                                << bound("текст ответа") + u" — категория 1, вопрос 1, ответ 1"_s;
        // The limit counts characters, not bytes, so this text of 131074 bytes is refused for
        // being one character too long, like the ASCII ones.
        QTest::newRow("two-byte characters")
            << bytes("\"" + QString(65537, u'Ж').toUtf8() + "\"" + header) << 1 << 1
            << bound("название теста") + u" — заголовок теста"_s;
        // All four kinds of text stand at the limit in one file, the answer without quotes, so
        // none of them is held to a stricter bound.
        QTest::newRow("the longest of each loads")
            << bytes("\"" + longest + "\"" + header + category(longest) + "\"" + longest +
                     "\",1\r\n" + longest + ",#TRUE#\r\n")
            << 0 << 0 << QString();
    }
    void textsTheWindowCannotShowAreRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, message);
        const BytesLoad load = LoadBytes(bytes.toStdString());
        if (message.isEmpty()) {
            QVERIFY(!load.failure);
            // The letters are ASCII, so the size in bytes equals the number of characters.
            QCOMPARE(load.bank.Categories.at(0).Questions.at(0).Answers.at(0).size(),
                     std::size_t{65536});
            return;
        }
        QVERIFY(load.failure);
        QCOMPARE(load.failure->message, message);
        QCOMPARE(load.failure->pos.line, line);
        QCOMPARE(load.failure->pos.column, column);
    }

    void storedQuestionsStopAt32767() {
        // Three categories of 10000 empty questions and a fourth whose 10000 would cross:
        // refused at its count, before any of its questions are read.
        TstText text;
        for (int c = 0; c < 4; ++c) {
            text.Category("К" + std::to_string(c + 1), true, 1);
            for (int q = 0; q < 10000; ++q) {
                text.Question("", {});
            }
        }
        // Three categories hold 30000 questions and the fourth would make 40000, above the 32767 a
        // 16-bit total can express. Each category taken by itself is well within range.
        const BytesLoad load = LoadBytes(text.Utf8());
        QVERIFY(load.failure);
        QCOMPARE(load.failure->message,
                 u"всего вопросов больше 32\u00A0767: «Зачёт» не сможет показать их число"_s);
        QCOMPARE(load.failure->pos.line, 2 + 3 * 10001);
        QCOMPARE(load.failure->pos.column, 15);
        QCOMPARE(load.bank.Categories[2].Questions.size(), std::size_t{10000});
        // The count is stored before the total is checked, so the bank keeps it although no
        // question of that category was read.
        QCOMPARE(load.bank.Categories[3].QuestionCount, Int16{10000});
        QVERIFY(load.bank.Categories[3].Questions.empty());
    }

    // The file comes in windows of any size, cut anywhere: in a line end, in a character,
    // in a field, in a text over lines; what it gives is what the whole file gives.
    // The KOI8-R hint counts its sample in four tables in turn: every byte is counted
    // once, whichever table it falls to, and added to what the window before counted.
    void byteCountsTakeEveryByteOnce_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("none") << QByteArray();
        // The lengths 0, 1, 3, 4, 9 and 1001 fall on both sides of multiples of four, so bytes
        // left over after the last full group of four are covered: 1001 is 250 groups and one
        // more.
        QTest::newRow("one") << QByteArray("\xEE");
        QTest::newRow("three of one letter") << QByteArray("\xEE\xEE\xEE");
        QTest::newRow("four") << QByteArray("\xEE\xC0 \xEE");
        QTest::newRow("nine") << QByteArray("\xCE\xEE\xC0 \xEE\xF0\xFF\x01\xEE");
        QTest::newRow("a long run") << QByteArray(1001, '\xEE');
    }
    void byteCountsTakeEveryByteOnce() {
        QFETCH(QByteArray, bytes);
        ByteCounts counts{};
        // A count that is not 0 at the start shows whether the new bytes are added or put in its
        // place: three more of this byte must give 8.
        counts[0xEE] = 5;
        ByteCounts expected = counts;
        for (const char byte : bytes) {
            // Where char is signed, 0xEE is negative and would index in front of the table, hence
            // the cast.
            ++expected[static_cast<unsigned char>(byte)];
        }
        CountBytes(counts, std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
        QVERIFY(counts == expected);
    }

    void windowsReadAsTheWholeFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("window");
        const auto add = [](const std::string& name, const std::string& bytes) {
            // Windows of 1 to 3 bytes cut inside every longer character and between CR and LF.
            // Even the largest is shorter than the 6000 letters of the test name, so no row gets
            // that text in one piece.
            for (const int window : {1, 2, 3, 7, 64, 5000}) {
                QTest::newRow((name + ", windows of " + std::to_string(window)).c_str())
                    << QByteArray::fromStdString(bytes) << window;
            }
        };
        add("cp1251", LongTest(true));
        add("cp1251, the undefined byte", LongTest(true, "\x98"));
        // The zero byte is made by count, because a literal holding nothing else would arrive as
        // an empty string.
        add("cp1251, a NUL", LongTest(true, std::string(1, '\0')));
        add("cp1251 without a last line end", LongTest(true, {}, "\"лишнее\""));
        add("KOI8-R", LongTest(true, Repeat("\xF7\xCF\xD0\xD2\xCF\xD3 \xCF \xD4\xC5\xD3", 2000)));
        add("UTF-8", LongTest(false, "\xF0\x9F\x98\x80"));
        add("UTF-8 with a mark", "\xEF\xBB\xBF" + LongTest(false));
        add("UTF-8, a stray byte", LongTest(false, "\xD0"));
        add("UTF-8, a NUL after a stray byte", LongTest(false, std::string("\xE2\x82\0", 3)));
        add("UTF-8, a character cut by the next one", LongTest(false, "\xF0\x9F"));
        add("UTF-16", Utf16Bytes(LongTest(false), false));
        // Cut among the last questions.
        const auto cut = [](std::string bytes, const std::string& end) {
            // Drops the last 100 bytes, which lie among the short questions at the end, and puts
            // the given ending there, so the file stops before the promised 200 questions are
            // complete.
            return bytes.substr(0, bytes.size() - 100) + end;
        };
        add("cut inside a quoted text", cut(LongTest(true), "\"начало"));
        add("UTF-8 cut inside a character", cut(LongTest(false), "\"начало\xF0\x9F"));
        add("UTF-8 cut inside a character of an unquoted text",
            cut(LongTest(false), "\r\n\xF0\x9F"));
        add("text after a closing quote", LongTest(true, "\" и ещё"));
        add("a number that is none", LongTest(true, "\",x\r\n"));
        // 20000 replaced characters outnumber the roughly 15000 others, so this file is refused as
        // no text. The windowed reader cannot know the total in advance and still has to come to
        // the same diagnostic.
        add("cp1251, mostly the undefined byte", LongTest(true, std::string(20000, '\x98')));
        add("cp1251, mostly the undefined byte, then cut",
            cut(LongTest(true, std::string(20000, '\x98')), "\"начало"));
        // The same bytes now lie behind the last field. The test asks for the same outcome both
        // ways and does not say here which outcome that is.
        add("cp1251, the undefined byte only after the last field",
            LongTest(true, {}, std::string(20000, '\x98')));
        add("UTF-8, mostly not UTF-8",
            "\xEF\xBB\xBF" + LongTest(false, std::string(30000, '\xC6')));
        add("UTF-8, not UTF-8 only after the last field",
            "\xEF\xBB\xBF" + LongTest(false, {}, std::string(30000, '\xC6')));
        // Adds the suite's own test files, so real layouts go through the same windows as the
        // made-up ones.
        for (const std::string& path : SuiteTstFiles()) {
            add(std::filesystem::path(path).filename().string(), SuiteFileBytes(path));
        }
    }
    void windowsReadAsTheWholeFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, window);
        // The load in one piece is the reference. Comparing descriptions rather than banks covers
        // positions, encoding and failures in one go, and a mismatch prints readable text.
        const std::string whole = DescribeOpen(OpenTestBytes(bytes.toStdString()));
        const std::string windowed = DescribeOpen(OpenTestInWindows(
            std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())),
            static_cast<std::size_t>(window)));
        QCOMPARE(QString::fromStdString(windowed), QString::fromStdString(whole));
    }

    void failedOpenKeepsNoLargeText() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizer keeps freed memory in quarantine");
#elif defined(Q_OS_WIN)
        QSKIP("the resident size is read from Linux's /proc");
#else
        ScratchFiles files;
        // An opening quote and then 32 MiB with no closing one, so the load is bound to fail after
        // taking in far more than a test may hold.
        const std::string path =
            files.Write("big.tst", "\"" + std::string(std::size_t{32} << 20, '\xC6'));
        // Measured after the file is written, so the memory used for making its content is not
        // charged to the loader.
        const std::size_t before = ResidentBytes();
        const auto result = OpenTestFile(path);
        QVERIFY(std::holds_alternative<Diagnostic>(result));
        // Adding the allowance to the earlier figure, instead of subtracting, keeps the check
        // right when the process holds less than before: the numbers are unsigned. The result is
        // still alive here, so a diagnostic that held on to the text would show.
        QVERIFY2(ResidentBytes() < before + (std::size_t{4} << 20),
                 std::to_string((ResidentBytes() - before) >> 20).c_str());
#endif
    }

    void loadedTextsOutliveTheirBank() {
        TestBank bank;
        LoadTstFile(bank, ExamplePath("example.tst"));
        // Copies are taken, the bank is cleared, and another test is loaded and cleared over it.
        // If a copied question still leaned on storage belonging to the bank, its texts would have
        // changed or gone by the time they are compared.
        const Вопрос question = bank.Categories[0].Questions[1];
        const std::string name = bank.TestName;
        ClearBank(bank);
        LoadTstFile(bank, ExamplePath("demo.tst"));
        ClearBank(bank);
        QCOMPARE(name, std::string("Пример теста"));
        QCOMPARE(std::string(question.Text), std::string("Какие из чисел делятся на 2?"));
        QCOMPARE(std::string(question.Answers[3]), std::string("7"));
    }

    void failedLoadLeavesWhatItRead() {
        ScratchFiles files;
        TestBank bank;
        // Starts from a full bank, so anything left over from the earlier test would be seen below
        // next to what the failed load wrote.
        LoadTstFile(bank, ExamplePath("example.tst"));
        // Category 2 fails at its question count, before its ask count is lowered.
        const std::string bytes =
            "\"Новый\",30,#TRUE#,5,6,7,8,9,#FALSE#,\"\",3\n"
            "\"Первая\",#TRUE#,1,1\n\"Q\",2\n\"A\",#TRUE#\n\"B\",#FALSE#\n"
            "\"Вторая\",#FALSE#,9,x\n";
        const Failure f = LoadFailure(bank, files.Write("bad.tst", bytes));
        QCOMPARE(f.pos.line, 6);
        QCOMPARE(bank.TestName, std::string("Новый"));
        QCOMPARE(bank.TimeLimitMinutes, Int16{30});
        QVERIFY(bank.StrictMode);
        QCOMPARE(bank.GradeThresholds[4], Int16{9});
        // The count and the list take their size as soon as the count is read, before the
        // categories themselves. Three entries therefore exist although the load stopped in the
        // second, and the third is still a default one.
        QCOMPARE(bank.CategoryCount, Int16{3});
        QCOMPARE(bank.Categories.size(), std::size_t{3});
        QCOMPARE(std::string(bank.Categories[0].Questions[0].Answers[1]), std::string("B"));
        QCOMPARE(bank.Categories[1].Name, std::string("Вторая"));
        // Lowering the ask count needs the question count, which could not be read, so the 9 stays
        // as written and the question count stays 0.
        QCOMPARE(bank.Categories[1].AskCount, Int16{9});
        QCOMPARE(bank.Categories[1].QuestionCount, Int16{0});
        QVERIFY(bank.Categories[2] == Категория{});
        QCOMPARE(CountAllQuestions(bank), Int16{1});

        // Clearing must also work on a bank that was filled halfway, and it must leave nothing
        // behind that disturbs the next load.
        ClearBank(bank);
        QCOMPARE(CountCategories(bank), Int16{0});
        QVERIFY(bank.Categories.empty());
        LoadTstFile(bank, ExamplePath("example.tst"));  // the next load works
        CompareBanks(bank, ExpectedExampleBank());
    }

    void shortHeaderKeepsThePreviousThresholds() {
        ScratchFiles files;
        TestBank bank;
        LoadTstFile(bank, ExamplePath("demo.tst"));
        const auto previous = bank.GradeThresholds;
        // The file ends after the strict flag. The returned failure is not looked at, since the
        // point is what remains in the bank.
        LoadFailure(bank, files.Write("short.tst", "\"Короткий\"\n3\n#TRUE#\n"));
        QCOMPARE(bank.TestName, std::string("Короткий"));
        QCOMPARE(bank.TimeLimitMinutes, Int16{3});
        QVERIFY(bank.StrictMode);
        // The name, time and flag are already new while the thresholds are still those of the demo
        // test. The category count is different: it is 0 and not the demo's 4, because old
        // categories are dropped before the header is read.
        QVERIFY(bank.GradeThresholds == previous);
        QCOMPARE(bank.CategoryCount, Int16{0});
    }

    void negativeCategoryCountIsKept() {
        ScratchFiles files;
        TestBank bank;
        LoadFailure(bank, files.Write("neg.tst", "\"T\",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",-1\n"));
        // The number is stored first and refused afterwards, so the bank holds -1 with an empty
        // list. Code that walks the categories must go by the list, and the total of questions
        // must come out as 0.
        QCOMPARE(bank.CategoryCount, Int16{-1});
        QVERIFY(bank.Categories.empty());
        QCOMPARE(CountAllQuestions(bank), Int16{0});
    }

    void secondLoadReplacesTheFirst() {
        TestBank bank;
        LoadTstFile(bank, ExamplePath("demo.tst"));
        // The first test has more categories than the second, so the comparison below also shows
        // that the surplus ones are gone.
        QCOMPARE(bank.CategoryCount, Int16{4});
        LoadTstFile(bank, ExamplePath("example.tst"));
        CompareBanks(bank, ExpectedExampleBank());
    }

    void mangledFilesOpenOrFailInsideTheFile() {
        // Random damage to the demo test: every result is a test or one failure whose
        // position lies inside the file.
        std::ifstream in(ExamplePath("demo.tst"), std::ios::binary);
        const std::string original((std::istreambuf_iterator<char>(in)), {});
        // A fixed seed gives the same sequence on each run, so a round that breaks can be
        // repeated.
        std::mt19937 rng(12345);
        ScratchFiles files;
        int opened = 0;
        for (int round = 0; round < 400; ++round) {
            std::string bytes = original;
            const int edits = 1 + int(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                const std::size_t at = rng() % bytes.size();
                // Four kinds of damage: one byte overwritten, a stretch of up to 20 bytes removed,
                // one character put in, or the rest cut off.
                switch (rng() % 4) {
                    case 0:
                        bytes[at] = static_cast<char>(rng());
                        break;
                    case 1:
                        bytes.erase(at, 1 + rng() % 20);
                        break;
                    case 2:
                        // The seven characters are ones the format gives a meaning to, which leads
                        // to broken fields more often than random letters would. The 7 must match
                        // the length of the literal.
                        bytes.insert(at, 1, "\",\r\n9-#"[rng() % 7]);
                        break;
                    default:
                        bytes.resize(at);
                        break;
                }
            }
            const auto result = OpenTestFile(files.Write("m.tst", bytes));
            const auto* failure = std::get_if<Diagnostic>(&result);
            if (!failure) {
                ++opened;
                continue;
            }
            // Lines end at LF, CR LF or a lone CR; a position may stand one past the last.
            int lines = 1;
            // Counts each LF and each CR with no LF behind it, so CR LF adds one. The bytes a, CR,
            // LF, b, CR, c, LF hold three line ends and give 4, the last being the empty line
            // where a file that ends early is reported.
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                lines += bytes[i] == '\n' ||
                         (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'));
            }
            const SourcePos pos = failure->pos;
            QVERIFY2(pos.line >= 1 && pos.line <= lines && pos.column >= 1 &&
                         pos.column <= int(bytes.size()) + 1,
                     (std::to_string(pos.line) + ":" + std::to_string(pos.column) + " " +
                      failure->message)
                         .c_str());
        }
        // Both outcomes must occur. If every round opened, or none did, the check on positions
        // would be proving little.
        QVERIFY(opened > 0);
        QVERIFY(opened < 400);
    }

    void hugeCountsInATinyFileFailQuickly() {
        ScratchFiles files;
        TestBank bank;
        // The counts promise 32767 questions in each of 32767 categories, more than a thousand
        // million, in a file of three short lines. Making room for all of them up front would take
        // far more memory than the file could justify.
        const Failure f =
            LoadFailure(bank, files.Write("huge.tst",
                                          "\"T\",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",32767\n"
                                          "\"C\",#TRUE#,32767,32767\n\"Q\",32767\n"));
        QVERIFY(f.message.contains(u"найден конец файла"_s));
        // The list of categories does take its full size from the count, so that much is spent
        // before the end of the file is noticed.
        QCOMPARE(bank.Categories.size(), std::size_t{32767});
    }
};

// Makes a main function without an application object, so tests added here cannot use an event
// loop. The generated file is included below because the class with Q_OBJECT is defined in this
// source and not in a header.
QTEST_APPLESS_MAIN(TestLoader)
#include "test_loader.moc"
