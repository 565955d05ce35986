#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "ui/user_dialogs.h"

namespace zachet::testing {

// Answers the program's dialogs from a script and remembers what it was asked.
class FakeDialogs final : public UserDialogs {
  public:
    struct Message {
        QString text;
        MessageButtons buttons;
        MessageIcon icon;
        QString spokenLead;
    };

    MessageAnswer ShowMessage(QWidget* parent, const QString& text, MessageButtons buttons,
                              MessageIcon icon, const QString& spokenLead = {}) override;
    void CloseMessage() override;
    std::optional<QString> ChooseTestFile(QWidget* parent, const QString& folder) override;

    std::vector<Message> messages;
    std::deque<MessageAnswer> answers;  // for Yes/No boxes; a box with none scripted throws
    std::optional<QString> chosenFile;  // nothing: the dialog is cancelled
    std::function<void()> whileMessageOpen;
    int closedWhileOpen = 0;  // CloseMessage calls made from whileMessageOpen
    int fileDialogs = 0;
    QString dialogFolder;  // where the last open dialog started

  private:
    bool open_ = false;
};

}  // namespace zachet::testing
