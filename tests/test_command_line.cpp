// The tools' command line as Windows gives it: split as the C runtime splits it, quoted
// arguments kept literal, and patterns matched as Windows matches file names.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/command_line.h"

using namespace zachet;
using namespace Qt::StringLiterals;

namespace {

// "text|q" per argument, "|q" marking a quoted one, joined by " ; ".
QString Listed(const std::vector<CommandArgument>& arguments) {
    // The mark goes after the text, so an empty quoted argument still shows as "|q" and differs
    // from an empty unquoted one.
    QStringList parts;
    for (const CommandArgument& a : arguments) {
        parts << QString::fromStdString(a.text) + (a.quoted ? u"|q"_s : QString());
    }
    return parts.join(u" ; "_s);
}

// Uses the same separator as the overload above, which lets the wildcard test split an expected
// text and join it again. No names and one empty name both give an empty string.
QString Listed(const std::vector<std::string>& names) {
    QStringList parts;
    for (const std::string& name : names) {
        parts << QString::fromStdString(name);
    }
    return parts.join(u" ; "_s);
}

}  // namespace

// Qt Test runs a slot ending in _data first and then its partner once per row. QFETCH looks a
// column up by name and type, so a change to one side of a pair must be made on the other too.
class TestCommandLine : public QObject {
    Q_OBJECT

