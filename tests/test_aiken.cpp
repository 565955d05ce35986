/*
 * Checks how Aiken question files are read into a bank and how a bank is written back out as
 * Aiken, all through Convert. In the table-driven tests Qt Test calls the slot ending in _data
 * first and then runs the test once for each row. Results are compared as text: DescribeBank lists
 * the bank, and NotesText gives each note as line:column: severity: message. Those positions
 * depend on the exact sample text, so a line added to a sample moves the expected numbers.
 */
#include <QTest>

#include "bank_listing.h"
#include "convert/aiken.h"
#include "convert/converter.h"
#include "convert_notes.h"

using namespace zachet;
using namespace zachet::testing;
using namespace Qt::StringLiterals;

namespace {

// The title passed here heads the expected listings as "# файл". The answers must keep their order
// from the file, because the expected texts compare them by position.
Conversion FromAiken(const QByteArray& aiken, FileFormat to = FileFormat::Tst) {
    return Convert(aiken.toStdString(), FileFormat::Aiken, to, "файл", {}, TextEncoding::Cp1251,
                   AnswerOrder{.keep = true, .seed = {}});
}

}  // namespace

class TestAiken : public QObject {
    Q_OBJECT

  private slots:
    // In the expected listing "?" opens a question, "+" stands before the correct answer and "-"
    // before a wrong one. The answer letters themselves do not survive, so "ANSWER: B" shows only
    // as the "+" on the second answer.
    void readsQuestions_data() {
        QTest::addColumn<QByteArray>("aiken");
        QTest::addColumn<QString>("bank");
        QTest::newRow("letters with a period and a bracket")
            << QByteArray(
                   "Сколько будет 2 + 2?\nA. 3\nB. 4\nC. 5\nANSWER: B\n\n"
                   "Столица Франции?\nA) Лион\nB) Париж\nANSWER: B\n")
            << "# файл\n? Сколько будет 2 + 2?\n- 3\n+ 4\n- 5\n? Столица Франции?\n- Лион\n"
               "+ Париж";
        // The ANSWER line alone ends a question, so Q2 is not taken as more text of Q1. The last
        // line also has no line end and must still count.
        QTest::newRow("no blank line between questions, CR LF")
            << QByteArray("Q1\r\nA. a\r\nB. b\r\nANSWER: A\r\nQ2\r\nA. c\r\nB. d\r\nANSWER: B")
            << "# файл\n? Q1\n+ a\n- b\n? Q2\n- c\n+ d";
        // The letters before the periods and after ANSWER are Cyrillic here. They have to be
        // matched by their look, or the third answer would not be found as C.
        QTest::newRow("Cyrillic letters that look Latin")
            << QByteArray("Q\nА. a\nВ. b\nС. c\nANSWER: С") << "# файл\n? Q\n- a\n- b\n+ c";
        QTest::newRow("small answer letter, blanks around")
            << QByteArray("  Q  \n  A.   a  \nB. b\n  answer:  b  ") << "# файл\n? Q\n- a\n+ b";
        // The sign ⏎ in the listing stands for a line break kept inside the question text. "B."
        // with nothing after it is still an answer, an empty one.
        QTest::newRow("question over two lines, empty answer")
            << QByteArray("Первая строка\nвторая строка\nA. a\nB.\nANSWER: A")
            << "# файл\n? Первая строка⏎вторая строка\n+ a\n- ";
        QTest::newRow("no blank after the bracket, blanks before the colon")
            << QByteArray("Q\nA)да\nB)нет\nANSWER : B") << "# файл\n? Q\n- да\n+ нет";
        // The first line of a block is question text even when it has the shape of an answer. The
        // second "A." is therefore no repeated letter.
        QTest::newRow("question that looks like an answer")
            << QByteArray("A. Это вопрос?\nA. да\nB. нет\nANSWER: A")
            << "# файл\n? A. Это вопрос?\n+ да\n- нет";
    }
    void readsQuestions() {
        QFETCH(QByteArray, aiken);
        QFETCH(QString, bank);
        const Conversion c = FromAiken(aiken);
        QVERIFY2(!c.Failed(), qPrintable(NotesText(c.notes)));
        QCOMPARE(DescribeBank(c.bank, false), bank);
        // Aiken has no settings: the file's name, every question, the usual scale.
        QCOMPARE(c.bank.TestName, std::string("файл"));
        QCOMPARE(c.bank.Categories[0].AskCount, c.bank.Categories[0].QuestionCount);
    }

