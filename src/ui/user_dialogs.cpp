#include "ui/user_dialogs.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <utility>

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

}  // namespace

MessageAnswer QtUserDialogs::ShowMessage(QWidget* parent, const QString& text,
                                         MessageButtons buttons, MessageIcon icon) {
    WaitUntilShownOnScreen(parent);
    QMessageBox box(parent);
    box.setWindowTitle(u"Тест"_s);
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
        box.button(QMessageBox::Ok)->setText(u"ОК"_s);
        box.exec();
        open_ = outer;
        RestoreActivation(parent);
        return MessageAnswer::Ok;
    }
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    // Russian even where Qt's translations are not installed.
    box.button(QMessageBox::Yes)->setText(u"Да"_s);
    box.button(QMessageBox::No)->setText(u"Нет"_s);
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

std::optional<QString> QtUserDialogs::ChooseTestFile(QWidget* parent) {
    const QString path =
        QFileDialog::getOpenFileName(parent, QString(), QString(), u"Тесты (*.tst)"_s);
    RestoreActivation(parent);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

}  // namespace zachet
