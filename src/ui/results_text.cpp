#include "ui/results_text.h"

#include <QPainter>

#include "attempt/attempt_text.h"
#include "ui/core_bridge.h"
#include "ui/focus_frame.h"

namespace zachet {

ResultsText::ResultsText(QWidget* parent) : QLabel(parent) {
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

void ResultsText::paintEvent(QPaintEvent*) {
    if (ShowsFocus(*this)) {
        QPainter painter(this);
        DrawFocusFrame(painter, rect(), FocusFill::None);  // over the result lines: no tint
    }
}

void ResultsText::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    update();
}

void ResultsText::focusOutEvent(QFocusEvent* event) {
    QLabel::focusOutEvent(event);
    update();
}

}  // namespace zachet