    void notesAtTheirPlace_data() {
        QTest::addColumn<QByteArray>("aiken");
        QTest::addColumn<QString>("note");
        QTest::newRow("a single answer")
            << QByteArray("Q1\nA. a\nB. b\nANSWER: A\n\nQ2\nA. только\nANSWER: A")
            << "6:1: warning: у вопроса один ответ: ученику не из чего выбирать";
        // Columns count characters, not bytes: "Вопрос " is 7 characters but 13 bytes in UTF-8,
        // and the stray byte is reported at column 8.
        QTest::newRow("a byte not in UTF-8") << QByteArray("Вопрос \xFF?\nA. да\nB. нет\nANSWER: A")
                                             << "1:8: warning: байт не в UTF-8, показан как «�»";
    }
    void notesAtTheirPlace() {
        QFETCH(QByteArray, aiken);
        QFETCH(QString, note);
        const Conversion c = FromAiken(aiken, FileFormat::Aiken);
        QVERIFY2(!c.Failed(), qPrintable(NotesText(c.notes)));
        QVERIFY2(NotesText(c.notes).contains(note), qPrintable(NotesText(c.notes)));
    }

    void brokenQuestionsAreSkipped_data() {
        QTest::addColumn<QByteArray>("aiken");
        QTest::addColumn<QString>("error");
        QTest::newRow("no answer line before a blank line: told at the question")
            << QByteArray("Q\nA. a\nB. b\n") << "6:1: error: у вопроса нет строки «ANSWER: буква»";
        // The error points at the letter, not at its line: "ANSWER: " takes 8 columns, so C stands
        // at column 9 of the sample's fourth line, 5 + 4 = 9.
        QTest::newRow("letter without an answer")
            << QByteArray("Q\nA. a\nB. b\nANSWER: C") << "9:9: error: нет ответа с буквой «C»";
        QTest::newRow("two letters") << QByteArray("Q\nA. a\nB. b\nANSWER: A, B")
                                     << "9:1: error: после «ANSWER:» ожидалась одна буква";
        // After this error reading resumes at the next blank line. Otherwise the Q below would
        // come out as a question of its own and the listing would not match.
        QTest::newRow("answer line first, then the rest of its block")
            << QByteArray("ANSWER: A\nQ\nA. a\nANSWER: A")
            << "6:1: error: строка «ANSWER:» без вопроса перед ней";
        QTest::newRow("letter twice, then the rest of its block")
            << QByteArray("Q\nA. a\nA. b\nB. c\nANSWER: A")
            << "8:1: error: буква ответа «A» повторяется";
        // One character over the limit of 65536, so the row holds the boundary itself. The error
        // names the answer by number and stands at the question's first line.
        QTest::newRow("answer longer than the program opens")
            << "Q\nA. a\nB. " + QByteArray(65537, 'b') + "\nANSWER: A"
            << "6:1: error: ответ 2 длиннее 65\u00A0536\u00A0символов";
        QTest::newRow("answer longer than a reader holds")
            << "Q\nA. a\nB. " + QByteArray("b ").repeated(200000) + "\nC. c\nANSWER: A"
            << "6:1: error: ответ 2 длиннее 65\u00A0536\u00A0символов";
        // No single line is long here: 10000 lines of 11 characters, line ends included, add up to
        // 110000, so the limit has to apply to the joined text.
        QTest::newRow("question on many lines longer than the program opens")
            << "Q\n" + QByteArray("слово word\n").repeated(10000) + "A. a\nB. b\nANSWER: A"
            << "6:1: error: текст вопроса длиннее 65\u00A0536\u00A0символов";
        QTest::newRow("missing answer line: the next line starts a question")
            << QByteArray("Q1\nA. a\nB. b\nQ2\nA. c\nANSWER: A")
            << "9:1: error: ожидался вариант ответа («A. текст») или строка «ANSWER: буква»";
    }
    void brokenQuestionsAreSkipped() {
        QFETCH(QByteArray, aiken);
        QFETCH(QString, error);
        const QByteArray good = "До\nA. да\nB. нет\nANSWER: A\n\n";
        const QByteArray after = "\n\nПосле\nA) да\nB) нет\nANSWER: B\n";
        // The good questions on both sides show that an error costs one question only: reading
        // must recover in time for the one that follows.
        const Conversion c = FromAiken(good + aiken + after);
        QVERIFY2(!c.Failed(), qPrintable(NotesText(c.notes)));
        QCOMPARE(c.broken, 1);
        QVERIFY2(NotesText(c.notes).contains(error), qPrintable(NotesText(c.notes)));
        // Only the row with the missing answer line yields Q2, with its single answer. For the
        // other rows the removal below finds nothing and changes nothing.
        QString bank = DescribeBank(c.bank, false);
        // The question read on after a missing answer line is no loss.
        bank.remove(u"? Q2\n+ c\n"_s);
        QCOMPARE(bank, u"# файл\n? До\n+ да\n- нет\n? После\n- да\n+ нет"_s);
    }

