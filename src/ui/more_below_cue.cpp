/*
 * Lays a strip over the bottom of a scroll area and paints a fade and an arrow on it while there
 * is text further down. Changes of the scroll bar's value or range run Follow(), which places the
 * strip and decides whether it shows; paintEvent() then fills whatever size it was given.
 */
#include "ui/more_below_cue.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "ui/focus_frame.h"

using namespace Qt::StringLiterals;

namespace zachet {

MoreBelowCue::MoreBelowCue(QScrollArea* area) : QWidget(area), area_(area) {
    setObjectName("cueMoreWording");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    QScrollBar* bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { Follow(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { Follow(); });
    hide();
}

void MoreBelowCue::Follow() {
    const QRect view = area_->viewport()->geometry();
    const int height = std::min(view.height() / 2, QFontMetrics(area_->font()).height());
    // bottom() is top + height - 1, hence the + 1: a view at top 0, 200 high, with a 20-pixel line
    // puts the strip at 199 + 1 - 20 = 180.
    setGeometry(view.left(), view.bottom() + 1 - height, view.width(), height);
    const QScrollBar* bar = area_->verticalScrollBar();
    setVisible(bar->value() < bar->maximum());
    raise();
}

void MoreBelowCue::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient fade(0, 0, 0, height());
    fade.setColorAt(0, QColor(255, 255, 255, 0));
    fade.setColorAt(1, QColor(255, 255, 255, 235));
    painter.fillRect(rect(), fade);
    QFont arrow = font();
    arrow.setBold(true);
    painter.setFont(arrow);
    // On white of its own, so that it never stands on the letters of the last line.
    const QString more = u"▼"_s;
    const int side = QFontMetrics(arrow).horizontalAdvance(more) + 8;
    const QRect mark(width() - side, 0, side, height());
    painter.fillRect(mark, Qt::white);
    painter.setPen(kFocusFrameColour);
    painter.drawText(mark, Qt::AlignCenter, more);
}

}  // namespace zachet
