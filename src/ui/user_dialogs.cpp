#include "ui/user_dialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <utility>

#include "attempt/attempt_text.h"
#include "ui/accessibility.h"
#include "ui/core_bridge.h"

using namespace Qt::StringLiterals;

namespace zachet {

namespace {

// When the window manager hands the focus back while the dialog's modal loop is still
// ending, the toolkit drops the activation and no window of the program is active,
// though it has the keyboard focus: keys and screen readers then go nowhere. Seen with
// openbox after the open dialog, about one time in two.
void RestoreActivation(QWidget* parent) {
    if (!parent) {
        return;
    }
    QTimer::singleShot(200, parent, [parent] {
        if (!QApplication::activeWindow() && parent->isVisible()) {
            QApplication::setActiveWindow(parent);
        }
    });
}

// A box shown before the window system has placed its parent, as at start-up, would open
// in a corner of the screen instead of over the window it speaks of.
void WaitUntilShownOnScreen(QWidget* parent) {
    const QWindow* window = parent ? parent->window()->windowHandle() : nullptr;
    if (!window || !window->isVisible() || window->isExposed()) {
        return;
    }
    QDeadlineTimer deadline(2000);
    while (!window->isExposed() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

QString FolderSpoken(const QString& path) {
    const QString folder = QDir(path).dirName();
    return FromUtf8(kFolderSpoken) + (folder.isEmpty() ? QDir::toNativeSeparators(path) : folder) +
           u"."_s;
}

// How long the open dialog must be quiet after a folder is entered before the folder is
// announced, and the longest the announcement waits for that.
constexpr int kFolderQuietMs = 250;
constexpr int kFolderLongestWaitMs = 1200;

// Entering a folder in the open dialog said nothing, and nothing said where the dialog
// stood. The file name box, which has the focus when the dialog opens and while a folder
// name is typed and entered, is described by the folder, which screen readers say with
// it; each folder entered is announced (screen readers do not speak a new description).
// Entering a folder fills the list anew, and a screen reader dropped an announcement made
// amid the events of that; so it waits until the list has stopped changing.
void TellFolders(QFileDialog& dialog) {
    auto* name = dialog.findChild<QLineEdit*>(u"fileNameEdit"_s);
    if (!name) {
        return;
    }
    auto* announcer = new Announcer(&dialog);
    name->setAccessibleDescription(FolderSpoken(dialog.directory().absolutePath()));
    auto* quiet = new QTimer(name);
    quiet->setSingleShot(true);
    const auto waiting = std::make_shared<QElapsedTimer>();
    QObject::connect(quiet, &QTimer::timeout, name,
                     [name, announcer] { announcer->Announce(name->accessibleDescription()); });
    const auto tell = [name, quiet, waiting](const QString& path) {
        name->setAccessibleDescription(FolderSpoken(path));
        waiting->start();
        quiet->start(kFolderQuietMs);
    };
    // Any change to the list while the announcement waits puts it off, within its limit.
    const auto stir = [quiet, waiting] {
        if (quiet->isActive()) {
            const auto left = kFolderLongestWaitMs - waiting->elapsed();
            quiet->start(static_cast<int>(std::clamp<qint64>(left, 0, kFolderQuietMs)));
        }
    };
    // The dialog signals a folder entered from its list, not one typed into the box; its
    // file model follows both.
    if (auto* files = dialog.findChild<QFileSystemModel*>()) {
        QObject::connect(files, &QFileSystemModel::rootPathChanged, name, tell);
        QObject::connect(files, &QFileSystemModel::directoryLoaded, name, stir);
        QObject::connect(files, &QAbstractItemModel::rowsInserted, name, stir);
        QObject::connect(files, &QAbstractItemModel::rowsRemoved, name, stir);
        QObject::connect(files, &QAbstractItemModel::layoutChanged, name, stir);
        QObject::connect(files, &QAbstractItemModel::modelReset, name, stir);
    } else {
        QObject::connect(&dialog, &QFileDialog::directoryEntered, name, tell);
    }
}

}  // namespace

MessageAnswer QtUserDialogs::ShowMessage(QWidget* parent, const QString& text,
                                         MessageButtons buttons, MessageIcon icon,
                                         const QString& spokenLead) {
    WaitUntilShownOnScreen(parent);
    QMessageBox box(parent);
    box.setWindowTitle(FromUtf8(kWindowTitle));
    // Said as the box opens: anything announced just before it is cut off when the
    // window loses the focus to the box.
    box.setAccessibleName(spokenLead);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MessageIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
    }
    const QPointer<QMessageBox> outer = std::exchange(open_, &box);
    if (buttons == MessageButtons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(FromUtf8(kOkButton));
        box.exec();
        open_ = outer;
        RestoreActivation(parent);
        return MessageAnswer::Ok;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.button(QMessageBox::Yes)->setText(FromUtf8(kYesButton));
    box.button(QMessageBox::No)->setText(FromUtf8(kNoButton));
    box.exec();
    open_ = outer;
    RestoreActivation(parent);
    // Closing the box without a button counts as No: nothing is started or ended by it.
    return box.clickedButton() == box.button(QMessageBox::Yes) ? MessageAnswer::Yes
                                                               : MessageAnswer::No;
}

void QtUserDialogs::CloseMessage() {
    if (open_) {
        open_->done(QDialog::Rejected);
    }
}

std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const QString& folder) {
    auto dialog = std::make_unique<QFileDialog>(parent, QString(), folder, u"Тесты (*.tst)"_s);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // The toolkit's own dialog sizes its columns for English words and opens too narrow
    // for all four: the Russian headers and dates were cut. Each column as wide as its
    // header or its usual contents, and the dialog as wide as the columns.
    if (auto* files = dialog->findChild<QTreeView*>(u"treeView"_s)) {
        QHeaderView* header = files->header();
        const QFontMetrics metrics(files->font());
        const QString widest[] = {
            QString(), u"1 023,9 КиБ"_s, u"Текстовый документ"_s,
            QLocale::system().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 59, 59)),
                                       QLocale::ShortFormat)};
        int columns = 0;
        for (int i = 0; i < header->count(); ++i) {
            const int cells = widest[std::min(i, 3)].isEmpty()
                                  ? 0
                                  : metrics.horizontalAdvance(widest[std::min(i, 3)]) + 16;
            const int width = std::max({header->sectionSize(i), header->sectionSizeHint(i), cells});
            header->resizeSection(i, width);
            columns += width;
        }
        auto* sidebar = dialog->findChild<QWidget*>(u"sidebar"_s);
        const int side = sidebar ? sidebar->sizeHint().width() : 0;
        // Frames, the splitter, the scroll bar and the dialog's margins.
        const int chrome = 80 + files->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const QSize hint = dialog->sizeHint();
        dialog->resize(std::max(hint.width(), side + columns + chrome),
                       std::max(hint.height(), metrics.lineSpacing() * 26));
    }
    TellFolders(*dialog);
    return dialog;
}

std::optional<QString> QtUserDialogs::ChooseTestFile(QWidget* parent, const QString& folder) {
    const std::unique_ptr<QFileDialog> dialog = MakeOpenDialog(parent, folder);
    const bool chosen = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    RestoreActivation(parent);
    if (!chosen) {
        return std::nullopt;
    }
    return dialog->selectedFiles().front();
}

}  // namespace zachet
