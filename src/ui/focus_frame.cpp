/*
 * Draws the focus frame and decides when it shows, with the window's WA_KeyboardFocusChange
 * attribute as the shared state: an application-wide filter sets it on the first key press, and
 * ShowsFocus reads it.
 */
#include "ui/focus_frame.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace zachet {

namespace {

class FirstKeyShowsFocus final : public QObject {
  public:
    explicit FirstKeyShowsFocus(QWidget& window) : QObject(&window), window_(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            !window_.testAttribute(Qt::WA_KeyboardFocusChange)) {
            auto* widget = qobject_cast<QWidget*>(watched);
            // The filter sees key presses for the whole program, so those of other windows, such
            // as message boxes, are left out.
            if (widget && widget->window() == &window_) {
                window_.setAttribute(Qt::WA_KeyboardFocusChange);
                if (QWidget* focus = window_.focusWidget()) {
                    // Setting the attribute repaints nothing by itself.
                    focus->update();
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget& window_;
};

}  // namespace

void DrawFocusFrame(QPainter& painter, const QRect& rect, FocusFill fill) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kFocusFrameColour, 1));
    painter.setBrush(fill == FocusFill::Tinted ? QBrush(kFocusFillColour) : QBrush(Qt::NoBrush));
    // A one-pixel outline covers one pixel more than the rectangle's size: 10 wide becomes 9,
    // drawn on columns 0 to 9.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

bool ShowsFocus(const QWidget& widget) {
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void ShowFocusFromFirstKey(QWidget& window) {
    // The window is the filter's parent and deletes it.
    new FirstKeyShowsFocus(window);
}

}  // namespace zachet
