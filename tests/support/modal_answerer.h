#pragma once

#include <QBasicTimer>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace zachet::testing {

// Answers the next modal box from a timer that polls for it, in the manner of qtbase's
// message-box tests: a box that never appears leaves Answered() false and fails the
// test, and a box the action does not close is closed after the timeout, so a test
// never hangs.
class ModalAnswerer final : public QObject {
    Q_OBJECT

  public:
    using Action = std::function<void(QWidget* box)>;

    // Starts polling; action is called once with the first modal widget that appears.
    void Start(Action action, int timeoutMs = 5000);
    bool Answered() const { return answered_; }
    bool TimedOut() const { return timedOut_; }

  protected:
    void timerEvent(QTimerEvent* event) override;

  private:
    QBasicTimer timer_;
    Action action_;
    QPointer<QWidget> answeredBox_;
    int remainingMs_ = 0;
    bool answered_ = false;
    bool timedOut_ = false;
};

}  // namespace zachet::testing
