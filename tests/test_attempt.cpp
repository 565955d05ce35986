/*
 * Checks the life of an attempt without any window: drawing questions from a bank, recording
 * marks, scoring and grading them, and wording the results. BuildQuestionList comes first in
 * nearly all of this, since it fills the attempt's questions and gives each a row of cleared
 * marks, which the recording and scoring functions then address by question index and answer slot,
 * both from 0. Randomness comes in through a generator argument: a scripted one where the exact
 * picks matter, a seeded one where only their spread or number does. The attempt owns copies of
 * its questions, so the bank may change or vanish afterwards.
 */
#include <QTest>
#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <set>

#include "attempt/attempt_text.h"
#include "attempt/clock.h"
#include "attempt/draw.h"
#include "attempt/scoring.h"
#include "bank/loader.h"
#include "bank_builder.h"
#include "bank_listing.h"
#include "scripted_random.h"

using namespace zachet;
using namespace zachet::testing;
using namespace Qt::StringLiterals;

namespace {

// The texts are copied into plain strings, so a list taken earlier stays valid for comparison
// after the attempt or its bank has changed.
std::vector<std::string> Texts(const AttemptState& s) {
    std::vector<std::string> out;
    for (const auto& q : s.AttemptQuestions) {
        out.emplace_back(q.Text);
    }
    return out;
}

// Every text of the attempt's questions, each answer after its question.
std::vector<std::string> AllTexts(const AttemptState& s) {
    std::vector<std::string> out;
    for (const auto& q : s.AttemptQuestions) {
        out.emplace_back(q.Text);
        out.insert(out.end(), q.Answers.begin(), q.Answers.end());
    }
    return out;
}

// A test of three questions whose texts are too long to be kept inside their strings, so
// that they live in the bank's arena.
std::string LongTextsTest(const std::string& which) {
    // The counts written into the text must agree with the loop below: the category line announces
    // 3 questions and asks all 3, and each question line announces the 2 answer lines that follow
    // it.
    std::string file = "\"Тест " + which +
                       "\"\r\n0\r\n#FALSE#\r\n1,1,2,2,3\r\n#FALSE#\r\n\"\"\r\n1\r\n" +
                       "\"Категория\",#TRUE#,3,3\r\n";
    for (int q = 1; q <= 3; ++q) {
        const std::string n = std::to_string(q);
        file += "\"Вопрос " + n + " теста " + which + ", длиннее короткой строки\",2\r\n";
        file += "\"Верный ответ на вопрос " + n + " теста " + which + "\",#TRUE#\r\n";
        file += "\"Неверный ответ на вопрос " + n + " теста " + which + "\",#FALSE#\r\n";
    }
    return file;
}

// What happens to the bank after the draw. In MovedAway and Copied the bank is the source of a new
// one. In MovedOver it is the target of an assignment, and in CopiedOver it is the source for a
// bank that already holds other texts.
enum class BankFate { Cleared, Reloaded, Destroyed, MovedAway, MovedOver, Copied, CopiedOver };

// Tells whether a question is independent of any arena. A polymorphic string that is copy
// constructed takes the default memory resource rather than its source's, so a true copy passes
// here and a string still tied to the bank's arena does not.
bool AllOnTheHeap(const Вопрос& q) {
    const auto onHeap = [](const std::pmr::string& text) {
        return text.get_allocator().resource() == std::pmr::get_default_resource();
    };
    return onHeap(q.Text) && std::all_of(q.Answers.begin(), q.Answers.end(), onHeap);
}

// An attempt of one question with the given correct flags.
AttemptState OneQuestion(std::vector<bool> correct) {
    // The bank is local and gone on return, which is fine because the attempt holds copies. The
    // script has one value, 0.0, which picks the only question; a second request for a random
    // value would throw.
    TestBank bank = BankBuilder().Category("q", 1, 1, true, std::move(correct)).Build();
    AttemptState s;
    ScriptedRandom r({0.0}, ScriptedRandom::AfterScript::Throw);
    BuildQuestionList(s, bank, r);
    return s;
}

}  // namespace

class TestAttempt : public QObject {
    Q_OBJECT

  private slots:
    void newStateIsEmpty() {
        // Declared without braces, so the test sees the type's own initial values and not zeros
        // supplied by value initialization.
        const AttemptState s;
        QVERIFY(!s.IsLoaded && !s.InProgress && !s.ResultsShown);
        QCOMPARE(s.AttemptSize, Int16{0});
        QCOMPARE(s.CurrentIndex, Int16{0});
        QVERIFY(s.AttemptQuestions.empty() && s.Marks.empty());
        QVERIFY(s.FirstName.empty() && s.LastName.empty() && s.GroupName.empty());
        QCOMPARE(s.ElapsedSeconds, 0);
        QCOMPARE(s.TotalSeconds, 0);
    }

