#include "ui/answer_slot.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/focus_frame.h"
#include "ui/press_guard.h"

using namespace Qt::StringLiterals;

namespace zachet {

namespace {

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

QString TrimmedEnd(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace()) {
        --end;
    }
    return text.left(end);
}

int HeightOf(int lines, int pitch) {
    return std::max(kIndicator, std::max(1, lines) * pitch) + 2 * kPad;
}

// How long the whole text stays up unless something else happens first: as long as a
// tooltip of that length would.
int TipMs(const QString& text) {
    return 10000 + 40 * std::max<int>(0, static_cast<int>(text.size()) - 100);
}

}  // namespace

bool IsCodeText(const QString& text) {
    for (qsizetype at = 0; at < text.size();) {
        if (text[at] == u' ' || text[at] == u'\t') {
            return true;
        }
        const qsizetype end = text.indexOf(u'\n', at);
        if (end < 0) {
            break;
        }
        at = end + 1;
    }
    return false;
}

QString CodeShown(const QString& text) {
    QString shown = text;
    shown.replace(u"\r\n"_s, u"\n"_s);
    shown.replace(u'\t', u"    "_s);
    return shown;
}

QFont CodeFont(QFont font) {
    font.setFamilies(
        {u"Liberation Mono"_s, u"DejaVu Sans Mono"_s, u"Courier New"_s, u"Noto Mono"_s});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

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
    code_ = IsCodeText(text);
    // Another answer now: a press made on the last one is no first half of a double click.
    pressedAt_.reset();
    HideFullText();
    Relayout();
}

void AnswerSlot::SetSpokenName(const QString& name) {
    if (hasFocus()) {
        waitingName_ = name;
        return;
    }
    waitingName_.reset();
    SpeakAs(name);
}

void AnswerSlot::SpeakAs(const QString& name) {
    setAccessibleName(name);
}

void AnswerSlot::keyReleaseEvent(QKeyEvent* event) {
    bySpace_ = event->key() == Qt::Key_Space;
    QAbstractButton::keyReleaseEvent(event);
    bySpace_ = false;
}

void AnswerSlot::focusOutEvent(QFocusEvent* event) {
    HideFullText();
    QAbstractButton::focusOutEvent(event);
    if (waitingName_) {
        // After the focus event of the control that takes the focus, which screen readers
        // must hear first, or they would speak this name for the control they leave.
        QTimer::singleShot(0, this, [this] {
            if (waitingName_ && !hasFocus()) {
                SpeakAs(*std::exchange(waitingName_, std::nullopt));
            }
        });
    }
}

QStringList AnswerSlot::ShownLines() const {
    return lines_;
}

void AnswerSlot::ShowFullText() {
    if (!tip_) {
        // Not the toolkit's tooltip: that one goes as soon as the pointer leaves its
        // widget, and its own window appearing under a resting pointer is such a leave.
        // This one lets the pointer through, as if it were not there.
        tip_ = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint |
                                    Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
        tip_->setObjectName("fullText");
        tip_->setTextFormat(Qt::PlainText);
        tip_->setWordWrap(true);
        tip_->setPalette(QToolTip::palette());
        tip_->setFont(TextFontOf(code_ ? CodeFont(font()) : font(), 0));
        tip_->setAutoFillBackground(true);
        tip_->setFrameStyle(QFrame::Box | QFrame::Plain);
        tip_->setMargin(4);
    }
    const QRect area = TextArea();
    tip_->setText(code_ ? CodeShown(text_) : text_);
    tip_->setFixedWidth(std::max(area.width(), 200));
    tip_->setFixedHeight(tip_->heightForWidth(tip_->width()));
    tip_->move(mapToGlobal(QPoint(area.left(), height() - below_)));
    tip_->show();
    tip_->raise();
    QCoreApplication::instance()->installEventFilter(this);
    tipTimer_.start(TipMs(text_), this);
}

void AnswerSlot::HideFullText() {
    if (!tip_ || tip_->isHidden()) {
        return;
    }
    tip_->hide();
    tipTimer_.stop();
    QCoreApplication::instance()->removeEventFilter(this);
}

bool AnswerSlot::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const bool modifier = key == Qt::Key_Control || key == Qt::Key_Shift ||
                                  key == Qt::Key_Alt || key == Qt::Key_Meta;
            if (!modifier) {
                HideFullText();
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::WindowDeactivate:
            HideFullText();
            break;
        default:
            break;
    }
    return QAbstractButton::eventFilter(watched, event);
}

void AnswerSlot::timerEvent(QTimerEvent* event) {
    if (event->timerId() == tipTimer_.timerId()) {
        HideFullText();
        return;
    }
    QAbstractButton::timerEvent(event);
}

void AnswerSlot::hideEvent(QHideEvent* event) {
    HideFullText();
    QAbstractButton::hideEvent(event);
}

