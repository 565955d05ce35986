/*
 * Tests the GIFT side of the converter, in both directions. GIFT text goes through Convert into a
 * .tst, the resulting bank is compared as text by DescribeBank, and in many tests the written
 * bytes are loaded again to show that file and bank agree. Export is checked through ThroughGift
 * or WriteGift, against expected text, a second reading or an outside parser run under node. Notes
 * are checked by their place in the source as line:column, counted from one, with 0:0 for the file
 * as a whole. FromGift keeps the answers in file order so that expectations can be written down;
 * the tests of shuffling call Convert themselves.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "bank/loader.h"
#include "bank/text_decode.h"
#include "bank_builder.h"
#include "bank_listing.h"
#include "convert/answer_order.h"
#include "convert/converter.h"
#include "convert/gift_writer.h"
#include "convert/source_text.h"
#include "convert/tst_writer.h"
#include "convert_notes.h"

using namespace zachet;
using namespace zachet::testing;
using namespace Qt::StringLiterals;

namespace {

// Reads GIFT into a .tst in Windows-1251 with the answers left in file order. The name "файл"
// stands in for the input file's name, which is why questions before any $CATEGORY appear under "#
// файл" in the tables. A character that Windows-1251 lacks makes the conversion fail here, so
// tests that need such characters call Convert with UTF-8.
Conversion FromGift(const QByteArray& gift, const HeaderOptions& options = {}) {
    return Convert(gift.toStdString(), FileFormat::Gift, FileFormat::Tst, "файл", options,
                   TextEncoding::Cp1251, AnswerOrder{.keep = true, .seed = {}});
}

// Streamed into a data row, a bare literal is stored as a QString, which does not fit a QByteArray
// column; this makes the type right. The length is taken up to the first NUL, so rows that hold
// NUL bytes build their QByteArray with an explicit length instead.
QByteArray Utf8(const char* text) {
    return QByteArray(text);
}

// One category named as the test, of questions whose answers read "+right" or "-wrong".
TestBank MakeBank(const std::string& name,
                  const std::vector<std::pair<std::string, QStringList>>& questions) {
    BankBuilder b;
    // The second argument is the number of questions to ask, here every question given. With four
    // questions the written GIFT therefore carries "ask = 4", as writtenGiftMarksAndWeights
    // expects.
    b.Name(name).EmptyCategory(name, static_cast<int>(questions.size()));
    for (const auto& [text, answers] : questions) {
        std::vector<KeyedAnswer> keyed;
        for (const QString& a : answers) {
            // The first character is the mark and the rest is the text: "+b" gives "b" as right,
            // "-" alone gives an empty wrong answer. Any mark other than "+" counts as wrong, so a
            // forgotten mark would silently lose the answer's first letter.
            keyed.emplace_back(a.mid(1).toStdString(), a.startsWith(u'+'));
        }
        b.Question(text, keyed);
    }
    return b.Build();
}

// .tst → GIFT → .tst, all in memory, as the command does it.
struct Trip {
    // Both halves are kept so that a test can look at the GIFT in between and at the notes of
    // either step, not just at the final bank.
    Conversion gift;
    Conversion back;
};
// The way back writes UTF-8, so characters outside Windows-1251 survive the trip. No answer order
// is passed, yet the tests built on this expect the old order: a file the converter wrote itself
// must come back unshuffled.
Trip ThroughGift(const std::string& tstBytes) {
    Trip t;
    t.gift = Convert(tstBytes, FileFormat::Tst, FileFormat::Gift, "x", {});
    t.back = Convert(t.gift.bytes, FileFormat::Gift, FileFormat::Tst, "x", {}, TextEncoding::Utf8);
    return t;
}

}  // namespace

// Qt Test runs every private slot as a test of its own. A slot whose name ends in _data fills a
// table for the slot of the same name without the ending, which then runs once for each row, so
// the two names must be changed together.
class TestGift : public QObject {
    Q_OBJECT

  private slots:
    // The expected bank is DescribeBank's short form: "# " starts a category, "? " a question, "+
    // " a right answer and "- " a wrong one, while "⏎" stands for a line break inside a text.
    void readsMultipleChoiceQuestions_data() {
        QTest::addColumn<QByteArray>("gift");
        QTest::addColumn<QString>("bank");
        QTest::newRow("one right answer") << Utf8("Сколько будет 2 + 2? {~3 =4 ~5}")
                                          << "# файл\n? Сколько будет 2 + 2?\n- 3\n+ 4\n- 5";
        QTest::newRow("name dropped, answers on lines of their own")
            << Utf8("::В1:: Столица Франции?\n{\n    ~Лион\n    =Париж\n\t~Марсель\n}\n")
            << "# файл\n? Столица Франции?\n- Лион\n+ Париж\n- Марсель";
        // Without any "=" the sign of the weight decides: 50 is right, -100 and also 0 are wrong.
        // The weight itself is taken off the text, so "~%0%7" leaves the wrong answer "7".
        QTest::newRow("weights: right are the positive ones")
            << Utf8("Какие числа чётные? {~%50%2 ~%50%4 ~%-100%3 ~%-100%5 ~%0%7}")
            << "# файл\n? Какие числа чётные?\n+ 2\n+ 4\n- 3\n- 5\n- 7";
        QTest::newRow("weights with a decimal point or comma")
            << Utf8("Q {~%33.33333%a ~%33,3%b ~%33.33333%c ~%-100%d}")
            << "# файл\n? Q\n+ a\n+ b\n+ c\n- d";
        // A weight needs a number between two percent signs. "%50" has no second sign and "%x%" no
        // number, so both stay in the answer as written.
        QTest::newRow("percent that is no weight")
            << Utf8("Скидка? {=%50 ~%x%}") << "# файл\n? Скидка?\n+ %50\n- %x%";
        // Each backslash is doubled for C++, so the reader sees "\~" for "\\~". A backslash before
        // a character that GIFT does not escape stays: "C:\temp" keeps it, while "\n" in the
        // wording becomes a line break.
        QTest::newRow("escapes")
            << Utf8(
                   "Что значат \\~, \\=, \\#, \\{, \\}, \\: и \\\\?\\nВторая строка "
                   "{=\\~ тильда ~\\=\\# ~a\\:b ~C:\\temp}")
            << "# файл\n? Что значат ~, =, #, {, }, : и \\?⏎Вторая строка\n+ ~ тильда\n- =#\n"
               "- a:b\n- C:\\temp";
        // Questions before the first category go into one named after the file. The
        // "$course$/top/" prefix is dropped, and the other slashes stay as they are, the doubled
        // one in "1//2" too. A blank line after the category line is optional.
        QTest::newRow("categories")
            << Utf8(
                   "До категорий {=a ~b}\n\n$CATEGORY: $course$/top/Алгебра\n\nПервый {=a ~b}\n\n"
                   "$CATEGORY: Геометрия/Треугольники\nВторой {=a ~b}\n\n"
                   "$CATEGORY: Дроби 1//2\nТретий {=a ~b}")
            << "# файл\n? До категорий\n+ a\n- b\n# Алгебра\n? Первый\n+ a\n- b\n"
               "# Геометрия/Треугольники\n? Второй\n+ a\n- b\n# Дроби 1//2\n? Третий\n+ a\n- b";
        // The bare top category has no name left once its prefix is gone, so the file's name is
        // used. The questions are not merged with those already under that name: two categories
        // called "файл" result.
        QTest::newRow("the platform's top category is the file's")
            << Utf8("Q {=a ~b}\n\n$CATEGORY: $course$/top\n\nR {=c ~d}")
            << "# файл\n? Q\n+ a\n- b\n# файл\n? R\n+ c\n- d";
        QTest::newRow("categories without questions left out")
            << Utf8("$CATEGORY: $course$/top\n\n$CATEGORY: Пустая\n\n$CATEGORY: Б\nQ {=a ~b}")
            << "# Б\n? Q\n+ a\n- b";
        // Blanks at both edges of each line go, but the line breaks stay. Indentation of code is
        // therefore lost in plain text, unlike in the row with a pre block below.
        QTest::newRow("a question over several lines keeps them")
            << Utf8("Прочитайте код:\n    x = 1\n    x = x + 1  \nЧему равно x? {\n  ~1\n  =2\n}")
            << "# файл\n? Прочитайте код:⏎x = 1⏎x = x + 1⏎Чему равно x?\n- 1\n+ 2";
        QTest::newRow("an answer over two lines")
            << Utf8("Q? {\n  =первая строка\n   вторая строка\n  ~нет\n}")
            << "# файл\n? Q?\n+ первая строка⏎вторая строка\n- нет";
        // The "//" in "7 // 2" belongs to the wording because text stands before it on its line.
        // The remark after the closing brace is dropped as well; taken as text it would turn the
        // question into a missing-word one with a gap.
        QTest::newRow("comments at line starts only")
            << Utf8(
                   "// перед вопросом\nЧто выведет print(7 // 2)? {\n  // внутри\n  =3\n"
                   "  ~3.5\n} // после ответов")
            << "# файл\n? Что выведет print(7 // 2)?\n+ 3\n- 3.5";
        QTest::newRow("html: an escaped line end breaks the line")
            << Utf8("[html]Первая строка\\nвторая <b>строка</b> {=a ~b}")
            << "# файл\n? Первая строка⏎вторая строка\n+ a\n- b";
        // In text marked [html] a line end is just a blank, and only tags such as br break the
        // line. Comments are dropped, named and numeric entities become characters, and the
        // no-break space at the very end is trimmed like other blanks.
        QTest::newRow("html: tags, line breaks and entities")
            << Utf8(
                   "::Q::[html]<p>Вода — H<sub>2</sub>O,<br>а соль &laquo;NaCl&raquo;\n"
                   "&amp; &#8470;1&nbsp;</p><!-- x -->{~<p>да</p> =<b>нет</b>}")
            << "# файл\n? Вода — H2O,⏎а соль «NaCl» & №1\n- да\n+ нет";
        // The [moodle] format differs from [html] in one point tested here: a line end in the
        // source is a line break in the text. Runs of blanks still shrink to one and tags still
        // go.
        QTest::newRow("moodle format: a line end breaks the line")
            << Utf8("[moodle]Строка  один\nстрока <i>два</i> {=a ~b}")
            << "# файл\n? Строка один⏎строка два\n+ a\n- b";
        QTest::newRow("plain keeps markup") << Utf8("[plain]Что делает <b>? {=жирный ~&amp;}")
                                            << "# файл\n? Что делает <b>?\n+ жирный\n- &amp;";
        QTest::newRow("text without a marker is plain")
            << Utf8("a < b && c > d, a<b и c>d {=a ~x<y}")
            << "# файл\n? a < b && c > d, a<b и c>d\n+ a\n- x<y";
        // Unmarked text has its entities decoded, unlike text marked [plain]. An unknown name such
        // as "&x;" and a lone "&" as in "R&D" are left as they stand.
        QTest::newRow("entities without a marker are characters, as a platform shows them")
            << Utf8("2 &lt; 3, &laquo;да&raquo; и 25&nbsp;% &x; {=a ~&amp; ~R&D}")
            << "# файл\n? 2 < 3, «да» и 25\u00A0% &x;\n+ a\n- &\n- R&D";
        // Between other characters the no-break space survives, even beside ordinary blanks. An
        // answer made of nothing else comes out empty, and the writer relies on this: it writes an
        // empty answer as "[html]&nbsp;" and expects to read it back empty.
        QTest::newRow("a no-break space in HTML stays one")
            << Utf8("[html]25&nbsp;% и 3 &nbsp; 4&nbsp;{=a ~[html]&nbsp;}")
            << "# файл\n? 25\u00A0% и 3 \u00A0 4\n+ a\n- ";
        // A real tag switches unmarked text to HTML, but line ends still break lines, as they do
        // under [moodle]. The "=" inside the img tag is escaped because an unescaped one in the
        // block would count as the start of an answer.
        QTest::newRow("text without a marker that holds tags is HTML")
            << Utf8(
                   "Вода — H<sub>2</sub>O\nи &laquo;лёд&raquo; {=a<br/>b ~c &amp; d "
                   "<img src\\=\"x.png\">}")
            << "# файл\n? Вода — H2O⏎и «лёд»\n+ a⏎b\n- c & d";
        // Inside pre, line ends and leading blanks are part of the text, so the nested return
        // keeps its eight blanks. The line end right after the opening tag and the one before the
        // closing tag add no empty lines.
        QTest::newRow("preformatted code keeps its lines, indentation and quotes")
            << Utf8(
                   "[html]<p>Что выведет код?</p><pre>\ndef f(x):\n    if x &lt; 1:\n"
                   "        return 'да'\n</pre>{=да ~нет}")
            << "# файл\n? Что выведет код?⏎def f(x):⏎    if x < 1:⏎        return 'да'\n"
               "+ да\n- нет";
        // Each item starts a line of its own, numbered in an ordered list and with a bullet in an
        // unordered one. The last item has no closing tag and must still end with its list.
        QTest::newRow("list items keep their numbers and bullets")
            << Utf8("[html]Порядок:<ol><li>раз</li><li> два</li></ol><ul><li>пункт</ul>{=a ~b}")
            << "# файл\n? Порядок:⏎1. раз⏎2. два⏎• пункт\n+ a\n- b";
        // The tag is far longer than a text may be, yet the question converts: the length limit is
        // for what remains after the markup is gone. The ">" inside the quoted alt text must not
        // end the tag.
        QTest::newRow("a picture of any length goes whole")
            << "[html]До <img alt=\"a > b\" src=\"data:image/png;base64," +
                   QByteArray(300000, 'A') + "\"> после {=a ~b}"
            << "# файл\n? До после\n+ a\n- b";
        // 70000 blanks exceed the limit of 65536 characters, but in HTML they shrink to one before
        // the length is judged. In plain text the same run counts in full and the question is
        // refused, as brokenQuestionsAreSkipped shows.
        QTest::newRow("a long run of blanks in HTML is one blank")
            << "[html]До" + QByteArray(70000, ' ') + "после {=a ~b}"
            << "# файл\n? До после\n+ a\n- b";
        // Text after the closing brace makes a missing-word question, and five underscores take
        // the place of the block. The full stop stays tight against the gap, while the blank
        // before "написал" is kept.
        QTest::newRow("missing word: the gap in place of the answers")
            << Utf8(
                   "Столица Франции — {=Париж ~Лион ~Марсель}.\n\n{=Пушкин ~Лермонтов} написал "
                   "«Онегина»")
            << "# файл\n? Столица Франции — _____.\n+ Париж\n- Лион\n- Марсель\n"
               "? _____ написал «Онегина»\n+ Пушкин\n- Лермонтов";
        // As soon as one answer has "=", weights no longer make an answer right: "~%50%half" and
        // even "~%100%c" come out wrong. The positive-weight rule is for blocks without any "=".
        QTest::newRow("an equals sign makes the question single-answer")
            << Utf8("Q {~wrong =full ~%50%half ~%-50%bad}\n\nR {=a =b ~%100%c}")
            << "# файл\n? Q\n- wrong\n+ full\n- half\n- bad\n? R\n+ a\n+ b\n- c";
        // An answer without a marker inherits the question's format, so "<u>y</u>" loses its tags
        // here, while the [plain] answer keeps "<b>" as text.
        QTest::newRow("answers take the question's format or their own")
            << Utf8("[html]<p>Q</p>{=[plain]<b> ~[html]<i>x</i> ~<u>y</u>}")
            << "# файл\n? Q\n+ <b>\n- x\n- y";
        QTest::newRow("markdown signs stay") << Utf8("[markdown]**Жирный** вопрос {=a ~b}")
                                             << "# файл\n? **Жирный** вопрос\n+ a\n- b";
        QTest::newRow("feedback dropped")
            << Utf8("Q {=a#верно ~b # неверно ####общий отзыв}") << "# файл\n? Q\n+ a\n- b";
        QTest::newRow("empty answer kept") << Utf8("Q {=a ~}") << "# файл\n? Q\n+ a\n- ";
        // One question of each kind that is not a multiple choice, followed by one that is. A
        // block with a single "=" answer is a short answer, even in the middle of a sentence, so
        // "Москва — {=столица} России." is left out too.
        QTest::newRow("skipped kinds leave nothing behind")
            << Utf8(
                   "Верно? {T}\n\nКто? {=Пушкин}\n\nСколько? {#3:1}\n\nПары {=a -> 1 =b -> 2}\n\n"
                   "Эссе {}\n\nМосква — {=столица} России.\n\nОписание.\n\nВерно? {F}\n\n"
                   "Верно? {TRUE}\n\nКто? {Пушкин}\n\nОстался {=да ~нет}")
            << "# файл\n? Остался\n+ да\n- нет";
        // The input encoding is not passed in; the reader has to find out from the bytes that
        // these are Windows-1251 and not UTF-8.
        QTest::newRow("cp1251 file") << QByteArray::fromStdString(EncodeCp1251("Ёлка? {=да ~нет}"))
                                     << "# файл\n? Ёлка?\n+ да\n- нет";
        // The byte-order mark must not end up in the wording. In the literal the hex escape ends
        // at "Q" only because Q is no hex digit; a text starting with A to F would be swallowed by
        // the escape.
        QTest::newRow("byte-order mark and CR LF")
            << Utf8("\xEF\xBB\xBFQ\r\n{=a\r\n~b}\r\n\r\nR {=c ~d}")
            << "# файл\n? Q\n+ a\n- b\n? R\n+ c\n- d";
        // A lone CR counts as a line end, so two in a row are the blank line that separates
        // questions.
        QTest::newRow("lone CR line ends") << Utf8("Q\r{=a\r~b}\r\rR {=c ~d}\r\rS {=e ~f}")
                                           << "# файл\n? Q\n+ a\n- b\n? R\n+ c\n- d\n? S\n+ e\n- f";
    }
    void readsMultipleChoiceQuestions() {
        QFETCH(QByteArray, gift);
        QFETCH(QString, bank);
        const Conversion c = FromGift(gift);
        // The notes are printed on failure, since they say why the converter gave up. QVERIFY2
        // stops the test here, before an empty result is compared.
        QVERIFY2(!c.Failed(), qPrintable(NotesText(c.notes)));
        // With false the description leaves out the header and the counts beside each category,
        // which these rows do not care about. The comparison after it uses the full form and so
        // covers those as well.
        QCOMPARE(DescribeBank(c.bank, false), bank);
        // What the converter wrote is what it read.
        QCOMPARE(DescribeBank(LoadTstBytes(c.bytes)), DescribeBank(c.bank));
    }

    // Each note is searched for as "line:column: kind: message" in the joined notes, so a row may
    // give just the start of a message, and further notes for the same input do not make it fail.
    void notesAtTheirPlace_data() {
        QTest::addColumn<QByteArray>("gift");
        QTest::addColumn<QString>("note");
        // Appended to inputs whose own question is left out: without at least one multiple-choice
        // question the conversion as a whole would fail and the test would stop before the note is
        // looked at. The leading blank line ends the question before it.
        const QByteArray ok = "\n\nХороший {=да ~нет}";
        QTest::newRow("true or false")
            << "Q {=a ~b}\n\n  ::В2:: Верно? {FALSE#нет}" + ok
            << "3:3: warning: не перенесён вопрос «верно или неверно»: «Зачёт» задаёт только "
               "вопросы с выбором ответа";
        QTest::newRow("short answer") << "Кто? {=Пушкин =А. С. Пушкин}" + ok
                                      << "1:1: warning: не перенесён вопрос с кратким ответом";
        QTest::newRow("numerical")
            << "Сколько? {#3:1}" + ok << "1:1: warning: не перенесён числовой вопрос";
        QTest::newRow("matching") << "Пары {=a -> 1 =b -> 2}" + ok
                                  << "1:1: warning: не перенесён вопрос на соответствие";
        QTest::newRow("essay") << "Эссе {}" + ok << "1:1: warning: не перенесён вопрос-эссе";
        QTest::newRow("short answer without an equals sign")
            << "Кто? {Пушкин}" + ok << "1:1: warning: не перенесён вопрос с кратким ответом";
        QTest::newRow("description") << "Текст без ответов." + ok
                                     << "1:1: warning: не перенесён текст без ответов (описание)";
        QTest::newRow("feedback, once with the count")
            << Utf8("Q {=a ~b}\n\nR {=a #да ~b}\n\nS {=a ~b#нет}")
            << "3:7: warning: отзывы после «#» отброшены: «Зачёт» их не показывает "
               "(вопросов с отзывами: 2)";
        QTest::newRow("several equals signs")
            << Utf8("Q {=a =b ~c}")
            << "1:3: warning: у вопроса 2\u00A0ответа с «=»: в «Зачёте» нужно будет отметить их "
               "все, а не один";
        // Two weights of 33.333 add up to 66.666, shown with a decimal comma and rounded to two
        // places as 66,67. The place is the opening brace, column 3, since the sum belongs to the
        // block and not to one answer.
        QTest::newRow("weights adding up to a fraction")
            << Utf8("Q {~%33.333%a ~%33.333%b ~c}")
            << "1:3: warning: веса правильных ответов дают в сумме 66,67\u00A0%, а не 100\u00A0%";
        QTest::newRow("weights not adding up")
            << Utf8("Q {~%50%a ~%30%b ~c}")
            << "1:3: warning: веса правильных ответов дают в сумме 80\u00A0%, а не 100\u00A0%";
        QTest::newRow("weights a little short")
            << Utf8("Q {~%50%a ~%46%b ~c}")
            << "1:3: warning: веса правильных ответов дают в сумме 96\u00A0%, а не 100\u00A0%";
        // 99 must still be told of. A tolerance for rounded weights has to stay below one
        // percentage point, or three times 33 would pass in silence.
        QTest::newRow("weights one short")
            << Utf8("Q {~%33%a ~%33%b ~%33%c ~d}")
            << "1:3: warning: веса правильных ответов дают в сумме 99\u00A0%, а не 100\u00A0%";
        QTest::newRow("markup with a meaning")
            << Utf8("::Q::\n[html]H<sub>2</sub>O?<b>x</b>{=a ~b}")
            << "2:1: warning: удалена разметка <sub>, <b>: «Зачёт» показывает только простой текст";
        QTest::newRow("picture, at its line")
            << Utf8("[html]Что на рисунке?\n<br>\n  <img src=\"a.png\">{=a ~b}")
            << "3:3: warning: изображение удалено: «Зачёт» показывает только текст";
        QTest::newRow("picture, at its line of lone CRs")
            << Utf8("Q {=a ~b}\r\r[html]Что на рисунке?\r<br>\r  <img src=\"a.png\">{=a ~b}")
            << "5:3: warning: изображение удалено: «Зачёт» показывает только текст";
        QTest::newRow("picture, at its line past lone CRs and an LF")
            << Utf8("Q {=a ~b}\r\r[html]Что?\r\n<br>\n  <img src=\"a.png\">{=a ~b}")
            << "5:3: warning: изображение удалено: «Зачёт» показывает только текст";
        QTest::newRow("tags without a marker, as with [html]")
            << Utf8("Q\nH<sub>2</sub>O {=a ~b}")
            << "1:1: warning: тексты в формате HTML записаны простым текстом";
        QTest::newRow("partial credit beside an equals sign")
            << Utf8("Q {~wrong =full\n  ~%50%half}")
            << "2:3: warning: частичный балл «%50%» не переносится: в «Зачёте» правильными "
               "считаются только "
               "ответы с «=», и ученик должен выбрать «full»";
        QTest::newRow("partial credit beside several equals signs")
            << Utf8("Q {=a =b ~%33.5%c}")
            << "1:10: warning: частичный балл «%33.5%» не переносится: в «Зачёте» правильными "
               "считаются только "
               "ответы с «=», и ученик должен отметить их все";
        // These bytes are no valid UTF-8 and are read as Windows-1251, which gives letters but no
        // words. The hint concerns the whole file, hence 0:0.
        QTest::newRow("KOI8-R read as cp1251")
            << QByteArray(
                   "\xF7\xCF\xD0\xD2\xCF\xD3 \xCF \xD4\xC5\xD3\xD4\xC5? {=\xC4\xC1 ~\xCE\xC5\xD4}")
            << "0:0: warning: файл похож на текст в кодировке КОИ-8, а прочитан как Windows-1251";
        // The length is given because a NUL would end the literal early. Twelve takes in the
        // eleven characters and the literal's closing NUL; the note stands at the first NUL, in
        // column 9.
        QTest::newRow("NUL byte") << QByteArray("Q {=a ~b\0c}", 12)
                                  << "1:9: warning: нулевой байт в тексте";
        QTest::newRow("html, once per file")
            << Utf8("::a::[html]<p>Q</p>{=a ~b}\n\n[html]R{=a ~b}")
            << "1:6: warning: тексты в формате HTML записаны простым текстом";
        QTest::newRow("markdown") << Utf8("[markdown]Q {=a ~b}")
                                  << "1:1: warning: разметка Markdown не поддерживается";
        // The right answer is the 27th, one past the 26 places shown, so the note has to say both
        // that answers are hidden and that the right one is among them.
        QTest::newRow("more answers than the window shows")
            << Utf8(
                   "Q {~1 ~2 ~3 ~4 ~5 ~6 ~7 ~8 ~9 ~10 ~11 ~12 ~13 ~14 ~15 ~16 ~17 ~18 ~19 ~20 ~21 "
                   "~22 ~23 ~24 ~25 ~26 =27}")
            << "1:3: warning: у вопроса 27\u00A0ответов, показываются только первые 26; "
               "правильный ответ под номером 27 не будет показан";
        QTest::newRow("no right answer")
            << Utf8("Q {~a ~b}") << "1:1: warning: ни один ответ не отмечен правильным";
        QTest::newRow("category left empty")
            << "$CATEGORY: А\nВерно? {T}\n\n$CATEGORY: Б" + ok
            << "1:1: warning: в категории не осталось вопросов, она не записана";
        QTest::newRow("unknown setting")
            << "// zachet: colour = red" + ok
            << "1:4: warning: неизвестная настройка «colour» пропущена";
        // The weight is longer than the longest allowed text and must still be read as a number:
        // the zeros fall away and the message shows "%50%". The row on digits in
        // longLinesAreNotHeldWhole covers the reader's part in this.
        QTest::newRow("a weight padded with zeros past a text's length")
            << "Q {=a ~%" + QByteArray(70000, '0') + "50%b}"
            << "1:7: warning: частичный балл «%50%» не переносится";
        QTest::newRow("setting that does not parse")
            << "// zachet: minutes = много" + ok
            << "1:4: warning: непонятное значение настройки «minutes»: «много»";
    }
    void notesAtTheirPlace() {
        QFETCH(QByteArray, gift);
        QFETCH(QString, note);
        const Conversion c = FromGift(gift);
        QVERIFY2(!c.Failed(), qPrintable(NotesText(c.notes)));
        QVERIFY2(NotesText(c.notes).contains(note), qPrintable(NotesText(c.notes)));
    }

    // A «�» the file holds is a character like any other: only bytes that are not UTF-8 are
    // told of, at the first of them.
    void bytesThatAreNoTextAreToldAtTheFirst_data() {
        QTest::addColumn<QByteArray>("gift");
        QTest::addColumn<QString>("note");  // empty: none
        QTest::newRow("a «�» of the file's own") << Utf8("Вопрос � {=да ~нет}") << QString();
        QTest::newRow("a «�» of its own, then a stray byte")
            << QByteArray("Вопрос \xEF\xBF\xBD и \xFF? {=да ~нет}")
            << "1:12: warning: байт не в UTF-8, показан как «�»";
        // 0xD0 starts a two-byte character and the file ends there. The reader must notice this at
        // the end of input, on a line that holds nothing else.
        QTest::newRow("a character cut off at the end")
            << QByteArray("Вопрос? {=да ~нет}\n\xD0") << "2:1: warning: байт не в UTF-8";
    }
    void bytesThatAreNoTextAreToldAtTheFirst() {
        QFETCH(QByteArray, gift);
        QFETCH(QString, note);
        const Conversion c = Convert(gift.toStdString(), FileFormat::Gift, FileFormat::Tst, "файл",
                                     {}, TextEncoding::Utf8, {.keep = true, .seed = {}});
        const QString notes = NotesText(c.notes);
        // Checks both ways: the note must be there when the row names one and absent when the
        // row's note is empty. The line after it then checks the place.
        QVERIFY2(notes.contains(u"байт не в UTF-8"_s) == !note.isEmpty(), qPrintable(notes));
        QVERIFY2(note.isEmpty() || notes.contains(note), qPrintable(notes));
    }

    // Places are written as if the broken question began the file; the test adds the lines it puts
    // in front.
    void brokenQuestionsAreSkipped_data() {
        QTest::addColumn<QByteArray>("gift");
        QTest::addColumn<QString>("error");
        // The error stands at the opening brace, not at the end where the closing one was missed,
        // because that is where the author of the file has to look.
        QTest::newRow("answers not closed")
            << Utf8("Q {=a ~b\n  ~c") << "1:3: error: блок ответов не закрыт: нет «}»";
        QTest::newRow("closing brace alone")
            << Utf8("Q } a {=a ~b}")
            << "1:3: error: «}» без «{»; если это часть текста, напишите «\\}»";
        QTest::newRow("two questions without a blank line")
            << Utf8("Q1 {=a ~b}\nQ2 {=c ~d}")
            << "2:4: error: второй блок ответов в одном вопросе: нет пустой строки между "
               "вопросами?";
        QTest::newRow("brace inside the answers")
            << Utf8("Q {=a { ~b}")
            << "1:7: error: «{» внутри блока ответов; если это часть текста, напишите «\\{»";
        QTest::newRow("name not closed")
            << Utf8("::Q1 Текст {=a ~b}") << "1:1: error: название вопроса не закрыто";
        QTest::newRow("answer without a sign")
            << Utf8("Q {да ~нет}")
            << "1:4: error: ответ должен начинаться с «=» (правильный) или «~» (неправильный)";
        // One character over the limit of 65536. textsAtTheLengthLimitConvert holds the other side
        // of the boundary, so a change of the limit or of the comparison shows in one of the two.
        QTest::newRow("wording longer than the program opens")
            << QByteArray(65537, 'x') + " {=a ~b}"
            << "1:1: error: текст вопроса длиннее 65\u00A0536\u00A0символов: «Зачёт» такой тест не "
               "откроет, вопрос пропущен";
        QTest::newRow("answer longer than the program opens")
            << "Q {=a ~" + QByteArray(65537, 'y') + "}"
            << "1:1: error: ответ 2 длиннее 65\u00A0536\u00A0символов";
        QTest::newRow("a long run of blanks in plain text stays")
            << "Q" + QByteArray(70000, ' ') + "R {=a ~b}"
            << "1:1: error: текст вопроса длиннее";
        // 300000 characters on one line, more than the reader keeps of it. The error must still be
        // the one about length, at the place of "Q" after the two blanks, and the answers at the
        // line's end must not turn into a second broken question.
        QTest::newRow("question longer than a reader holds, on one line")
            << "  Q " + QByteArray("ab ").repeated(100000) + "{=a ~b}"
            << "1:3: error: текст вопроса длиннее 65\u00A0536\u00A0символов: «Зачёт» такой тест "
               "не откроет, вопрос пропущен";
        QTest::newRow("question longer than a reader holds, on many lines")
            << "Q\n" + QByteArray("слово word\n").repeated(30000) + "{=a ~b}"
            << "1:1: error: текст вопроса длиннее 65\u00A0536\u00A0символов";
    }
    void brokenQuestionsAreSkipped() {
        QFETCH(QByteArray, gift);
        QFETCH(QString, error);
        // Surrounds the broken question with good ones, a blank line on both sides, and a further
        // category. The reader has to take up again at the blank line, even when a block was left
        // open, and must not lose what follows.
        const Conversion c =
            FromGift("До {=a ~b}\n\n" + gift + "\n\nПосле {=да ~нет}\n\n$CATEGORY: Б\nQ {=c ~d}");
        QVERIFY2(!c.Failed(), qPrintable(NotesText(c.notes)));
        QCOMPARE(c.broken, 1);
        // The error points into the broken question, which stands from line 3.
        const QString shifted =
            u"%1:%2"_s.arg(error.section(u':', 0, 0).toInt() + 2).arg(error.section(u':', 1));
        // "1:7: error: …" was turned into "3:7: error: …": the text before the first colon is the
        // line, raised by the two lines in front, and the rest goes over unchanged. Columns stay,
        // as the broken text starts a line of its own.
        QVERIFY2(NotesText(c.notes).contains(shifted), qPrintable(NotesText(c.notes)));
        QCOMPARE(DescribeBank(c.bank, false),
                 u"# файл\n? До\n+ a\n- b\n? После\n+ да\n- нет\n# Б\n? Q\n+ c\n- d"_s);
        QCOMPARE(DescribeBank(LoadTstBytes(c.bytes)), DescribeBank(c.bank));
    }

    // A text as long as the program opens converts whole, in a question and in an answer.
    void textsAtTheLengthLimitConvert_data() {
        // The texts are built from kMaxTextChars itself, so they follow the constant, while the
        // row names spell out its value.
        QTest::addColumn<QByteArray>("gift");
        QTest::addColumn<bool>("inAnswer");
        const auto longest = QByteArray(static_cast<qsizetype>(kMaxTextChars), 'x');
        QTest::newRow("a question of 65 536 characters") << longest + " {=a ~b}" << false;
        QTest::newRow("an answer of 65 536 characters") << "Q {=a ~" + longest + "}" << true;
    }
    void textsAtTheLengthLimitConvert() {
        QFETCH(QByteArray, gift);
        QFETCH(bool, inAnswer);
        const Conversion c = FromGift(gift);
        QVERIFY2(!c.Failed(), qPrintable(NotesText(c.notes)));
        QCOMPARE(c.broken, 0);
        const TestBank back = LoadTstBytes(c.bytes);
        const Вопрос& q = back.Categories.at(0).Questions.at(0);
        // The length is read from the reloaded file, so a text cut short by the writer or the
        // loader would show. The letters are ASCII, so the size in bytes equals the number of
        // characters.
        QCOMPARE((inAnswer ? q.Answers.at(1) : q.Text).size(), std::size_t{kMaxTextChars});
    }

    // A count in a note puts its noun in the form the number asks for; one "=" is no note.
    void countedNotesAgreeWithTheirNumbers_data() {
        QTest::addColumn<int>("equals");
        QTest::addColumn<QString>("note");
        QTest::newRow("2") << 2 << u"у вопроса 2\u00A0ответа с «=»"_s;
        QTest::newRow("5") << 5 << u"у вопроса 5\u00A0ответов с «=»"_s;
        QTest::newRow("11") << 11 << u"у вопроса 11\u00A0ответов с «=»"_s;
        QTest::newRow("21") << 21 << u"у вопроса 21\u00A0ответ с «=»"_s;
        QTest::newRow("22") << 22 << u"у вопроса 22\u00A0ответа с «=»"_s;
    }
    void countedNotesAgreeWithTheirNumbers() {
        QFETCH(int, equals);
        QFETCH(QString, note);
        QByteArray gift = "Q {";
        // Builds " =0 =1 …", and one wrong answer is added after the loop. Even with 22 right
        // answers the block has 23, below the 26 shown, so no note about hidden answers is
        // involved.
        for (int k = 0; k < equals; ++k) {
            gift += " =" + QByteArray::number(k);
        }
        const Conversion c = FromGift(gift + " ~x}");
        QVERIFY2(NotesText(c.notes).contains(u"1:3: warning: "_s + note + u": в "_s),
                 qPrintable(NotesText(c.notes)));
    }

    void errorsStopTheConversion_data() {
        QTest::addColumn<QByteArray>("gift");
        QTest::addColumn<QString>("error");
        QTest::newRow("nothing the program can ask")
            << Utf8("Верно? {T}") << "0:0: error: в файле нет ни одного вопроса с выбором ответа";
        // The first question has an unclosed block, the second a stray closing brace. With both
        // skipped nothing is left to ask, and skipping turns into a failure of the whole file.
        QTest::newRow("only broken questions")
            << Utf8("Q {=a ~b\n\nR } {=a}") << "0:0: error: в файле нет ни одного вопроса";
        QTest::newRow("empty file") << QByteArray() << "0:0: error: в файле нет ни одного вопроса";
        QTest::newRow("a byte not in UTF-8, at its place")
            << QByteArray("Вопрос \xFF? {=да ~нет}")
            << "1:8: warning: байт не в UTF-8, показан как «�»";
        QTest::newRow("a byte not in UTF-8, in cp1251 said to be broken")
            << QByteArray("Вопрос \xFF? {=да ~нет}")
            << "1:8: error: символа «�» (U+FFFD) нет в кодировке Windows-1251: им показаны "
               "байты входного файла, которые не читаются как текст";
        // The place is that in the source: two blanks, the six letters of "вторая" and a blank
        // come before the sign, so it is in column 10, although the leading blanks are trimmed
        // from the stored text.
        QTest::newRow("a character cp1251 lacks, on the wording's second line")
            << Utf8("Первая строка\n  вторая ∑ строка {=a ~b}")
            << "2:10: error: символа «∑» (U+2211) нет в кодировке Windows-1251";
        // Little-endian UTF-16 after its byte-order mark, eleven units in 22 bytes. The third unit
        // is 0xD800, the first half of a pair with no second half, so it is the second character
        // of the text. The length is given because the literal is full of NULs.
        QTest::newRow("a lone surrogate in UTF-16")
            << QByteArray("\xFF\xFEQ\0\0\xD8 \0{\0=\0a\0 \0~\0b\0}\0", 22)
            << "1:2: warning: символ не в UTF-16, показан как «�»";
        // A question that is too long is left out, but a category's name cannot be without losing
        // its questions' place, so this stops the conversion. Column 12 is where the name starts,
        // after the eleven characters of "$CATEGORY: ".
        QTest::newRow("category name longer than the program opens")
            << "$CATEGORY: " + QByteArray(65537, 'x') + "\nQ {=a ~b}"
            << "1:12: error: название категории длиннее 65\u00A0536\u00A0символов: «Зачёт» такой "
               "тест "
               "не откроет";
        QTest::newRow("test name longer than the program opens")
            << "// zachet: name = " + QByteArray(65537, 'x') + "\nQ {=a ~b}"
            << "1:4: error: название теста длиннее 65\u00A0536\u00A0символов";
    }
    void errorsStopTheConversion() {
        QFETCH(QByteArray, gift);
        QFETCH(QString, error);
        const Conversion c = FromGift(gift);
        QVERIFY(c.Failed());
        // A failed conversion must hand back no bytes at all, so that a caller cannot write half a
        // test to disk.
        QVERIFY(c.bytes.empty());
        QVERIFY2(NotesText(c.notes).contains(error), qPrintable(NotesText(c.notes)));
    }

    // A category holds at most 32767 questions: the first are written, the rest left out
    // with one error, as other broken questions are.
    void questionsPastTheMostAreLeftOutWithOneError_data() {
        // The format travels through the table as an int and is cast back in the test. linesEach
        // is the number of source lines one question takes, from which the line of the error is
        // worked out.
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("question");
        QTest::addColumn<int>("linesEach");
        QTest::newRow("GIFT") << int(FileFormat::Gift) << QByteArray("Q {=a ~b}\n\n") << 2;
        QTest::newRow("Aiken") << int(FileFormat::Aiken) << QByteArray("Q\nA. a\nB. b\nANSWER: A\n")
                               << 4;
    }
    void questionsPastTheMostAreLeftOutWithOneError() {
        QFETCH(int, format);
        QFETCH(QByteArray, question);
        QFETCH(int, linesEach);
        // Three questions more than the largest 16-bit count, 32767, so that exactly three have to
        // be left out.
        const QByteArray file = question.repeated(32767 + 3);
        const Conversion c =
            Convert(file.toStdString(), FileFormat(format), FileFormat::Tst, "файл", {});
        QVERIFY2(!c.Failed(), qPrintable(NotesText(c.notes)));
        QCOMPARE(c.broken, 3);
        QCOMPARE(c.bank.Categories.at(0).Questions.size(), std::size_t{32767});
        QCOMPARE(
            NotesText(c.notes),
            u"%1:1: error: в категории больше 32\u00A0767 вопросов: записаны первые 32\u00A0767, "
            "остальные пропущены (3\u00A0вопроса)"_s.arg(32767 * linesEach + 1));
        QCOMPARE(LoadTstBytes(c.bytes).Categories.at(0).Questions.size(), std::size_t{32767});
    }

    // A test holds at most 32767 questions in all: the first are written, the rest left
    // out with one error.
    void questionsPastTheTotalAreLeftOutWithOneError() {
        // Each category alone stays under the limit, and only the sum of 40000 breaks it. The
        // first is written whole and the second gives up its tail: 32767 less 20000 leaves 12767
        // questions there.
        const QByteArray category = QByteArray("Q {=a ~b}\n\n").repeated(20000);
        const Conversion c =
            Convert(QByteArray(category + "$CATEGORY: Б\n" + category).toStdString(),
                    FileFormat::Gift, FileFormat::Tst, "файл", {});
        QVERIFY2(!c.Failed(), qPrintable(NotesText(c.notes)));
        QCOMPARE(c.broken, 40000 - 32767);
        QCOMPARE(c.bank.Categories.at(1).Questions.size(), std::size_t{32767 - 20000});
        QCOMPARE(NotesText(c.notes),
                 u"65536:1: error: всего вопросов больше 32\u00A0767: записаны первые "
                 "32\u00A0767, остальные пропущены (7233\u00A0вопроса)"_s);
        QCOMPARE(LoadTstBytes(c.bytes).Categories.at(1).Questions.size(),
                 std::size_t{32767 - 20000});
    }

    void errorsPastAHundredAreCounted() {
        QByteArray gift = "Хороший {=да ~нет}\n\n";
        for (int i = 0; i < 150; ++i) {
            // Each round adds one broken question, an error, and one true-or-false question, a
            // warning, so the two limits of a hundred are reached separately.
            gift += "Q {=a ~b\n\nВерно? {T}\n\n";
        }
        const Conversion c = FromGift(gift);
        QVERIFY(!c.Failed());
        // The counters go on past the limit on notes: 150 of each kind are counted while 100 of
        // each are kept and 50 dropped, so totals shown to a user stay right.
        QCOMPARE(c.broken, 150);
        QCOMPARE(c.skipped, 150);
        QCOMPARE(c.notes.size(), std::size_t{200});
        QCOMPARE(c.cut.errorsDropped, 50);
        QCOMPARE(c.cut.warningsDropped, 50);
        QCOMPARE(c.notes.front().pos.line, 3);  // the first ones, in file order
    }

    void encodingHintOnlyForKoi8r_data() {
        QTest::addColumn<QByteArray>("gift");
        QTest::addColumn<bool>("hint");
        const std::string text = "Вопрос о тесте и его ответах? {=да ~нет}";
        QTest::newRow("cp1251") << QByteArray::fromStdString(EncodeCp1251(text)) << false;
        // KOI8-R keeps its small letters where Windows-1251 has capitals, so misread KOI8-R looks
        // like text in capitals. Honest Windows-1251 capitals must not set off the hint, which
        // rules out judging by case alone.
        QTest::newRow("cp1251, capitals")
            << QByteArray::fromStdString(EncodeCp1251("ВОПРОС О ТЕСТЕ И ЕГО ОТВЕТАХ? {=ДА ~НЕТ}"))
            << false;
        QTest::newRow("UTF-8") << QByteArray::fromStdString(text) << false;
        QTest::newRow("KOI8-R") << QByteArray(
                                       "\xF7\xCF\xD0\xD2\xCF\xD3 \xCF \xD4\xC5\xD3\xD4\xC5 "
                                       "\xC9 \xC5\xC7\xCF? {=\xC4\xC1 ~\xCE\xC5\xD4}")
                                << true;
    }
    void encodingHintOnlyForKoi8r() {
        QFETCH(QByteArray, gift);
        QFETCH(bool, hint);
        const Conversion c = FromGift(gift);
        // An equality, so a hint that is missing and one that is not called for both fail.
        QCOMPARE(NotesText(c.notes).contains(u"КОИ-8"_s), hint);
    }

    // Rows are named by the last two parts of the path, the folder and the file, enough to tell
    // files of the same name in different folders apart.
    void everySuiteFileComesBackFromGift_data() {
        QTest::addColumn<QString>("path");
        for (const std::string& path : OpenableSuiteTstFiles()) {
            QTest::newRow(qPrintable(QString::fromStdString(path).section(u'/', -2)))
                << QString::fromStdString(path);
        }
    }
    void everySuiteFileComesBackFromGift() {
        QFETCH(QString, path);
        TestBank original;
        LoadTstFile(original, path.toStdString());
        const Trip t = ThroughGift(SuiteFileBytes(path.toStdString()));
        QVERIFY2(!t.gift.Failed() && !t.back.Failed(), qPrintable(NotesText(t.back.notes)));
        // The full description is compared, so the header fields and the category settings have to
        // survive the GIFT in between, not just the questions.
        QCOMPARE(DescribeBank(LoadTstBytes(t.back.bytes)), DescribeBank(original));
    }

    // Each text holds something GIFT gives a meaning to, and the writer has to escape or mark it.
    // The one with a blank line inside would fall into two questions if its line ends were written
    // as they are.
    void textsThatLookLikeGiftComeBack_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("comment start") << "// не комментарий";
        QTest::newRow("format marker") << "[HTML]<b>не разметка</b>";
        QTest::newRow("weight") << "%50% не вес";
        QTest::newRow("name marks") << "::не название::";
        QTest::newRow("special characters") << "~ = # { } : \\ \\n -> $CATEGORY: x";
        QTest::newRow("line ends") << "раз\nдва\n\nтри";
        QTest::newRow("markup and entities") << "<p>R&D</p> &amp; &lt;";
        QTest::newRow("slashes") << "a/b//c";
        QTest::newRow("quotes") << "текст \"в кавычках\" и 'апострофы'";
        QTest::newRow("empty") << "";
    }
    void textsThatLookLikeGiftComeBack() {
        QFETCH(QString, text);
        const std::string t = text.toStdString();
        // One answer of each kind of question the writer tells apart.
        TestBank bank = MakeBank(t, {{t, {u'+' + text, u"-x"_s}},
                                     {t, {u'+' + text, u"+x"_s, u"-y"_s}},
                                     {t, {u'-' + text, u"-x"_s}},
                                     {t, {u'+' + text}}});
        // These are the values the usual scale gives for four questions: 50, 70 and 85 percent of
        // 4 are 2, 2.8 and 3.4, rounded up to 2, 3 and 4. The sixth is zero, as in the banks read
        // from GIFT.
        bank.GradeThresholds = {0, 0, 2, 3, 4, 0};
        // A GIFT category stands on one line, so line breaks in its name cannot come back and are
        // taken out beforehand. replace changes text itself, so this has to come after the bank is
        // built from it; later just its emptiness matters.
        bank.Categories[0].Name = text.replace(u'\n', u' ').toStdString();  // a line of its own
        const Trip trip = ThroughGift(WriteTst(bank, TextEncoding::Utf8).bytes);
        QVERIFY2(!trip.back.Failed(), qPrintable(NotesText(trip.back.notes)));
        // Only what a platform could not keep is said; the text itself comes through.
        for (const Diagnostic& issue : WriteGift(bank).notes) {
            // A single answer and an empty one are the two things worth a note here. Any other
            // note would mean the writer found a loss in a text that should pass unchanged.
            QVERIFY2(issue.message.starts_with("у вопроса один ответ") ||
                         (text.isEmpty() && issue.message.starts_with("пустой ответ")),
                     issue.message.c_str());
        }
        QCOMPARE(DescribeBank(trip.back.bank), DescribeBank(bank));
    }

    void writtenGiftMarksAndWeights() {
        const TestBank bank =
            MakeBank("Т", {{"Один?", {u"-a"_s, u"+b"_s, u"-c"_s}},
                           {"Три из пяти?", {u"+a"_s, u"-b"_s, u"+c"_s, u"+d"_s, u"-e"_s}},
                           {"Все?", {u"+a"_s, u"+b"_s}},
                           {"Никакой?", {u"-a"_s, u"-b"_s}}});
        // With one right answer it gets "=" and the others a bare "~". With several, each right
        // one gets 100 divided by their number and each wrong one the same share as a minus: three
        // right give 33.33333, two wrong give -50. With no wrong answers two right ones get 50
        // each, and with no right answer no weights are written.
        const std::string gift = WriteGift(bank).bytes;
        QVERIFY2(QString::fromStdString(gift).contains(
                     u"Один? {\n\t~a\n\t=b\n\t~c\n}\n\nТри из пяти? {\n\t~%33.33333%a\n\t~%-50%b\n"
                     "\t~%33.33333%c\n\t~%33.33333%d\n\t~%-50%e\n}\n\nВсе? {\n\t~%50%a\n\t~%50%b\n}"
                     "\n\nНикакой? {\n\t~a\n\t~b\n}\n"_s),
                 gift.c_str());
        QVERIFY(gift.find("$CATEGORY: $course$/top/Т\n\n// zachet: ask = 4\n") !=
                std::string::npos);
    }

    // The flag and the text after it have no use in the program but must not be lost. The text
    // holds a comma and a line break, which tests the quoting in the .tst and the "\n" escape in
    // the one-line GIFT setting.
    void unusedHeaderFieldsComeBack() {
        const std::string tst =
            "\"T\"\r\n0\r\n#FALSE#\r\n0,0,1,1,1\r\n#TRUE#\r\n\"заметка, с запятой\r\nи "
            "строкой\"\r\n"
            "1\r\n\"К\",#TRUE#,1,1\r\n\"Q\",2\r\n\"a\",#TRUE#\r\n\"b\",#FALSE#\r\n";
        const Trip trip = ThroughGift(tst);
        QVERIFY2(trip.gift.bytes.find("// zachet: unused-flag = yes\n// zachet: unused-text = "
                                      "заметка, с запятой\\nи строкой\n") != std::string::npos,
                 trip.gift.bytes.c_str());
        const std::string header = "#TRUE#\r\n\"заметка, с запятой\r\nи строкой\"\r\n";
        QVERIFY2(trip.back.bytes.find(header) != std::string::npos, trip.back.bytes.c_str());
        // The direct way from .tst to .tst must keep the two fields as well, without the GIFT
        // settings to carry them.
        const Conversion again =
            Convert(tst, FileFormat::Tst, FileFormat::Tst, "x", {}, TextEncoding::Utf8);
        QVERIFY2(again.bytes.find(header) != std::string::npos, again.bytes.c_str());
    }

    // A character held costs 16 bytes: a reader must not hold a long line whole, but all
    // of it that can change a text the program opens.
    void longLinesAreNotHeldWhole_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("held");
        QTest::addColumn<QString>("end");
        const int text = static_cast<int>(kMaxTextChars);
        QTest::newRow("short") << QByteArray("ab {=c}") << 7 << u"ab {=c}"_s;
        // Ten characters up to the opening quote, then one more than a text's length of the data,
        // then U+FFFD as the mark that some was left out, then the two closing characters: 65550
        // held out of more than a million.
        QTest::newRow("picture data: its start, and a mark that it goes on")
            << "<img src=\"" + QByteArray(1000000, 'A') + "\">" << 10 + text + 1 + 1 + 2
            << u"AAA\uFFFD\">"_s;
        // Nothing may be cut from a run of digits, since the last digit decides the value: zeros
        // followed by 5 are still 5.
        QTest::newRow("digits: all of them, as a number")
            << "%" + QByteArray(100000, '0') + "5%" << 100003 << u"005%"_s;
        // One blank more than the longest text is kept. With fewer, an over-long plain text could
        // shrink to an allowed length and be accepted with blanks missing.
        QTest::newRow("blanks: a text's length of them")
            << "a" + QByteArray(1000000, ' ') + "b" << 1 + text + 1 + 1 << u"  b"_s;
        QTest::newRow("words: a question's length of them")
            << QByteArray("ab ").repeated(1000000) << static_cast<int>(kMostHeldChars) + 1
            << u"ab ab"_s;
    }
    void longLinesAreNotHeldWhole() {
        QFETCH(QByteArray, line);
        QFETCH(int, held);
        QFETCH(QString, end);
        std::vector<std::size_t> sizes;
        std::string last;
        PosText chars;
        // ForEachLine collects the characters in chars and calls back at each line's end with the
        // index where that line starts. Emptying chars is up to the callback, so the size and the
        // text have to be taken before clear.
        ForEachLine(std::string_view(line.constData(), static_cast<std::size_t>(line.size())),
                    chars, [&](std::size_t start) {
                        sizes.push_back(chars.size() - start);
                        last = ToUtf8(chars);
                        chars.clear();
                    });
        // The input has no line end, so exactly one call is expected; a reader that cut the long
        // line into several would fail here.
        QCOMPARE(sizes.size(), std::size_t(1));
        QCOMPARE(sizes.front(), std::size_t(held));
        QVERIFY(QString::fromStdString(last).endsWith(end));
    }

    // A .tst has no nesting, so the path lives in the category's name with its slashes. Back in
    // GIFT the prefix dropped on reading has to be put in front again.
    void nestedCategoriesGoBackWhereTheyWere() {
        const QByteArray gift =
            "$CATEGORY: $course$/top/Физика/Механика//Кинематика\n\nQ {=a ~b}\n\n"
            "$CATEGORY: $course$/top/Физика\n\nR {=a ~b}";
        const Conversion tst = FromGift(gift);
        QVERIFY2(!tst.Failed(), qPrintable(NotesText(tst.notes)));
        const Conversion back = Convert(tst.bytes, FileFormat::Tst, FileFormat::Gift, "x", {});
        // The blank line after "Физика" is part of the search, or the parent category would be
        // found inside the longer path of its child.
        QVERIFY2(back.bytes.find("\n$CATEGORY: $course$/top/Физика/Механика//Кинематика\n\n") !=
                         std::string::npos &&
                     back.bytes.find("\n$CATEGORY: $course$/top/Физика\n\n") != std::string::npos,
                 back.bytes.c_str());
    }

    void writerKeepsWhatAPlatformWouldDrop() {
        const TestBank bank = MakeBank("Т", {{"Пустой ответ", {u"+a"_s, u"-"_s}},
                                             {"Один ответ", {u"+a"_s}},
                                             {"", {u"+<b>"_s, u"-x"_s}}});
        const WrittenFile gift = WriteGift(bank);
        // An empty answer is written as a no-break space in HTML. A single right answer gets
        // "~%100%", because "{=a}" would be read as a short answer and skipped. "<b>" is marked
        // [plain], because an unmarked tag would turn the text into HTML and vanish.
        QVERIFY2(
            QString::fromStdString(gift.bytes)
                .contains(u"Пустой ответ {\n\t=a\n\t~[html]&nbsp;\n}\n\nОдин ответ {\n\t~%100%a\n}"
                          "\n\n{\n\t=[plain]<b>\n\t~x\n}"_s),
            gift.bytes.c_str());
        QStringList issues;
        for (const Diagnostic& i : gift.notes) {
            // Places count from zero and -1 means none: "0/1" is the second answer of the first
            // question, "1/-1" the second question as a whole. Messages are cut at their first
            // colon, so the explanation after it can be reworded freely.
            issues << u"%1/%2: %3"_s.arg(i.inText->place.question)
                          .arg(i.inText->place.answer)
                          .arg(QString::fromStdString(i.message).section(u':', 0, 0));
        }
        QCOMPARE(issues.join(u'\n'),
                 u"0/1: пустой ответ записан как неразрывный пробел «[html]&nbsp;»\n"
                 "1/-1: у вопроса один ответ"_s);
        const Conversion back = FromGift(QByteArray::fromStdString(gift.bytes));
        QCOMPARE(DescribeBank(back.bank, false), DescribeBank(bank, false));
    }

    // Another program's GIFT reader finds in the written file the questions, answers and
    // right answers of the test, category by category.
    void exportsReadByAnotherGiftParser_data() {
        // Runs the suite's own files and one made-up bank. The slash in the made-up bank's name
        // also sends a nested category through the other parser.
        QTest::addColumn<QByteArray>("tst");
        for (const std::string& path : OpenableSuiteTstFiles()) {
            QTest::newRow(qPrintable(QString::fromStdString(path).section(u'/', -2)))
                << QByteArray::fromStdString(SuiteFileBytes(path));
        }
        std::vector<std::pair<std::string, QStringList>> tricky;
        for (const char* t : {"// не комментарий", "[HTML]<b>не разметка</b>", "%50% не вес",
                              "::не название::", "~ = # { } : \\ \\n -> $CATEGORY: x",
                              "раз\nдва\n\nтри", "<p>R&D</p> &amp; &lt;", "a/b//c"}) {
            const QString text = QString::fromUtf8(t);
            tricky.push_back({t, {u'+' + text, u"-x"_s}});
            tricky.push_back({t, {u'+' + text, u"+x"_s, u"-y"_s}});
        }
        tricky.push_back({"", {u"+"_s, u"-<i>"_s}});
        QTest::newRow("texts that look like GIFT") << QByteArray::fromStdString(
            WriteTst(MakeBank("Подтема/раздел", tricky), TextEncoding::Utf8).bytes);
    }
    void exportsReadByAnotherGiftParser() {
#if defined(Q_OS_WIN)
        QSKIP("the other parser runs on Linux's node: the Linux suite compares the export");
#endif
        QFETCH(QByteArray, tst);
        // QFAIL and QSKIP work by returning from the function they stand in, here just the lambda.
        // Callers therefore write "return unavailable(…)"; without the return the test would run
        // on without its parser.
        const auto unavailable = [](const QString& why) {
            // CI installs the parser; elsewhere its absence only skips the comparison.
            if (qEnvironmentVariableIsSet("CI")) {
                QFAIL(qPrintable(why));
            }
            QSKIP(qPrintable(why));
        };
        const QString node = QStandardPaths::findExecutable(u"node"_s);
        if (node.isEmpty()) {
            return unavailable(u"node is not installed (scripts/setup.sh installs it)"_s);
        }
        const Conversion c = Convert(tst.toStdString(), FileFormat::Tst, FileFormat::Gift, "x", {});
        QVERIFY2(!c.Failed(), qPrintable(NotesText(c.notes)));
        QTemporaryDir dir;
        QFile file(dir.filePath(u"export.gift"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(c.bytes.data(), static_cast<qint64>(c.bytes.size()));
        // Closed before node starts, so that buffered bytes are on disk when the parser opens the
        // file. The directory object lives to the end of the test and removes its contents
        // afterwards.
        file.close();
        QProcess parser;
        parser.start(node, {QStringLiteral(ZACHET_GIFT_CHECK), file.fileName()});
        QVERIFY(parser.waitForFinished(60000));
        const QString err = QString::fromUtf8(parser.readAllStandardError());
        // The script uses exit code 77 to say that it cannot run, with the reason on its error
        // output. Other codes than zero count as a real failure and show the GIFT that caused it.
        if (parser.exitCode() == 77) {
            return unavailable(err.trimmed());
        }
        QVERIFY2(parser.exitCode() == 0, qPrintable(err + QString::fromStdString(c.bytes)));

        // Texts as a platform shows them: blanks at the edges dropped, runs of them as one.
        const auto shown = [](std::string_view text) {
            return QString::fromUtf8(text)
                .replace(QRegularExpression(u"[ \t]+"_s), u" "_s)
                .trimmed();
        };
        // Builds from the bank the same list the script prints: one object for each question, in
        // file order, with its category repeated on it.
        QJsonArray expected;
        for (const Категория& cat : c.bank.Categories) {
            const QString category =
                u"$course$/top/"_s +
                QString::fromStdString(cat.Name).replace(u'\n', u' ').trimmed();
            for (const Вопрос& q : cat.Questions) {
                QJsonArray answers;
                for (std::size_t k = 0; k < q.Answers.size(); ++k) {
                    answers.append(QJsonObject{{u"text"_s, shown(q.Answers[k])},
                                               {u"right"_s, bool(q.Correct[k])}});
                }
                expected.append(QJsonObject{{u"category"_s, category},
                                            {u"type"_s, q.Answers.empty() ? u"Essay"_s : u"MC"_s},
                                            {u"text"_s, shown(q.Text)},
                                            {u"answers"_s, answers}});
            }
        }
        // Output that is no JSON gives an empty array, which the comparison of sizes then reports.
        const QJsonArray found = QJsonDocument::fromJson(parser.readAllStandardOutput()).array();
        QCOMPARE(found.size(), expected.size());
        for (qsizetype i = 0; i < found.size(); ++i) {
            // QJsonObject keeps its keys sorted, so equal objects give equal text whatever order
            // they were filled in. Comparing text shows the difference on failure.
            QCOMPARE(QJsonDocument(found[i].toObject()).toJson(),
                     QJsonDocument(expected[i].toObject()).toJson());
        }
    }

    void writerSaysWhatGiftCannotHold() {
        TestBank bank = MakeBank("  Т ", {{"Без ответов", {}}, {" край ", {u"+a "_s, u"-b"_s}}});
        // Set after the build, because MakeBank gives the category the test's name. The two names
        // must differ for the notes to show which one they are about.
        bank.Categories[0].Name = "две\nстроки ";
        QStringList issues;
        // The loop runs over a member of a temporary; binding to the member keeps the whole result
        // alive until the loop ends.
        for (const Diagnostic& i : WriteGift(bank).notes) {
            issues << u"%1/%2/%3 %4: %5"_s.arg(i.inText->place.category)
                          .arg(i.inText->place.question)
                          .arg(i.inText->place.answer)
                          .arg(i.inText->charIndex)
                          .arg(QString::fromStdString(i.message).section(u':', 0, 0));
        }
        // A place of -1/-1/-1 is the test's name. In "две\nстроки " the line break has index 3 and
        // the last blank index 10; the edge note comes first although its index is higher. In the
        // answer "a " the blank is at index 1.
        QCOMPARE(issues.join(u'\n'),
                 u"-1/-1/-1 0: пробелы и переводы строки по краям текста отброшены\n"
                 "0/-1/-1 10: пробелы и переводы строки по краям текста отброшены\n"
                 "0/-1/-1 3: перевод строки в названии категории заменён пробелом\n"
                 "0/0/-1 0: вопрос без ответов записан как эссе «{}»\n"
                 "0/1/-1 0: пробелы и переводы строки по краям текста отброшены\n"
                 "0/1/0 1: пробелы и переводы строки по краям текста отброшены"_s);
    }

    void headerFromOptionsThenFileThenDefaults() {
        // Settings before the first $CATEGORY are for the test, those after one for that category.
        // C++ halves the backslashes, so the name in the file reads "\\" and "\n", which become
        // one backslash and a line break.
        const QByteArray gift =
            "// zachet: name = Из файла \\\\ с\\nпереводом\n// zachet: minutes = 30\n"
            "// zachet: strict = yes\n// zachet: grades = 1,2,3,4,5\n\n"
            "$CATEGORY: А\n// zachet: ask = 1\n\nQ1 {=a ~b}\n\nQ2 {=a ~b}\n\n"
            "$CATEGORY: Б\n// zachet: in-use = no\nQ3 {=a ~b}";
        QCOMPARE(DescribeBank(FromGift(gift).bank).section(u"\n# Б"_s, 0, 0),
                 u"name Из файла \\ с⏎переводом\nminutes 30 strict 1 grades 1,2,3,4,5,0\n"
                 "categories 2\n# А [in use 1, ask 1 of 2]\n? Q1\n+ a\n- b\n? Q2\n+ a\n- b"_s);
        QVERIFY(DescribeBank(FromGift(gift).bank).contains(u"# Б [in use 0, ask 1 of 1]"_s));

        // strict is not given here, so the file's "yes" must still hold beside the overridden
        // fields: options replace settings one by one and not the header as a whole.
        HeaderOptions options;
        options.name = "Из параметров";
        options.minutes = 5;
        options.ask = 2;
        options.grades = std::array<Int16, 5>{0, 1, 1, 2, 2};
        const QString overridden = DescribeBank(FromGift(gift, options).bank);
        QVERIFY2(
            overridden.startsWith(u"name Из параметров\nminutes 5 strict 1 grades 0,1,1,2,2,0\n"
                                  "categories 2\n# А [in use 1, ask 2 of 2]"_s),
            qPrintable(overridden));
        // Two questions to ask are more than this category has, so it stays at one. "in-use = no"
        // from the file also survives the options.
        QVERIFY(overridden.contains(u"# Б [in use 0, ask 1 of 1]"_s));

        // Nothing given: the file's name, no limit, every question, the usual scale over
        // the categories in use.
        const QByteArray bare =
            "Q1 {=a ~b}\n\nQ2 {=a ~b}\n\n$CATEGORY: Б\n// zachet: in-use = no\n"
            "Q3 {=a ~b}\n\nQ4 {=a ~b}";
        // The scale is reckoned from the two questions of the category in use: 1, 1.4 and 1.7
        // rounded up give 1, 2, 2. With the unused category counted, four questions would give 2,
        // 3, 4.
        QVERIFY2(DescribeBank(FromGift(bare).bank)
                     .startsWith(u"name файл\nminutes 0 strict 0 grades 0,0,1,2,2,0\ncategories 2\n"
                                 "# файл [in use 1, ask 2 of 2]"_s),
                 qPrintable(DescribeBank(FromGift(bare).bank)));
    }

    // The number asked for is brought down to what the category holds, and a warning says so; the
    // conversion does not fail.
    void askAboveTheQuestionsIsLowered() {
        HeaderOptions options;
        options.ask = 5;
        const Conversion c = FromGift("Q1 {=a ~b}\n\nQ2 {=a ~b}", options);
        QCOMPARE(c.bank.Categories.at(0).AskCount, Int16{2});
        QVERIFY2(
            NotesText(c.notes).contains(
                u"1:1: warning: задать нужно 5\u00A0вопросов, а хранится только 2: будут заданы все 2"_s),
            qPrintable(NotesText(c.notes)));
    }

    // Platforms shuffle answers when they show them; the window shows the file's order.
    void importedAnswersAreShuffled() {
        // Twelve questions of four answers for the balance of places, one with answers that refer
        // to the others, and one with a character Windows-1251 lacks.
        QByteArray gift;
        for (int i = 0; i < 12; ++i) {
            gift += "Q" + QByteArray::number(i) + " {=верный ~a ~b ~c}\n\n";
        }
        gift += "Важный {=да ~нет ~Все ответы верны. ~ни один из ответов}\n\n";
        gift += "Особый {~да ~нет =≤}";
        const auto convert = [&gift](AnswerOrder order) {
            return Convert(gift.toStdString(), FileFormat::Gift, FileFormat::Tst, "файл", {},
                           TextEncoding::Utf8, order);
        };
        const Conversion c = convert({});
        QVERIFY2(!c.Failed(), qPrintable(NotesText(c.notes)));
        const std::vector<Вопрос>& questions = c.bank.Categories.at(0).Questions;
        // The right answer stands at each of the four places three times.
        std::array<int, 4> atPlace{};
        for (int i = 0; i < 12; ++i) {
            const Вопрос& q = questions[static_cast<std::size_t>(i)];
            QStringList answers;
            for (std::size_t k = 0; k < q.Answers.size(); ++k) {
                // The answers are sorted to compare them as a set, whatever the shuffle did. The
                // "+" glued to the right one shows that its mark moved along with its text.
                answers << QString::fromUtf8(q.Answers[k]) + (q.Correct[k] ? u"+"_s : u""_s);
                if (q.Correct[k]) {
                    ++atPlace.at(k);
                }
            }
            answers.sort();
            QCOMPARE(answers.join(u' '), u"a b c верный+"_s);
        }
        // An exact count and not a likely one: over twelve questions the right answer is spread
        // evenly, 12 / 4 = 3 for each place.
        QCOMPARE(atPlace, (std::array<int, 4>{3, 3, 3, 3}));
        // Answers that speak of the others stay after them, in their order.
        QCOMPARE(std::string(questions[12].Answers.at(2)), std::string("Все ответы верны."));
        QCOMPARE(std::string(questions[12].Answers.at(3)), std::string("ни один из ответов"));
        // Where an answer came from moves with it.
        std::size_t wide = 0;
        // Finds where the shuffle put the answer. If it were missing, at would throw past the last
        // answer and end the test.
        while (questions[13].Answers.at(wide) != "≤") {
            ++wide;
        }
        QVERIFY(questions[13].Correct.at(wide));
        QCOMPARE(DescribeBank(LoadTstBytes(c.bytes)), DescribeBank(c.bank));
        const Conversion cp1251 = Convert(gift.toStdString(), FileFormat::Gift, FileFormat::Tst,
                                          "файл", {}, TextEncoding::Cp1251, {});
        QVERIFY2(NotesText(cp1251.notes).contains(u"27:19: error: символа «≤»"_s),
                 qPrintable(NotesText(cp1251.notes)));

        // The same input and seed give the same file; another seed another one.
        QCOMPARE(convert({}).bytes, c.bytes);
        // Without a seed of its own the order uses the one worked out from the input's bytes, so
        // converting a file twice gives the same result.
        QCOMPARE(convert({.keep = false, .seed = SeedOfBytes(gift.toStdString())}).bytes, c.bytes);
        QVERIFY(convert({.keep = false, .seed = 1}).bytes != c.bytes);
        const Conversion kept = convert({.keep = true, .seed = {}});
        QCOMPARE(kept.bank.Categories.at(0).Questions.at(0).Answers,
                 (std::pmr::vector<std::pmr::string>{"верный", "a", "b", "c"}));
    }

    // No answer moves into or out of the places the window shows.
    void answersPastTheShownStayWhereTheyAre() {
        QByteArray gift = "Q {";
        // Thirty answers with the second one right, four more than the window shows. The last four
        // have to keep their places, and the right one must stay among the first 26.
        for (int k = 1; k <= 30; ++k) {
            gift += (k == 2 ? " =" : " ~") + QByteArray::number(k);
        }
        gift += "}";
        const Conversion c =
            Convert(gift.toStdString(), FileFormat::Gift, FileFormat::Tst, "файл", {});
        const Вопрос& q = c.bank.Categories.at(0).Questions.at(0);
        const auto right = std::find(q.Correct.begin(), q.Correct.end(), true) - q.Correct.begin();
        QVERIFY(right < kMaxShownAnswers);
        QCOMPARE(std::string(q.Answers.at(26)), std::string("27"));
        QCOMPARE(std::string(q.Answers.at(29)), std::string("30"));
        // It is enough that the first two are not both where they were. The seed comes from the
        // input, so the outcome is the same on each run.
        QVERIFY(q.Answers.at(0) != "1" || q.Answers.at(1) != "2");  // the rest did move
    }

    // A seed gives one order on every system: the generator and the seed from the bytes
    // are defined to the bit. The orders below were worked out apart, from SplitMix64's
    // definition.
    void aSeedGivesOneOrderEverywhere() {
        // Pins the hash itself. If it changed, files converted without a seed would come out in
        // another order than before.
        QCOMPARE(SeedOfBytes(""), std::uint64_t{0xCBF29CE484222325});
        QCOMPARE(SeedOfBytes("a"), std::uint64_t{0xAF63DC4C8601EC8C});
        // Two questions with six answers each come out in different orders under one seed, so the
        // shuffle is not the same step repeated. The second also has two right answers, which
        // shows the marks moving separately.
        const Conversion c =
            Convert("Q {~1 ~2 ~3 ~4 ~5 ~6}\n\nR {=1 =2 ~3 ~4 ~5 ~6}", FileFormat::Gift,
                    FileFormat::Tst, "файл", {}, TextEncoding::Utf8, {.keep = false, .seed = 42});
        QCOMPARE(DescribeBank(c.bank, false),
                 u"# файл\n? Q\n- 5\n- 4\n- 1\n- 3\n- 6\n- 2\n? R\n- 3\n- 4\n+ 2\n- 5\n- 6\n+ 1"_s);
    }

    // Answers recognised here are the ones the shuffle leaves at the end. The whole answer has to
    // be a listed phrase, apart from case, blanks at the edges and closing stops; a phrase inside
    // a longer answer does not count.
    void answersThatReferToTheOthers_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("refers");
        QTest::newRow("as listed") << u"все ответы верны"_s << true;
        QTest::newRow("capitals, ё, a full stop") << u"  Всё вышеперечисленное. "_s << true;
        QTest::newRow("English") << u"None of the Above"_s << true;
        QTest::newRow("both") << u"Оба варианта верны"_s << true;
        QTest::newRow("no right answer") << u"Нет верного ответа!"_s << true;
        QTest::newRow("only the start of a phrase") << u"все"_s << false;
        QTest::newRow("a phrase inside an answer") << u"все ответы верны, кроме А"_s << false;
        QTest::newRow("an ordinary answer") << u"все числа чётные"_s << false;
        // The longest of the list, and what may and may not follow it.
        QTest::newRow("the longest, with stops and blanks after it")
            << u"Все перечисленные ответы верны . . . !!"_s << true;
        // One letter more than the longest phrase. A check that looked just at the start of the
        // answer would accept it.
        QTest::newRow("the longest and a letter more")
            << u"все перечисленные ответы верныы"_s << false;
    }
    void answersThatReferToTheOthers() {
        QFETCH(QString, answer);
        QFETCH(bool, refers);
        QCOMPARE(RefersToOtherAnswers(answer.toStdString()), refers);
    }

    // The last three thresholds are 50, 70 and 85 percent of the questions asked, rounded up. For
    // seven that is 3.5, 4.9 and 5.95, giving 4, 5 and 6. The first two stay zero.
    void defaultGradeScale_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<QList<int>>("thresholds");
        QTest::newRow("none") << 0 << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("one") << 1 << QList<int>{0, 0, 1, 1, 1};
        QTest::newRow("three") << 3 << QList<int>{0, 0, 2, 3, 3};
        QTest::newRow("seven") << 7 << QList<int>{0, 0, 4, 5, 6};
        QTest::newRow("ten") << 10 << QList<int>{0, 0, 5, 7, 9};
        // Here the shares are whole numbers, 10, 14 and 17, and must not be rounded further: an
        // inexact fraction slightly above 14 would give 15.
        QTest::newRow("twenty, exact shares") << 20 << QList<int>{0, 0, 10, 14, 17};
        QTest::newRow("thirty") << 30 << QList<int>{0, 0, 15, 21, 26};
        // The largest count a 16-bit field holds. Multiplying it by a percentage goes far beyond
        // 16 bits, so the reckoning has to be done in a wider type.
        QTest::newRow("most the window counts") << 32767 << QList<int>{0, 0, 16384, 22937, 27852};
    }
    void defaultGradeScale() {
        QFETCH(int, asked);
        QFETCH(QList<int>, thresholds);
        const std::array<Int16, 5> t = DefaultGradeThresholds(static_cast<Int16>(asked));
        QCOMPARE((QList<int>{t[0], t[1], t[2], t[3], t[4]}), thresholds);
    }
};

// Starts the tests without a GUI application, so no display is needed. The .moc file included
// after it is generated from this source, because the class with Q_OBJECT is defined here and not
// in a header.
QTEST_GUILESS_MAIN(TestGift)
#include "test_gift.moc"
