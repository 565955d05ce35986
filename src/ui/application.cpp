#include "ui/application.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QSettings>
#include <QStyleFactory>
#include <QTranslator>

#include "ui/main_window.h"
#include "zachet_version.h"

using namespace Qt::StringLiterals;

namespace zachet {

namespace {

// Texts of the toolkit's file dialog that its Russian translation lacks: the type column
// called every folder «Folder».
class MissingQtTexts final : public QTranslator {
  public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QAbstractFileIconProvider") == 0) {
            if (qstrcmp(sourceText, "Folder") == 0) {
                return u"Папка"_s;
            }
            if (qstrcmp(sourceText, "Drive") == 0) {
                return u"Диск"_s;
            }
        }
        return {};
    }
};

}  // namespace

QString DisplayName() {
    return u"Зачёт"_s;
}

void ConfigureApplication(QApplication& app) {
    // The window system takes the application name as the window's class, which window
    // managers read as Latin-1, and the menu entry matches it: plain ASCII, as there.
    QApplication::setApplicationName(u"zachet"_s);
    QApplication::setApplicationVersion(QString::fromLatin1(kVersion));
    // Ties the window to its menu entry (the Wayland app id, the dock's icon).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    // The toolkit's file dialog keeps its history and column widths in the user's settings
    // file; the program keeps nothing, so that file is sent where none can be made. (On
    // Windows those settings are in the registry, which this does not reach.)
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, u"/dev/null"_s);
    UseLayoutFacesWhereTheSystemFaceIsMissing();
    QIcon icon;
    for (const int size : {16, 32, 48}) {
        icon.addFile(u":/icons/zachet-%1.png"_s.arg(size));
    }
    QApplication::setWindowIcon(icon);

    // The toolkit's own dialogs in Russian, where the translations are installed; the
    // texts they lack come last, so that a later translation that has them wins.
    QApplication::installTranslator(new MissingQtTexts(&app));
    auto* qtRussian = new QTranslator(&app);
    if (qtRussian->load(u"qtbase_ru"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(qtRussian);
    }
}

}  // namespace zachet
