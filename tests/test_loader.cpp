#include <QTest>
#include <fstream>
#include <random>

#include "bank/info_text.h"
#include "bank/loader.h"
#include "bank/open_test.h"
#include "bank/text_decode.h"
#include "bank_builder.h"
#include "scratch_files.h"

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
        bool quoted = false;
        for (std::size_t i = 0; i <= line.size(); ++i) {
            if (i < line.size() && line[i] == '"') {
                quoted = !quoted;
            }
            if (i == line.size() || (line[i] == ',' && !quoted)) {
                fields.push_back(line.substr(start, i - start));
                start = i + 1;
            }
        }
    }
    return fields;
}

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

void CompareBanks(const TestBank& actual, const TestBank& expected) {
    QCOMPARE(actual.TestName, expected.TestName);
    QCOMPARE(actual.TimeLimitMinutes, expected.TimeLimitMinutes);
    QCOMPARE(actual.StrictMode, expected.StrictMode);
    QVERIFY(actual.GradeThresholds == expected.GradeThresholds);
    QCOMPARE(actual.CategoryCount, expected.CategoryCount);
    QCOMPARE(actual.Categories.size(), expected.Categories.size());
    for (std::size_t c = 0; c < actual.Categories.size(); ++c) {
        QVERIFY2(actual.Categories[c] == expected.Categories[c],
                 ("category " + std::to_string(c)).c_str());
    }
}

// A header with no categories, its test name field given as written, before a comma.
std::string HeaderWithName(const std::string& nameField) {
    return nameField + ",5\n#FALSE#\n1,2,3,4,5\n#FALSE#\n\"\"\n0\n";
}

// One category of one question whose answer count field is given as written.
std::string FileWithAnswerCount(const std::string& countField) {
    return "\"T\",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",1\n\"C\",#TRUE#,1,1\n\"Q\"," + countField +
           "\n\"A\",#TRUE#\n";
}

struct Failure {
    SourcePos pos;
    QString message;
};

Failure LoadFailure(TestBank& bank, const std::string& path) {
    try {
        LoadTestFile(bank, path);
    } catch (const LoadError& e) {
        return {e.Position(), QString::fromStdString(e.Message())};
    }
    return {{-1, -1}, u"loaded"_s};
}

}  // namespace

class TestLoader : public QObject {
    Q_OBJECT

