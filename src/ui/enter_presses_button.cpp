/*
 * Swallows Enter's key events and sends the watched button Space ones in their place.
 */
#include "ui/enter_presses_button.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace zachet {

bool EnterPressesButton::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The number pad's Enter carries KeypadModifier, so that one is allowed; Ctrl+Enter passes
    // through unchanged.
    if (!enter || (key->modifiers() & ~Qt::KeypadModifier)) {
        return false;
    }
    QKeyEvent space(key->type(), Qt::Key_Space, Qt::NoModifier, QString(), key->isAutoRepeat());
    // Space comes back through this filter and leaves at the check above, so nothing recurses.
    QCoreApplication::sendEvent(watched, &space);
    return true;
}

}  // namespace zachet