    void drawTakesCategoriesInOrderWithoutRepeats() {
        const TestBank bank = BankBuilder().Category("a", 5, 2).Category("b", 3, 3).Build();
        // 0.0 twice maps to a0 again: one redraw. Then b2, b0, b1.
        ScriptedRandom r({0.0, 0.0, 0.5, 0.9, 0.1, 0.4}, ScriptedRandom::AfterScript::Throw);
        AttemptState s;
        BuildQuestionList(s, bank, r);
        QCOMPARE(s.AttemptSize, Int16{5});
        // A value times the number of stored questions, cut to a whole number, gives the index:
        // 0.5 * 5 = 2.5 gives a2, 0.9 * 3 = 2.7 gives b2. Category a fills the first two places
        // and b the next three.
        QCOMPARE(Texts(s), (std::vector<std::string>{"a0", "a2", "b2", "b0", "b1"}));
        QCOMPARE(r.calls, 6);
        QCOMPARE(s.Marks.size(), std::size_t{5});
        // A row has 7 slots even when the question has fewer answers.
        for (const auto& row : s.Marks) {
            QCOMPARE(row, std::vector<bool>(7, false));
        }
        // The whole question is compared, not just its text, so a draw that loses answers or flags
        // fails here.
        QVERIFY(s.AttemptQuestions[1] == bank.Categories[0].Questions[2]);
    }

    void redrawsUntilAnUntakenQuestionComesUp() {
        const TestBank bank = BankBuilder().Category("c", 3, 3).Build();
        // Values just below 1 must map to the last question, never past it.
        const double justBelowOne = std::nextafter(1.0, 0.0);
        // Values are spread over all three stored questions, not over those still untaken. 0.34
        // gives index 1, and the next four values, up to 0.66, give 1 again and are thrown away.
        // The value below 1 gives 2 and 0.0 gives 0, which makes seven calls; the last four values
        // must stay unused.
        ScriptedRandom r({0.34, 0.34, 0.34, 0.6, 0.66, justBelowOne, 0.0, 0.9, 0.1, 0.5, 0.05},
                         ScriptedRandom::AfterScript::Throw);
        AttemptState s;
        BuildQuestionList(s, bank, r);
        QCOMPARE(Texts(s), (std::vector<std::string>{"c1", "c2", "c0"}));
        QCOMPARE(r.calls, 7);
    }

    void categoriesThatAskNothingAddNothing_data() {
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<int>("ask");
        // This category would ask 2 questions if it were in use, so the row shows that the flag
        // alone keeps it out.
        QTest::newRow("not in use") << false << 2;
        QTest::newRow("asks zero") << true << 0;
        QTest::newRow("asks a negative count") << true << -3;
        QTest::newRow("not in use, negative") << false << -1;
    }
    void categoriesThatAskNothingAddNothing() {
        QFETCH(bool, inUse);
        QFETCH(int, ask);
        // The silent category x comes first, so the test also shows that the draw goes on to the
        // categories after it. The last one, z, has no questions at all.
        const TestBank bank = BankBuilder()
                                  .Category("x", 4, ask, inUse)
                                  .Category("y", 2, 2)
                                  .Category("z", 0, 0)
                                  .Build();
        UniformRandom r;
        r.SeedRandom(1.0);
        AttemptState s;
        BuildQuestionList(s, bank, r);
        QCOMPARE(s.AttemptSize, Int16{2});
        const auto texts = Texts(s);
        // Compared as sets because the seed decides which of the two comes first.
        QCOMPARE(std::set<std::string>(texts.begin(), texts.end()),
                 (std::set<std::string>{"y0", "y1"}));
        QCOMPARE(s.Marks.size(), std::size_t{2});
    }