QList<QRect> AnswerSlot::ShownLineRects() const {
    const QRect area = TextArea();
    if (lineWidths_.size() != lines_.size()) {
        const QFontMetrics metrics(TextFont());
        lineWidths_.clear();
        for (const QString& line : lines_) {
            lineWidths_ << metrics.horizontalAdvance(line);
        }
    }
    QList<QRect> rects;
    int y = TextTop();
    for (const int width : lineWidths_) {
        rects << QRect(area.left(), y, std::min(area.width(), width), LinePitch());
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
    return TextFontOf(code_ ? CodeFont(font()) : font(), textPoints_);
}

int AnswerSlot::LinePitch() const {
    return QFontMetrics(TextFont()).lineSpacing();
}

int AnswerSlot::NeededHeight() const {
    return HeightOf(static_cast<int>(lines_.size()), LinePitch());
}

void AnswerSlot::SetRowPadding(int above, int below) {
    if (above_ != above || below_ != below) {
        above_ = above;
        below_ = below;
        update();
    }
}

int AnswerSlot::TextTop() const {
    const int block = std::max<int>(1, static_cast<int>(lines_.size())) * LinePitch();
    return above_ + kPad + std::max(0, (kIndicator - block) / 2);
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
    const QFont font = TextFont();
    const int width = TextArea().width();
    const QStringList& lines = wraps_.Get(text_, font, width, [&] {
        // Explicit line ends in a text count as spaces, as they did when answers had two
        // lines at most: test files written then still read the same. Code keeps its
        // lines and the spaces that indent them.
        QStringList paragraphs;
        if (code_) {
            paragraphs = CodeShown(text_).split(u'\n');
        } else {
            QString flat = text_;
            flat.replace(u'\n', u' ');
            paragraphs << flat;
        }
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        QStringList wrapped;
        for (const QString& paragraph : paragraphs) {
            if (paragraph.isEmpty()) {
                wrapped << QString();  // a blank line of code stays
                continue;
            }
            const QString broken = WithBreaksInLongWords(paragraph, font, width);
            QTextLayout layout(broken, font);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(std::max(1, width));
                const QString shown =
                    WithoutBreaks(broken.mid(line.textStart(), line.textLength()));
                wrapped << (code_ ? TrimmedEnd(shown) : shown.trimmed());
            }
            layout.endLayout();
        }
        return wrapped;
    });
    if (lines.size() == lines_.size() && lines.constData() == lines_.constData()) {
        return;  // the same wrapping: nothing to draw anew
    }
    lines_ = lines;
    lineWidths_.clear();
    update();
}

bool AnswerSlot::hitButton(const QPoint& pos) const {
    // The whole row, with its share of the white around it: a short answer such as «8»
    // is otherwise a target a few pixels wide.
    return rect().contains(pos);
}

