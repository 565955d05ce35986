/*
 * Writes test banks with WriteTst, loads the bytes again and compares, in cp1251 and in UTF-8.
 * Where a text cannot be kept as it is, the notes that come with the bytes are checked too: a
 * replaced quote gives a plain note, a character the encoding lacks gives an error. BankWithText
 * puts one text into all four kinds of place, so a single troublesome text yields four notes.
 * Files of the suite go through the same round trip, and the bundled example has to match byte for
 * byte.
 */
#include <QTest>

#include "bank/loader.h"
#include "bank/text_decode.h"
#include "bank_builder.h"
#include "bank_listing.h"
#include "convert/tst_writer.h"
#include "scratch_files.h"

using namespace zachet;
using namespace zachet::testing;
using namespace Qt::StringLiterals;

// Makes the enum known to the meta-type system, through which the `encoding` column and its QFETCH
// pass it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(zachet::TextEncoding)

namespace {

// One category of one question with one answer, the same text in all four places.
TestBank BankWithText(const std::string& text) {
    // The places are the test name, the category name, the question and its only answer, which is
    // right. Tests below rely on this when they expect four notes, the last one pointing at the
    // answer.
    return BankBuilder()
        .Name(text)
        .Thresholds({0, 0, 1, 1, 1})
        .EmptyCategory(text, 1)
        .Question(text, {{text, true}})
        .Build();
}

}  // namespace

class TestTstWriter : public QObject {
    Q_OBJECT

