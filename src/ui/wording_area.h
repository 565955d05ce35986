#pragma once
// Defined here: only the window includes it, and one more file to compile would slow
// every build for nothing.

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "ui/focus_frame.h"

namespace zachet {

// The question's wording: Tab reaches it, the arrow keys, Home and End scroll it, and
// Page Up and Page Down are left to the window, which pages the questions with them.
class WordingArea final : public QScrollArea {
  public:
    explicit WordingArea(QWidget* parent);

    // Between the area's edges and its text: room for the focus frame.
    QMargins TextMargins() const { return viewportMargins(); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    static constexpr int kFocusMargin = 2;
};

inline WordingArea::WordingArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // Room around the text for the focus frame.
    setViewportMargins(kFocusMargin, kFocusMargin, kFocusMargin, kFocusMargin);
}

inline void WordingArea::keyPressEvent(QKeyEvent* event) {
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
            event->ignore();
            return;
        default:
            QScrollArea::keyPressEvent(event);
    }
}

inline bool WordingArea::event(QEvent* event) {
    const bool done = QScrollArea::event(event);
    if (event->type() == QEvent::Paint && ShowsFocus(*this)) {
        QPainter painter(this);
        DrawFocusFrame(painter, rect(), FocusFill::None);  // over the text: no tint
    }
    return done;
}

inline void WordingArea::focusInEvent(QFocusEvent* event) {
    QScrollArea::focusInEvent(event);
    update();
}

inline void WordingArea::focusOutEvent(QFocusEvent* event) {
    QScrollArea::focusOutEvent(event);
    update();
}

}  // namespace zachet
