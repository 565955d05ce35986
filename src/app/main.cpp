// zachet [FILE]: the student's window. A file given is opened as if chosen in the dialog.
#include <QApplication>
#include <QLibraryInfo>
#include <QStyleFactory>
#include <QTranslator>
#include <iostream>
#include <string_view>

#include "controller/attempt_controller.h"
#include "ui/main_window.h"
#include "ui/user_dialogs.h"
#include "zachet_version.h"

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    // Answered before the toolkit starts, so that it works without a display.
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "zachet " << zachet::kVersion << '\n';
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Зачёт"_s);
    QApplication::setApplicationVersion(QString::fromLatin1(zachet::kVersion));
    // Ties the window to its menu entry (the Wayland app id, the dock's icon).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(zachet::kAppId));
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        icon.addFile(u":/icons/zachet-%1.png"_s.arg(size));
    }
    QApplication::setWindowIcon(icon);

    // The toolkit's own dialogs in Russian, where the translations are installed.
    QTranslator qtRussian;
    if (qtRussian.load(u"qtbase_ru"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtRussian);
    }

    zachet::TestBank bank;
    zachet::QtUserDialogs dialogs;
    zachet::UniformRandom random;
    zachet::SystemClock clock;
    zachet::MainWindow window;
    zachet::AttemptController controller(window, bank, dialogs, random, clock);
    window.setWindowIcon(icon);
    controller.Load();
    window.show();

    const QStringList args = QApplication::arguments();
    if (args.size() > 1) {
        controller.OpenFileGivenAtStart(args[1], [](const std::string& diagnostic) {
            std::cerr << diagnostic << std::endl;  // flushed: the box comes next
        });
    }
    return QApplication::exec();
}
