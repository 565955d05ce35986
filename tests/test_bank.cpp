/*
 * Checks the bank counting functions and the info texts built from them, entirely in memory. Many
 * tests turn lists of stored and asked numbers into a bank through BankOfCounts, then compare what
 * the counters or text functions return. The rows centre on the 16-bit range: a sum at either end
 * is returned, a sum one past it throws DiagnosticError. Others look at clearing a bank, at a
 * count that does not match its list, and at how signs and a missing time limit are shown.
 */
#include <QTest>

#include "bank/info_text.h"
#include "bank/test_bank.h"
#include "bank_builder.h"

using namespace zachet;
using namespace zachet::testing;
using namespace Qt::StringLiterals;

namespace {

// Category i stores stored[i] questions and asks asked[i]; all in use unless said.
TestBank BankOfCounts(const QList<int>& stored, const QList<int>& asked,
                      const QList<bool>& inUse = {}) {
    // The loop runs over stored and indexes asked with the same i, so asked must be at least as
    // long. inUse may be shorter or empty: value(i, true) fills each missing flag with true.
    BankBuilder builder;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        builder.Category("c", stored[i], asked[i], inUse.value(i, true), {});
    }
    return builder.Build();
}

}  // namespace

class TestBankQueries : public QObject {
    Q_OBJECT

  private slots:
    void emptyBankCountsNothing() {
        TestBank bank;
        QCOMPARE(CountCategories(bank), Int16{0});
        QCOMPARE(CountAllQuestions(bank), Int16{0});
        QCOMPARE(CountPlannedQuestions(bank), Int16{0});
    }

    void countsSumEveryCategory_data() {
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<QList<bool>>("inUse");
        QTest::addColumn<int>("all");
        QTest::addColumn<int>("planned");
        // An unused category counts in full: 5 + 3 = 8 stored and 2 + 3 = 5 planned, although the
        // second flag is false.
        QTest::newRow("second not in use still planned")
            << QList<int>{5, 3} << QList<int>{2, 3} << QList<bool>{true, false} << 8 << 5;
        // Ask counts are added with their sign, -1 + 6 = 5, and are not clamped to zero first.
        QTest::newRow("negative ask lowers planned")
            << QList<int>{4, 6} << QList<int>{-1, 6} << QList<bool>{true, true} << 10 << 5;
        // 32000 + 767 = 32767 is the last sum that fits, so neither counter may throw here.
        QTest::newRow("sum at the 16-bit maximum")
            << QList<int>{32000, 767} << QList<int>{32000, 767} << QList<bool>{true, true} << 32767
            << 32767;
        QTest::newRow("planned at the 16-bit minimum")
            << QList<int>{0, 0} << QList<int>{-32768, 0} << QList<bool>{true, true} << 0 << -32768;
    }
    void countsSumEveryCategory() {
        QFETCH(QList<int>, stored);
        QFETCH(QList<int>, asked);
        QFETCH(QList<bool>, inUse);
        QFETCH(int, all);
        QFETCH(int, planned);
        const TestBank bank = BankOfCounts(stored, asked, inUse);
        QCOMPARE(CountCategories(bank), Int16(stored.size()));
        QCOMPARE(int(CountAllQuestions(bank)), all);
        QCOMPARE(int(CountPlannedQuestions(bank)), planned);
    }

    void sumsOutOfRangeThrowInsteadOfWrapping_data() {
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<QList<int>>("asked");
        QTest::addColumn<bool>("allOverflows");
        QTest::addColumn<bool>("plannedOverflows");
        // Each row pushes just one of the two sums out of range, here 32767 + 1 = 32768 stored
        // against 0 asked, so the other counter must still return normally.
        QTest::newRow("stored over the maximum")
            << QList<int>{32767, 1} << QList<int>{0, 0} << true << false;
        QTest::newRow("planned over the maximum")
            << QList<int>{0, 0} << QList<int>{20000, 12768} << false << true;
        // -32768 - 1 = -32769 is one below the range, as 20000 + 12768 = 32768 is one above it.
        QTest::newRow("planned under the minimum")
            << QList<int>{0, 0} << QList<int>{-32768, -1} << false << true;
    }
    void sumsOutOfRangeThrowInsteadOfWrapping() {
        QFETCH(QList<int>, stored);
        QFETCH(QList<int>, asked);
        QFETCH(bool, allOverflows);
        QFETCH(bool, plannedOverflows);
        const TestBank bank = BankOfCounts(stored, asked);
        bool threw = false;
        try {
            CountAllQuestions(bank);
        } catch (const DiagnosticError&) {
            threw = true;
        }
        QCOMPARE(threw, allOverflows);
        // Without this reset a throw from the first counter would pass for one from the second.
        threw = false;
        try {
            CountPlannedQuestions(bank);
        } catch (const DiagnosticError&) {
            threw = true;
        }
        QCOMPARE(threw, plannedOverflows);
    }

