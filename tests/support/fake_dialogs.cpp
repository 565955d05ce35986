/*
 * Stands in for the program's dialogs: calls are recorded, and Yes/No boxes take their answers
 * from the front of a queue.
 */
#include "fake_dialogs.h"

#include <stdexcept>

namespace zachet::testing {

MessageAnswer FakeDialogs::ShowMessage(QWidget*, const QString& text, MessageButtons buttons,
                                       MessageIcon icon, const QString& spokenLead) {
    messages.push_back({text, buttons, icon, spokenLead});
    // The hook runs while open_ is set, so a CloseMessage() from inside it is counted. It runs
    // before the queue is read, so it may still add the answer.
    if (whileMessageOpen) {
        open_ = true;
        whileMessageOpen();
        open_ = false;
    }
    if (buttons == MessageButtons::Ok) {
        return MessageAnswer::Ok;
    }
    if (answers.empty()) {
        throw std::logic_error("no answer scripted for: " + text.toStdString());
    }
    const MessageAnswer a = answers.front();
    answers.pop_front();
    return a;
}

void FakeDialogs::CloseMessage() {
    if (open_) {
        ++closedWhileOpen;
    }
}

std::optional<QString> FakeDialogs::ChooseTestFile(QWidget*, const QString& folder) {
    ++fileDialogs;
    dialogFolder = folder;
    return chosenFile;
}

}  // namespace zachet::testing