  private slots:
    void workedExampleInAnyLayout_data() {
        QTest::addColumn<QByteArray>("bytes");
        const auto add = [](const char* name, const std::string& utf8, bool cp1251 = true) {
            const std::string bytes = cp1251 ? EncodeCp1251(utf8) : utf8;
            QTest::newRow(name) << QByteArray::fromStdString(bytes);
        };
        add("cp1251 with CR LF", Join(kExampleLines, "\r\n"));
        add("LF alone", Join(kExampleLines, "\n"));
        add("CR alone", Join(kExampleLines, "\r"));
        add("one field per line", Join(OneFieldPerLine(), "\r\n"));
        add("everything on one line", Join(OneFieldPerLine(), ","));
        add("no line end at the end",
            Join(kExampleLines, "\n").substr(0, Join(kExampleLines, "\n").size() - 1));
        add("blank lines and blanks around fields",
            "\n  \t\n" + Join(kExampleLines, " \t\r\n\t \r\n  "));
        add("extra lines after the last field", Join(kExampleLines, "\n") + "\"мусор\n1,2,\n#X#");
        add("UTF-8 without a byte-order mark", Join(kExampleLines, "\n"), false);
        add("UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + Join(kExampleLines, "\r\n"), false);
    }
    void workedExampleInAnyLayout() {
        QFETCH(QByteArray, bytes);
        ScratchFiles files;
        TestBank bank;
        LoadTestFile(bank, files.Write("example.tst", bytes.toStdString()));
        CompareBanks(bank, ExpectedExampleBank());
        QCOMPARE(CountCategories(bank), Int16{1});
        QCOMPARE(CountAllQuestions(bank), Int16{2});
        QCOMPARE(CountPlannedQuestions(bank), Int16{2});
    }

    void bundledExampleIsTheWorkedExample() {
        TestBank bank;
        LoadTestFile(bank, ExamplePath("example.tst"));
        CompareBanks(bank, ExpectedExampleBank());
    }

    void textFieldForms_data() {
        QTest::addColumn<QByteArray>("field");  // the file's cp1251 bytes
        QTest::addColumn<QString>("text");
        const auto cp1251 = [](const char* utf8) {
            return QByteArray::fromStdString(EncodeCp1251(utf8));
        };
        QTest::newRow("commas inside quotes") << cp1251("\"Да, конечно\"") << "Да, конечно";
        QTest::newRow("empty quotes") << cp1251("\"\"") << "";
        QTest::newRow("empty field before a comma") << cp1251("") << "";
        QTest::newRow("unquoted, blanks trimmed") << cp1251("  Тест \t один \t ") << "Тест \t один";
        QTest::newRow("blanks inside quotes kept") << cp1251("\"  a  \"") << "  a  ";
        QTest::newRow("blanks after the closing quote") << cp1251("\"a\"  \t") << "a";
        QTest::newRow("CR LF inside quotes") << cp1251("\"one\r\ntwo\"") << "one\ntwo";
        QTest::newRow("CR inside quotes") << cp1251("\"one\rtwo\"") << "one\ntwo";
        QTest::newRow("blank line inside quotes kept") << cp1251("\"one\n\ntwo\"") << "one\n\ntwo";
        QTest::newRow("markup and ampersand") << cp1251("\"<b>R&D</b>\"") << "<b>R&D</b>";
        QTest::newRow("undefined cp1251 byte") << QByteArray("\"a\x98z\"") << "a\uFFFDz";
        QTest::newRow("cp1251 Cyrillic and quotes")
            << cp1251("\"Ёжик «в» тумане №1 — ё\"") << "Ёжик «в» тумане №1 — ё";
    }
    void textFieldForms() {
        QFETCH(QByteArray, field);
        QFETCH(QString, text);
        ScratchFiles files;
        TestBank bank;
        LoadTestFile(bank, files.Write("t.tst", HeaderWithName(field.toStdString())));
        QCOMPARE(QString::fromStdString(bank.TestName.Utf8()), text);
        QCOMPARE(bank.TimeLimitMinutes, Int16{5});  // the next field is still found
    }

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
        LoadTestFile(bank, files.Write("t.tst", "\"T\"\n" + time.toStdString() + "\n" +
                                                    strict.toStdString() +
                                                    "\n1,2,3,4,5\n#TRUE#\n\"x\"\n0\n"));
        QCOMPARE(int(bank.TimeLimitMinutes), minutes);
        QCOMPARE(bank.StrictMode, strictMode);
    }

