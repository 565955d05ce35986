/*
 * Filters events for the whole application between construction and destruction, swallowing input
 * by type before its receiver sees it.
 */
#include "ui/input_hold.h"

#include <QCoreApplication>
#include <QEvent>

namespace zachet {

InputHold::InputHold() {
    QCoreApplication::instance()->installEventFilter(this);
}

InputHold::~InputHold() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputHold::eventFilter(QObject* /*watched*/, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        // Shortcuts come as events of their own, so stopping key presses alone would not cover
        // them.
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
            return true;
        default:
            // Paint, timer and other events go on to their receivers.
            return false;
    }
}

}  // namespace zachet
