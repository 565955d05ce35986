#pragma once

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "bank/test_bank.h"
#include "controller/attempt_controller.h"
#include "controller/test_load.h"
#include "fake_clock.h"
#include "fake_dialogs.h"
#include "scripted_random.h"
#include "ui/main_window.h"
#include "window_probe.h"

namespace zachet::testing {

// The program as main() puts it together, with the dialogs, clock and draw scripted.
struct Session {
    explicit Session(UserDialogs* realDialogs = nullptr)
        : controller(window, bank, realDialogs ? *realDialogs : dialogs, random, clock),
          realDialogs_(realDialogs != nullptr) {
        controller.Load();
        window.show();
    }

    void Click(const char* name) {
        QWidget* control = FindControl(window, name);
        QTest::mouseClick(control, Qt::LeftButton, {}, ClickPoint(*control));
    }
    QString Text(const char* label) const { return LabelText(window, label); }
    bool Visible(const char* name) const { return IsShown(window, name); }
    bool Enabled(const char* name) const { return IsEnabled(window, name); }
    // Which of btnOpen, btnBack, btnForward, btnEndTest are enabled, as four digits.
    QString Buttons() const {
        QString s;
        for (const char* b : {"btnOpen", "btnBack", "btnForward", "btnEndTest"}) {
            s += Enabled(b) ? u'1' : u'0';
        }
        return s;
    }
    // Through the open button, or, with real dialogs, as if chosen in the real one; back
    // once the summary or the failure's box has shown.
    void Open(const std::string& path) {
        if (realDialogs_) {
            controller.OpenFile(QString::fromStdString(path));
        } else {
            dialogs.chosenFile = QString::fromStdString(path);
            Click("btnOpen");
        }
        WaitForOpen();
    }
    // As main() opens the file named on its command line.
    void OpenGivenAtStart(std::unique_ptr<TestLoad> load,
                          std::function<void(const std::string&)> printDiagnostic = {}) {
        controller.OpenFileGivenAtStart(std::move(load), std::move(printDiagnostic));
        WaitForOpen();
    }
    void OpenGivenAtStart(const std::string& path,
                          std::function<void(const std::string&)> printDiagnostic = {}) {
        OpenGivenAtStart(std::make_unique<TestLoad>(QString::fromStdString(path), false),
                         std::move(printDiagnostic));
    }
    void WaitForOpen() {
        QVERIFY(QTest::qWaitFor([this] { return !controller.Opening(); }));
    }
    void TypeNames(const QString& first, const QString& last, const QString& group) {
        FindControl<QLineEdit>(window, "tbxName")->setText(first);
        FindControl<QLineEdit>(window, "tbxLastName")->setText(last);
        FindControl<QLineEdit>(window, "tbxGroup")->setText(group);
    }
    void OpenAndStart(const std::string& path) {
        Open(path);
        TypeNames(QStringLiteral("Иван"), QStringLiteral("Иванов"), QStringLiteral("ИТ-11"));
        Click("btnStartTest");
    }
    // One timer tick, `seconds` after the last one.
    void Tick(double seconds = 1.0) {
        clock.Advance(seconds);
        emit window.timerTicked();
    }
    bool CloseWindow() { return window.close(); }

    FakeDialogs dialogs;
    FakeClock clock;
    ScriptedRandom random;
    TestBank bank;
    MainWindow window;
    AttemptController controller;

  private:
    bool realDialogs_;
};

}  // namespace zachet::testing
