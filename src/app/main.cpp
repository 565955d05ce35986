// zachet [FILE]: the student's window. A file given is opened as if chosen in the dialog.
#include <QApplication>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>
#include <iostream>

#include "attempt/attempt_controller.h"
#include "ui/main_window.h"
#include "ui/user_dialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Зачёт");
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QIcon icon;
    for (const char* size : {"16", "32", "48"}) {
        icon.addFile(QString(":/icons/zachet-%1.png").arg(size));
    }
    QApplication::setWindowIcon(icon);

    // The toolkit's own dialogs in Russian, where the translations are installed.
    QTranslator qtRussian;
    if (qtRussian.load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtRussian);
    }

    zachet::TestBank bank;
    zachet::QtUserDialogs dialogs;
    zachet::UniformRandom random;
    zachet::SystemClock clock;
    zachet::MainWindow window(dialogs);
    zachet::AttemptController controller(window, bank, dialogs, random, clock);
    window.setWindowIcon(icon);
    window.show();

    const QStringList args = QApplication::arguments();
    if (args.size() > 1) {
        if (const auto failure = controller.OpenTestFile(args[1])) {
            std::cerr << *failure << '\n';
        }
    }
    return QApplication::exec();
}