void AnswerSlot::mousePressEvent(QMouseEvent* event) {
    if (guard_ && !guard_->Admits(*event)) {
        event->accept();  // taken, so that nothing under the slot gets it either
        return;
    }
    pressedAt_ = event->timestamp();
    HideFullText();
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

void AnswerSlot::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    PaintIndicator(painter);

    if (ShowsFocus(*this) && !lines_.isEmpty()) {
        QRect used;
        for (const QRect& line : ShownLineRects()) {
            used |= line;
        }
        DrawFocusFrame(painter, used.adjusted(-2, -kPad, 2, kPad).intersected(rect()));
    }
    const QFont font = TextFont();
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // Only the lines in sight: a long answer in a scrolling column shows a few of its hundreds.
    const QRect dirty = event->rect();
    const int pitch = LinePitch();
    const int left = TextArea().left();
    int top = TextTop();
    for (const QString& line : lines_) {
        if (top > dirty.bottom()) {
            break;
        }
        if (top + pitch > dirty.top()) {
            // The letters centred on the line's pitch, which may be tighter than the face's.
            const int baseline =
                top + (pitch - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
            painter.drawText(QPoint(left, baseline), line);
        }
        top += pitch;
    }
}

namespace {

std::vector<AnswerSlot*> ShownSlots(SlotSpan column) {
    std::vector<AnswerSlot*> shown;
    for (AnswerSlot* slot : column) {
        if (!slot->isHidden()) {
            shown.push_back(slot);
        }
    }
    return shown;
}

// The spacing of one face: the usual gap between two answers, the least, and where the
// first answer's text would stand in a column of usual slots.
struct Spacing {
    int usualGap = 0;
    int leastGap = 0;
    int wantedTop = 0;
};

Spacing SpacingOf(const AnswerSlot& first, double points, const SlotColumn& place) {
    const int pitch = QFontMetrics(TextFontOf(first.font(), points)).lineSpacing();
    const int oneLine = HeightOf(1, pitch);
    // The usual spacing when there is room for it, closer when there is not; but the
    // white between two answers stays a third of a line at least, well more than
    // between the lines of one.
    return {place.pitch - oneLine, std::max(0, (pitch + 2) / 3 - 2 * kPad),
            place.top + (place.height - oneLine) / 2};
}

}  // namespace

int NeededColumnHeight(SlotSpan column, const SlotColumn& place) {
    const std::vector<AnswerSlot*> shown = ShownSlots(column);
    if (shown.empty()) {
        return 0;
    }
    int needed = 0;
    for (AnswerSlot* slot : shown) {
        slot->SetTextPoints(0);
        needed += slot->NeededHeight();
    }
    const Spacing spacing = SpacingOf(*shown.front(), 0, place);
    const int gaps = static_cast<int>(shown.size()) - 1;
    return std::max(0, spacing.wantedTop - place.clearTop) + needed + gaps * spacing.usualGap;
}

int StackAnswerSlots(SlotSpan column, const SlotColumn& place) {
    const std::vector<AnswerSlot*> shown = ShownSlots(column);
    if (shown.empty()) {
        return 0;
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
        const Spacing spacing = SpacingOf(*shown.front(), points, place);
        const bool last = points == faces.back();
        if (needed + gaps * spacing.leastGap > room && !last) {
            continue;
        }
        // With no room left even in the smallest face, the answers stand at the least gap
        // and the column grows past the room: it scrolls, and no answer is cut.
        const int gap =
            gaps == 0 ? 0
                      : std::clamp((room - needed) / gaps,
                                   std::min(spacing.leastGap, spacing.usualGap), spacing.usualGap);
        const int used = needed + gaps * gap;
        // Where the first of a column of usual slots would have its text, or higher when
        // the answers need the room.
        int y = std::max(place.clearTop, std::min(spacing.wantedTop, place.bottom - used));
        // The white between two answers: its upper half to the answer above, the rest to
        // the one below, so that every click in the column chooses one.
        for (std::size_t i = 0; i < shown.size(); ++i) {
            AnswerSlot* slot = shown[i];
            const int above = i == 0 ? 0 : gap - gap / 2;
            const int below = i + 1 == shown.size() ? 0 : gap / 2;
            slot->SetRowPadding(above, below);
            slot->setGeometry(slot->x(), y - above, slot->width(),
                              above + slot->NeededHeight() + below);
            y += slot->NeededHeight() + gap;
        }
        return y - gap - place.clearTop;
    }
    return 0;
}

AnswerArea::AnswerArea(QWidget* frame) : QScrollArea(frame) {
    setObjectName(frame->objectName() + u"Area"_s);
    setFrameStyle(QFrame::NoFrame);
    setLineWidth(0);
    setContentsMargins(0, 0, 0, 0);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The answers take the focus, not the area: each one brought into sight as it does.
    setFocusPolicy(Qt::NoFocus);
    auto* column = new QWidget;
    column->setObjectName(frame->objectName() + u"Column"_s);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);
    viewport()->setAutoFillBackground(true);
    column->setAutoFillBackground(true);
    setWidget(column);
}

void AnswerArea::Stack(SlotSpan column, SlotColumn place) {
    QWidget* holder = widget();
    // The widths the slots were given, kept for when the scroll bar goes again.
    for (AnswerSlot* slot : column) {
        if (!slot->property("fullWidth").isValid()) {
            slot->setProperty("fullWidth", slot->width());
        }
        slot->installEventFilter(this);
    }
    const auto stackAt = [&](int widthLeft) {
        for (AnswerSlot* slot : column) {
            const int full = slot->property("fullWidth").toInt();
            slot->resize(std::min(full, widthLeft - slot->x()), slot->height());
        }
        return StackAnswerSlots(column, place);
    };
    int columnWidth = width();
    int used = stackAt(columnWidth);
    const bool scrolls = used > place.bottom - place.clearTop;
    if (scrolls) {
        // Narrower by the scroll bar, so the lines are laid out again.
        columnWidth -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        used = stackAt(columnWidth - 2);
    }
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The viewport and the bar in place now, not at the next show: the frame may be hidden.
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &layout);
    holder->resize(columnWidth, std::max(height(), place.clearTop + used));
    verticalScrollBar()->setValue(0);
}

int AnswerArea::NeededHeight(SlotSpan column, const SlotColumn& place) {
    for (AnswerSlot* slot : column) {
        const QVariant full = slot->property("fullWidth");
        const int width = full.isValid() ? full.toInt() : slot->width();
        slot->resize(std::min(width, this->width() - slot->x()), slot->height());
    }
    return NeededColumnHeight(column, place);
}

void AnswerArea::keyPressEvent(QKeyEvent* event) {
    event->ignore();
}

bool AnswerArea::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        ensureWidgetVisible(static_cast<QWidget*>(watched), 0, 2);
    }
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace zachet
