#include "ui/answer_slot.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "ui/focus_frame.h"
#include "ui/press_guard.h"

using namespace Qt::StringLiterals;

namespace zachet {

namespace {

constexpr int kMaxLines = 2;
constexpr int kGap = 4;  // between the indicator and the text
constexpr int kPad = 1;  // above and below the text, room for the focus frame
constexpr int kIndicator = 14;
// The faces answers shrink to, in turn, when six of them do not fit at their own.
constexpr std::array kSmallerPoints{8.25, 7.5};

QFont TextFontOf(QFont font, double points) {
    if (points > 0) {
        font.setPointSizeF(points);
    }
    return font;
}

int HeightOf(int lines, int pitch) {
    return std::max(kIndicator, std::max(1, lines) * pitch) + 2 * kPad;
}

QString PlainTooltip(const QString& text) {
    // Escaped inside a paragraph, so that the tooltip never takes the text for markup.
    return u"<p style='white-space:pre-wrap'>"_s + text.toHtmlEscaped() + u"</p>"_s;
}

}  // namespace

AnswerSlot::AnswerSlot(Kind kind, QWidget* parent) : QAbstractButton(parent), kind_(kind) {
    setCheckable(true);
    // Exclusivity comes from the frame's button group; this tells screen readers and
    // the arrow keys that the slot is an option button.
    setAutoExclusive(kind == Kind::Option);
    // Tab gives the focus; a click gives it in mousePressEvent, once the press counts.
    setFocusPolicy(Qt::TabFocus);
    setAutoFillBackground(false);
}

void AnswerSlot::SetAnswerText(const QString& text) {
    text_ = text;
    setAccessibleDescription(text);
    Relayout();
}

QStringList AnswerSlot::ShownLines() const {
    return lines_;
}

void AnswerSlot::ShowFullText() {
    const QRect area = TextArea();
    QToolTip::showText(mapToGlobal(area.bottomLeft()), PlainTooltip(text_), this, area);
}

QList<QRect> AnswerSlot::ShownLineRects() const {
    const QFontMetrics metrics(TextFont());
    const QRect area = TextArea();
    QList<QRect> rects;
    int y = TextTop();
    for (const QString& line : lines_) {
        rects << QRect(area.left(), y, std::min(area.width(), metrics.horizontalAdvance(line)),
                       LinePitch());
        y += LinePitch();
    }
    return rects;
}

void AnswerSlot::SetTextPoints(double points) {
    if (textPoints_ != points) {
        textPoints_ = points;
        Relayout();
    }
}

QFont AnswerSlot::TextFont() const {
    return TextFontOf(font(), textPoints_);
}

int AnswerSlot::LinePitch() const {
    return QFontMetrics(TextFont()).lineSpacing();
}

int AnswerSlot::NeededHeight() const {
    return HeightOf(static_cast<int>(lines_.size()), LinePitch());
}

int AnswerSlot::TextTop() const {
    const int block = std::max<int>(1, static_cast<int>(lines_.size())) * LinePitch();
    return kPad + std::max(0, (kIndicator - block) / 2);
}

QRect AnswerSlot::IndicatorRect() const {
    // Level with the middle of the first line.
    const int top = std::max(0, TextTop() + LinePitch() / 2 - kIndicator / 2);
    return {0, top, kIndicator, kIndicator};
}

QRect AnswerSlot::TextArea() const {
    const int left = kIndicator + kGap;
    return {left, 0, std::max(0, width() - left - 2), height()};
}

void AnswerSlot::Relayout() {
    lines_.clear();
    const QFont font = TextFont();
    const QFontMetrics metrics(font);
    const int width = TextArea().width();
    // Explicit line ends in a text count as spaces: there are only two lines to fill.
    QString flat = text_;
    flat.replace(u'\n', u' ');
    QTextLayout layout(flat, font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    bool cut = false;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        if (lines_.size() == kMaxLines - 1) {
            const QString rest = flat.mid(line.textStart());
            const QString elided = metrics.elidedText(rest, Qt::ElideRight, width);
            cut = elided != rest;
            lines_ << elided;
            break;
        }
        lines_ << flat.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    setToolTip(cut ? PlainTooltip(text_) : QString());
    update();
}

bool AnswerSlot::hitButton(const QPoint& pos) const {
    QRect own = IndicatorRect();
    for (const QRect& line : ShownLineRects()) {
        own |= line;
    }
    // The whole height of the slot: it holds only this answer, from pad to pad.
    return own.adjusted(0, -kPad, kGap, kPad).contains(pos);
}

void AnswerSlot::mousePressEvent(QMouseEvent* event) {
    if (guard_ && !guard_->Admits(*event)) {
        event->accept();  // taken, so that nothing under the slot gets it either
        return;
    }
    pressedAt_ = event->timestamp();
    if (event->button() == Qt::LeftButton && hitButton(event->position().toPoint())) {
        setFocus(Qt::MouseFocusReason);
    }
    QAbstractButton::mousePressEvent(event);
}

void AnswerSlot::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends the second press of a double click as this event. When the first press
    // went elsewhere, say to the start button that stood here a moment ago, the pair
    // was never meant for this slot.
    const quint64 interval =
        static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    if (!pressedAt_ || event->timestamp() - *pressedAt_ > interval) {
        event->accept();
        return;
    }
    mousePressEvent(event);
}

void AnswerSlot::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    Relayout();
}

