// zachet-layout-dump FILE.tst OUT.txt: the window on the platform it runs on (a real
// window, not offscreen), taken through an attempt on FILE with the draw scripted, and at
// each step every shown control written to OUT as one line: its name, class, place and
// size in the window, the role and name screen readers get, the face its text resolved to
// and its text. The Windows build's dump under Wine is compared with the Linux build's,
// so that the two windows are known to hold the same controls at the same places.
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QTest>
#include <QTextStream>

#include "program_session.h"
#include "scratch_files.h"
#include "tst_text.h"
#include "ui/application.h"

using namespace zachet;
using namespace zachet::testing;
using namespace Qt::StringLiterals;

namespace {

void Dump(QTextStream& out, const char* step, const QWidget& window) {
    QApplication::processEvents();
    out << u"# "_s << QString::fromLatin1(step) << u" window "_s << window.width() << u'x'
        << window.height() << u'\n';
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || !w->isVisibleTo(&window)) {
            continue;
        }
        const QPoint at = w->mapTo(&window, QPoint(0, 0));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w));
        // One line per control: line ends in a text or a name written as \n.
        QString text = ControlText(*w);
        text.replace(u'\n', u"\\n"_s);
        QString name = a ? a->text(QAccessible::Name) : QString();
        name.replace(u'\n', u"\\n"_s);
        out << w->objectName() << u' ' << QString::fromLatin1(w->metaObject()->className()) << u' '
            << at.x() << u',' << at.y() << u' ' << w->width() << u'x' << w->height() << u" role="_s
            << (a ? int(a->role()) : -1) << u" name=«"_s << name << u"» face=«"_s
            << QFontInfo(w->font()).family() << u"» weight="_s << QFontInfo(w->font()).weight()
            << u" text=«"_s << text << u"»\n"_s;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ConfigureApplication(app);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        return 2;
    }
    QFile file(args[2]);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return 1;
    }
    QTextStream out(&file);
    Session s;
    if (!QTest::qWaitForWindowExposed(&s.window)) {
        return 1;
    }
    Dump(out, "empty", s.window);
    s.Open(args[1].toStdString());
    Dump(out, "info", s.window);
    s.TypeNames(u"Иван"_s, u"Иванов"_s, u"ИТ-11"_s);
    s.Click("btnStartTest");
    Dump(out, "question", s.window);
    s.Click("radAns0");
    s.Click("btnForward");
    Dump(out, "second question", s.window);
    s.dialogs.answers.push_back(MessageAnswer::Yes);
    s.Click("btnEndTest");
    Dump(out, "results", s.window);

    // A timed test of its own, whose questions share the panel otherwise: a long wording
    // beside two answers, a short one above eight; then the time runs out.
    s.clock.Advance(2);
    s.Click("btnCloseTest");
    ScratchFiles files;
    // Eight short lines: where a long line wraps may differ by a pixel between the two
    // systems' font engines, and the comparison is of places, not of font engines.
    std::string wording;
    for (int line = 1; line <= 8; ++line) {
        wording += "Строка " + std::to_string(line) + " условия задачи.\n";
    }
    std::vector<KeyedAnswer> eight;
    for (int k = 1; k <= 8; ++k) {
        eight.emplace_back("Ответ " + std::to_string(k), k == 8);
    }
    s.Open(files.Write("shared.tst",
                       TstText()
                           .Name("Вопросы и ответы")
                           .Minutes(1)
                           .Category("К", true, 2)
                           .Question(wording + "Что верно?", {{"Верно", true}, {"Неверно", false}})
                           .Question("Который?", eight)
                           .Utf8()));
    s.TypeNames(u"Иван"_s, u"Иванов"_s, u"ИТ-11"_s);
    s.Click("btnStartTest");
    Dump(out, "shared question 1", s.window);
    s.Click("btnForward");
    Dump(out, "shared question 2", s.window);
    s.Tick(60);
    Dump(out, "time up", s.window);
    return 0;
}
