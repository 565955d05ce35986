#include "ui/press_guard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace zachet {

namespace {

// Longer than any double click, and still too short to read a question and answer it.
constexpr std::chrono::milliseconds kHold{1000};

const SystemClock kSystemClock;

}  // namespace

PressGuard::PressGuard(QObject* parent) : QObject(parent), clock_(&kSystemClock) {
    // Every release in the program, message boxes included: the click that started the
    // test may have been on a box over the window.
    QCoreApplication::instance()->installEventFilter(this);
}

bool PressGuard::Recent(const std::optional<Clock::TimePoint>& since) const {
    return since && clock_->Now() - *since <= kHold;
}

void PressGuard::Hold() {
    if (!Recent(releasedWhen_)) {
        return;  // started from the keyboard: no click to follow up
    }
    heldSince_ = clock_->Now();
    heldAt_ = releasedAt_;
}

bool PressGuard::Admits(const QMouseEvent& press) const {
    if (!Recent(heldSince_)) {
        return true;
    }
    const QPointF moved = press.globalPosition() - heldAt_;
    return moved.manhattanLength() > QApplication::startDragDistance();
}

bool PressGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        releasedWhen_ = clock_->Now();
        releasedAt_ = static_cast<QMouseEvent*>(event)->globalPosition();
    }
    // The box goes on the release that pressed its button, which was seen just above.
    if (event->type() == QEvent::Hide && panel_ && watched->isWidgetType()) {
        const auto* box = static_cast<QWidget*>(watched);
        if (box->isWindow() && box->isModal() && panel_->isVisible()) {
            Hold();
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zachet