  private slots:
    // How a tool's words read: operands as they are, `--v` with the value it takes as
    // «--v=value», any other option as «[name]» (refusing a value), a refusal as «!reason».
    void readsOptionsAndOperands_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("read");
        QTest::newRow("operands and a lone dash")
            << QStringList{u"a.tst"_s, u"-"_s} << u"a.tst ; -"_s;
        QTest::newRow("value in the next word")
            << QStringList{u"--v"_s, u"x y"_s, u"b"_s} << u"--v=x y ; b"_s;
        QTest::newRow("value after =") << QStringList{u"--v=-3"_s, u"b"_s} << u"--v=-3 ; b"_s;
        QTest::newRow("empty value after =") << QStringList{u"--v="_s} << u"--v="_s;
        // The option takes the next word whatever it looks like. Here that word is "--", so it
        // does not end the options, and --x after it is still read as one.
        QTest::newRow("a value may look like an option")
            << QStringList{u"--v"_s, u"--"_s, u"--x"_s} << u"--v=-- ; [--x]"_s;
        // The first "--" is dropped and ends the options. The second is then an ordinary operand,
        // so four words give three parts.
        QTest::newRow("everything after -- is an operand")
            << QStringList{u"--"_s, u"--v"_s, u"--"_s, u"-x"_s} << u"--v ; -- ; -x"_s;
        QTest::newRow("a short option keeps its =") << QStringList{u"-x=1"_s} << u"[-x=1]"_s;
        // The operand read before the refusal stays in the list; the exception ends the reading
        // after it.
        QTest::newRow("value missing at the end")
            << QStringList{u"a"_s, u"--v"_s} << u"a ; !у параметра «--v» не указано значение"_s;
        QTest::newRow("flag written with a value")
            << QStringList{u"--flag=1"_s} << u"!параметр «--flag» пишется без значения"_s;
        QTest::newRow("flag without a value") << QStringList{u"--flag"_s} << u"[--flag]"_s;
    }
    void readsOptionsAndOperands() {
        QFETCH(QStringList, words);
        QFETCH(QString, read);
        std::vector<CommandArgument> arguments;
        for (const QString& w : words) {
            arguments.push_back({w.toStdString(), false});
        }
        // The reader takes the words over; the local vector is not used after this.
        OptionReader reader(std::move(arguments));
        QStringList parts;
        try {
            // Next() has to succeed before the word is looked at, and AtOperand() decides which
            // accessor fits. Value() may use up the following word, so it is called once for an
            // option.
            while (reader.Next()) {
                if (reader.AtOperand()) {
                    parts << QString::fromStdString(reader.Operand().text);
                } else if (reader.Option() == "--v") {
                    parts << u"--v="_s + QString::fromStdString(reader.Value());
                } else {
                    // Comes before the option is listed: for --flag=1 it throws, so the row holds
                    // the refusal alone and no "[--flag]" in front of it.
                    reader.RefuseValue();
                    parts << u"["_s + QString::fromStdString(reader.Option()) + u"]"_s;
                }
            }
        } catch (const UsageError& e) {
            parts << u"!"_s + QString::fromStdString(e.Message());
        }
        QCOMPARE(parts.join(u" ; "_s), read);
    }

    // The program's name is the first word of each line and is missing from each result. Pairs of
    // backslashes halve only where a quote follows them.
    void splitsAsTheRuntimeDoes_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("arguments");
        QTest::newRow("plain") << u"zachet-check.exe a.tst  b.tst"_s << u"a.tst ; b.tst"_s;
        // The space inside the quotes must not end the program's name, or "Files\..." would turn
        // up as an argument.
        QTest::newRow("program quoted, backslash in it")
            << u"\"C:\\Program Files\\Зачёт\\zachet-check.exe\" *.tst"_s << u"*.tst"_s;
        QTest::newRow("program unquoted with a path")
            << u"C:\\z\\zachet-check.exe\t*.tst"_s << u"*.tst"_s;
        QTest::newRow("quoted pattern") << u"z \"examples\\*.tst\""_s << u"examples\\*.tst|q"_s;
        // Quotes around a part of the word mark the whole argument as quoted, so its star is not
        // expanded.
        QTest::newRow("quote in the middle")
            << u"z ex\"amples\\*\".tst"_s << u"examples\\*.tst|q"_s;
        QTest::newRow("space inside quotes")
            << u"z \"Пример теста.tst\" x"_s << u"Пример теста.tst|q ; x"_s;
        QTest::newRow("empty quoted") << u"z \"\" x"_s << u"|q ; x"_s;
        // After C++ unescaping the argument ends in two backslashes and a quote: the pair becomes
        // one backslash and the quote closes the argument.
        QTest::newRow("folder ending in a backslash")
            << u"z \"C:\\Тесты\\\\\" x"_s << u"C:\\Тесты\\|q ; x"_s;
        QTest::newRow("backslashes before no quote") << u"z a\\\\b\\"_s << u"a\\\\b\\"_s;
        // One backslash makes the quote a plain character. It opens nothing, so the argument is
        // not marked as quoted.
        QTest::newRow("escaped quote") << u"z a\\\"b"_s << u"a\"b"_s;
        // Two backslashes give one, and the quote after them opens a quoted stretch that keeps the
        // space: a\b c.
        QTest::newRow("two backslashes, then a quote") << u"z a\\\\\"b c\""_s << u"a\\b c|q"_s;
        // The doubled quote gives one quote character and the quoted stretch goes on, up to the
        // quote after b.
        QTest::newRow("doubled quote inside quotes") << u"z \"a\"\"b\" c"_s << u"a\"b|q ; c"_s;
        QTest::newRow("unclosed quote runs to the end") << u"z \"a b"_s << u"a b|q"_s;
        QTest::newRow("only the program") << u"zachet-check.exe   "_s << QString();
        // This character takes two UTF-16 units in the line, and both must reach the UTF-8 result
        // as one character.
        QTest::newRow("beyond the basic plane") << u"z \U0001F600?.tst"_s << u"\U0001F600?.tst"_s;
    }
    void splitsAsTheRuntimeDoes() {
        QFETCH(QString, line);
        QFETCH(QString, arguments);
        QCOMPARE(Listed(SplitWindowsCommandLine(line.toStdU16String())), arguments);
    }

    void matchesWildcards_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::newRow("star") << u"example.tst"_s << u"*.tst"_s << true;
        QTest::newRow("star, other extension") << u"example.tstx"_s << u"*.tst"_s << false;
        QTest::newRow("star matches nothing") << u".tst"_s << u"*.tst"_s << true;
        // The first .tst fits right after "a" but leaves another .tst over, so the star has to
        // give up that try and take in more of the name.
        QTest::newRow("star backtracks") << u"a.tst.tst"_s << u"*.tst"_s << true;
        QTest::newRow("two stars") << u"физика-8.tst"_s << u"*-*.tst"_s << true;
        QTest::newRow("question is one character") << u"я.tst"_s << u"?.tst"_s << true;
        QTest::newRow("question is not none") << u".tst"_s << u"?.tst"_s << false;
        QTest::newRow("question is not two") << u"ab.tst"_s << u"?.tst"_s << false;
        QTest::newRow("beyond the basic plane") << u"\U0001F600.tst"_s << u"?.tst"_s << true;
        QTest::newRow("case is the caller's") << u"A.TST"_s << u"*.tst"_s << false;
        QTest::newRow("only a star") << u"anything"_s << u"*"_s << true;
        QTest::newRow("empty pattern") << u"a"_s << QString() << false;
        QTest::newRow("pattern longer") << u"a"_s << u"a?"_s << false;
    }
    void matchesWildcards() {
        QFETCH(QString, name);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        // Both sides go in as UTF-32, one element for a code point; in UTF-16 the emoji would be
        // two and a single "?" would not cover it.
        QCOMPARE(MatchesWildcard(name.toStdU32String(), pattern.toStdU32String()), matches);
    }

    // Real names in a real folder: on Windows matched without regard to case and sorted by
    // code point; elsewhere the shell expands and the argument passes through.
    void expandsPatternsOnWindows_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<QString>("windows");
        // The order is that of the code points: A is U+0041, b U+0062, Ж U+0416, я U+044F and ё
        // U+0451, so ё comes after я. The file example.tstx must stay out.
        QTest::newRow("every test, any case")
            << u"*.TsT"_s << false << u"A.TST ; b.tst ; Ж.tst ; я.tst ; ё.tst"_s;
        QTest::newRow("Cyrillic letters in either case") << u"Ё*"_s << false << u"ё.tst"_s;
        QTest::newRow("question mark") << u"?.txt"_s << false << u"c.txt"_s;
        QTest::newRow("a folder is a name too") << u"т*"_s << false << u"Тесты"_s;
        QTest::newRow("quoted stays literal") << u"*.tst"_s << true << u"*.tst"_s;
        QTest::newRow("no match stays literal") << u"*.gift"_s << false << u"*.gift"_s;
        QTest::newRow("pattern in a folder part stays literal")
            << u"Т*\\x.tst"_s << false << u"Т*\\x.tst"_s;
        QTest::newRow("no pattern") << u"a.tst"_s << false << u"a.tst"_s;
    }
    void expandsPatternsOnWindows() {
        QFETCH(QString, argument);
        QFETCH(bool, quoted);
        QFETCH(QString, windows);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The names mix cases and alphabets, and example.tstx is there to catch a match on the
        // beginning of an extension.
        for (const QString& name : {u"b.tst"_s, u"A.TST"_s, u"ё.tst"_s, u"Ж.tst"_s, u"я.tst"_s,
                                    u"c.txt"_s, u"example.tstx"_s}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(dir.path()).mkdir(u"Тесты"_s));
        // The folder as the user typed it, with the separator the system uses.
        const QString folder = QDir::toNativeSeparators(dir.path()) + QDir::separator();
        const CommandArgument typed{QString(folder + argument).toStdString(), quoted};
#if defined(_WIN32)
        // A row whose pattern stays literal passes through here as a list of one, so it gets the
        // folder in front like the others.
        QStringList names = windows.split(u" ; "_s);
        for (QString& name : names) {
            name.prepend(folder);
        }
        const QString expected = names.join(u" ; "_s);
#else
        Q_UNUSED(windows);
        const QString expected = folder + argument;
#endif
        QCOMPARE(Listed(ExpandFileArgument(typed)), expected);
    }
};

// Starts a core application without a GUI, so these tests need no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
