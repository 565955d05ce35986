#pragma once
// Defined here: only the window includes it, and one more file to compile would slow
// every build for nothing.

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>

#include "ui/focus_frame.h"

namespace zachet {

// The cue that a question goes on below what is in sight: the last line fades into the
// white, and «▼» stands at the right. It lies over the bottom of the wording's area and
// lets the mouse through; it goes once the text is scrolled to its end.
class MoreBelowCue final : public QWidget {
  public:
    explicit MoreBelowCue(QScrollArea* area);

    void Follow();

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QScrollArea* area_;
};

inline MoreBelowCue::MoreBelowCue(QScrollArea* area) : QWidget(area), area_(area) {
    setObjectName("cueMoreWording");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    QScrollBar* bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { Follow(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { Follow(); });
    hide();
}

inline void MoreBelowCue::Follow() {
    const QRect view = area_->viewport()->geometry();
    const int height = std::min(view.height() / 2, QFontMetrics(area_->font()).height());
    setGeometry(view.left(), view.bottom() + 1 - height, view.width(), height);
    const QScrollBar* bar = area_->verticalScrollBar();
    setVisible(bar->value() < bar->maximum());
    raise();
}

inline void MoreBelowCue::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient fade(0, 0, 0, height());
    fade.setColorAt(0, QColor(255, 255, 255, 0));
    fade.setColorAt(1, QColor(255, 255, 255, 235));
    painter.fillRect(rect(), fade);
    QFont arrow = font();
    arrow.setBold(true);
    painter.setFont(arrow);
    // On white of its own, so that it never stands on the letters of the last line.
    const QString more = QStringLiteral("▼");
    const int side = QFontMetrics(arrow).horizontalAdvance(more) + 8;
    const QRect mark(width() - side, 0, side, height());
    painter.fillRect(mark, Qt::white);
    painter.setPen(kFocusFrameColour);
    painter.drawText(mark, Qt::AlignCenter, more);
}

}  // namespace zachet
