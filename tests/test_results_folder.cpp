/*
 * Runs attempts through a scripted Session and a ResultsKeeper on temporary folders, then reads
 * the record files back to check what was written, where, and under which name. Most cases go
 * through Started(), which sets the draw and the keeper before the test file is opened, because
 * the start record is written as the attempt starts. Faults are made by removing the folder, or by
 * giving the keeper a writer that blocks on a Gate. Outside Windows the last cases start built
 * programs as child processes and check their files, exit codes and output. The cases share
 * temporary folders, so init() empties them before each one.
 */
#include <QAccessible>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <ctime>
#include <mutex>

#include "controller/results_keeper.h"
#include "controller/test_load.h"
#include "program_run.h"
#include "program_session.h"
#include "records/record_json.h"
#include "records/record_name.h"
#include "scratch_files.h"
#include "tst_text.h"

using namespace zachet;
using namespace zachet::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// QTest::addColumn and QFETCH carry the value through the meta-type system, which has to know the
// type. The macro specializes a Qt template and so must stand at global scope, outside the
// namespaces.
Q_DECLARE_METATYPE(zachet::AttemptEnd)

namespace {

// Two categories; the draw below takes question 3 of the first, then 1 and 2 of the
// second. Question 2.1 has two right answers, so it shows check boxes.
std::string TestFile(int minutes = 0, bool strict = false) {
    // The thresholds are counts of right answers: with 1, 2, 3, 3, 3 two right answers are
    // expected to give grade 2, and one gives grade 1. Changing them, or which answers are right,
    // changes the counts and grades checked below.
    return TstText()
        .Name("Физика")
        .Minutes(minutes)
        .Strict(strict)
        .Thresholds({1, 2, 3, 3, 3})
        .Category("Первая", true, 1)
        .Question("1.1", {{"а", true}, {"б", false}})
        .Question("1.2", {{"а", true}, {"б", false}})
        .Question("1.3", {{"а", false}, {"б", true}, {"в", false}})
        .Category("Вторая", true, 2)
        .Question("2.1", {{"а", true}, {"б", false}, {"в", true}})
        .Question("2.2", {{"а", false}, {"б", true}, {"в", false}})
        .Utf8();
}
// Fixes which questions come up and in what order, so the tests can click answers by position. The
// start record is checked for the outcome: category 1 question 3, then category 2 questions 1 and
// 2.
const std::deque<double> kDraw{0.7, 0.0, 0.6};

// A write that waits until the test lets it go, as a share that hangs does.
struct Gate {
    // Guards open. The flag is set under this lock, so a writer can't check it, find it false and
    // then miss the wake-up.
    std::mutex mutex;
    std::condition_variable opened;
    // Never goes back to false: a write that comes after Open() finds the wait condition met and
    // passes straight through.
    bool open = false;
    std::atomic<int> released{0};  // writes that went on after the gate opened and ended
    void Open() {
        const std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
};

// Lets the first writesThrough writes pass and blocks the later ones until the gate opens. With 1,
// the first write sees count 0 and passes, the second sees 1 and waits; with 0 even the first one
// waits.
ResultsKeeper::Writer HangingAfter(int writesThrough, std::shared_ptr<Gate> gate) {
    // Held by pointer so that copies of the writer go on with one count; a plain captured number
    // would be counted apart in each copy. The gate is captured by shared pointer too, so a
    // blocked write can outlive the test function that made it.
    auto count = std::make_shared<std::atomic<int>>(0);
    return [=](const std::filesystem::path& folder, const std::string& name,
               std::string_view bytes) -> std::optional<CreateFailure> {
        if ((*count)++ >= writesThrough) {
            std::unique_lock lock(gate->mutex);
            gate->opened.wait(lock, [&] { return gate->open; });
            // The file is written without the lock, so other waiting writes need not queue behind
            // this one.
            lock.unlock();
            const auto failure = CreateFileDurably(folder, name, bytes);
            // Counted after the write has ended, whether it succeeded or not, so a test that sees
            // the number rise knows the file work is over.
            ++gate->released;
            return failure;
        }
        return CreateFileDurably(folder, name, bytes);
    };
}

// Sorted by name, which lets callers rely on positions. Hidden files are listed too, so a leftover
// whose name starts with a dot would upset the counts. A folder that doesn't exist gives an empty
// list.
QStringList RecordNames(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    return names;
}

// Throws on a record that can't be read, with the path and the reason. QVERIFY and QCOMPARE leave
// by a bare return on failure, which doesn't fit a function that returns a value.
AttemptRecord ReadRecord(const QString& path) {
    const RecordReading read = ReadRecordFile(FileSystemPath(path));
    if (const auto* error = std::get_if<RecordError>(&read)) {
        throw std::runtime_error(path.toStdString() + ": " + error->Reason);
    }
    return std::get<AttemptRecord>(read);
}

#if !defined(Q_OS_WIN)
// Every file under a folder, by its path below it.
QStringList FilesUnder(const QString& root) {
    // Only files are gathered, not directories, so empty directories made below the root don't
    // show up. Sorting makes the result independent of the order in which the file system lists
    // entries.
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << QDir(root).relativeFilePath(it.next());
    }
    files.sort();
    return files;
}
#endif

// Gives lower-case hex, the form in which the record's hash is compared. It hashes the text that
// TestFile() makes, so it matches only while the file on disk holds those bytes unchanged.
QString Sha256Of(const std::string& bytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
            .toHex());
}

