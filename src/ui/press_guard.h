#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>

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
    explicit PressGuard(QObject* parent = nullptr);

    // The question panel has just appeared.
    void Hold();
    // Holds whenever a modal box closes while `panel` is shown.
    void HoldWhenBoxesCloseOver(const QWidget* panel) { panel_ = panel; }
    bool Admits(const QMouseEvent& press) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QElapsedTimer clock_;
    qint64 releasedAtMs_ = -1;  // the last mouse release anywhere in the program
    QPointF releasedAt_;
    qint64 heldSinceMs_ = -1;
    QPointF heldAt_;
    const QWidget* panel_ = nullptr;
};

}  // namespace zachet
