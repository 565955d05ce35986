/*
 * Drives the converter and the checker as separate processes and judges them by exit code, stdout,
 * stderr and the bytes left on disk. Most tests write their input into a scratch folder, run
 * Convert on it, and then read the result back through the checker, as text or as the JSON of its
 * --json option. Convert also sends each file reported as .tst to the checker and notes refusals
 * in refusedAfterSuccess, a list shared by the whole program. cleanup, which Qt Test runs after
 * each test and each data row, empties that list and fails the row that filled it. A test that
 * starts the converter by another way than Convert has no such second check.
 */
#include <filesystem>
#include <utility>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include "program_run.h"
#include "scratch_files.h"

using namespace zachet::testing;
using namespace Qt::StringLiterals;

namespace {

using Run = ProgramResult;

Run Start(const char* program, const QStringList& args) {
    return RunProgram(QString::fromUtf8(program), args);
}

Run Check(const QStringList& args) {
    return Start(ZACHET_CHECK, args);
}

// What the checker refused of the .tst files the converter said it wrote.
QStringList refusedAfterSuccess;

// Every .tst the converter reports written goes through the checker too: the converter
// must never report success for a file the program will not open.
Run Convert(const QStringList& args) {
    // The trigger below is the summary on stdout, not the exit code: by the converter's own help,
    // exit code 1 can also mean that a file was written with the broken questions left out, and
    // such a file has to open too.
    const Run r = Start(ZACHET_CONVERT, args);
    const QString written = u"Записан файл "_s;
    if (r.out.startsWith(written)) {
        const QString first = r.out.section(u'\n', 0, 0);
        // The last match is taken, so a path that itself contains " (формат " is not cut short.
        // From "Записан файл /x/h.tst (формат .tst, кодировка Windows-1251)" the path comes out as
        // "/x/h.tst".
        const qsizetype format = first.lastIndexOf(u" (формат "_s);
        const QString path = first.mid(written.size(), format - written.size());
        // GIFT and Aiken output is not sent to the checker. The match stops before the encoding,
        // so Windows-1251 and UTF-8 tests are both covered.
        if (first.mid(format).startsWith(u" (формат .tst"_s)) {
            const Run check = Start(ZACHET_CHECK, {path});
            // Warnings do not count, since the checker still exits with 0 for them. The refusal is
            // only noted here: QVERIFY leaves its function by a return without a value, which does
            // not fit a function that returns a Run.
            if (check.exitCode != 0) {
                refusedAfterSuccess << path + u": "_s + check.err;
            }
        }
    }
    return r;
}

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// A file that cannot be opened reads as "(none)", so a missing file is not mistaken for an empty
// one. Two missing files would still compare equal, so check the exit code before comparing.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// The checker's exit code is not looked at. Output that is not a JSON object gives an empty one,
// whose fields then read as an empty string, 0 or false, so a test should expect some other value
// if it is to notice.
QJsonObject CheckJson(const QString& path) {
    return QJsonDocument::fromJson(Check({u"--json"_s, path}).out.toUtf8()).object();
}

// The first question of the first category that zachet-check reads from a file.
QJsonObject FirstQuestion(const QString& path) {
    // A missing key or an index past the end gives an empty object here, not a crash; the caller's
    // comparison then fails on the empty field.
    return CheckJson(path)[u"categories"_s][0][u"questions"_s][0].toObject();
}

}  // namespace

// Each private slot is a test, and a slot with the same name plus "_data" fills its table of rows.
// Qt Test finds them by name, so renaming one of a pair means renaming both.
class TestConvertCli : public QObject {
    Q_OBJECT

  private slots:
    // The list is emptied before it is checked, because a failing QVERIFY2 returns at once:
    // entries left in it would fail the following rows as well.
    void cleanup() {
        const QStringList refused = std::exchange(refusedAfterSuccess, {});
        QVERIFY2(refused.isEmpty(), qPrintable(refused.join(u'\n')));
    }