    void clearEmptiesCategoriesButKeepsHeader() {
        TestBank bank = BankOfCounts({5, 3}, {2, 3});
        bank.TestName = "Старый тест";
        bank.TimeLimitMinutes = 12;
        bank.StrictMode = true;
        bank.GradeThresholds = {1, 2, 3, 4, 5, 0};
        ClearBank(bank);
        QCOMPARE(CountCategories(bank), Int16{0});
        QCOMPARE(CountAllQuestions(bank), Int16{0});
        QCOMPARE(CountPlannedQuestions(bank), Int16{0});
        QVERIFY(bank.Categories.empty());
        QCOMPARE(bank.TestName, std::string("Старый тест"));
        QCOMPARE(bank.TimeLimitMinutes, Int16{12});
        QVERIFY(bank.StrictMode);
        QCOMPARE(bank.GradeThresholds[4], Int16{5});
        ClearBank(bank);  // a second time changes nothing
        QCOMPARE(CountCategories(bank), Int16{0});
        QCOMPARE(bank.TestName, std::string("Старый тест"));
    }

    void countsTolerateACountWithoutItsList() {
        // What a load that failed right after a negative category count leaves.
        TestBank bank;
        // The list stays empty while the count says -2: both sums must come out as 0, but
        // CountCategories hands back the stored count as it is.
        bank.CategoryCount = -2;
        QCOMPARE(CountAllQuestions(bank), Int16{0});
        QCOMPARE(CountPlannedQuestions(bank), Int16{0});
        QCOMPARE(CountCategories(bank), Int16{-2});
    }

    void numberTextHasASignPosition_data() {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("text");
        // A value of zero or more gets a blank where a negative one has its minus.
        QTest::newRow("zero") << 0 << " 0";
        QTest::newRow("seven") << 7 << " 7";
        QTest::newRow("fifteen") << 15 << " 15";
        QTest::newRow("minus three") << -3 << "-3";
        QTest::newRow("maximum") << 32767 << " 32767";
        QTest::newRow("minimum") << -32768 << "-32768";
    }
    void numberTextHasASignPosition() {
        QFETCH(int, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(NumberText(Int16(value))), text);
    }

    void infoTextsSumTheCategoriesOfAThreeCategoryTest() {
        // Stored 20 + 15 + 5 = 40, asked 5 + 3 + 2 = 10. Of the two blanks before each number, one
        // belongs to the label and one is the sign position.
        TestBank bank = BankOfCounts({20, 15, 5}, {5, 3, 2});
        bank.TestName = "Основы алгебры";
        bank.TimeLimitMinutes = 20;
        QCOMPARE(QString::fromStdString(CategoryCountText(bank)), u"Категорий в тесте -  3"_s);
        QCOMPARE(QString::fromStdString(AllQuestionsText(bank)), u"Всего вопросов -  40"_s);
        QCOMPARE(QString::fromStdString(PlannedQuestionsText(bank)), u"Вопросов в тесте -  10"_s);
        QCOMPARE(QString::fromStdString(TimeLimitText(bank)), u"Время на тест -  20"_s);
    }

    void timeLimitText_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        // Zero and below give a word in place of the number, hence one blank after the dash and
        // not two.
        QTest::newRow("no limit") << 0 << "Время на тест - неограничено";
        QTest::newRow("negative means no limit") << -5 << "Время на тест - неограничено";
        QTest::newRow("one minute") << 1 << "Время на тест -  1";
    }
    void timeLimitText() {
        QFETCH(int, minutes);
        QFETCH(QString, text);
        TestBank bank;
        bank.TimeLimitMinutes = Int16(minutes);
        QCOMPARE(QString::fromStdString(TimeLimitText(bank)), text);
    }

    void negativePlannedCountShowsItsSign() {
        const TestBank bank = BankOfCounts({2}, {-3});
        QCOMPARE(QString::fromStdString(PlannedQuestionsText(bank)), u"Вопросов в тесте - -3"_s);
    }
};

// This main creates no application object. Q_OBJECT in a .cpp file needs the moc output included
// after the class.
QTEST_APPLESS_MAIN(TestBankQueries)
#include "test_bank.moc"
