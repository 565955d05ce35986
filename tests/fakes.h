/*
 * Scripted replacements for dialogs, time and random numbers, which make a test repeatable. A test
 * fills the public fields or the constructor's list beforehand, runs the code, then reads back
 * what was recorded. Nothing here waits for a user or reads a real clock.
 */
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "attempt/clock.h"
#include "attempt/random.h"
#include "ui/user_dialogs.h"

namespace zachet::testing {

// Answers the program's dialogs from a script and remembers what it was asked.
class FakeDialogs final : public UserDialogs {
  public:
    struct Message {
        QString text;
        MessageButtons buttons;
        MessageIcon icon;
    };

    MessageAnswer ShowMessage(QWidget*, const QString& text, MessageButtons buttons,
                              MessageIcon icon) override {
        messages.push_back({text, buttons, icon});
        // Runs after the message is recorded and before an answer is taken, so the hook can
        // inspect the message or still add its answer.
        if (whileMessageOpen) {
            whileMessageOpen();
        }
        // A box with only OK uses up no scripted answer.
        if (buttons == MessageButtons::Ok) {
            return MessageAnswer::Ok;
        }
        // An unexpected question throws with its text rather than getting some default answer.
        if (answers.empty()) {
            throw std::logic_error("no answer scripted for: " + text.toStdString());
        }
        const MessageAnswer a = answers.front();
        answers.pop_front();
        return a;
    }

    std::optional<QString> ChooseTestFile(QWidget*) override {
        ++fileDialogs;
        return chosenFile;
    }

    std::vector<Message> messages;
    std::deque<MessageAnswer> answers;
    std::optional<QString> chosenFile;  // nothing: the dialog is cancelled
    std::function<void()> whileMessageOpen;
    int fileDialogs = 0;
};

class FakeClock final : public Clock {
  public:
    TimePoint Now() const override { return now; }
    // Stays the same however far Advance moves the time.
    double TimeOfDaySeconds() const override { return 36000.5; }
    void Advance(double seconds) {
        now +=
            std::chrono::duration_cast<TimePoint::duration>(std::chrono::duration<double>(seconds));
    }
    TimePoint now{};
};

// Plays back the values given, then goes on in steps so that a draw always ends.
class ScriptedRandom final : public RandomSource {
  public:
    explicit ScriptedRandom(std::deque<double> values = {}) : values_(std::move(values)) {}
    void SeedRandom(double seconds) override { seededWith.push_back(seconds); }
    double NextRandom() override {
        if (!values_.empty()) {
            const double r = values_.front();
            values_.pop_front();
            return r;
        }
        // Once the script is used up, or if there was none, the values run 0.37, 0.74, 0.11, 0.48;
        // taking off 1 keeps them below 1.
        next_ += 0.37;
        if (next_ >= 1.0) {
            next_ -= 1.0;
        }
        return next_;
    }
    std::vector<double> seededWith;

  private:
    std::deque<double> values_;
    double next_ = 0.0;
};

}  // namespace zachet::testing
