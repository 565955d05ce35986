#pragma once
// Defined here: only the window includes it, and one more file to compile would slow
// every build for nothing.

#include <QLabel>
#include <QPainter>

#include "attempt/attempt_text.h"
#include "ui/core_bridge.h"
#include "ui/focus_frame.h"

namespace zachet {

// The results as one text, where the focus rests when they appear: read-only, reached by
// Tab, and its whole text is what a screen reader says of it. It lies over the result
// lines, which draw the text; it draws only the focus. Keys pressed on it do nothing, so
// a key meant for the box that has just closed, or held over the time-up, leaves the
// results on screen.
class ResultsText final : public QLabel {
  public:
    explicit ResultsText(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent*) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

inline ResultsText::ResultsText(QWidget* parent) : QLabel(parent) {
    setObjectName("txtResults");
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // After the flags, which take a label's focus away when they allow no keys: Shift+Tab
    // from «Закрыть» must come back here.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
    setAccessibleName(FromUtf8(kResultsName));
}

inline void ResultsText::paintEvent(QPaintEvent*) {
    if (ShowsFocus(*this)) {
        QPainter painter(this);
        DrawFocusFrame(painter, rect(), FocusFill::None);  // over the result lines: no tint
    }
}

inline void ResultsText::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    update();
}

inline void ResultsText::focusOutEvent(QFocusEvent* event) {
    QLabel::focusOutEvent(event);
    update();
}

}  // namespace zachet
