// The guides quote what the programs print. Each quoted line must be printed, word for word,
// by one of the files that the guides describe; the files are made here as the guides say.
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <filesystem>
#include <functional>

#include "bank/text_decode.h"  // EncodeCp1251
#include "program_run.h"
#include "scratch_files.h"
#include "tst_text.h"

using namespace zachet::testing;
using namespace Qt::StringLiterals;

namespace {

QString ReadGuide(const QString& name) {
    QFile file(QStringLiteral(ZACHET_DOCS) + u'/' + name);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// The example file as the guide shows it, line by line: the file its mistakes are made from.
std::vector<std::string> ExampleLines() {
    const QString guide = ReadGuide(u"format-ru.md"_s);
    const qsizetype section = guide.indexOf(u"\n## Пример\n"_s);
    const qsizetype begin = guide.indexOf(u"\n```\n"_s, section);
    const qsizetype end = guide.indexOf(u"\n```\n"_s, begin + 1);
    if (section < 0 || begin < 0 || end < 0) {
        return {};
    }
    std::vector<std::string> lines;
    for (const QString& line : guide.mid(begin + 5, end - begin - 5).split(u'\n')) {
        lines.push_back(line.toStdString());
    }
    return lines;
}

// The example with some of its lines changed, as the guide describes a mistake. Line
// numbers count from 1; an empty replacement list removes the line.
class EditedExample {
  public:
    EditedExample() : lines_(ExampleLines()) {}
    EditedExample& Replace(std::size_t line, std::vector<std::string> with) {
        edits_.push_back({line, std::move(with)});
        return *this;
    }
    EditedExample& Replace(std::size_t line, std::string with) {
        return Replace(line, std::vector<std::string>{std::move(with)});
    }
    EditedExample& Append(std::vector<std::string> more) {
        appended_.insert(appended_.end(), more.begin(), more.end());
        return *this;
    }
    std::string Utf8() const {
        std::string text;
        for (const std::string& line : Lines()) {
            text += line + "\r\n";
        }
        return text;
    }
    // The way teachers' editors save it, as the example itself is saved.
    std::string Cp1251() const { return zachet::EncodeCp1251(Utf8()); }

  private:
    std::vector<std::string> Lines() const {
        std::vector<std::vector<std::string>> pieces;
        for (const std::string& line : lines_) {
            pieces.push_back({line});
        }
        for (const auto& [line, with] : edits_) {
            if (line >= 1 && line <= pieces.size()) {
                pieces[line - 1] = with;
            }
        }
        std::vector<std::string> out;
        for (const auto& piece : pieces) {
            out.insert(out.end(), piece.begin(), piece.end());
        }
        out.insert(out.end(), appended_.begin(), appended_.end());
        return out;
    }

    std::vector<std::string> lines_;
    std::vector<std::pair<std::size_t, std::vector<std::string>>> edits_;
    std::vector<std::string> appended_;
};

// One run of a program on files made in a scratch folder of its own.
struct Fixture {
    QString program;  // the path of zachet-check or zachet-convert
    // Makes the files in the folder and gives the arguments and the program to run through.
    std::function<QStringList(ScratchFiles&, QStringList& through)> prepare;
    bool needsMemoryLimit = false;
};

Fixture Check(const std::string& name, std::string bytes) {
    return {QStringLiteral(ZACHET_CHECK), [name, bytes](ScratchFiles& files, QStringList&) {
                return QStringList{QString::fromStdString(files.Write(name, bytes))};
            }};
}

Fixture CheckTest(std::string bytes) {
    return Check("test.tst", std::move(bytes));
}

// Every file the guides describe, in their order.
std::vector<Fixture> Fixtures() {
    std::vector<Fixture> all;
    const auto add = [&all](Fixture f) { all.push_back(std::move(f)); };

    // Errors: the file does not open.
    add(CheckTest(EditedExample().Replace(9, "\"Сколько будет 2 + 2?,3").Cp1251()));
    add(CheckTest(EditedExample().Replace(9, "\"Сколько будет \"два плюс два\"?\",3").Cp1251()));
    add(CheckTest(EditedExample().Replace(8, "\"Арифметика\",#ДА#,2,2").Cp1251()));
    add(Check("тест.tst", EditedExample().Replace(8, "\"Арифметика\",#ДА#,2,2").Cp1251()));
    add(CheckTest(EditedExample().Replace(9, "\"Сколько будет 2 + 2?\",4").Cp1251()));
    add(CheckTest(EditedExample().Replace(9, "\"Сколько будет 2 + 2?\",2").Cp1251()));
    add(CheckTest(EditedExample().Replace(8, "\"Арифметика\",#TRUE#,2,3").Cp1251()));
    add(CheckTest(EditedExample().Replace(7, "2").Cp1251()));
    add(CheckTest(
        EditedExample().Replace(7, "2").Replace(8, "\"Арифметика\",#TRUE#,1,1").Cp1251()));
    add(CheckTest(EditedExample().Replace(2, "10 минут").Cp1251()));
    add(CheckTest(EditedExample().Replace(2, "40000").Cp1251()));
    add(CheckTest(EditedExample().Replace(8, "\"Арифметика\",#TRUE#,2,-2").Cp1251()));
    add(CheckTest(EditedExample().Replace(4, "0,0,1,2,2,").Cp1251()));
    add(CheckTest(EditedExample().Replace(6, std::vector<std::string>{}).Cp1251()));
    {
        // The sum of stored questions crosses 32767 at the second category's count, at
        // line 20003: 7 header lines, the first category and its 19994 questions.
        std::vector<std::string> many(19994, "\"?\",0");
        std::vector<std::string> first{"\"К1\",#TRUE#,1,19994"};
        first.insert(first.end(), many.begin(), many.end());
        first.push_back("\"К\",#TRUE#,1,13000");
        add(CheckTest(EditedExample().Replace(7, "2").Replace(8, first).Cp1251()));
    }
    add(CheckTest(EditedExample().Replace(9, "\"" + std::string(65537, 'x') + "\",3").Cp1251()));
    add({QStringLiteral(ZACHET_CHECK), [](ScratchFiles& files, QStringList&) {
             const std::string path = files.Write("test.tst", EditedExample().Cp1251());
             std::filesystem::resize_file(path, 70'000'000);  // sparse: never read
             return QStringList{QString::fromStdString(path)};
         }});
    add(CheckTest(""));
    add({QStringLiteral(ZACHET_CHECK), [](ScratchFiles& files, QStringList&) {
             return QStringList{QString::fromStdString(files.Path("nofile.tst"))};
         }});
    add({QStringLiteral(ZACHET_CHECK), [](ScratchFiles& files, QStringList&) {
             mkdir(files.Path("dir.tst").c_str(), 0700);
             return QStringList{QString::fromStdString(files.Path("dir.tst"))};
         }});
    add({QStringLiteral(ZACHET_CHECK), [](ScratchFiles& files, QStringList& through) {
             mkdir(files.Path("closed").c_str(), 0700);
             files.Write("closed/test.tst", EditedExample().Cp1251());
             if (geteuid() == 0) {
                 // Root enters every folder; nobody does not enter the scratch folder.
                 through = {u"setpriv"_s, u"--reuid=65534"_s, u"--regid=65534"_s,
                            u"--clear-groups"_s};
             } else {
                 chmod(files.Path("closed").c_str(), 0);
             }
             return QStringList{QString::fromStdString(files.Path("closed/test.tst"))};
         }});
    add({QStringLiteral(ZACHET_CHECK), [](ScratchFiles& files, QStringList&) {
             symlink(files.Path("gone.tst").c_str(), files.Path("link.tst").c_str());
             return QStringList{QString::fromStdString(files.Path("link.tst"))};
         }});
    add(CheckTest(Utf16Bytes(EditedExample().Utf8(), false, false)));
    add(CheckTest("\xEF\xBB\xBF" + std::string(100, '\xC6')));  // a mark before no UTF-8
    {
        // Below the size cap, but more than a 40 MB limit leaves for reading it. Sparse,
        // so that making it costs nothing.
        Fixture huge{QStringLiteral(ZACHET_CHECK), [](ScratchFiles& files, QStringList& through) {
                         const std::string path = files.Write("huge.tst", "");
                         std::filesystem::resize_file(path, 60'000'000);
                         through = {u"sh"_s, u"-c"_s, u"ulimit -v 40000 && exec \"$@\""_s, u"sh"_s};
                         return QStringList{QString::fromStdString(path)};
                     }};
        huge.needsMemoryLimit = true;
        add(huge);
    }

    // Warnings: the file opens, but probably not as meant.
    add(CheckTest(EditedExample().Replace(8, "\"Арифметика\",#TRUE#,5,2").Cp1251()));
    add(CheckTest(EditedExample()
                      .Replace(7, "2")
                      .Append({"\"Проценты\",#FALSE#,1,1", "\"Сколько процентов в половине?\",1",
                               "\"50\",#TRUE#"})
                      .Cp1251()));
    add(CheckTest(EditedExample().Replace(11, "\"4\",#FALSE#").Cp1251()));
    add(CheckTest(EditedExample()
                      .Replace(9, "\"Сколько будет 2 + 2?\",0")
                      .Replace(10, std::vector<std::string>{})
                      .Replace(11, std::vector<std::string>{})
                      .Replace(12, std::vector<std::string>{})
                      .Cp1251()));
    add(CheckTest(EditedExample().Replace(9, "\"\",3").Cp1251()));
    add(CheckTest(EditedExample()
                      .Replace(9, "\"Сколько будет 2 + 2?\",27")
                      .Replace(10,
                               [] {
                                   // 0 to 26 without 4, then the right answer, 4, 27th.
                                   std::vector<std::string> answers;
                                   for (int k = 0; k <= 26; ++k) {
                                       if (k != 4) {
                                           answers.push_back("\"" + std::to_string(k) +
                                                             "\",#FALSE#");
                                       }
                                   }
                                   answers.push_back("\"4\",#TRUE#");
                                   return answers;
                               }())
                      .Replace(11, std::vector<std::string>{})
                      .Replace(12, std::vector<std::string>{})
                      .Cp1251()));
    add(CheckTest(EditedExample().Replace(4, "0,0,2,1,2").Cp1251()));
    add(CheckTest(EditedExample().Replace(8, "\"Арифметика\",#TRUE#,-1,2").Cp1251()));
    add(CheckTest(EditedExample().Replace(4, "0,0,1,2,3").Cp1251()));
    // A cp1251 letter in a file otherwise UTF-8.
    add(CheckTest(EditedExample().Replace(9, "\"Сколько будет 2 + 2\xB8\",3").Utf8()));
    add(CheckTest(EditedExample().Replace(8, "\"Арифметика\",#FALSE#,2,2").Cp1251()));
    add(CheckTest(EditedExample().Replace(8, "\"Арифметика\",#TRUE#,0,2").Cp1251()));

    // A command line with a mistake in it.
    add({QStringLiteral(ZACHET_CHECK), [](ScratchFiles&, QStringList&) {
             return QStringList{u"--jsno"_s, u"test.tst"_s};
         }});
    // The platform's export that the guide converts.
    add({QStringLiteral(ZACHET_CONVERT), [](ScratchFiles& files, QStringList&) {
             QFile gift(QString::fromStdString(ExamplePath("fizika-8.gift")));
             gift.open(QIODevice::ReadOnly);
             return QStringList{
                 QString::fromStdString(files.Write("fizika-8.gift", gift.readAll().toStdString())),
                 QString::fromStdString(files.Path("физика.tst"))};
         }});
    add({QStringLiteral(ZACHET_CONVERT), [](ScratchFiles&, QStringList&) {
             return QStringList{u"--minutes"_s, u"вопросы.gift"_s, u"тест.tst"_s};
         }});
    return all;
}

bool UnderSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

// Every line that the fixtures make the programs print, with the scratch folders' paths
// taken away, so that a file reads as its name in the guides.
const QStringList& PrintedLines() {
    static const QStringList printed = [] {
        QStringList lines;
        for (const Fixture& f : Fixtures()) {
            if (f.needsMemoryLimit && UnderSanitizer()) {
                continue;  // the sanitizer's shadow memory does not fit under a limit
            }
            ScratchFiles files;
            QStringList through;
            const QStringList args = f.prepare(files, through);
            const ProgramResult r = RunProgram(f.program, args, through);
            chmod(files.Path("closed").c_str(), 0700);  // so that the folder can be removed
            const QString folder = QString::fromStdString(files.Path("x")).chopped(1);
            for (QString line : QString(r.out + r.err).split(u'\n', Qt::SkipEmptyParts)) {
                lines << line.replace(folder, QString());
            }
        }
        return lines;
    }();
    return printed;
}

// What a guide quotes as the programs' own output: the lines of its code blocks and the
// inline code that read as a message of zachet-check or zachet-convert.
QList<std::pair<int, QString>> QuotedMessages(const QString& guide) {
    static const QRegularExpression message(
        uR"(^(\S+\.(tst|gift|txt)(:\d+:\d+)?: (ошибка|предупреждение): |zachet-(check|convert): |Справка: |Записан ))"_s);
    static const QRegularExpression inlineCode(u"`([^`]+)`"_s);
    QList<std::pair<int, QString>> quotes;
    bool inBlock = false;
    const QStringList lines = guide.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(u"```"_s)) {
            inBlock = !inBlock;
            continue;
        }
        QStringList candidates;
        if (inBlock) {
            candidates << line;
        } else {
            for (const auto& m : inlineCode.globalMatch(line)) {
                candidates << m.captured(1);
            }
        }
        for (const QString& c : candidates) {
            if (message.match(c).hasMatch()) {
                quotes.push_back({i + 1, c});
            }
        }
    }
    return quotes;
}

}  // namespace

