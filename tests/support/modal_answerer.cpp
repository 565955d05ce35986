/*
 * Polls for a modal box every 20 ms, hands the first one to the action, then watches until it
 * closes or the time runs out.
 */
#include "modal_answerer.h"

#include <QApplication>
#include <QTimerEvent>
#include <QWidget>

namespace zachet::testing {

namespace {
constexpr int kPollMs = 20;
}

void ModalAnswerer::Start(Action action, int timeoutMs) {
    action_ = std::move(action);
    answered_ = false;
    timedOut_ = false;
    answeredBox_ = nullptr;
    remainingMs_ = timeoutMs;
    timer_.start(kPollMs, this);
}

void ModalAnswerer::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && !answered_) {
        answered_ = true;
        answeredBox_ = modal;
        action_(modal);
        return;
    }
    // The pointer turns null when the box is deleted, so a hidden box and a destroyed one both
    // count as closed.
    if (answered_ && (!answeredBox_ || !answeredBox_->isVisible())) {
        timer_.stop();  // answered and closed
        return;
    }
    // Counts polls, not measured time: 5000 ms allows 250 of them.
    remainingMs_ -= kPollMs;
    if (remainingMs_ <= 0) {
        timedOut_ = true;
        timer_.stop();
        if (modal) {
            modal->close();  // never leave a test waiting on a box
        }
    }
}

}  // namespace zachet::testing