  private slots:
    void textsReadBack_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readBack");
        QTest::addColumn<int>("changedAt");  // -1: unchanged
        QTest::newRow("plain") << "Сколько будет 2 + 2?"
                               << "Сколько будет 2 + 2?" << -1;
        QTest::newRow("commas") << "Да, конечно, нет"
                                << "Да, конечно, нет" << -1;
        QTest::newRow("line ends and a blank line") << "одна\nдве\n\nчетыре"
                                                    << "одна\nдве\n\nчетыре" << -1;
        // Line ends are normalised to LF without a note: -1 means that nothing is reported, not
        // that the text is identical.
        QTest::newRow("CR LF and a lone CR") << "одна\r\nдве\rтри"
                                             << "одна\nдве\nтри" << -1;
        QTest::newRow("blanks at the edges") << "  a \t"
                                             << "  a \t" << -1;
        QTest::newRow("empty") << ""
                               << "" << -1;
        QTest::newRow("cp1251 punctuation") << "Ёжик «в» тумане №1 — ё, € ‰ …"
                                            << "Ёжик «в» тумане №1 — ё, € ‰ …" << -1;
        QTest::newRow("quote alone stays") << "Что такое \"ОЗУ\"?"
                                           << "Что такое \"ОЗУ\"?" << -1;
        // A quote that comes with a comma, a line end, a leading position or a trailing blank is
        // replaced by a guillemet. The index is zero-based: «Он сказал: » takes places 0 to 10, so
        // the first quote is at 11.
        QTest::newRow("quote and comma") << "Он сказал: \"да\", и ушёл"
                                         << "Он сказал: «да», и ушёл" << 11;
        QTest::newRow("quote and line end") << "Ответ \"а\"\nили б"
                                            << "Ответ «а»\nили б" << 6;
        QTest::newRow("leading quote") << "\"ОЗУ\" — память"
                                       << "«ОЗУ» — память" << 0;
        QTest::newRow("quote and a trailing blank") << "дюйм 5\" "
                                                    << "дюйм 5» " << 6;
        QTest::newRow("quotes inside brackets") << "print(\"a, b\") и [\"c\", d]"
                                                << "print(«a, b») и [«c», d]" << 6;
    }
    void textsReadBack() {
        QFETCH(QString, text);
        QFETCH(QString, readBack);
        QFETCH(int, changedAt);
        for (const TextEncoding encoding : {TextEncoding::Cp1251, TextEncoding::Utf8}) {
            const WrittenFile file = WriteTst(BankWithText(text.toStdString()), encoding);
            const TestBank bank = LoadTstBytes(file.bytes);
            const std::string expected = readBack.toStdString();
            QCOMPARE(bank.TestName, expected);
            QCOMPARE(bank.Categories.at(0).Name, expected);
            QCOMPARE(std::string(bank.Categories[0].Questions.at(0).Text), expected);
            QCOMPARE(std::string(bank.Categories[0].Questions[0].Answers.at(0)), expected);
            QCOMPARE(bank.Categories[0].Questions[0].Correct.at(0), true);
            if (changedAt < 0) {
                QVERIFY(file.notes.empty());
                continue;
            }
            QCOMPARE(file.notes.size(), std::size_t{4});  // one for each place
            QCOMPARE(file.notes[3].inText->place, (TestPlace{0, 0, 0}));
            for (const Diagnostic& note : file.notes) {
                // The index counts characters, not UTF-8 bytes: in the "quote and comma" row it is
                // 11, though the quote is at byte 19.
                QCOMPARE(note.inText->charIndex, static_cast<std::size_t>(changedAt));
                QVERIFY(!note.IsError());
            }
        }
    }

    void bundledExampleIsWrittenByteForByte() {
        const std::string path = ExamplePath("example.tst");
        TestBank bank;
        LoadTstFile(bank, path);
        // Without an encoding argument the writer uses cp1251. Comparing bytes, not banks, also
        // catches a change of quoting or line ends that the loader would read alike.
        const WrittenFile file = WriteTst(bank);
        QVERIFY(file.notes.empty());
        QCOMPARE(QByteArray::fromStdString(file.bytes),
                 QByteArray::fromStdString(SuiteFileBytes(path)));
    }

    void everySuiteFileComesBackTheSame_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<TextEncoding>("encoding");
        for (const std::string& path : OpenableSuiteTstFiles()) {
            // Keeps the last folder and the file name, so files of the same name in different
            // folders get different row names.
            const QString name = QString::fromStdString(path).section(u'/', -2);
            QTest::newRow(qPrintable(name + u" cp1251"_s))
                << QString::fromStdString(path) << TextEncoding::Cp1251;
            QTest::newRow(qPrintable(name + u" UTF-8"_s))
                << QString::fromStdString(path) << TextEncoding::Utf8;
        }
    }
    void everySuiteFileComesBackTheSame() {
        QFETCH(QString, path);
        QFETCH(TextEncoding, encoding);
        TestBank bank;
        LoadTstFile(bank, path.toStdString());
        const WrittenFile file = WriteTst(bank, encoding);
        // The banks are compared through their listings, because the bytes may differ when the
        // encoding does.
        QCOMPARE(DescribeBank(LoadTstBytes(file.bytes)), DescribeBank(bank));
    }

    void charactersCp1251LacksAreErrors() {
        // Three characters are missing from cp1251: the message names the first, at index 2, and
        // counts the other two.
        const TestBank bank = BankWithText("x ≤ y и 😀 ≠");
        const WrittenFile cp1251 = WriteTst(bank);
        QCOMPARE(cp1251.notes.size(), std::size_t{4});  // one for each text
        const Diagnostic& first = cp1251.notes[0];
        QVERIFY(first.IsError());
        QCOMPARE(first.inText->place, TestPlace{});
        QCOMPARE(first.inText->charIndex, std::size_t{2});
        QCOMPARE(QString::fromStdString(first.message),
                 u"символа «≤» (U+2264) нет в кодировке Windows-1251; других таких символов в этом "
                 "тексте: 2"_s);
        QCOMPARE(cp1251.notes[3].inText->place, (TestPlace{0, 0, 0}));

        const WrittenFile utf8 = WriteTst(bank, TextEncoding::Utf8);
        QVERIFY(utf8.notes.empty());
        // UTF-8 output starts with a byte order mark, then the test name in quotes and CR LF.
        QVERIFY(utf8.bytes.starts_with("\xEF\xBB\xBF\"x ≤ y и 😀 ≠\"\r\n"));
        QCOMPARE(std::string(LoadTstBytes(utf8.bytes).Categories.at(0).Questions.at(0).Text),
                 bank.TestName);
    }

    // «�» stands for bytes that were no text; cp1251's undefined byte 0x98, which it is read
    // from, must not be written for it.
    void replacementCharacterIsNeverWrittenInCp1251() {
        const WrittenFile cp1251 = WriteTst(BankWithText("a\uFFFDb"));
        QCOMPARE(cp1251.notes.size(), std::size_t{4});
        QVERIFY(cp1251.notes[0].IsError());
        QCOMPARE(cp1251.notes[0].inText->charIndex, std::size_t{1});
        QCOMPARE(QString::fromStdString(cp1251.notes[0].message),
                 u"символа «\uFFFD» (U+FFFD) нет в кодировке Windows-1251: им показаны байты "
                 "входного файла, которые не читаются как текст; исправьте файл в этом месте"_s);
        // The bytes are filled in even when there are errors, so they can be searched here.
        QVERIFY(cp1251.bytes.find('\x98') == std::string::npos);
    }

    void everyCp1251CharacterIsWritten() {
        std::string bytes;
        for (int b = 0x20; b < 0x100; ++b) {
            // The quote is left out because the text also holds a comma, and next to one it would
            // become a guillemet.
            if (b != '"' && b != 0x98) {  // 0x98 is undefined in cp1251
                bytes += static_cast<char>(b);
            }
        }
        const DecodedText decoded = DecodeText(bytes);
        // Had the decoder guessed another encoding, the text would not hold the cp1251 characters
        // this test is about.
        QCOMPARE(decoded.guess.encoding, TextEncoding::Cp1251);
        const std::string& text = decoded.text;
        const WrittenFile file = WriteTst(BankWithText(text));
        QVERIFY(file.notes.empty());
        QCOMPARE(LoadTstBytes(file.bytes).TestName, text);
        QVERIFY(file.bytes.find(bytes) != std::string::npos);  // one byte for each
    }
};

QTEST_GUILESS_MAIN(TestTstWriter)
#include "test_tst_writer.moc"
