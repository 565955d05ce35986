// The program's names as the window system sees them, and the toolkit's open dialog as a
// Russian-speaking student gets it.
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "scratch_files.h"
#include "ui/accessibility.h"
#include "ui/application.h"
#include "ui/user_dialogs.h"

using namespace zachet;
using namespace zachet::testing;
using namespace Qt::StringLiterals;

namespace {

// The dialog as a Russian-speaking student gets it, whether ctest runs the test or a
// developer runs it by hand: the locale is set before the application reads it.
const bool kRussianLocale = [] {
    qputenv("LC_ALL", "ru_RU.UTF-8");
    qputenv("LANG", "ru_RU.UTF-8");
    return true;
}();

// The user's settings folder, empty at the start, so that anything kept there shows.
QTemporaryDir& UserSettingsFolder() {
    static QTemporaryDir folder;
    return folder;
}
const bool kScratchSettings = [] {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(UserSettingsFolder().path()));
    return true;
}();

}  // namespace

class TestDialogs : public QObject {
    Q_OBJECT

    ScratchFiles files_;

  private slots:
    void initTestCase() {
        // QLocale::system() reads the locale from the environment, as the dialog's dates
        // and sizes do.
        QVERIFY(kRussianLocale);
        QCOMPARE(QLocale::system().language(), QLocale::Russian);
        ConfigureApplication(*qApp);
    }

    void namesAreAsciiForTheWindowSystem() {
        // The window's class property is read as Latin-1 by window managers.
        const QString name = QApplication::applicationName();
        QVERIFY(!name.isEmpty());
        for (const QChar c : name) {
            QVERIFY2(c.unicode() < 0x80, qPrintable(name));
        }
        // Screen readers say the name people read; window titles stay «Тест» alone.
        QCOMPARE(DisplayName(), u"Зачёт"_s);
        QVERIFY(!QApplication::applicationDisplayName().contains(u"Зачёт"_s));
        InstallAccessibleRoles();
        QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
        QVERIFY(app);
        QCOMPARE(app->text(QAccessible::Name), u"Зачёт"_s);
    }

    void openDialogIsRussianAndItsColumnsAreWhole() {
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                           u"/qtbase_ru.qm"_s)) {
            QSKIP("the toolkit's Russian translation is not installed");
        }
        QVERIFY(QDir().mkpath(QString::fromStdString(files_.Path("Тесты по физике"))));
        files_.Write("Контрольная по физике, восьмой класс, вторая четверть.tst", "\"Т\",5");
        const QString folder = QFileInfo(QString::fromStdString(files_.Path("x"))).absolutePath();
        const std::unique_ptr<QFileDialog> dialog = MakeOpenDialog(nullptr, folder);
        QCOMPARE(dialog->directory().absolutePath(), folder);
        dialog->setViewMode(QFileDialog::Detail);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto* files = dialog->findChild<QTreeView*>(u"treeView"_s);
        QVERIFY(files);
        auto* model = qobject_cast<QFileSystemModel*>(files->model());
        QVERIFY(model);
        const QModelIndex root = model->index(folder);
        QTRY_COMPARE(model->rowCount(root), 2);
        QTRY_COMPARE(model->index(u"%1/Тесты по физике"_s.arg(folder), 2).data().toString(),
                     u"Папка"_s);
        for (int i = 0; i < model->columnCount(root); ++i) {
            const QString header = model->headerData(i, Qt::Horizontal).toString();
            QVERIFY2(header.contains(QRegularExpression(u"^[^A-Za-z]+$"_s)), qPrintable(header));
        }

        // Every column at least as wide as its header and its cells, all four in sight.
        QHeaderView* header = files->header();
        QCoreApplication::processEvents();
        for (int i = 1; i < header->count(); ++i) {
            int widest = 0;
            for (int row = 0; row < model->rowCount(root); ++row) {
                const QString cell = model->index(row, i, root).data().toString();
                widest = std::max(widest, files->fontMetrics().horizontalAdvance(cell) + 8);
            }
            QVERIFY2(header->sectionSize(i) >= header->sectionSizeHint(i) &&
                         header->sectionSize(i) >= widest,
                     qPrintable(u"column %1: %2 for %3 and %4"_s.arg(i)
                                    .arg(header->sectionSize(i))
                                    .arg(header->sectionSizeHint(i))
                                    .arg(widest)));
        }
        QVERIFY2(
            header->length() <= files->viewport()->width(),
            qPrintable(
                u"%1 of columns in %2"_s.arg(header->length()).arg(files->viewport()->width())));
        QCOMPARE(files->horizontalScrollBar()->maximum(), 0);
    }

    // The dialog is opened and closed, as for every test a student opens: nothing of it is
    // kept in the user's settings.
    void openDialogKeepsNothing() {
        QVERIFY(kScratchSettings);
        {
            const std::unique_ptr<QFileDialog> dialog = MakeOpenDialog(nullptr, QDir::tempPath());
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        }
        const QStringList kept =
            QDir(UserSettingsFolder().path())
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        QVERIFY2(kept.isEmpty(), qPrintable(kept.join(u' ')));
    }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