    // Exit code 2 marks a mistake on the command line, 1 trouble with a file, 0 a request that was
    // met. An empty stdoutHas or stderrHas checks nothing, as every string contains the empty one.
    void usage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stdoutHas");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("help") << QStringList{u"--help"_s} << 0 << "Использование: zachet-convert"
                              << "";
        QTest::newRow("help on the exit codes")
            << QStringList{u"--help"_s} << 0
            << "1 — файл не записан, или записан, но вопросы\nс ошибками пропущены,"
            << "";
        // The file named here does not exist and the output is not given, so the row passes only
        // if --version is answered before files are counted or opened.
        QTest::newRow("version, before any file")
            << QStringList{u"--version"_s, u"нет.gift"_s} << 0
            << QString::fromUtf8("zachet-convert " ZACHET_VERSION "\n") << "";
        QTest::newRow("no files") << QStringList{} << 2 << ""
                                  << "zachet-convert: нужны два файла: откуда и куда\n"
                                     "Справка: zachet-convert --help\n";
        QTest::newRow("three files") << QStringList{u"a.gift"_s, u"b.tst"_s, u"c"_s} << 2 << ""
                                     << "лишний аргумент «c»";
        QTest::newRow("unknown option")
            << QStringList{u"--colour"_s, u"a.gift"_s, u"b.tst"_s} << 2 << ""
            << "неизвестный параметр «--colour»";
        QTest::newRow("option without its value")
            << QStringList{u"a.gift"_s, u"b.tst"_s, u"--name"_s} << 2 << ""
            << "у параметра «--name» не указано значение";
        QTest::newRow("flag with a value")
            << QStringList{u"--strict=yes"_s, u"a.gift"_s, u"b.tst"_s} << 2 << ""
            << "zachet-convert: параметр «--strict» пишется без значения\n";
        // The thousands in the message are parted by a no-break space, U+00A0; an ordinary space
        // in the expected text would not match.
        QTest::newRow("minutes not a number")
            << QStringList{u"--minutes"_s, u"пять"_s, u"a.gift"_s, u"b.tst"_s} << 2 << ""
            << "«--minutes» ожидает целое число от 0 до 32\u00A0767, а не «пять»";
        QTest::newRow("negative ask")
            << QStringList{u"--ask=-1"_s, u"a.gift"_s, u"b.tst"_s} << 2 << ""
            << "«--ask» ожидает целое число от 0 до 32\u00A0767";
        QTest::newRow("four grades")
            << QStringList{u"--grades"_s, u"1,2,3,4"_s, u"a.gift"_s, u"b.tst"_s} << 2 << ""
            << "«--grades» ожидает пять целых чисел через запятую";
        QTest::newRow("seed not a number")
            << QStringList{u"--seed=-1"_s, u"a.gift"_s, u"b.tst"_s} << 2 << ""
            << "«--seed» ожидает целое число от 0";
        QTest::newRow("keep order with a value")
            << QStringList{u"--keep-order=1"_s, u"a.gift"_s, u"b.tst"_s} << 2 << ""
            << "параметр «--keep-order» пишется без значения";
        QTest::newRow("unknown format")
            << QStringList{u"--to"_s, u"docx"_s, u"a.gift"_s, u"b.tst"_s} << 2 << ""
            << "«--to» ожидает tst, gift или aiken, а не «docx»";
        // The input's extension is known and the output's is not, so the message has to name the
        // output and the option that settles it.
        QTest::newRow("extension says nothing")
            << QStringList{u"a.gift"_s, u"b.doc"_s} << 2 << ""
            << "формат «b.doc» не понятен по расширению: укажите --to tst, gift или aiken";
        // The command line is right and only the file is absent, hence exit code 1; the rule below
        // about two lines with a pointer to the help applies to exit code 2 alone.
        QTest::newRow("input missing") << QStringList{u"нет.gift"_s, u"b.tst"_s} << 1 << ""
                                       << "нет.gift: ошибка: файл не найден\n";
    }
    void usage() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, stdoutHas);
        QFETCH(QString, stderrHas);
        const Run r = Convert(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.out.contains(stdoutHas), qPrintable(r.out));
        QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));
        if (exitCode == 2) {
            // The mistake in one line and where the help is; not the help itself.
            QCOMPARE(r.err.count(u'\n'), 2);
            QVERIFY2(r.err.endsWith(u"\nСправка: zachet-convert --help\n"_s), qPrintable(r.err));
        }
    }

    void bundledGiftExportConvertsInOneCommand() {
        ScratchFiles files;
        const QString out = Q(files.Path("физика.tst"));
        const QString in = Q(ExamplePath("fizika-8.gift"));
        const Run r = Convert({in, out});
        QCOMPARE(r.exitCode, 0);
        // The whole summary is compared, and its first line is the one Convert takes apart. If its
        // wording changes, the literals in Convert must change with it, or files would no longer
        // reach the checker and no test would fail for that.
        QCOMPARE(r.out,
                 u"Записан файл "_s + out +
                     u" (формат .tst, кодировка Windows-1251)\nfizika-8\nКатегорий в тесте -  4\n"
                     "Всего вопросов -  30\nВопросов в тесте -  30\n"
                     "Время на тест - неограничено\nПороги оценок 1–5: 0,0,15,21,26\n"
                     "Пропущено вопросов: 5\n"_s);
        // Dropping empty parts removes the piece after the last newline, so the 11 counts messages
        // only.
        const QStringList notes = r.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(notes.size(), 11);
        for (const QString& line : notes) {
            QVERIFY2(line.startsWith(in + u':') && line.contains(u": предупреждение: "_s),
                     qPrintable(line));
        }
        QVERIFY(r.err.contains(
            in + u":49:1: предупреждение: не перенесён вопрос «верно или неверно»"_s));
        // The program reads the file without a word to say about it.
        const Run check = Check({out});
        QCOMPARE(check.exitCode, 0);
        QCOMPARE(check.err, QString());
    }

    // An empty warning means that both programs must stay silent. In the other rows the input is
    // odd but usable: it is converted with exit code 0, and the warning is the price.
    void writtenFilesPassTheCheckerUnlessTheInputEarnedAWarning_data() {
        QTest::addColumn<QByteArray>("gift");
        QTest::addColumn<QString>("warning");
        QTest::newRow("clean") << QByteArray("Q {=a ~b}\n\nR {~a =b}") << "";
        QTest::newRow("no right answer")
            << QByteArray("Q {=a ~b}\n\nR {~a ~b}") << "ни один ответ не отмечен правильным";
        QTest::newRow("27 answers")
            << QByteArray(
                   "Q {=1 ~2 ~3 ~4 ~5 ~6 ~7 ~8 ~9 ~10 ~11 ~12 ~13 ~14 ~15 ~16 ~17 ~18 ~19 ~20 "
                   "~21 ~22 ~23 ~24 ~25 ~26 ~27}")
            << "у вопроса 27\u00A0ответов";
        // The words between the double colons are the question's title in GIFT, not its text, so
        // the question counts as one without text.
        QTest::newRow("title and no text")
            << QByteArray("::Пусто:: {=a ~b}\n\nR {~a =b}") << "у вопроса нет текста";
    }
    void writtenFilesPassTheCheckerUnlessTheInputEarnedAWarning() {
        QFETCH(QByteArray, gift);
        QFETCH(QString, warning);
        ScratchFiles files;
        const QString out = Q(files.Path("t.tst"));
        const Run r = Convert({Q(files.Write("t.gift", gift.toStdString())), out});
        QCOMPARE(r.exitCode, 0);
        const Run check = Check({out});
        QCOMPARE(check.exitCode, 0);
        if (warning.isEmpty()) {
            QCOMPARE(r.err, QString());
            QCOMPARE(check.err, QString());
        } else {
            // Only the words after the path are compared: each program names the file it read, the
            // .gift for the converter and the .tst for the checker.
            QVERIFY2(r.err.contains(u": предупреждение: "_s + warning), qPrintable(r.err));
            QVERIFY2(check.err.contains(u": предупреждение: "_s + warning), qPrintable(check.err));
        }
    }

    // A bank written for a platform, right answers first: the window would show them so.
    void rightAnswersFirstComeOutSpread() {
        ScratchFiles files;
        QByteArray gift;
        // Twelve questions, each with its right answer "да" in first place; the warning expected
        // further down counts them as 12 из 12.
        for (int i = 0; i < 12; ++i) {
            gift += "Вопрос " + QByteArray::number(i) + " {=да ~нет ~может быть}\n\n";
        }
        const QString in = Q(files.Write("first.gift", gift.toStdString()));
        const QString out = Q(files.Path("first.tst"));
        QCOMPARE(Convert({in, out}).exitCode, 0);
        const Run check = Check({out});
        QCOMPARE(check.exitCode, 0);
        QCOMPARE(check.err, QString());
        // Without --seed the order is still repeatable: a second run on the same input has to give
        // the same bytes.
        const QByteArray shuffled = FileBytes(out);
        QCOMPARE(Convert({in, out}).exitCode, 0);
        QCOMPARE(FileBytes(out), shuffled);
        QCOMPARE(Convert({u"--seed"_s, u"7"_s, in, out}).exitCode, 0);
        // Twelve questions of three answers can be arranged in 6^12 ways, about two billion, so
        // equal bytes here would mean the seed had no effect rather than a coincidence.
        QVERIFY(FileBytes(out) != shuffled);

        // The counterpart of the silent run above: with the order kept, the same questions do
        // bring the warning, so the checker's empty stderr there shows that the answers were
        // moved.
        const Run kept = Convert({u"--keep-order"_s, in, out});
        QCOMPARE(kept.exitCode, 0);
        const QString warning =
            u": предупреждение: правильный ответ стоит под номером 1 в 12 из 12\u00A0вопросов "
            "с одним правильным ответом"_s;
        QVERIFY2(kept.err.contains(in + warning), qPrintable(kept.err));
        QVERIFY2(Check({out}).err.contains(out + warning), qPrintable(Check({out}).err));
        QCOMPARE(FirstQuestion(out)[u"answers"_s][0][u"text"_s].toString(), u"да"_s);
    }

    // The column "said" tells whether the warning about an idle --seed is due. It is false only
    // for the GIFT written by hand going to .tst, the one row where answers are shuffled.
    void seedWhereNothingIsShuffledIsSaid_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("said");
        QTest::newRow(".tst to .tst") << u"first.tst"_s << u"copy.tst"_s << true;
        QTest::newRow("GIFT written from .tst") << u"first.gift"_s << u"back.tst"_s << true;
        QTest::newRow(".tst to GIFT") << u"first.tst"_s << u"out.gift"_s << true;
        QTest::newRow("platform GIFT to .tst") << u"platform.gift"_s << u"out.tst"_s << false;
    }

    // A .tst keeps the order its teacher chose; a seed asked for there is not silently
    // dropped.
    void seedWhereNothingIsShuffledIsSaid() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, said);
        ScratchFiles files;
        QByteArray gift;
        for (int i = 0; i < 12; ++i) {
            gift += "Вопрос " + QByteArray::number(i) + " {=да ~нет ~может быть}\n\n";
        }
        const QString platform = Q(files.Write("platform.gift", gift.toStdString()));
        // These two runs prepare the inputs of all the rows: platform.gift becomes first.tst, and
        // that becomes first.gift. --keep-order leaves the right answers first, so the .tst
        // carries an order that was chosen and not shuffled.
        QCOMPARE(Convert({u"--keep-order"_s, platform, Q(files.Path("first.tst"))}).exitCode, 0);
        QCOMPARE(Convert({Q(files.Path("first.tst")), Q(files.Path("first.gift"))}).exitCode, 0);
        const QString in = Q(files.Path(from.toStdString()));
        const Run r = Convert({u"--seed"_s, u"7"_s, in, Q(files.Path(to.toStdString()))});
        QCOMPARE(r.exitCode, 0);
        const QString warning = in + u": предупреждение: «--seed» не действует"_s;
        // Compared with "said" in both directions, so the last row also fails if the warning turns
        // up where the seed does work.
        QVERIFY2(r.err.contains(warning) == said, qPrintable(r.err));
    }

    void textsTheProgramRefusesAreNotWritten_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("gift");
        QTest::addColumn<QString>("error");
        const QByteArray question = "Q {=a ~b}\n";
        // One character over the limit of 65 536 that the message names. The letter is plain
        // ASCII, so the length is the same in bytes and in characters.
        const QByteArray longText(65537, 'x');
        QTest::newRow("--name") << QStringList{u"--name"_s, QString::fromLatin1(longText)}
                                << question << ": ошибка: название теста из --name длиннее";
        // The column points at the setting and not at the comment signs: "// " takes columns 1 to
        // 3, so "zachet" starts at 4. In the next row "$CATEGORY: " takes 11 columns and the name
        // starts at 12.
        QTest::newRow("a name setting")
            << QStringList{} << "// zachet: name = " + longText + "\n" + question
            << ":1:4: ошибка: название теста длиннее";
        QTest::newRow("$CATEGORY") << QStringList{} << "$CATEGORY: " + longText + "\n" + question
                                   << ":1:12: ошибка: название категории длиннее";
    }
    void textsTheProgramRefusesAreNotWritten() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, gift);
        QFETCH(QString, error);
