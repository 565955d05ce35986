#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace zachet {

enum class MessageIcon { Information, Question, Warning };
enum class MessageButtons { Ok, YesNo };  // Yes is the default of Yes and No
enum class MessageAnswer { Ok, Yes, No };

// The program's modal dialogs, behind one seam so that tests can answer them.
class UserDialogs {
  public:
    virtual ~UserDialogs() = default;
    // A message box titled "Тест". Screen readers hear `spokenLead` before its text, as the
    // box's name; nothing of it is shown.
    virtual MessageAnswer ShowMessage(QWidget* parent, const QString& text, MessageButtons buttons,
                                      MessageIcon icon, const QString& spokenLead = {}) = 0;
    // Closes the message box now open, if any; it returns as if closed without a button.
    virtual void CloseMessage() = 0;
    // The open-file dialog for tests, starting in `folder` (empty: the toolkit's choice):
    // the chosen file's full path, or nothing if cancelled.
    virtual std::optional<QString> ChooseTestFile(QWidget* parent, const QString& folder) = 0;
};

// The open dialog as ChooseTestFile shows it: the tests' filter, the folder, and a size in
// which the columns of the toolkit's own dialog are whole.
std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const QString& folder);

// The real dialogs of the toolkit.
class QtUserDialogs final : public UserDialogs {
  public:
    MessageAnswer ShowMessage(QWidget* parent, const QString& text, MessageButtons buttons,
                              MessageIcon icon, const QString& spokenLead = {}) override;
    void CloseMessage() override;
    std::optional<QString> ChooseTestFile(QWidget* parent, const QString& folder) override;

  private:
    QPointer<QMessageBox> open_;
};

}  // namespace zachet