    void emptyDraws_data() {
        QTest::addColumn<int>("categories");
        QTest::addColumn<int>("askEach");
        QTest::newRow("no categories") << 0 << 0;
        QTest::newRow("all ask zero") << 2 << 0;
        // Two categories of 20000 make 40000, more than the Int16 AttemptSize can hold. Such a
        // draw gives an empty attempt, not a shortened one.
        QTest::newRow("more than 32767 to draw") << 2 << 20000;
    }
    void emptyDraws() {
        QFETCH(int, categories);
        QFETCH(int, askEach);
        BankBuilder builder;
        for (int i = 0; i < categories; ++i) {
            // The same number serves as stored and asked count, and the empty list of flags leaves
            // the questions without answers, which keeps the large bank light.
            builder.Category("c", askEach, askEach, true, {});
        }
        const TestBank bank = builder.Build();
        ScriptedRandom r({}, ScriptedRandom::AfterScript::Throw);  // nothing may be drawn
        AttemptState s;
        // The state starts with leftovers of three questions, so the checks below prove that an
        // empty draw clears the old attempt and does not merely return early.
        s.AttemptQuestions.resize(3);
        s.Marks.resize(3);
        s.AttemptSize = 3;
        BuildQuestionList(s, bank, r);
        QCOMPARE(s.AttemptSize, Int16{0});
        QVERIFY(s.AttemptQuestions.empty() && s.Marks.empty());
        QCOMPARE(r.calls, 0);
    }

    void secondDrawStartsFresh() {
        TestBank bank = BankBuilder().Category("a", 4, 4).Build();
        UniformRandom r;
        r.SeedRandom(42.5);
        AttemptState s;
        BuildQuestionList(s, bank, r);
        // Marks are left at both ends of the first attempt. Place 0 exists again after the second
        // draw, so a row that was reused without clearing would show up there.
        RecordOptionMark(s, 0, 1);
        RecordCheckMark(s, 3, 2, true);
        // Asking fewer questions the second time shows that the lists shrink as well, from 4 to 2.
        bank.Categories[0].AskCount = 2;
        BuildQuestionList(s, bank, r);
        QCOMPARE(s.AttemptSize, Int16{2});
        QCOMPARE(s.Marks, (std::vector<std::vector<bool>>(2, std::vector<bool>(7, false))));
    }

    void entriesAreCopiesOfTheBank() {
        TestBank bank = BankBuilder().Category("a", 1, 1).Build();
        AttemptState s;
        ScriptedRandom r({0.0}, ScriptedRandom::AfterScript::Throw);
        BuildQuestionList(s, bank, r);
        // The copy is changed first and the bank checked, then the bank is cleared and the copy
        // checked, so independence is tested in both directions.
        s.AttemptQuestions[0].SeveralCorrect = true;
        s.AttemptQuestions[0].Answers[0] = "changed";
        QVERIFY(!bank.Categories[0].Questions[0].SeveralCorrect);
        QCOMPARE(std::string(bank.Categories[0].Questions[0].Answers[0]), std::string("a0/0"));
        ClearBank(bank);
        QCOMPARE(std::string(s.AttemptQuestions[0].Text), std::string("a0"));
    }

    // The bank frees its texts all at once, with its arena: whatever becomes of the bank,
    // the attempt's copies keep theirs, and a bank that received texts reads them.
    void attemptOutlivesWhatBecomesOfItsBank_data() {
        QTest::addColumn<BankFate>("fate");
        QTest::newRow("cleared") << BankFate::Cleared;
        QTest::newRow("reloaded") << BankFate::Reloaded;
        QTest::newRow("destroyed") << BankFate::Destroyed;
        QTest::newRow("moved away") << BankFate::MovedAway;
        QTest::newRow("moved over") << BankFate::MovedOver;
        QTest::newRow("copied") << BankFate::Copied;
        QTest::newRow("copied over") << BankFate::CopiedOver;
    }