void AnswerSlot::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        Relayout();
    }
}

void AnswerSlot::PaintIndicator(QPainter& painter) const {
    // Drawn here rather than by the style, whose outlines are too faint on white.
    const QRectF box = QRectF(IndicatorRect()).adjusted(1, 1, -1, -1);
    const QColor ink =
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    const QColor outline = isEnabled() ? kIndicatorColour : kIndicatorColour.lighter(150);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(isDown() ? QColor(0xdd, 0xdd, 0xdd) : QColor(Qt::white));
    if (kind_ == Kind::Option) {
        painter.setPen(QPen(outline, 1.5));
        painter.drawEllipse(box.adjusted(0.25, 0.25, -0.25, -0.25));
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(ink);
            const double r = box.width() / 4.5;
            painter.drawEllipse(box.center(), r, r);
        }
    } else {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(outline, 1));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        if (isChecked()) {
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            const double w = box.width();
            QPainterPath tick;
            tick.moveTo(box.left() + 0.22 * w, box.top() + 0.52 * w);
            tick.lineTo(box.left() + 0.42 * w, box.top() + 0.72 * w);
            tick.lineTo(box.left() + 0.78 * w, box.top() + 0.28 * w);
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
        }
    }
    painter.restore();
}

void AnswerSlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintIndicator(painter);

    const QList<QRect> lines = ShownLineRects();
    if (ShowsFocus(*this) && !lines.isEmpty()) {
        QRect used;
        for (const QRect& line : lines) {
            used |= line;
        }
        DrawFocusFrame(painter, used.adjusted(-2, -kPad, 2, kPad).intersected(rect()));
    }
    const QFont font = TextFont();
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The letters centred on the line's pitch, which may be tighter than the face's.
        const int baseline = lines[i].top() +
                             (LinePitch() - metrics.ascent() - metrics.descent()) / 2 +
                             metrics.ascent();
        painter.drawText(QPoint(lines[i].left(), baseline), lines_[i]);
    }
}

void StackAnswerSlots(const std::array<AnswerSlot*, 6>& column, const SlotColumn& place) {
    std::vector<AnswerSlot*> shown;
    for (AnswerSlot* slot : column) {
        if (!slot->isHidden()) {
            shown.push_back(slot);
        }
    }
    if (shown.empty()) {
        return;
    }
    const int room = place.bottom - place.clearTop;
    const int gaps = static_cast<int>(shown.size()) - 1;
    std::vector<double> faces{0};  // the slots' own face first
    faces.insert(faces.end(), kSmallerPoints.begin(), kSmallerPoints.end());
    for (const double points : faces) {
        int needed = 0;
        for (AnswerSlot* slot : shown) {
            slot->SetTextPoints(points);
            needed += slot->NeededHeight();
        }
        const int pitch = QFontMetrics(TextFontOf(shown.front()->font(), points)).lineSpacing();
        const int oneLine = HeightOf(1, pitch);
        // The usual spacing when there is room for it, closer when there is not; but the
        // white between two answers stays a third of a line at least, well more than
        // between the lines of one.
        const int usualGap = place.pitch - oneLine;
        const int leastGap = std::max(0, (pitch + 2) / 3 - 2 * kPad);
        if (needed + gaps * leastGap > room && points != faces.back()) {
            continue;
        }
        const int gap = gaps == 0 ? 0 : std::clamp((room - needed) / gaps, 0, usualGap);
        const int used = needed + gaps * gap;
        // Where the first of a column of usual slots would have its text, or higher when
        // the answers need the room.
        const int wanted = place.top + (place.height - oneLine) / 2;
        int y = std::max(place.clearTop, std::min(wanted, place.bottom - used));
        for (AnswerSlot* slot : shown) {
            slot->setGeometry(slot->x(), y, slot->width(), slot->NeededHeight());
            y += slot->NeededHeight() + gap;
        }
        return;
    }
}

}  // namespace zachet