// The attempt of the fixture: 1.3 answered right, 2.1 right with both its boxes, 2.2 not
// at all.
void AnswerTheFixture(Session& s) {
    // Control names count answers from 0 while records count from 1: radAns1 is stored as 2, and
    // chkAns0 with chkAns2 as 1 and 3.
    s.Click("radAns1");
    s.Click("btnForward");
    s.Click("chkAns0");
    s.Click("chkAns2");
}

}  // namespace

class TestResultsFolder : public QObject {
    Q_OBJECT

    ScratchFiles files_;
    // Path of the file Started() wrote last, kept so that a test can open the same file again for
    // a second attempt.
    std::string test_;
    QTemporaryDir results_;
    QTemporaryDir kept_;
    // Holds the gates until cleanupTestCase() opens them. A write can still be blocked after its
    // keeper and session are gone, and this list is how the suite reaches it.
    std::vector<std::shared_ptr<Gate>> gates_;

    // Both folders lie one level below their temporary directory, so a test can remove or recreate
    // them while the directory itself stays.
    QString Folder() const { return results_.filePath(u"results"_s); }
    QString Kept() const { return kept_.filePath(u"pending"_s); }

    // A session that keeps its records in Folder(), with the fixture's draw.
    std::unique_ptr<Session> Started(ResultsKeeper& keeper, int minutes = 0) {
        // The keeper is handed over by address and must outlive the session; callers declare it
        // first, so it is destroyed last. The start may be refused, and the session comes back all
        // the same, so callers check InProgress.
        auto s = std::make_unique<Session>();
        s->random = ScriptedRandom(kDraw);
        s->controller.KeepResultsWith(&keeper);
        test_ = files_.Write("fizika.tst", TestFile(minutes));
        s->OpenAndStart(test_);
        return s;
    }

  private slots:
    void initTestCase() {
        // The records' times in a zone of known offset.
        qputenv("TZ", "MSK-3");
        ::tzset();
    }
    // Only the results folder is made again. The folder for kept records stays absent, so a test
    // can tell from its existence whether anything was put aside.
    void init() {
        QDir(Folder()).removeRecursively();
        QDir(Kept()).removeRecursively();
        QVERIFY(QDir().mkpath(Folder()));
    }
    void cleanupTestCase() {
        // Hung writes end with the suite, not after it.
        for (auto& gate : gates_) {
            gate->Open();
        }
    }