    void attemptOutlivesWhatBecomesOfItsBank() {
        QFETCH(BankFate, fate);
        // Held by pointer so that a case below can end the bank's life before the test does.
        auto bank = std::make_unique<TestBank>(LoadTstBytes(LongTextsTest("первого")));
        const Вопрос& stored = bank->Categories.at(0).Questions.at(0);
        // These checks guard the test itself: if the loaded texts were not in the arena, losing
        // the bank would prove nothing about the copies.
        QVERIFY(bank->Texts.Resource() != std::pmr::get_default_resource());
        QCOMPARE(stored.Text.get_allocator().resource(), bank->Texts.Resource());
        QCOMPARE(stored.Answers.at(1).get_allocator().resource(), bank->Texts.Resource());
        // Both listings are taken now, while their banks are intact, because the switch below may
        // empty or destroy the first one.
        const QString first = DescribeBank(*bank);
        const QString second = DescribeBank(LoadTstBytes(LongTextsTest("второго")));

        AttemptState s;
        UniformRandom r;
        r.SeedRandom(7.5);
        BuildQuestionList(s, *bank, r);
        QCOMPARE(s.AttemptSize, Int16{3});
        QVERIFY(std::all_of(s.AttemptQuestions.begin(), s.AttemptQuestions.end(), AllOnTheHeap));
        const std::vector<std::string> drawn = AllTexts(s);

        // Holds the receiving bank in the cases that have one. An empty expected text means that
        // no bank is left to list, or only a cleared one.
        std::optional<TestBank> other;
        QString expected;
        switch (fate) {
            case BankFate::Cleared:
                ClearBank(*bank);
                break;
            case BankFate::Reloaded:
                // Loads into the bank in place, so the first test's texts are replaced while the
                // attempt still holds its questions.
                LoadTestBytes(*bank, LongTextsTest("второго"));
                expected = second;
                break;
            case BankFate::Destroyed:
                bank.reset();
                break;
            case BankFate::MovedAway:
                // The source is destroyed right after the move, so the new bank must have taken
                // over the memory its texts live in, not just pointers to it.
                other.emplace(std::move(*bank));
                bank.reset();
                expected = first;
                break;
            case BankFate::MovedOver:
                *bank = LoadTstBytes(LongTextsTest("второго"));
                expected = second;
                break;
            case BankFate::Copied:
                other.emplace(*bank);
                bank.reset();
                // A copied bank does not share the source's arena: its texts sit in the default
                // resource, which is why destroying the source on the line above is harmless.
                QVERIFY(AllOnTheHeap(other->Categories.at(0).Questions.at(2)));
                expected = first;
                break;
            case BankFate::CopiedOver:
                // The target first gets texts and an arena of its own, so the assignment has to
                // replace filled contents and not just fill an empty bank.
                other = LoadTstBytes(LongTextsTest("второго"));
                *other = *bank;
                bank.reset();
                expected = first;
                break;
        }
        if (!expected.isEmpty()) {
            // When there is no other bank, a non-empty expected text implies that the original
            // still exists, as after Reloaded and MovedOver. For Destroyed the text is empty and
            // the null pointer is not touched.
            QCOMPARE(DescribeBank(other ? *other : *bank), expected);
        }
        QCOMPARE(AllTexts(s), drawn);
        // The bank survives in three cases: Cleared, Reloaded and MovedOver. Drawing from it once
        // emptied must also let go of the questions the attempt still holds.
        if (bank) {
            ClearBank(*bank);
            BuildQuestionList(s, *bank, r);
            QCOMPARE(s.AttemptSize, Int16{0});
        }
    }

