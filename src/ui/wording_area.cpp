/*
 * Builds a scroll area that can hold the keyboard focus and shows this with a frame drawn around
 * its text. Keys either move the vertical bar or are passed on, and each focus change asks for a
 * repaint. The paint branch of the event handler then decides whether the frame is drawn.
 */
#include "ui/wording_area.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include "ui/focus_frame.h"

namespace zachet {

WordingArea::WordingArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // Room around the text for the focus frame.
    setViewportMargins(kFocusMargin, kFocusMargin, kFocusMargin, kFocusMargin);
}

void WordingArea::keyPressEvent(QKeyEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    switch (event->key()) {
        case Qt::Key_Home:
            bar->setValue(bar->minimum());
            return;
        case Qt::Key_End:
            bar->setValue(bar->maximum());
            return;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // An ignored key event goes on to the parent widget; the base class would have
            // scrolled by a page.
            event->ignore();
            return;
        default:
            QScrollArea::keyPressEvent(event);
    }
}

bool WordingArea::event(QEvent* event) {
    // The base class goes first, so the frame lies on top of what it paints.
    const bool done = QScrollArea::event(event);
    if (event->type() == QEvent::Paint && ShowsFocus(*this)) {
        QPainter painter(this);
        DrawFocusFrame(painter, rect(), FocusFill::None);  // over the text: no tint
    }
    return done;
}

void WordingArea::focusInEvent(QFocusEvent* event) {
    QScrollArea::focusInEvent(event);
    update();
}

void WordingArea::focusOutEvent(QFocusEvent* event) {
    QScrollArea::focusOutEvent(event);
    update();
}

}  // namespace zachet