    void ignoredHeaderFieldsChangeNothing() {
        ScratchFiles files;
        std::vector<std::string> lines = kExampleLines;
        lines[4] = "#TRUE#";
        lines[5] = "\"что угодно, даже с запятой\"";
        TestBank bank;
        LoadTestFile(bank, files.Write("t.tst", Join(lines, "\n")));
        CompareBanks(bank, ExpectedExampleBank());
    }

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
        LoadTestFile(bank,
                     files.Write("t.tst", "\"T\",0,#FALSE#,1,2,3,4,5,#FALSE#,\"\",1\n" +
                                              body.toStdString() + "junk that is never read"));
        QCOMPARE(int(bank.Categories[0].AskCount), askCount);
        QCOMPARE(int(bank.Categories[0].QuestionCount), questionCount);
        QCOMPARE(bank.Categories[0].Questions.size(), std::size_t(questionCount));
    }

    void noCategoriesAndNoAnswers() {
        ScratchFiles files;
        TestBank bank;
        LoadTestFile(bank,
                     files.Write("t.tst", HeaderWithName("\"T\"") + "anything at all\x01\x02"));
        QCOMPARE(bank.CategoryCount, Int16{0});
        QVERIFY(bank.Categories.empty());
        LoadTestFile(bank, files.Write("u.tst", FileWithAnswerCount("0")));
        // The answer pair after a count of 0 is never read as one.
        QCOMPARE(bank.Categories[0].Questions[0].AnswerCount, Int16{0});
        QVERIFY(bank.Categories[0].Questions[0].Answers.empty());
    }

    void failuresPointAtTheField_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("message");
        QTest::newRow("letter in a count")
            << QByteArray::fromStdString(FileWithAnswerCount("1O")) << 3 << 5
            << "ожидалось целое число (число ответов), найдено «1O» — категория 1, вопрос 1";
        QTest::newRow("decimal point")
            << QByteArray::fromStdString(FileWithAnswerCount(" 1.5")) << 3 << 6
            << "ожидалось целое число (число ответов), найдено «1.5» — категория 1, вопрос 1";
        QTest::newRow("empty count")
            << QByteArray::fromStdString(FileWithAnswerCount("")) << 3 << 5
            << "ожидалось целое число (число ответов), найдено пустое поле — категория 1, вопрос 1";
        QTest::newRow("above 16 bits")
            << QByteArray::fromStdString(FileWithAnswerCount("32768")) << 3 << 5
            << "ожидалось целое число от -32768 до 32767 (число ответов), найдено «32768» — "
               "категория 1, вопрос 1";
        QTest::newRow("far above 16 bits")
            << QByteArray::fromStdString(FileWithAnswerCount("99999999999999999999")) << 3 << 5
            << "ожидалось целое число от -32768 до 32767 (число ответов), найдено "
               "«99999999999999999999» — категория 1, вопрос 1";
        QTest::newRow("negative answer count")
            << QByteArray::fromStdString(FileWithAnswerCount("-1")) << 3 << 5
            << "число ответов не может быть отрицательным, найдено «-1» — категория 1, вопрос 1";
        QTest::newRow("negative category count")
            << QByteArray("\"T\",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",-2\n") << 1 << 36
            << "число категорий не может быть отрицательным, найдено «-2» — заголовок теста";
        QTest::newRow("truth value in words")
            << QByteArray::fromStdString(EncodeCp1251("\"T\",5,да,1,2,3,4,5,#FALSE#,\"\",0")) << 1
            << 7 << "ожидалось #TRUE# или #FALSE# (строгий режим), найдено «да» — заголовок теста";
        QTest::newRow("quote inside a text")
            << QByteArray::fromStdString(
                   EncodeCp1251("\"T\",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",1\n\"Ц\",#TRUE#,1,1\n"
                                "\"Тег \"b\" — это\",1\n\"A\",#TRUE#\n"))
            << 3 << 7
            << "после закрывающей кавычки (текст вопроса) ожидалась запятая или конец строки, "
               "найдено «b\" — это\"»; кавычка внутри текста? — категория 1, вопрос 1";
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
        QTest::newRow("column counts UTF-8 characters")
            << QByteArray("\"Тест\",пять") << 1 << 8
            << "ожидалось целое число (время на тест в минутах), найдено «пять» — заголовок теста";
        QTest::newRow("column counts cp1251 characters")
            << QByteArray::fromStdString(EncodeCp1251("\"Тест\",пять")) << 1 << 8
            << "ожидалось целое число (время на тест в минутах), найдено «пять» — заголовок теста";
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
        QCOMPARE(f.message, message);
        QCOMPARE(f.pos.line, line);
        QCOMPARE(f.pos.column, column);
    }

    void unreadableFilesFailWithoutPosition_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing.tst"
                                 << "файл не найден";
        QTest::newRow("directory") << ""
                                   << "это не обычный файл";
    }
    void unreadableFilesFailWithoutPosition() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        ScratchFiles files;
        TestBank bank;
        LoadTestFile(bank, ExamplePath("example.tst"));
        const Failure f = LoadFailure(bank, files.Path(name.toStdString()));
        QCOMPARE(f.message, message);
        QCOMPARE(f.pos.line, 0);
        QCOMPARE(CountCategories(bank), Int16{0});  // cleared before opening
        QCOMPARE(bank.TestName, std::string("Пример теста"));
    }

    void failedLoadLeavesWhatItRead() {
        ScratchFiles files;
        TestBank bank;
        LoadTestFile(bank, ExamplePath("example.tst"));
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
        QCOMPARE(bank.CategoryCount, Int16{3});
        QCOMPARE(bank.Categories.size(), std::size_t{3});
        QCOMPARE(bank.Categories[0].Questions[0].Answers[1], std::string("B"));
        QCOMPARE(bank.Categories[1].Name, std::string("Вторая"));
        QCOMPARE(bank.Categories[1].AskCount, Int16{9});
        QCOMPARE(bank.Categories[1].QuestionCount, Int16{0});
        QVERIFY(bank.Categories[2] == Категория{});
        QCOMPARE(CountAllQuestions(bank), Int16{1});

        ClearBank(bank);
        QCOMPARE(CountCategories(bank), Int16{0});
        QVERIFY(bank.Categories.empty());
        LoadTestFile(bank, ExamplePath("example.tst"));  // the next load works
        CompareBanks(bank, ExpectedExampleBank());
    }

    void shortHeaderKeepsThePreviousThresholds() {
        ScratchFiles files;
        TestBank bank;
        LoadTestFile(bank, ExamplePath("demo.tst"));
        const auto previous = bank.GradeThresholds;
        LoadFailure(bank, files.Write("short.tst", "\"Короткий\"\n3\n#TRUE#\n"));
        QCOMPARE(bank.TestName, std::string("Короткий"));
        QCOMPARE(bank.TimeLimitMinutes, Int16{3});
        QVERIFY(bank.StrictMode);
        QVERIFY(bank.GradeThresholds == previous);
        QCOMPARE(bank.CategoryCount, Int16{0});
    }

    void negativeCategoryCountIsKept() {
        ScratchFiles files;
        TestBank bank;
        LoadFailure(bank, files.Write("neg.tst", "\"T\",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",-1\n"));
        QCOMPARE(bank.CategoryCount, Int16{-1});
        QVERIFY(bank.Categories.empty());
        QCOMPARE(CountAllQuestions(bank), Int16{0});
    }

    void secondLoadReplacesTheFirst() {
        TestBank bank;
        LoadTestFile(bank, ExamplePath("demo.tst"));
        QCOMPARE(bank.CategoryCount, Int16{4});
        LoadTestFile(bank, ExamplePath("example.tst"));
        CompareBanks(bank, ExpectedExampleBank());
    }

    void mangledFilesOpenOrFailInsideTheFile() {
        // Random damage to the demo test: every result is a test or one failure whose
        // position lies inside the file.
        std::ifstream in(ExamplePath("demo.tst"), std::ios::binary);
        const std::string original((std::istreambuf_iterator<char>(in)), {});
        std::mt19937 rng(12345);
        ScratchFiles files;
        int opened = 0;
        for (int round = 0; round < 400; ++round) {
            std::string bytes = original;
            const int edits = 1 + int(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                const std::size_t at = rng() % bytes.size();
                switch (rng() % 4) {
                    case 0:
                        bytes[at] = static_cast<char>(rng());
                        break;
                    case 1:
                        bytes.erase(at, 1 + rng() % 20);
                        break;
                    case 2:
                        bytes.insert(at, 1, "\",\r\n9-#"[rng() % 7]);
                        break;
                    default:
                        bytes.resize(at);
                        break;
                }
            }
            const auto result = OpenTestFile(files.Write("m.tst", bytes));
            const auto* failure = std::get_if<OpenFailure>(&result);
            if (!failure) {
                ++opened;
                continue;
            }
            // Lines end at LF, CR LF or a lone CR; a position may stand one past the last.
            int lines = 1;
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
        QVERIFY(opened > 0);
        QVERIFY(opened < 400);
    }

    void hugeCountsInATinyFileFailQuickly() {
        ScratchFiles files;
        TestBank bank;
        const Failure f =
            LoadFailure(bank, files.Write("huge.tst",
                                          "\"T\",5,#FALSE#,1,2,3,4,5,#FALSE#,\"\",32767\n"
                                          "\"C\",#TRUE#,32767,32767\n\"Q\",32767\n"));
        QVERIFY(f.message.contains(u"найден конец файла"_s));
        QCOMPARE(bank.Categories.size(), std::size_t{32767});
    }
};

QTEST_APPLESS_MAIN(TestLoader)
#include "test_loader.moc"