    void everyQuestionIsEquallyLikely_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("ask");
        QTest::newRow("one of seven") << 7 << 1;
        QTest::newRow("three of ten") << 10 << 3;
        QTest::newRow("all of five") << 5 << 5;
    }
    void everyQuestionIsEquallyLikely() {
        QFETCH(int, stored);
        QFETCH(int, ask);
        const TestBank bank = BankBuilder().Category("q", stored, ask).Build();
        UniformRandom r;
        // A fixed seed makes the counts the same on every run. With a changing seed even a fair
        // generator would now and then land outside the tolerance.
        r.SeedRandom(12345.678);
        constexpr int kDraws = 20000;
        std::vector<int> chosen(std::size_t(stored), 0);
        std::vector<int> firstPlace(std::size_t(stored), 0);
        AttemptState s;
        for (int i = 0; i < kDraws; ++i) {
            BuildQuestionList(s, bank, r);
            for (const auto& q : s.AttemptQuestions) {
                // The builder names its questions by prefix and index, so cutting the first
                // character of "q3" leaves 3, the index to count under.
                ++chosen[std::stoul(std::string(q.Text.substr(1)))];
            }
            ++firstPlace[std::stoul(std::string(s.AttemptQuestions[0].Text.substr(1)))];
        }
        // Each question is asked with probability ask/stored and comes first with 1/stored.
        const double expected = double(kDraws) * ask / stored;
        // For three of ten this makes 20000 * 3 / 10 = 6000 times asked, give or take 300, and
        // 20000 / 10 = 2000 times first, give or take 160. The rarer event gets the wider margin,
        // 8 percent against 5.
        const double expectedFirst = double(kDraws) / stored;
        for (int k = 0; k < stored; ++k) {
            QVERIFY2(
                std::abs(chosen[std::size_t(k)] - expected) < 0.05 * expected,
                qPrintable(u"question %1 chosen %2 times"_s.arg(k).arg(chosen[std::size_t(k)])));
            QVERIFY2(
                std::abs(firstPlace[std::size_t(k)] - expectedFirst) < 0.08 * expectedFirst,
                qPrintable(u"question %1 first %2 times"_s.arg(k).arg(firstPlace[std::size_t(k)])));
        }
    }

    void generatorValuesLieInTheUnitInterval_data() {
        QTest::addColumn<quint64>("bits");
        QTest::addColumn<double>("value");
        QTest::newRow("all bits clear") << quint64{0} << 0.0;
        // With 11 of the 64 bits dropped, 53 remain, the precision of a double. The top bit alone
        // then gives 2^52 / 2^53 = 0.5, and all bits set give (2^53 - 1) / 2^53, the largest
        // double below 1.
        QTest::newRow("only the low 11 bits, which are dropped") << quint64{0x7FF} << 0.0;
        QTest::newRow("only the top bit") << (quint64{1} << 63) << 0.5;
        QTest::newRow("all bits set") << ~quint64{0} << std::nextafter(1.0, 0.0);
    }
    void generatorValuesLieInTheUnitInterval() {
        QFETCH(quint64, bits);
        QFETCH(double, value);
        const double v = UnitIntervalFromBits(bits);
        QCOMPARE(v, value);
        // QCOMPARE on doubles allows a small relative difference, so it would accept 1.0 for the
        // last row. The strict bound has to be checked on its own, since a value of 1 would index
        // one past the last question.
        QVERIFY(v >= 0.0 && v < 1.0);
    }

    void timeOfDayLiesWithinOneDay() {
        const double t = SystemClock().TimeOfDaySeconds();
        // A day has 86400 seconds; the bound allows one more.
        QVERIFY2(t >= 0.0 && t < 86401.0, qPrintable(QString::number(t)));
    }

    void sameSeedSameSequence() {
        UniformRandom a;
        UniformRandom b;
        a.SeedRandom(3600.25);
        b.SeedRandom(3600.25);
        UniformRandom c;
        // Differs from the other seed only in its fraction, so a generator that rounded the seed
        // to whole seconds would fail here.
        c.SeedRandom(3600.5);
        bool differs = false;
        for (int i = 0; i < 10; ++i) {
            const double va = a.NextRandom();
            QCOMPARE(va, b.NextRandom());
            // A single equal value would be no fault, so the two sequences need to differ only
            // somewhere in the ten.
            differs = differs || va != c.NextRandom();
        }
        QVERIFY(differs);
    }

    void singleAnswerKeepsTheLastOption_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("correct");
        // Slot 1 is the correct one, so the same two clicks in either order separate keeping the
        // last mark from keeping the first or both.
        QTest::newRow("third then second") << 2 << 1 << true;
        QTest::newRow("second then third") << 1 << 2 << false;
    }
    void singleAnswerKeepsTheLastOption() {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, correct);
        AttemptState s = OneQuestion({false, true, false});
        QVERIFY(!HasSeveralCorrect(s.AttemptQuestions[0]));
        RecordOptionMark(s, 0, Int16(first));
        RecordOptionMark(s, 0, Int16(second));
        // The expected row has only the second choice set: recording an option clears whatever was
        // marked in that question before.
        std::vector<bool> row(7, false);
        row[std::size_t(second)] = true;
        QCOMPARE(s.Marks[0], row);
        QCOMPARE(IsCorrect(s, 0), correct);
        QCOMPARE(CountCorrectAnswers(s), Int16(correct ? 1 : 0));
        QCOMPARE(FindFirstUnanswered(s), Int16{-1});
    }

    void multipleAnswerNeedsExactlyTheCorrectSet_data() {
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("correct");
        QTest::newRow("exactly first and third") << QList<int>{0, 2} << true << true;
        QTest::newRow("first alone") << QList<int>{0} << true << false;
        QTest::newRow("third alone") << QList<int>{2} << true << false;
        // Every correct box is checked here and still the answer is wrong, since the marks must
        // equal the correct set and not just contain it.
        QTest::newRow("one too many") << QList<int>{0, 1, 2} << true << false;
        QTest::newRow("nothing") << QList<int>{} << false << false;
    }
    void multipleAnswerNeedsExactlyTheCorrectSet() {
        QFETCH(QList<int>, checked);
        QFETCH(bool, answered);
        QFETCH(bool, correct);
        AttemptState s = OneQuestion({true, false, true, false});
        QVERIFY(HasSeveralCorrect(s.AttemptQuestions[0]));
        // Check marks add up, unlike option marks: each call changes its own slot and leaves the
        // others as they were.
        for (int slot : checked) {
            RecordCheckMark(s, 0, Int16(slot), true);
        }
        QCOMPARE(IsAnswered(s, 0), answered);
        QCOMPARE(IsCorrect(s, 0), correct);
        QCOMPARE(FindFirstUnanswered(s), Int16(answered ? -1 : 0));
    }

    void clearedBoxLeavesTheQuestionUnanswered() {
        AttemptState s = OneQuestion({true, true, false});
        RecordCheckMark(s, 0, 1, true);
        RecordCheckMark(s, 0, 0, true);
        RecordCheckMark(s, 0, 1, false);
        // Clearing slot 1 must leave the mark in slot 0 alone. Only when that one goes too does
        // the question return to the unanswered ones.
        QCOMPARE(s.Marks[0][0], true);
        RecordCheckMark(s, 0, 0, false);
        QVERIFY(!IsAnswered(s, 0));
        QCOMPARE(FindFirstUnanswered(s), Int16{0});
    }

    void questionsWithoutACorrectAnswer() {
        AttemptState none = OneQuestion({false, false, false});
        QVERIFY(!HasSeveralCorrect(none.AttemptQuestions[0]));
        // Correct means that the marks match the flags. With no flag set, an untouched question
        // matches and so counts as correct while still unanswered, and any mark makes it wrong.
        QVERIFY(IsCorrect(none, 0));
        QVERIFY(!IsAnswered(none, 0));
        RecordOptionMark(none, 0, 1);
        QVERIFY(!IsCorrect(none, 0));

        AttemptState empty = OneQuestion({});
        QVERIFY(!IsAnswered(empty, 0));
        QVERIFY(IsCorrect(empty, 0));
        RecordOptionMark(empty, 0, 0);  // a slot past the answers never counts
        QVERIFY(!IsAnswered(empty, 0));
        // The question without answers scores a point although it can never be answered, so the
        // count of correct answers is not limited by the number answered.
        QCOMPARE(CountCorrectAnswers(empty), Int16{1});
    }

    // Every answer the window shows can be marked and scored, the 26th too; one past them
    // never can.
    void answersAsFarAsTheWindowShows_data() {
        QTest::addColumn<int>("answers");
        QTest::addColumn<int>("correctSlot");
        QTest::addColumn<bool>("canBeCorrect");
        QTest::newRow("seven, seventh correct") << 7 << 6 << true;
        QTest::newRow("eight, eighth correct") << 8 << 7 << true;
        QTest::newRow("26, 26th correct") << 26 << 25 << true;
        // The row past the limit: its only correct answer is in slot 26, while the window shows
        // slots 0 to 25.
        QTest::newRow("27, 27th correct") << 27 << 26 << false;
    }
    void answersAsFarAsTheWindowShows() {
        QFETCH(int, answers);
        QFETCH(int, correctSlot);
        QFETCH(bool, canBeCorrect);
        std::vector<bool> correct(std::size_t(answers), false);
        correct[std::size_t(correctSlot)] = true;
        AttemptState s = OneQuestion(correct);
        // The row grows with the question but never falls below 7: 7 answers give 7 slots, 8 give
        // 8 and 27 give 27.
        QCOMPARE(s.Marks[0].size(), std::size_t(std::max(7, answers)));
        bool anyCorrect = false;
        // Tries each shown slot in turn, each mark replacing the one before. With 27 answers the
        // loop stops after slot 25, so the correct one is never reached and anyCorrect stays
        // false.
        for (Int16 slot = 0; slot < std::min(answers, kMaxShownAnswers); ++slot) {
            RecordOptionMark(s, 0, slot);
            anyCorrect = anyCorrect || IsCorrect(s, 0);
            QVERIFY(IsAnswered(s, 0));
        }
        QCOMPARE(anyCorrect, canBeCorrect);
    }

    void firstUnansweredIsTheLowest() {
        const TestBank bank = BankBuilder().Category("a", 4, 4).Build();
        UniformRandom r;
        r.SeedRandom(7.0);
        AttemptState s;
        BuildQuestionList(s, bank, r);
        QCOMPARE(FindFirstUnanswered(s), Int16{0});
        // Places 0 and 2 are marked first to leave a gap: the search must return 1, not the place
        // after the last mark.
        RecordOptionMark(s, 0, 0);
        RecordOptionMark(s, 2, 0);
        QCOMPARE(FindFirstUnanswered(s), Int16{1});
        RecordOptionMark(s, 1, 1);
        QCOMPARE(FindFirstUnanswered(s), Int16{3});
        RecordOptionMark(s, 3, 2);
        // -1 means that nothing is left to answer, and an attempt without questions gives the same
        // result below.
        QCOMPARE(FindFirstUnanswered(s), Int16{-1});
        QCOMPARE(CountCorrectAnswers(s), Int16{2});
        QCOMPARE(FindFirstUnanswered(AttemptState{}), Int16{-1});
    }

    void gradeClimbsTheThresholds_data() {
        QTest::addColumn<QList<int>>("thresholds");
        QTest::addColumn<QList<int>>("grades");  // grade for 0, 1, 2, ... correct
        QTest::newRow("3 5 7 9 10")
            << QList<int>{3, 5, 7, 9, 10} << QList<int>{0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 5, 5};
        QTest::newRow("5 3 8 9 10")
            << QList<int>{5, 3, 8, 9, 10} << QList<int>{0, 0, 0, 0, 0, 2, 2, 2, 3, 4, 5, 5};
        QTest::newRow("all zero") << QList<int>{0, 0, 0, 0, 0} << QList<int>{5, 5, 5};
        QTest::newRow("examples/example.tst: 0 0 1 2 2")
            << QList<int>{0, 0, 1, 2, 2} << QList<int>{2, 3, 5};
        QTest::newRow("negative thresholds always met")
            << QList<int>{-5, -1, 0, 40, 50} << QList<int>{3, 3};
    }
    void gradeClimbsTheThresholds() {
        QFETCH(QList<int>, thresholds);
        QFETCH(QList<int>, grades);
        TestBank bank;
        // Each row must supply exactly the five thresholds that this loop reads.
        for (int k = 0; k < 5; ++k) {
            bank.GradeThresholds[std::size_t(k)] = Int16(thresholds[k]);
        }
        for (qsizetype correct = 0; correct < grades.size(); ++correct) {
            QCOMPARE(int(GradeFor(bank, Int16(correct))), grades[correct]);
        }
    }

    void minutesLeftCountTheBegunMinute_data() {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("tick");
        QTest::addColumn<int>("minutes");
        // Before the first tick the full limit is shown, not a minute more. The number drops one
        // tick after a full minute: 60 still gives 10 and 61 gives 9. At the last tick, 600, it is
        // still 1 and not 0.
        QTest::newRow("10 min, at the start") << 10 << 0 << 10;
        QTest::newRow("10 min, tick 1") << 10 << 1 << 10;
        QTest::newRow("10 min, tick 60") << 10 << 60 << 10;
        QTest::newRow("10 min, tick 61") << 10 << 61 << 9;
        QTest::newRow("10 min, tick 541") << 10 << 541 << 1;
        QTest::newRow("10 min, tick 600") << 10 << 600 << 1;
        QTest::newRow("1 min, tick 1") << 1 << 1 << 1;
        QTest::newRow("1 min, tick 60") << 1 << 60 << 1;
        QTest::newRow("largest limit") << 32767 << 1 << 32767;
        QTest::newRow("largest limit, at the start") << 32767 << 0 << 32767;
    }
    void minutesLeftCountTheBegunMinute() {
        QFETCH(int, limit);
        QFETCH(int, tick);
        QFETCH(int, minutes);
        // The limit is in minutes and the function takes seconds. The largest limit makes 32767 *
        // 60 = 1966020, which needs an int and would not fit an Int16.
        QCOMPARE(int(MinutesLeft(limit * 60, tick)), minutes);
    }

    void attemptTexts() {
        // The argument is an index from 0 and the text counts from 1. The doubled blanks before
        // the numbers are part of the expected texts here and below.
        QCOMPARE(QString::fromStdString(QuestionNumberText(0)), u"Вопрос  1"_s);
        QCOMPARE(QString::fromStdString(QuestionNumberText(9)), u"Вопрос  10"_s);
        QCOMPARE(QString::fromStdString(GradeText(4)), u"4"_s);
        QCOMPARE(QString::fromStdString(GradeText(0)), u"0"_s);
        QCOMPARE(QString::fromStdString(ResultNameText("Иванов", "Иван")), u"Имя - Иванов Иван"_s);
        QCOMPARE(QString::fromStdString(ResultGroupText("ИТ-11")), u"Группа - ИТ-11"_s);
        QCOMPARE(QString::fromStdString(ResultGroupText("")), u"Группа - "_s);
        QCOMPARE(QString::fromStdString(ResultCountText(7, 10)),
                 u"Правильных ответов -  7 /  10"_s);
        QCOMPARE(QString::fromStdString(TimeLeftText(20)), u"Время -  20 минут(ы)"_s);
        QCOMPARE(QString::fromStdString(TimeLeftText(1)), u"Время -  1 минут(ы)"_s);
    }

    // The count of a question's answers, in its announcement and when a digit has no
    // answer: the noun agrees with the number.
    void spokenAnswerCountsAgree_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("answers");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("missing");
        // The noun follows the count of answers, not the number asked for: "Ответа 6" goes with "3
        // ответа". A count of zero is spoken as "нет ответов" and not as a digit.
        QTest::newRow("3") << 6 << 3 << u"У вопроса 3 ответа."_s
                           << u"Ответа 6 нет: у вопроса 3 ответа"_s;
        QTest::newRow("1") << 2 << 1 << u"У вопроса 1 ответ."_s
                           << u"Ответа 2 нет: у вопроса 1 ответ"_s;
        QTest::newRow("5") << 7 << 5 << u"У вопроса 5 ответов."_s
                           << u"Ответа 7 нет: у вопроса 5 ответов"_s;
        // 21 ends in 1 and takes the singular again, so the form cannot be chosen by size alone.
        QTest::newRow("21") << 22 << 21 << u"У вопроса 21 ответ."_s
                            << u"Ответа 22 нет: у вопроса 21 ответ"_s;
        QTest::newRow("none") << 1 << 0 << u"У вопроса нет ответов."_s
                              << u"Ответа 1 нет: у вопроса нет ответов"_s;
    }
    void spokenAnswerCountsAgree() {
        QFETCH(int, number);
        QFETCH(int, answers);
        QFETCH(QString, count);
        QFETCH(QString, missing);
        QCOMPARE(QString::fromStdString(AnswerCountSpoken(answers)), count);
        QCOMPARE(QString::fromStdString(NoSuchAnswerSpoken(number, answers)), missing);
    }

    // The form depends on the last digit except for 11 to 14, which take "минут" like 5. The last
    // two digits decide, so 111 follows 11 while 101 follows 1. The verb changes as well:
    // "Осталась" goes with the singular, "Осталось" with the rest.
    void spokenMinutesTakeTheirRussianForm_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("1") << 1 << u"Осталась 1 минута."_s;
        QTest::newRow("2") << 2 << u"Осталось 2 минуты."_s;
        QTest::newRow("4") << 4 << u"Осталось 4 минуты."_s;
        QTest::newRow("5") << 5 << u"Осталось 5 минут."_s;
        QTest::newRow("11") << 11 << u"Осталось 11 минут."_s;
        QTest::newRow("12") << 12 << u"Осталось 12 минут."_s;
        QTest::newRow("14") << 14 << u"Осталось 14 минут."_s;
        QTest::newRow("21") << 21 << u"Осталась 21 минута."_s;
        QTest::newRow("22") << 22 << u"Осталось 22 минуты."_s;
        QTest::newRow("111") << 111 << u"Осталось 111 минут."_s;
        QTest::newRow("101") << 101 << u"Осталась 101 минута."_s;
    }
    void spokenMinutesTakeTheirRussianForm() {
        QFETCH(int, minutes);
        QFETCH(QString, spoken);
        QCOMPARE(QString::fromStdString(TimeLeftSpoken(minutes)), spoken);
    }

    void progressNamesTheQuestionsLeft_data() {
        QTest::addColumn<QList<int>>("answered");  // of five questions, counted from 0
        QTest::addColumn<QString>("spoken");
        QTest::newRow("none") << QList<int>{}
                              << u"Отвечено 0 из 5; без ответа: вопросы 1, 2, 3, 4 и 5."_s;
        // Questions are spoken from 1, so with indexes 2 and 4 unanswered the text names 3 and 5.
        // A single one left takes the singular "вопрос", and with none left the second half of the
        // sentence is gone.
        QTest::newRow("two left") << QList<int>{0, 1, 3}
                                  << u"Отвечено 3 из 5; без ответа: вопросы 3 и 5."_s;
        QTest::newRow("one left") << QList<int>{0, 1, 2, 4}
                                  << u"Отвечено 4 из 5; без ответа: вопрос 4."_s;
        QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4} << u"Отвечено 5 из 5."_s;
    }
    void progressNamesTheQuestionsLeft() {
        QFETCH(QList<int>, answered);
        QFETCH(QString, spoken);
        AttemptState state;
        // The attempt is put together by hand, without a bank or a draw, so the size, the
        // questions and the rows of marks have to be kept in step here.
        state.AttemptSize = 5;
        for (int i = 0; i < 5; ++i) {
            Вопрос q;
            q.AnswerCount = 2;
            q.Answers.resize(2);
            state.AttemptQuestions.push_back(q);
            // An answered question has its first slot marked. The two answers have no correct flag
            // set by this test, since progress is about being answered and not about being right.
            state.Marks.push_back({answered.contains(i), false});
        }
        QCOMPARE(QString::fromStdString(ProgressSpoken(state)), spoken);
    }
};

// Runs the slots without creating any application object, so a test added here must not rely on an
// event loop.
QTEST_APPLESS_MAIN(TestAttempt)
#include "test_attempt.moc"
