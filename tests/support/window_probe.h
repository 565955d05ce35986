#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include "ui/answer_slot.h"

namespace zachet::testing {

// The control of that object name below root; aborts the test run if there is none,
// since every later check would read a null pointer.
template <typename T = QWidget>
T* FindControl(const QWidget& root, const char* name) {
    T* w = root.findChild<T*>(QString::fromLatin1(name));
    if (!w) {
        qFatal("no control %s", name);
    }
    return w;
}

// The text a control shows: a label's, an answer's, a button's, a frame's title, a box's.
inline QString ControlText(const QWidget& w) {
    if (const auto* label = qobject_cast<const QLabel*>(&w)) {
        return label->text();
    }
    if (const auto* slot = qobject_cast<const AnswerSlot*>(&w)) {
        return slot->AnswerText();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) {
        return button->text();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&w)) {
        return group->title();
    }
    if (const auto* box = qobject_cast<const QLineEdit*>(&w)) {
        return box->text();
    }
    return {};
}

inline QString LabelText(const QWidget& root, const char* name) {
    return FindControl<QLabel>(root, name)->text();
}

// Shown as far as the control itself goes (its own flag, not its parents').
inline bool IsShown(const QWidget& root, const char* name) {
    return !FindControl(root, name)->isHidden();
}

inline bool IsEnabled(const QWidget& root, const char* name) {
    return FindControl(root, name)->isEnabled();
}

// Where a student clicks a control: an answer on its first line of text, which is where it
// takes clicks, anything else in its middle.
inline QPoint ClickPoint(const QWidget& control) {
    if (const auto* slot = qobject_cast<const AnswerSlot*>(&control)) {
        const QList<QRect> lines = slot->ShownLineRects();
        if (!lines.isEmpty()) {
            return lines.front().center();
        }
    }
    return control.rect().center();
}

}  // namespace zachet::testing