class TestGuides : public QObject {
    Q_OBJECT

  private slots:
    void quotedMessagesAreWhatTheProgramsPrint_data() {
        QTest::addColumn<QString>("quote");
        for (const QString& guide : {u"format-ru.md"_s, u"guide-ru.md"_s}) {
            const QString text = ReadGuide(guide);
            QVERIFY2(!text.isEmpty(), qPrintable(guide));
            for (const auto& [line, quote] : QuotedMessages(text)) {
                QTest::addRow("%s:%d", qPrintable(guide), line) << quote;
            }
        }
    }
    void quotedMessagesAreWhatTheProgramsPrint() {
        QFETCH(QString, quote);
        if (UnderSanitizer() && quote.contains(u"недостаточно памяти"_s)) {
            QSKIP("no memory limit under the sanitizer");
        }
        QVERIFY2(PrintedLines().contains(quote),
                 qPrintable(u"no file of the guide prints\n"_s + quote));
    }

    // A guide that no longer quoted anything would pass the test above with no rows.
    void theGuidesQuoteTheCheckersMessages() {
        QVERIFY(QuotedMessages(ReadGuide(u"format-ru.md"_s)).size() >= 30);
        QVERIFY(!QuotedMessages(ReadGuide(u"guide-ru.md"_s)).isEmpty());
    }

    // The guide shows the example file whole; its mistakes are made from that file.
    void theGuidesExampleIsTheShippedFile() {
        QFile shipped(QString::fromStdString(ExamplePath("example.tst")));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QVERIFY(ExampleLines().size() > 10);
        QCOMPARE(QByteArray::fromStdString(EditedExample().Cp1251()), shipped.readAll());
    }
};

QTEST_APPLESS_MAIN(TestGuides)
#include "test_guides.moc"
