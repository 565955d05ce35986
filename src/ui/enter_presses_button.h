#pragma once
// Defined here: only the window includes it, and one more file to compile would slow
// every build for nothing.

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>

namespace zachet {

// Enter on a focused push button presses it as Space does: down on the key press,
// clicked on the release, and a held key's repeats add nothing.
class EnterPressesButton final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

inline bool EnterPressesButton::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier)) {
        return false;
    }
    QKeyEvent space(key->type(), Qt::Key_Space, Qt::NoModifier, QString(), key->isAutoRepeat());
    QCoreApplication::sendEvent(watched, &space);
    return true;
}

}  // namespace zachet