    // The attempt starts at 09:40:05. The button and the closed window come 125 seconds later, at
    // 09:42:10; a limit of 2 minutes runs out after 120 seconds, at 09:42:05.
    void recordsTellHowTheAttemptEnded_data() {
        QTest::addColumn<AttemptEnd>("how");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("ended");
        QTest::newRow("button") << AttemptEnd::Button << 0 << u"2026-12-21T09:42:10+03:00"_s;
        QTest::newRow("time") << AttemptEnd::Time << 2 << u"2026-12-21T09:42:05+03:00"_s;
        QTest::newRow("window closed")
            << AttemptEnd::WindowClosed << 0 << u"2026-12-21T09:42:10+03:00"_s;
    }
    // Follows one attempt from start to end: the start record is read before any click, then the
    // end record is compared with it and with what the results screen shows.
    void recordsTellHowTheAttemptEnded() {
        QFETCH(AttemptEnd, how);
        QFETCH(int, minutes);
        QFETCH(QString, ended);
        ResultsKeeper keeper(Folder(), Kept());
        auto s = Started(keeper, minutes);
        QVERIFY(s->controller.State().InProgress);

        // The start record is there before any answer.
        QStringList names = RecordNames(Folder());
        QCOMPARE(names.size(), 1);
        const AttemptRecord start = ReadRecord(QDir(Folder()).filePath(names[0]));
        QCOMPARE(start.Kind, RecordKind::Start);
        QCOMPARE(QString::fromStdString(start.LastName), u"Иванов"_s);
        QCOMPARE(QString::fromStdString(start.FirstName), u"Иван"_s);
        QCOMPARE(QString::fromStdString(start.Group), u"ИТ-11"_s);
        QCOMPARE(QString::fromStdString(start.TestName), u"Физика"_s);
        QCOMPARE(QString::fromStdString(start.TestFile), u"fizika.tst"_s);
        QCOMPARE(QString::fromStdString(start.TestSha256), Sha256Of(TestFile(minutes)));
        QCOMPARE(QString::fromStdString(start.Machine), QSysInfo::machineHostName());
        QCOMPARE(start.TimeLimitMinutes, minutes);
        QCOMPARE(QString::fromStdString(start.Started), u"2026-12-21T09:40:05+03:00"_s);
        QCOMPARE(start.Questions.size(), std::size_t{3});
        for (const auto& [q, category, number] :
             {std::tuple{0, 1, 3}, std::tuple{1, 2, 1}, std::tuple{2, 2, 2}}) {
            QCOMPARE(start.Questions[std::size_t(q)].Category, category);
            QCOMPARE(start.Questions[std::size_t(q)].Number, number);
            QVERIFY(start.Questions[std::size_t(q)].Marked.empty());
        }
        // A fresh FakeClock still shows the starting time, and the session's clock hasn't moved
        // yet, so the name can be worked out here from the same parts.
        QCOMPARE(names[0], QString::fromStdString(RecordFileName(ToLocalDateTime(FakeClock().wall),
                                                                 start.Machine, start.AttemptId,
                                                                 RecordKind::Start)));

        AnswerTheFixture(*s);
        if (how == AttemptEnd::Time) {
            // Only the time limit ends this attempt: 120 seconds are the whole 2 minutes, and
            // nothing is clicked.
            s->Tick(120);
        } else {
            s->clock.Advance(125);
            if (how == AttemptEnd::Button) {
                s->dialogs.answers = {MessageAnswer::Yes};  // 2.2 has no answer
                s->Click("btnEndTest");
            } else {
                QVERIFY(s->CloseWindow());
            }
        }

        names = RecordNames(Folder());
        QCOMPARE(names.size(), 2);
        // Both records of an attempt share the name up to the suffix. Swapping the suffix of the
        // start record must therefore give the name of the end record exactly.
        const QString endName = QString(names[1]).replace(u"_start.json"_s, u"_end.json"_s);
        QCOMPARE(names[0], endName);  // "_end" sorts before "_start"
        const AttemptRecord end = ReadRecord(QDir(Folder()).filePath(names[0]));
        QCOMPARE(end.Kind, RecordKind::End);
        QCOMPARE(end.AttemptId, start.AttemptId);
        QCOMPARE(end.End, std::optional(how));
        QCOMPARE(QString::fromStdString(end.Started), u"2026-12-21T09:40:05+03:00"_s);
        QCOMPARE(QString::fromStdString(end.Ended), ended);
        QCOMPARE(end.Asked, 3);
        QCOMPARE(end.CorrectCount, 2);
        // Two right answers reach the thresholds 1 and 2 but not 3.
        QCOMPARE(end.Grade, 2);
        QCOMPARE(end.Thresholds, (std::vector<int>{1, 2, 3, 3, 3}));
        QCOMPARE(end.Questions[0].Marked, std::vector<int>{2});
        QCOMPARE(end.Questions[1].Marked, (std::vector<int>{1, 3}));
        QVERIFY(end.Questions[2].Marked.empty());
        QVERIFY(end.Questions[0].Correct && end.Questions[1].Correct && !end.Questions[2].Correct);
        if (how != AttemptEnd::WindowClosed) {
            // What the screen says is what the record says.
            QCOMPARE(s->Text("lblRate"), QString::number(end.Grade));
            QCOMPARE(s->Text("lblRes"), u"Правильных ответов -  2 /  3"_s);
            QVERIFY(!s->Visible("lblResNote"));
            // Closing on the results adds nothing: the end is written already.
            QVERIFY(s->CloseWindow());
            QCOMPARE(RecordNames(Folder()).size(), 2);
        }
        // With both writes done in the results folder, nothing may have been put aside, not even
        // an empty folder.
        QVERIFY(!QDir(Kept()).exists());
    }

