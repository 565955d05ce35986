#pragma once

#include <QObject>
#include <QPointF>
#include <optional>

#include "attempt/clock.h"

class QWidget;

class QMouseEvent;

namespace zachet {

// Tells the answer slots whether a mouse press was meant for them. The question panel
// appears under the pointer that has just clicked «Начать тестирование», right where
// answer 6 then lies: a repeated click at that spot in the first moment belongs to the
// start, not to the answer. So does the panel that a message box over it uncovers: the
// second press of a double click on «Нет» belongs to the box.
class PressGuard final : public QObject {
    Q_OBJECT

  public:
    explicit PressGuard(QObject* parent);

    // The clock that times the hold: the system's until the attempt hands its own.
    void UseClock(const Clock& clock) { clock_ = &clock; }
    // The question panel has just appeared.
    void Hold();
    // Holds whenever a modal box closes while `panel` is shown.
    void HoldWhenBoxesCloseOver(const QWidget* panel) { panel_ = panel; }
    bool Admits(const QMouseEvent& press) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Whether `since` is no longer ago than the hold lasts.
    bool Recent(const std::optional<Clock::TimePoint>& since) const;

    const Clock* clock_;
    std::optional<Clock::TimePoint> releasedWhen_;  // the last mouse release in the program
    QPointF releasedAt_;
    std::optional<Clock::TimePoint> heldSince_;
    QPointF heldAt_;
    const QWidget* panel_ = nullptr;
};

}  // namespace zachet