#if defined(_WIN32)
        // Only the --name row carries the long text on the command line; the others keep it in the
        // input file and can run on Windows too.
        if (!options.isEmpty()) {
            QSKIP("a Windows command line holds at most 32 767 characters");
        }
#endif
        ScratchFiles files;
        const QString in = Q(files.Write("long.gift", gift.toStdString()));
        const QString out = Q(files.Path("long.tst"));
        const Run r = Convert(options + QStringList{in, out});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith(in + error +
                                  u" 65\u00A0536\u00A0символов: «Зачёт» такой тест не "
                                  "откроет\n"_s),
                 qPrintable(r.err.left(300)));
        QVERIFY(!QFile::exists(out));
    }

    // What the output is decides before anything is written; the thing there stays as it was.
    void outputsThatAreNoFileAreRefused_data() {
        QTest::addColumn<QString>("output");  // in the scratch folder, but for /dev
        QTest::addColumn<QString>("error");
        QTest::newRow("a device, even for root") << "/dev/full"
                                                 << ": ошибка: это не обычный файл, а устройство "
                                                    "или канал: тест в него не записывается\n";
        QTest::newRow("a pipe") << "fifo.tst"
                                << ": ошибка: это не обычный файл, а устройство";
        QTest::newRow("a folder named as a test") << "folder.tst"
                                                  << ": ошибка: это папка, а не файл\n";
        QTest::newRow("a folder without an extension") << "folder"
                                                       << ": ошибка: это папка, а не файл\n";
        QTest::newRow("a link to a folder") << "to-folder.tst"
                                            << ": ошибка: это папка, а не файл\n";
        // The %1 stands for the scratch folder, which is known only once the test runs and is
        // filled in there.
        QTest::newRow("a folder that is not there") << "missing/t.tst"
                                                    << ": ошибка: нет папки «%1/missing»\n";
        QTest::newRow("a write-protected file")
            << "protected.tst"
            << ": ошибка: файл защищён от записи: снимите защиту";
    }
    void outputsThatAreNoFileAreRefused() {
#if defined(Q_OS_WIN)
        QSKIP("devices, pipes and modes are the Linux suite's");
#else
        QFETCH(QString, output);
        QFETCH(QString, error);
        ScratchFiles files;
        const QString dir = QFileInfo(Q(files.Path("t.gift"))).path();
        // Opening a pipe for writing waits until somebody reads from it, so a converter that
        // opened it before looking at its kind would hang here instead of failing.
        QVERIFY(mkfifo(files.Path("fifo.tst").c_str(), 0600) == 0);
        QVERIFY(QDir(dir).mkdir(u"folder.tst"_s) && QDir(dir).mkdir(u"folder"_s));
        std::filesystem::create_directory_symlink(files.Path("folder"),
                                                  files.Path("to-folder.tst"));
        files.Write("protected.tst", "прежний файл");
        // The row is not skipped for root, whom these mode bits do not stop from writing, so the
        // refusal has to come from looking at the mode and not from a failed open.
        QVERIFY(chmod(files.Path("protected.tst").c_str(), 0444) == 0);
        const QString out = output.startsWith(u'/') ? output : dir + u'/' + output;
        // lstat does not follow links, so a link replaced by a file would show as a change. The
        // value holds the type and the permissions together, and -1 means that nothing is there,
        // as with the missing folder.
        const auto kind = [](const QString& path) {
            struct stat st {};
            return lstat(path.toLocal8Bit().constData(), &st) == 0 ? int(st.st_mode) : -1;
        };
        const int before = kind(out);
        const Run r = Convert({Q(files.Write("t.gift", "Q {=a ~b}")), out});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        // Only the missing folder's text has a %1; for the others arg returns the text unchanged.
        QVERIFY2(r.err.startsWith(out + error.arg(dir)), qPrintable(r.err));
        QCOMPARE(kind(out), before);
        if (output == u"protected.tst"_s) {
            QCOMPARE(FileBytes(out), QByteArray("прежний файл"));
        }
        // The three are t.gift, protected.tst and the pipe, which QDir lists under System. Folders
        // and the link to one are not listed, so a temporary file left behind would be the fourth.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 3);
#endif
    }

    // A link keeps leading where it led, now to the new test, written beside its target;
    // the test keeps the old file's permissions.
    void aLinkLeadsToTheNewFileWithTheOldPermissions() {
#if defined(Q_OS_WIN)
        QSKIP("links and modes are the Linux suite's");
#else
        ScratchFiles files;
        QVERIFY(QDir(Q(files.Path("."))).mkpath(u"kept/tests"_s));
        const std::string target = files.Write("kept/tests/t.tst", "прежний файл");
        // Mode 0640 differs from the 0644 a new file usually gets, so the comparison below can
        // tell kept permissions from default ones.
        QVERIFY(chmod(target.c_str(), 0640) == 0);
        // The link holds a relative path, which counts from the link's own folder and not from the
        // directory the converter is run in.
        std::filesystem::create_symlink("kept/tests/t.tst", files.Path("link.tst"));
        const QString link = Q(files.Path("link.tst"));
        const Run r = Convert({Q(files.Write("t.gift", "Q {=a ~b}")), link});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(QFileInfo(link).isSymLink());
        // symLinkTarget gives an absolute path even for a relative link, so it can be compared
        // with the full path of the target.
        QCOMPARE(QFileInfo(link).symLinkTarget(), Q(target));
        QVERIFY(FileBytes(Q(target)).startsWith("\"t\"\r\n"));
        struct stat st {};
        QVERIFY(stat(target.c_str(), &st) == 0);
        // The mask drops the file type bits of st_mode and leaves the permissions.
        QCOMPARE(st.st_mode & 07777, mode_t{0640});
        // The new test is written in this folder, so a temporary file that was not cleared away
        // would be counted here as a second one.
        QCOMPARE(QDir(Q(files.Path("kept/tests"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
#endif
    }

    // Why a write failed, in so many words, and nothing left behind.
    void aWriteThatFailsSaysWhy_data() {
        QTest::addColumn<QString>("why");
        QTest::newRow("no rights to the folder") << "нет прав на запись в папку «%1»";
        QTest::newRow("a full disk") << "нет места на диске";
    }
    void aWriteThatFailsSaysWhy() {
#if defined(Q_OS_WIN)
        QSKIP("users and mounts are the Linux suite's");
#else
        QFETCH(QString, why);
        ScratchFiles files;
        const QString folder = Q(files.Path("out"));
        QVERIFY(QDir().mkdir(folder));
        QByteArray gift;
        // The output must outgrow the 16 KiB disk. Even at one byte a character a question needs
        // at least 13 bytes ("Вопрос 0", "да", "нет"), so 2000 of them take over 26 000 against 16
        // 384.
        for (int i = 0; i < 2000; ++i) {
            gift += "Вопрос " + QByteArray::number(i) + " {=да ~нет}\n\n";
        }
        const QString in = Q(files.Write("in.gift", gift.toStdString()));
        const QString out = folder + u"/t.tst"_s;
        Run r;
        // The row is told by the start of its expected text, so rewording that text in the table
        // can send the row into the other branch.
        if (why.startsWith(u"нет прав"_s)) {
            // Mode 0555 lets the folder be entered and listed, but no file can be created in it.
            QVERIFY(chmod(files.Path("out").c_str(), 0555) == 0);
            QStringList through;
            if (geteuid() == 0) {
                // Modes do not bind root: the converter runs as nobody, who may read the
                // input and enter the folders.
                QVERIFY(chmod(files.Path(".").c_str(), 0755) == 0);
                QVERIFY(chmod(in.toLocal8Bit().constData(), 0644) == 0);
                // Dropping the user, the group and the extra groups leaves the converter with none
                // of root's rights. Without root the list stays empty and the converter runs as
                // the test's own user.
                through = {u"setpriv"_s, u"--reuid=65534"_s, u"--regid=65534"_s,
                           u"--clear-groups"_s};
            }
            r = RunProgram(QString::fromUtf8(ZACHET_CONVERT), {in, out}, through);
        } else {
            // A disk of 16 KiB of its own, mounted where only this run sees it.
            r = RunProgram(
                u"unshare"_s,
                {u"-rm"_s, u"sh"_s, u"-c"_s,
                 u"mount -t tmpfs -o size=16k tmpfs \"$1\" || exit 77; shift; exec \"$@\""_s,
                 u"sh"_s, folder, QString::fromUtf8(ZACHET_CONVERT), in, out});
            // unshare makes the caller root in namespaces of its own, which is what allows the
            // mount. In the script $1 is the folder; after shift, "$@" is the converter with its
            // files. Exit code 77 marks a failed mount, apart from the 0, 1 and 2 of the
            // converter, and the row is then skipped, as some systems forbid such namespaces.
            if (r.exitCode == 77 || r.err.startsWith(u"unshare:"_s)) {
                QSKIP(qPrintable(u"no disk of its own can be mounted here: "_s + r.err));
            }
        }
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        // The reason has to be the last thing said; messages about the questions may come before
        // it.
        QVERIFY2(r.err.endsWith(out + u": ошибка: "_s + why.arg(folder) + u'\n'),
                 qPrintable(r.err));
        // In the full disk row this counts the folder underneath, as the mount was seen by that
        // one run and is gone with it.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 0);
#endif
    }

    void failureWritesNothing() {
        ScratchFiles files;
        // The first question is of a kind that is not carried over and the second never closes its
        // block, so no question remains. The error points at 3:3, the opening brace on the third
        // line.
        const QString in = Q(files.Write("bad.gift", "Верно? {T}\n\nR {=a ~b\n"));
        const QString out = Q(files.Write("old.tst", "прежний файл"));
        const Run r = Convert({in, out});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        // Three messages are needed: where the block breaks, why the file as a whole gives no
        // test, and, last of all, that the output was not written.
        QVERIFY2(r.err.contains(in + u":3:3: ошибка: блок ответов не закрыт: нет «}»\n"_s) &&
                     r.err.contains(in + u": ошибка: в файле нет ни одного вопроса с выбором "
                                         "ответа\n"_s) &&
                     r.err.endsWith(u"zachet-convert: файл «"_s + out + u"» не записан\n"_s),
                 qPrintable(r.err));
        QCOMPARE(FileBytes(out), QByteArray("прежний файл"));
        QCOMPARE(QDir(Q(files.Path(""))).entryList(QDir::Files).size(), 2);  // no leftovers
    }

    void brokenQuestionsAreLeftOutAndTheExitCodeSaysSo() {
        ScratchFiles files;
        QByteArray gift = "Q {=a ~b}\n\n";
        // 101 is one more than the errors shown: stderr has 100 of them and a closing line that
        // counts the remaining one, again 101 lines. The blank line after each broken question
        // lets reading go on with the next, so every one is reported.
        for (int i = 0; i < 101; ++i) {
            gift += "R {=a ~b\n\n";
        }
        const QString in = Q(files.Write("part.gift", gift.toStdString()));
        const QString out = Q(files.Path("part.tst"));
        const Run r = Convert({in, out});
        // Exit code 1 although a file was written: a script that looks only at the code still
        // learns that questions are lacking.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.out.endsWith(u"Пропущено вопросов с ошибками: 101\n"_s), qPrintable(r.out));
        const QStringList err = r.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(err.size(), 101);
        QCOMPARE(err.front(), in + u":3:3: ошибка: блок ответов не закрыт: нет «}»"_s);
        QCOMPARE(err.back(), u"zachet-convert: не показаны ещё ошибки (1)"_s);
        QCOMPARE(Check({out}).exitCode, 0);
        QCOMPARE(FirstQuestion(out)[u"text"_s].toString(), u"Q"_s);
    }

    void charactersCp1251LacksFailOrGoToUtf8() {
        ScratchFiles files;
        // The sign "≤" is the 17th character of the line. Columns count characters and not bytes,
        // as each Cyrillic letter before it takes two bytes in UTF-8.
        const QString in = Q(files.Write("m.gift", "Верно ли, что 2 ≤ 3? {=да ~нет}"));
        const QString out = Q(files.Path("m.tst"));
        const Run refused = Convert({in, out});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.startsWith(in + u":1:17: ошибка: символа «≤» (U+2264) нет в "
                                             "кодировке Windows-1251\n"_s),
                 qPrintable(refused.err));
        // What the teacher does about it, in so many words.
        QVERIFY(
            refused.err.contains(u"\nzachet-convert: чтобы записать тест с символами, которых "
                                 "нет в Windows-1251, добавьте параметр --utf8: файл .tst "
                                 "будет записан в UTF-8\n"_s));
        QVERIFY(!QFile::exists(out));

        const Run utf8 = Convert({u"--utf8"_s, in, out});
        QCOMPARE(utf8.exitCode, 0);
        // The file has to open with the UTF-8 byte order mark, and the test name "m" follows it
        // directly.
        QVERIFY(FileBytes(out).startsWith("\xEF\xBB\xBF\"m\"\r\n0\r\n"));
        QCOMPARE(FirstQuestion(out)[u"text"_s].toString(), u"Верно ли, что 2 ≤ 3?"_s);
    }

    // Another encoding would keep the «�» of a broken byte, not mend it: the file is.
    void aBrokenByteIsToBeMendedInTheInput() {
        ScratchFiles files;
        // The byte 0xFF never occurs in valid UTF-8 and is read as U+FFFD. It stands after
        // "Вопрос" and a space, hence column 8.
        const QString in = Q(files.Write("b.gift", "Вопрос \xFF? {=да ~нет}"));
        const Run r = Convert({in, Q(files.Path("b.tst"))});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(in + u":1:8: ошибка: символа «�» (U+FFFD) нет в кодировке "
                                     "Windows-1251: им показаны байты входного файла"_s),
                 qPrintable(r.err));
        // The advice that charactersCp1251LacksFailOrGoToUtf8 demands must be absent here.
        QVERIFY2(!r.err.contains(u"--utf8"_s), qPrintable(r.err));
    }

    void headerOptions() {
        ScratchFiles files;
        const QString in = Q(files.Write("h.gift", "Q1 {=a ~b}\n\nQ2 {=a ~b}\n\nQ3 {=a ~b}"));
        const QString out = Q(files.Path("h.tst"));
        // Values are given both as the next argument and after an equals sign, so both ways of
        // writing an option are covered in one run.
        const Run r =
            Convert({u"--name"_s, u"Контрольная, вариант 1"_s, u"--minutes=20"_s, u"--strict"_s,
                     u"--ask"_s, u"2"_s, u"--grades"_s, u"0,1,1,2,2"_s, in, out});
        QCOMPARE(r.exitCode, 0);
        const QJsonObject o = CheckJson(out);
        QCOMPARE(o[u"testName"_s].toString(), u"Контрольная, вариант 1"_s);
        QCOMPARE(o[u"timeLimitMinutes"_s].toInt(), 20);
        QCOMPARE(o[u"strictMode"_s].toBool(), true);
        // The option takes five thresholds, while the checker's JSON lists six numbers, with 0 as
        // the last.
        QCOMPARE(o[u"gradeThresholds"_s].toArray(), (QJsonArray{0, 1, 1, 2, 2, 0}));
        const QJsonObject c = o[u"categories"_s][0].toObject();
        // --name changes the name of the test only; the category is still called after the input
        // file, h.gift.
        QCOMPARE(c[u"name"_s].toString(), u"h"_s);
        QCOMPARE(c[u"askCount"_s].toInt(), 2);
        QCOMPARE(c[u"questions"_s].toArray().size(), 3);
    }

    // What the checks find in thresholds the command line gave is told once, of the option.
    void gradesFromTheOptionAreToldOfTheOption_data() {
        // Each row breaks one rule alone. In "5,3,8,9,10" the 3 is below the 5, but 10 is within
        // the 12 questions; "0,0,2,3,20" is in order, but 20 is more than 12.
        QTest::addColumn<QString>("grades");
        QTest::addColumn<QString>("err");
        QTest::newRow("out of order")
            << "5,3,8,9,10"
            << "zachet-convert: --grades: предупреждение: пороги оценок не по возрастанию: порог "
               "оценки 2 (3) меньше порога оценки 1 (5)\n";
        QTest::newRow("grade 5 out of reach")
            << "0,0,2,3,20"
            << "zachet-convert: --grades: предупреждение: порог оценки 5 (20) больше числа "
               "задаваемых вопросов (12): оценку 5 получить нельзя\n";
    }
    void gradesFromTheOptionAreToldOfTheOption() {
        QFETCH(QString, grades);
        QFETCH(QString, err);
        ScratchFiles files;
        QByteArray gift;
        for (int i = 0; i < 12; ++i) {
            gift += "Q" + QByteArray::number(i) + " {=a ~b}\n\n";
        }
        const Run r = Convert({u"--grades"_s, grades, Q(files.Write("g.gift", gift.toStdString())),
                               Q(files.Path("g.tst"))});
        QCOMPARE(r.exitCode, 0);
        // An exact match and not a search, so a second telling of the same finding, or one under
        // the input file's name, fails the test.
        QCOMPARE(r.err, err);
    }

    void formatsFromOptionsOrContent() {
        ScratchFiles files;
        // For a .txt file the content decides: GIFT found in it is read as such with a warning,
        // while Aiken in the next file is read without a word.
        const QString gift = Q(files.Write("экспорт.txt", "Q {=a ~b}"));
        const QString aiken = Q(files.Write("aiken.txt", "Q\nA. a\nB. b\nANSWER: B\n"));
        const QString out = Q(files.Path("t.tst"));
        Run r = Convert({gift, out});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.startsWith(gift + u": предупреждение: файл читается как GIFT"_s),
                 qPrintable(r.err));
        r = Convert({aiken, out});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, QString());
        // "ANSWER: B" is the second answer, index 1 in the JSON.
        QCOMPARE(FirstQuestion(out)[u"answers"_s][1][u"correct"_s].toBool(), true);
        const QString dat = Q(files.Write("t.dat", "Q {=a ~b}"));
        // Neither .dat nor .out names a format, so both options are needed. The right answer "a"
        // stands first and is written as "ANSWER: A".
        r = Convert({u"--from"_s, u"gift"_s, u"--to"_s, u"aiken"_s, dat, Q(files.Path("t.out"))});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(FileBytes(Q(files.Path("t.out"))), QByteArray("Q\nA. a\nB. b\nANSWER: A\n\n"));
    }

    // Aiken holds questions only, and only those with one right answer: the summary says
    // what the written file holds.
    void aikenExportSaysWhatItWrote() {
        ScratchFiles files;
        const QString out = Q(files.Path("demo.txt"));
        const Run r = Convert({Q(ExamplePath("demo.tst")), out});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, u"Записан файл "_s + out +
                            u" (формат Aiken)\nВопросов в файле: 9\nНе записано вопросов: 5\n"_s);
        // The bytes are counted too, so the 9 in the summary is held against what the file really
        // contains.
        QCOMPARE(FileBytes(out).count("\nANSWER: "), 9);

        const QString none = Q(files.Path("none.txt"));
        // The only question has two right answers, which Aiken cannot express. With nothing left
        // to write, the run fails and creates no file, unlike the export above, which drops five
        // questions and still exits with 0.
        const Run refused = Convert({Q(files.Write("two.gift", "Q {=a =b ~c}")), none});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(u": ошибка: ни один вопрос теста не вмещается в формат "
                                      "Aiken\n"_s),
                 qPrintable(refused.err));
        QVERIFY(!QFile::exists(none));
    }

    void tstToGiftAndBack() {
        ScratchFiles files;
        const QString gift = Q(files.Path("demo.gift"));
        const QString back = Q(files.Path("demo.tst"));
        QCOMPARE(Convert({Q(ExamplePath("demo.tst")), gift}).exitCode, 0);
        QVERIFY(FileBytes(gift).startsWith("// Тест программы «Зачёт»"));
        QCOMPARE(Convert({gift, back}).exitCode, 0);
        // What the checker reads from both files is compared, not their bytes, so the layout may
        // differ. Answer order counts as well: a shuffle on the way back from GIFT would show
        // here.
        QCOMPARE(Check({u"--json"_s, back}).out,
                 Check({u"--json"_s, Q(ExamplePath("demo.tst"))}).out);
    }
};

// Supplies a main with a core application only, so the tests need no display. The .moc file is
// included after it because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_GUILESS_MAIN(TestConvertCli)
#include "test_convert_cli.moc"