    // Qt Test pairs a data function with its test by the _data suffix, so the two need not stand
    // together. Of the folders named here, "gone" is never made, "file" is made as a plain file by
    // the test, and "results" is made by init().
    void startIsRefusedWhereNoRecordCanBeWritten_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("hangs");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no folder") << u"gone"_s << false << u"папки нет"_s;
        QTest::newRow("a file in its place") << u"file"_s << false << u"это не папка"_s;
        QTest::newRow("a share that hangs") << u"results"_s << true << u"папка не отвечает"_s;
    }
    // The file named at start is read before the results folder is known: its records
    // still carry the hash of the very bytes shown.
    void aTestGivenAtStartIsHashedForTheRecords_data() {
        QTest::addColumn<bool>("hashedFromTheStart");
        QTest::newRow("hashed as it is read") << true;
        QTest::newRow("read before the folder was known") << false;
    }
    void aTestGivenAtStartIsHashedForTheRecords() {
        QFETCH(bool, hashedFromTheStart);
        ResultsKeeper keeper(Folder(), Kept());
        Session s;
        s.random = ScriptedRandom(kDraw);
        s.controller.KeepResultsWith(&keeper);
        const std::string path = files_.Write("fizika.tst", TestFile());
        // The load is created outside the session and handed over, with the flag telling it
        // whether to hash while reading. Both rows must end with the same hash in the start
        // record.
        s.OpenGivenAtStart(
            std::make_unique<TestLoad>(QString::fromStdString(path), hashedFromTheStart));
        s.TypeNames(u"Иван"_s, u"Иванов"_s, u"ИТ-11"_s);
        s.Click("btnStartTest");
        const QStringList names = RecordNames(Folder());
        QCOMPARE(names.size(), 1);
        const AttemptRecord start = ReadRecord(QDir(Folder()).filePath(names[0]));
        QCOMPARE(QString::fromStdString(start.TestSha256), Sha256Of(TestFile()));
    }

    // Checks that an attempt whose start record can't be written doesn't begin: one warning with
    // the reason, the information panel still showing, and no file in either folder.
    void startIsRefusedWhereNoRecordCanBeWritten() {
        QFETCH(QString, folder);
        QFETCH(bool, hangs);
        QFETCH(QString, reason);
        QFile file(results_.filePath(u"file"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // This gate stays shut until cleanupTestCase(). Opened sooner, the blocked write could
        // drop a record into the results folder, whose path later tests share, and upset their
        // counts.
        auto gate = gates_.emplace_back(std::make_shared<Gate>());
        ResultsKeeper keeper(
            results_.filePath(folder), Kept(), 150ms,
            hangs ? HangingAfter(0, gate) : ResultsKeeper::Writer(CreateFileDurably));
        // The window goes on drawing while it waits.
        bool ranMeanwhile = false;
        // Set before the start, because Started() returns only after the keeper has given up. The
        // 20 ms fall well inside the 150 ms limit, so the timer fires in time only if events are
        // handled during the wait.
        QTimer::singleShot(hangs ? 20 : 0, [&] { ranMeanwhile = true; });
        auto s = Started(keeper);
        QCOMPARE(s->dialogs.messages.size(), std::size_t{1});
        const FakeDialogs::Message& box = s->dialogs.messages[0];
        QCOMPARE(box.text, u"Результаты некуда записать: "_s + reason + u"; позовите учителя"_s);
        QCOMPARE(box.icon, MessageIcon::Warning);
        QCOMPARE(box.buttons, MessageButtons::Ok);
        QVERIFY(!s->controller.State().InProgress);
        QVERIFY(s->Visible("frmInfo") && !s->Visible("frmTest"));
        QCOMPARE(s->Buttons(), u"1000"_s);
        if (hangs) {
            QVERIFY(ranMeanwhile);
        }
        QCOMPARE(RecordNames(Folder()), QStringList());
        QVERIFY(!QDir(Kept()).exists());
    }

    // The folder drops away, or hangs, before the end: the results show all the same,
    // with the note, and the record waits on this computer for the next start.
    void endRecordNotWrittenIsKeptAndMovedLater_data() {
        QTest::addColumn<bool>("hangs");
        QTest::addColumn<QString>("note");
        QTest::newRow("folder gone") << false << u"Результат не записан: папки нет."_s;
        QTest::newRow("share hangs") << true << u"Результат не записан: папка не отвечает."_s;
    }
    void endRecordNotWrittenIsKeptAndMovedLater() {
        QFETCH(bool, hangs);
        QFETCH(QString, note);
        auto gate = gates_.emplace_back(std::make_shared<Gate>());
        // One write is let through, so the start record reaches the folder and the attempt can
        // begin; the end record is the second write and blocks.
        ResultsKeeper keeper(
            Folder(), Kept(), 150ms,
            hangs ? HangingAfter(1, gate) : ResultsKeeper::Writer(CreateFileDurably));
        auto s = Started(keeper);
        // value(0) gives an empty string where the list is empty, instead of reading past its end.
        const QString startName = RecordNames(Folder()).value(0);
        if (!hangs) {
            QVERIFY(QDir(Folder()).removeRecursively());
        }
        s->Click("radAns1");
        // Answers the question about unanswered questions: only the first of the three has been
        // answered, and right, hence the count of 1 and the grade 1 below.
        s->dialogs.answers = {MessageAnswer::Yes};
        s->Click("btnEndTest");

        QVERIFY(s->Visible("frmResults"));
        QCOMPARE(s->Text("lblRate"), u"1"_s);
        QVERIFY(s->Visible("lblResNote"));
        QCOMPARE(s->Text("lblResNote"), note);
        // The note must also reach a screen reader, so it is looked for at the end of the name
        // that the results text gives to accessibility tools.
        const QString spoken = FindControl(s->window, "txtResults")->accessibleName();
        QVERIFY2(spoken.endsWith(note), qPrintable(spoken));
        const QStringList kept = RecordNames(Kept());
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept[0].endsWith(u"_end.json"_s));
        QCOMPARE(ReadRecord(QDir(Kept()).filePath(kept[0])).CorrectCount, 1);

        // The share is back; the next attempt's start takes the kept record along.
        if (hangs) {
            gate->Open();
            // The hung write ends first, as a share that comes back lets it; its record
            // is then already in the folder when the kept one is moved.
            QTRY_COMPARE(gate->released.load(), 1);
        } else {
            QVERIFY(QDir().mkpath(Folder()));
        }
        // The start time is part of a record's name, so three seconds more give the second attempt
        // names of its own.
        s->clock.Advance(3);
        s->Click("btnCloseTest");
        s->OpenAndStart(test_);
        QVERIFY(s->controller.State().InProgress);
        QVERIFY(!s->Visible("lblResNote") || !s->Visible("frmResults"));
        QCOMPARE(RecordNames(Kept()), QStringList());
        const QStringList inFolder = RecordNames(Folder());
        QVERIFY2(inFolder.contains(kept[0]), qPrintable(inFolder.join(u' ')));
        // After a hang there are the first start, the first end and the second start. The first
        // end was written twice, by the late write and by the move, but under one name, so it
        // counts once. Where the folder was removed, only the moved end and the second start are
        // there.
        QCOMPARE(inFolder.size(), hangs ? 3 : 2);  // the first start went with the folder
        if (hangs) {
            QVERIFY(inFolder.contains(startName));
        }
        // The next results have no note.
        s->dialogs.answers = {MessageAnswer::Yes};
        s->Click("btnEndTest");
        QVERIFY(!s->Visible("lblResNote"));
    }

    // Without a keeper the line is hidden; with one it names the folder, cut if it doesn't fit. No
    // attempt is started here, so neither of the folders has to exist.
    void infoPanelSaysWhereResultsGo() {
        Session plain;
        plain.Open(files_.Write("fizika.tst", TestFile()));
        QVERIFY(!plain.Visible("lblResultsFolder"));

        const QString shortFolder = QDir::rootPath() + u"res"_s;
        const QString longFolder =
            Folder() + u"/"_s + QString(30, u'п') + u"/"_s + QString(30, u'к') + u"/конец"_s;
        for (const QString& folder : {shortFolder, longFolder}) {
            ResultsKeeper keeper(folder, Kept());
            Session s;
            s.controller.KeepResultsWith(&keeper);
            s.Open(files_.Write("fizika.tst", TestFile()));
            const QString whole =
                u"Результаты сохраняются в папке: "_s + QDir::toNativeSeparators(folder);
            QVERIFY(s.Visible("lblResultsFolder"));
            auto* line = FindControl<QLabel>(s.window, "lblResultsFolder");
            // The accessible name holds the full path even where the visible text is cut.
            QCOMPARE(line->accessibleName(), whole);
            // As plain text, characters in a folder's name that look like markup are shown as they
            // are.
            QVERIFY(line->textFormat() == Qt::PlainText);
            QVERIFY(line->fontMetrics().horizontalAdvance(line->text()) <=
                    line->contentsRect().width());
            if (folder == longFolder) {
                // Cut in the middle: the start and the folder's own name stay.
                QVERIFY(line->text().contains(u'…'));
                QVERIFY(line->text().startsWith(u"Результаты сохраняются в папке: "_s));
                QVERIFY(line->text().endsWith(QDir::toNativeSeparators(u"/конец"_s)));
                QCOMPARE(line->toolTip(), whole);
            } else {
                QCOMPARE(line->text(), whole);
            }
            // Told with the summary.
            const QString description = FindControl(s.window, "tbxName")->accessibleDescription();
            QVERIFY2(description.endsWith(whole + u"."_s), qPrintable(description));
        }
    }

#if !defined(Q_OS_WIN)
    // The whole program in its own process, in a home of its own: where it writes.
    void programWritesOnlyWhereTold_data() {
        QTest::addColumn<QString>("flag");     // the folder given by --results
        QTest::addColumn<QString>("setting");  // the lab's setting
        QTest::addColumn<QString>("records");  // where the records go
        // Where the last column is empty it matches neither folder name, so both folders are
        // expected to stay empty.
        QTest::newRow("no folder set") << QString() << QString() << QString();
        QTest::newRow("the flag") << u"flag"_s << QString() << u"flag"_s;
        QTest::newRow("the lab's setting") << QString() << u"lab"_s << u"lab"_s;
        QTest::newRow("the flag over the setting") << u"flag"_s << u"lab"_s << u"flag"_s;
    }
    void programWritesOnlyWhereTold() {
        QFETCH(QString, flag);
        QFETCH(QString, setting);
        QFETCH(QString, records);
        QTemporaryDir home;
        QTemporaryDir elsewhere;
        const QString test = elsewhere.filePath(u"t.tst"_s);
        {
            QFile f(test);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::fromStdString(TestFile()));
        }
        for (const QString& folder : {u"flag"_s, u"lab"_s}) {
            QVERIFY(QDir(elsewhere.path()).mkdir(folder));
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program open its windows without a display.
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"HOME"_s, home.path());
        // These variables take precedence over HOME for the places they name. Left as inherited,
        // they could send files outside the temporary home, where the check below wouldn't see
        // them.
        for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
            env.insert(QString::fromLatin1(var), home.filePath(QString::fromLatin1(var)));
        }
        QVERIFY(QDir().mkpath(home.filePath(u"XDG_RUNTIME_DIR"_s)));
        // The runtime directory has to belong to its owner alone; Qt complains of wider
        // permissions.
        QFile::setPermissions(home.filePath(u"XDG_RUNTIME_DIR"_s),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The lab's setting, where the system's settings are read.
        env.insert(u"XDG_CONFIG_DIRS"_s, elsewhere.filePath(u"etc"_s));
        if (!setting.isEmpty()) {
            QVERIFY(QDir().mkpath(elsewhere.filePath(u"etc/zachet"_s)));
            QFile conf(elsewhere.filePath(u"etc/zachet/zachet.conf"_s));
            QVERIFY(conf.open(QIODevice::WriteOnly));
            conf.write("[results]\nfolder=" + elsewhere.filePath(setting).toUtf8() + "\n");
        }
        QStringList args{u"finish"_s};
        if (!flag.isEmpty()) {
            args << u"--results"_s << elsewhere.filePath(flag);
        }
        args << test;
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(ZACHET_ATTEMPT_RUNNER), args);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);

        // The runtime directory made above doesn't count, since only files are listed. One
        // settings or cache file in the home would fail the test.
        QCOMPARE(FilesUnder(home.path()), QStringList());
        for (const QString& folder : {u"flag"_s, u"lab"_s}) {
            const QStringList names = RecordNames(elsewhere.filePath(folder));
            // A finished attempt leaves two records, start and end. The other folder must stay
            // empty, which in the last row shows that the flag replaces the setting and doesn't
            // add to it.
            QCOMPARE(names.size(), folder == records ? 2 : 0);
        }
    }

    // A program killed in the middle leaves its start record alone: an attempt left open.
    void killedAttemptLeavesItsStartRecord() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(ZACHET_ATTEMPT_RUNNER),
                {u"start"_s, u"--results"_s, Folder(),
                 QString::fromStdString(files_.Write("fizika.tst", TestFile()))});
        QVERIFY(p.waitForReadyRead(20000));
        // The program is killed only after it has reported the start, so the kill falls in the
        // middle of an attempt and not before it.
        QCOMPARE(p.readLine(), QByteArray("started\n"));
        p.kill();
        QVERIFY(p.waitForFinished(5000));
        // On Unix kill() sends SIGKILL, which the program can't handle, so no closing code of its
        // own can write an end record.
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        const QStringList names = RecordNames(Folder());
        QCOMPARE(names.size(), 1);
        QVERIFY(names[0].endsWith(u"_start.json"_s));
        QCOMPARE(ReadRecord(QDir(Folder()).filePath(names[0])).Kind, RecordKind::Start);
    }

    void commandLineIsChecked_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("firstLine");  // of the output, or of the errors
        const QString usage = u"Использование: zachet [--results ПАПКА] [ФАЙЛ.tst]"_s;
        QTest::newRow("help") << QStringList{u"--help"_s} << 0 << usage;
        QTest::newRow("help after a file") << QStringList{u"a.tst"_s, u"-h"_s} << 0 << usage;
        QTest::newRow("unknown option")
            << QStringList{u"--bogus"_s} << 2 << u"zachet: неизвестный ключ: --bogus"_s;
        QTest::newRow("two files") << QStringList{u"a.tst"_s, u"b.tst"_s} << 2
                                   << u"zachet: можно открыть только один файл: b.tst"_s;
        QTest::newRow("results without a folder")
            << QStringList{u"--results"_s} << 2 << u"zachet: после --results нужна папка"_s;
        // An empty value after the equals sign counts as no folder, even though a file name
        // follows; that file name isn't taken as the folder.
        QTest::newRow("results empty") << QStringList{u"--results="_s, u"a.tst"_s} << 2
                                       << u"zachet: после --results нужна папка"_s;
    }
    void commandLineIsChecked() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, firstLine);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        // Points to a directory that exists for the whole suite, so the program doesn't depend on
        // the runtime directory of the machine's session.
        env.insert(u"XDG_RUNTIME_DIR"_s, results_.path());
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(ZACHET_APP), args);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), exitCode);
        const QString out =
            ProgramText(exitCode == 0 ? p.readAllStandardOutput() : p.readAllStandardError());
        const QStringList lines = out.split(u'\n');
        QCOMPARE(lines.value(0), firstLine);
        // Checked in the error rows too: after the message, the usage must follow.
        QVERIFY2(out.contains(u"--results ПАПКА"_s), qPrintable(out));
    }
#endif
};

// The test slots are found through the meta-object. As the class with Q_OBJECT is declared in a
// source file, the code moc makes for it has to be included after the class.
QTEST_MAIN(TestResultsFolder)
#include "test_results_folder.moc"
