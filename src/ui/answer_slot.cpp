#include "ui/answer_slot.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QToolTip>

#include "ui/press_guard.h"

using namespace Qt::StringLiterals;

namespace zachet {

namespace {

constexpr int kMaxLines = 2;
constexpr int kGap = 4;  // between the indicator and the text
// Content is centred on the height of a full slot, so that a slot made lower keeps the
// spacing of the others; it moves up only as far as its own height needs.
constexpr int kNominalHeight = 33;

int ContentTop(int slotHeight, int contentHeight) {
    const int centred = (std::max(slotHeight, kNominalHeight) - contentHeight) / 2;
    return std::max(0, std::min(centred, slotHeight - contentHeight));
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
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    // Transparent: slots overlap a little, and a later slot must not hide the second
    // line of the one above it.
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
    const QRect area = TextRect();
    QToolTip::showText(mapToGlobal(area.bottomLeft()), PlainTooltip(text_), this, area);
}

QRect AnswerSlot::IndicatorRect() const {
    const int w = style()->pixelMetric(
        kind_ == Kind::Option ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth,
        nullptr, this);
    const int h = style()->pixelMetric(
        kind_ == Kind::Option ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight,
        nullptr, this);
    return {0, ContentTop(height(), h), w, h};
}

QRect AnswerSlot::TextRect() const {
    const int left = IndicatorRect().right() + 1 + kGap;
    return {left, 0, std::max(0, width() - left - 2), height()};
}

void AnswerSlot::Relayout() {
    lines_.clear();
    const int width = TextRect().width();
    // Explicit line ends in a text count as spaces: there are only two lines to fill.
    QString flat = text_;
    flat.replace(u'\n', u' ');
    QTextLayout layout(flat, font());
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
            const QString elided = fontMetrics().elidedText(rest, Qt::ElideRight, width);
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

void AnswerSlot::mousePressEvent(QMouseEvent* event) {
    if (guard_ && !guard_->Admits(*event)) {
        event->accept();  // taken, so that nothing under the slot gets it either
        return;
    }
    pressedAt_ = event->timestamp();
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

void AnswerSlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = IndicatorRect();
    option.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (isDown()) {
        option.state |= QStyle::State_Sunken;
    }
    style()->drawPrimitive(
        kind_ == Kind::Option ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
        &option, &painter, this);

    const QRect area = TextRect();
    const int lineHeight = fontMetrics().height();
    const int blockHeight = lineHeight * static_cast<int>(lines_.size());
    int y = area.top() + ContentTop(area.height(), blockHeight);
    QRect used;
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    for (const QString& line : lines_) {
        const QRect lineRect(area.left(), y, area.width(), lineHeight);
        painter.drawText(lineRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        used |= QRect(area.left(), y, fontMetrics().horizontalAdvance(line), lineHeight);
        y += lineHeight;
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = used.isValid() ? used.adjusted(-2, 0, 2, 0) : IndicatorRect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

}  // namespace zachet
