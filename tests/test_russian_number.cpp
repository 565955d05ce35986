/*
 * Checks how numbers are put into Russian messages: the noun form after a count, digit groups, the
 * no-break space and the decimal comma. Qt Test runs a slot once per row of the table its `_data`
 * twin fills, and the slot fetches the columns by name. The results are UTF-8 strings, turned into
 * QString for the comparison. None of this needs an event loop, so the main macro creates no
 * application object.
 */
#include <QTest>

#include "bank/russian_number.h"

using namespace zachet;
using namespace Qt::StringLiterals;

class TestRussianNumber : public QObject {
    Q_OBJECT

  private slots:
    // The last two digits decide the form: 11 to 14 take the same form as 5, otherwise a last
    // digit of 1 takes the singular and 2 to 4 the second form. So 101 gives «ответ» but 111 gives
    // «ответов».
    void nounAgreesWithItsNumber_data() {
        QTest::addColumn<long>("n");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QString>("minutes");
        QTest::newRow("0") << 0L << u"0 ответов"_s << u"0 минут"_s;
        QTest::newRow("1") << 1L << u"1 ответ"_s << u"1 минута"_s;
        QTest::newRow("2") << 2L << u"2 ответа"_s << u"2 минуты"_s;
        QTest::newRow("4") << 4L << u"4 ответа"_s << u"4 минуты"_s;
        QTest::newRow("5") << 5L << u"5 ответов"_s << u"5 минут"_s;
        QTest::newRow("11") << 11L << u"11 ответов"_s << u"11 минут"_s;
        QTest::newRow("12") << 12L << u"12 ответов"_s << u"12 минут"_s;
        QTest::newRow("14") << 14L << u"14 ответов"_s << u"14 минут"_s;
        QTest::newRow("20") << 20L << u"20 ответов"_s << u"20 минут"_s;
        QTest::newRow("21") << 21L << u"21 ответ"_s << u"21 минута"_s;
        QTest::newRow("22") << 22L << u"22 ответа"_s << u"22 минуты"_s;
        QTest::newRow("25") << 25L << u"25 ответов"_s << u"25 минут"_s;
        QTest::newRow("101") << 101L << u"101 ответ"_s << u"101 минута"_s;
        QTest::newRow("111") << 111L << u"111 ответов"_s << u"111 минут"_s;
        QTest::newRow("112") << 112L << u"112 ответов"_s << u"112 минут"_s;
        QTest::newRow("122") << 122L << u"122 ответа"_s << u"122 минуты"_s;
        // The upper end of the 16-bit range, as −32768 below is the lower one; with five digits
        // both are grouped, so this noun test depends on the grouping too.
        QTest::newRow("32767") << 32767L << u"32 767 ответов"_s << u"32 767 минут"_s;
        // The sign is U+2212, not a hyphen, and the form follows the absolute value: −2 reads like
        // 2, −11 like 11.
        QTest::newRow("-1") << -1L << u"−1 ответ"_s << u"−1 минута"_s;
        QTest::newRow("-2") << -2L << u"−2 ответа"_s << u"−2 минуты"_s;
        QTest::newRow("-11") << -11L << u"−11 ответов"_s << u"−11 минут"_s;
        QTest::newRow("-32768") << -32768L << u"−32 768 ответов"_s << u"−32 768 минут"_s;
    }
    void nounAgreesWithItsNumber() {
        QFETCH(long, n);
        QFETCH(QString, answers);
        QFETCH(QString, minutes);
        // Compared with plain spaces for legibility; the no-break space is checked below.
        const auto shown = [](const std::string& s) {
            // Only U+00A0 is replaced, so another kind of space in the result still fails the
            // comparison.
            return QString::fromStdString(s).replace(u'\u00A0', u' ');
        };
        QCOMPARE(shown(CountedNoun(n, kAnswerNoun)), answers);
        QCOMPARE(shown(CountedNoun(n, kMinuteNoun)), minutes);
    }

    // Digit groups from five digits on, as a Russian text writes them; four stay whole.
    void messageNumbersHaveDigitGroups_data() {
        QTest::addColumn<long>("n");
        QTest::addColumn<QString>("text");
        QTest::newRow("four digits") << 9999L << u"9999"_s;
        QTest::newRow("five") << 65536L << u"65\u00A0536"_s;
        QTest::newRow("six") << 100000L << u"100\u00A0000"_s;
        QTest::newRow("eight") << 70000000L << u"70\u00A0000\u00A0000"_s;
        QTest::newRow("negative, with a minus sign") << -32768L << u"\u221232\u00A0768"_s;
        QTest::newRow("zero") << 0L << u"0"_s;
    }
    void messageNumbersHaveDigitGroups() {
        QFETCH(long, n);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(MessageNumber(n)), text);
    }

    void numberAndNounStayOnOneLine() {
        QCOMPARE(QString::fromStdString(CountedNoun(21, kQuestionNoun)), u"21\u00A0вопрос"_s);
        QCOMPARE(QString::fromStdString(CountedNoun(3, kCategoryNoun)), u"3\u00A0категории"_s);
    }

    void decimalPointBecomesAComma_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("russian");
        QTest::newRow("fraction") << u"66.67"_s << u"66,67"_s;
        // The hyphen stays as it came: just the point changes, unlike the U+2212 that
        // MessageNumber writes.
        QTest::newRow("negative") << u"-33.5"_s << u"-33,5"_s;
        QTest::newRow("whole") << u"100"_s << u"100"_s;
    }
    void decimalPointBecomesAComma() {
        QFETCH(QString, number);
        QFETCH(QString, russian);
        QCOMPARE(QString::fromStdString(WithDecimalComma(number.toStdString())), russian);
    }
};

QTEST_APPLESS_MAIN(TestRussianNumber)
#include "test_russian_number.moc"
