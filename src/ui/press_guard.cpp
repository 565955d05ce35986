#include "ui/press_guard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace zachet {

namespace {

// Longer than any double click, and still too short to read a question and answer it.
constexpr qint64 kHoldMs = 1000;

}  // namespace

PressGuard::PressGuard(QObject* parent) : QObject(parent) {
    clock_.start();
    // Every release in the program, message boxes included: the click that started the
    // test may have been on a box over the window.
    QCoreApplication::instance()->installEventFilter(this);
}

void PressGuard::Hold() {
    const qint64 now = clock_.elapsed();
    if (releasedAtMs_ < 0 || now - releasedAtMs_ > kHoldMs) {
        return;  // started from the keyboard: no click to follow up
    }
    heldSinceMs_ = now;
    heldAt_ = releasedAt_;
}

bool PressGuard::Admits(const QMouseEvent& press) const {
    if (heldSinceMs_ < 0 || clock_.elapsed() - heldSinceMs_ > kHoldMs) {
        return true;
    }
    const QPointF moved = press.globalPosition() - heldAt_;
    return moved.manhattanLength() > QApplication::startDragDistance();
}

bool PressGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        releasedAtMs_ = clock_.elapsed();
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