    // The file's last question, its ANSWER line missing, with nothing after it: told at the
    // question, as a question with more after it is.
    void lastQuestionWithoutAnswerLine_data() {
        // The rows differ only in what follows the last answer, and the error must stay at 6:1
        // whether the file stops there or goes on with blank lines.
        QTest::addColumn<QByteArray>("last");
        QTest::newRow("the file ends at its last answer") << QByteArray("Q\nA. a\nB. b");
        QTest::newRow("then a line end") << QByteArray("Q\nA. a\nB. b\n");
        QTest::newRow("then blank lines") << QByteArray("Q\nA. a\nB. b\n\n  \n");
    }
    void lastQuestionWithoutAnswerLine() {
        QFETCH(QByteArray, last);
        const Conversion c = FromAiken("До\nA. да\nB. нет\nANSWER: A\n\n" + last);
        QVERIFY2(!c.Failed(), qPrintable(NotesText(c.notes)));
        QCOMPARE(c.broken, 1);
        QVERIFY2(NotesText(c.notes).contains(u"6:1: error: у вопроса нет строки «ANSWER: буква»"_s),
                 qPrintable(NotesText(c.notes)));
        QCOMPARE(DescribeBank(c.bank, false), u"# файл\n? До\n+ да\n- нет"_s);
    }

    void nothingToConvertFails() {
        const Conversion c = FromAiken("\n\n");
        QVERIFY(c.Failed());
        QCOMPARE(NotesText(c.notes), u"0:0: error: в файле нет ни одного вопроса"_s);
        // A file whose only question is broken fails as a whole, unlike the samples above where a
        // good question remains.
        const Conversion broken = FromAiken("Q\nA. a\n");
        QVERIFY(broken.Failed());
    }

    void writesWhatTheFormatHolds() {
        // Two questions fit Aiken, the first and the last. The other two have two correct answers
        // and none, and are left out with a warning at their own line, 7 and 10. The categories
        // leave no trace in the output.
        const QByteArray gift =
            "// zachet: minutes = 10\n\n$CATEGORY: А\nОдин\nна двух строках {~a =b}\n\n"
            "Два верных {~%50%a ~%50%b ~%-100%c}\n\n$CATEGORY: Б\nНи одного {~a ~b}\n\n"
            "Последний {=x ~y ~z}";
        const Conversion c =
            Convert(gift.toStdString(), FileFormat::Gift, FileFormat::Aiken, "файл", {});
        QVERIFY2(!c.Failed(), qPrintable(NotesText(c.notes)));
        QCOMPARE(QString::fromStdString(c.bytes),
                 u"Один на двух строках\nA. a\nB. b\nANSWER: B\n\n"
                 "Последний\nA. x\nB. y\nC. z\nANSWER: A\n\n"_s);
        const QString notes = NotesText(c.notes);
        QVERIFY2(notes.contains(u"0:0: warning: в формате Aiken нет времени на тест"_s),
                 qPrintable(notes));
        QVERIFY(notes.contains(u"4:5: warning: переводы строки заменены пробелами"_s));
        QVERIFY(
            notes.contains(u"7:1: warning: вопрос не записан: в формате Aiken у вопроса ровно "
                           "один правильный ответ, а здесь 2"_s));
        QVERIFY(
            notes.contains(u"10:1: warning: вопрос не записан: в формате Aiken у вопроса "
                           "ровно один правильный ответ, а здесь 0"_s));
    }

    void emptyAnswerIsWrittenWithAWarning() {
        const Conversion c = FromAiken("Q\nA. a\nB.\nANSWER: A", FileFormat::Aiken);
        QVERIFY2(!c.Failed(), qPrintable(NotesText(c.notes)));
        // The empty answer is written with a blank after its period, and a blank line closes the
        // last question although the input had neither.
        QCOMPARE(QByteArray::fromStdString(c.bytes), QByteArray("Q\nA. a\nB. \nANSWER: A\n\n"));
        QVERIFY2(
            NotesText(c.notes).contains(u"warning: пустой ответ записан строкой «B.» без текста"_s),
            qPrintable(NotesText(c.notes)));
    }

    void singleAnswerTestsComeBack() {
        // The sample is already in the exact form the writer produces, with a blank line after
        // each question, so the output can be compared byte for byte.
        const QByteArray aiken = "Q1\nA. a\nB. b\nANSWER: B\n\nQ2\nA. c\nB. d\nC. e\nANSWER: A\n\n";
        const Conversion once = FromAiken(aiken, FileFormat::Aiken);
        QVERIFY(once.notes.empty());
        QCOMPARE(QByteArray::fromStdString(once.bytes), aiken);
    }
};

// Runs the slots with a core application but no GUI, so no display is needed. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAiken)
#include "test_aiken.moc"
