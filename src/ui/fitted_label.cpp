#include "ui/fitted_label.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <climits>

using namespace Qt::StringLiterals;

namespace zachet {

namespace {

constexpr double kStepPoints = 0.75;  // one pixel at 96 dpi

QFont WithPoints(QFont font, double points) {
    font.setPointSizeF(points);
    return font;
}

// Spaces at a line's end move nothing and would pull a centred line off its centre.
QString WithoutTrailingSpaces(QString line) {
    while (!line.isEmpty() && line.back().isSpace()) {
        line.chop(1);
    }
    return line;
}

// The text in lines of at most `width`: broken between words, and inside a word that is
// wider than a line; line ends in the text are kept.
QStringList Wrap(const QString& text, const QFont& font, int width) {
    QStringList lines;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragraph : text.split(u'\n')) {
        const QString broken = WithBreaksInLongWords(paragraph, font, width);
        QTextLayout layout(broken, font);
        layout.setTextOption(option);
        layout.beginLayout();
        const qsizetype before = lines.size();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(1, width));
            lines << WithoutTrailingSpaces(
                WithoutBreaks(broken.mid(line.textStart(), line.textLength())));
        }
        layout.endLayout();
        if (lines.size() == before) {
            lines << QString();
        }
    }
    return lines;
}

}  // namespace

FittedLabel::FittedLabel(const QString& text, QWidget* parent) : FittedLabel(text, Fit{}, parent) {}

FittedLabel::FittedLabel(const QString& text, const Fit& fit, QWidget* parent)
    : QLabel(text, parent), fit_(fit) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);  // also tells a scroll area to ask heightForWidth
}

FittedLabel::Layout FittedLabel::Compute(int width, int height) const {
    Layout out;
    out.text = text();
    out.size = {width, height};
    out.base = font();
    const double base = out.base.pointSizeF();
    const auto lineHeight = [](const QFont& f) { return QFontMetrics(f).lineSpacing(); };
    const auto done = [&out, &lineHeight](const QFont& f, QStringList lines) {
        out.font = f;
        out.lines = std::move(lines);
        out.lineHeight = lineHeight(f);
        return out;
    };

    if (fit_.oneLineFloorPoints > 0 && !out.text.contains(u'\n')) {
        for (double points = base; points > fit_.oneLineFloorPoints - 0.01; points -= kStepPoints) {
            const QFont f = WithPoints(out.base, points);
            const bool inWidth = QFontMetrics(f).horizontalAdvance(out.text) <= width;
            if (inWidth && (!fit_.withinHeight || lineHeight(f) <= height)) {
                return done(f, {WithoutTrailingSpaces(out.text)});
            }
        }
    }

    const auto allowedLines = [&](const QFont& f) {
        int allowed = fit_.maxLines > 0 ? fit_.maxLines : INT_MAX;
        if (fit_.withinHeight) {
            allowed = std::min(allowed, std::max(1, height / lineHeight(f)));
        }
        return allowed;
    };
    const double floor = fit_.floorPoints > 0 ? std::min(fit_.floorPoints, base) : base;
    for (double points = base; points > floor - 0.01; points -= kStepPoints) {
        const QFont f = WithPoints(out.base, points);
        QStringList lines = Wrapped(f, width);
        if (lines.size() <= allowedLines(f)) {
            return done(f, std::move(lines));
        }
    }

    // Nothing fits: the last line that has room ends in "…".
    const QFont f = WithPoints(out.base, floor);
    const QStringList all = Wrapped(f, width);
    const int keep = allowedLines(f) - 1;
    QStringList lines = all.mid(0, keep);
    lines << QFontMetrics(f).elidedText(all.mid(keep).join(u' '), Qt::ElideRight, width);
    out.cut = true;
    return done(f, std::move(lines));
}

const QStringList& FittedLabel::Wrapped(const QFont& font, int width) const {
    return wraps_.Get(text(), font, width, [&] { return Wrap(text(), font, width); });
}

const FittedLabel::Layout& FittedLabel::Current() const {
    const QRect area = contentsRect();
    if (layout_.text != text() || layout_.size != area.size() || layout_.base != font()) {
        layout_ = Compute(area.width(), area.height());
        auto* self = const_cast<FittedLabel*>(this);
        self->setToolTip(layout_.cut ? u"<p style='white-space:pre-wrap'>"_s +
                                           text().toHtmlEscaped() + u"</p>"_s
                                     : QString());
    }
    return layout_;
}

QFont FittedLabel::ShownFont() const {
    return Current().font;
}

QStringList FittedLabel::ShownLines() const {
    return Current().lines;
}

int FittedLabel::NeededHeight(int width) const {
    const Layout layout = Compute(width, INT_MAX);
    return layout.lineHeight * static_cast<int>(layout.lines.size());
}

void FittedLabel::ShrinkToFit(const std::vector<double>& points, int width, int room) {
    const auto fits = [&](double p) {
        setFont(WithPoints(font(), p));
        return heightForWidth(width) <= room;
    };
    // A long text fits at none of them: the smallest face, tried first, then needs the
    // only layout.
    if (points.empty() || !fits(points.back())) {
        return;
    }
    for (const double p : points) {
        if (p == points.back() || fits(p)) {
            setFont(WithPoints(font(), p));
            return;
        }
    }
}

int FittedLabel::heightForWidth(int width) const {
    // The lines are laid out inside the margins, as they are drawn.
    const QMargins margins = contentsMargins();
    return NeededHeight(width - margins.left() - margins.right()) + margins.top() +
           margins.bottom();
}

QSize FittedLabel::sizeHint() const {
    // A scroll area asks for the hint before it gives the label its new width, and places
    // it by heightForWidth: the lines last laid out answer, so that the hint never costs a
    // layout at a width the text will not be shown at.
    if (!fit_.withinHeight && fit_.maxLines == 0) {
        if (const QStringList* lines = wraps_.Latest(text(), font())) {
            const QMargins margins = contentsMargins();
            return {width(), QFontMetrics(font()).lineSpacing() * static_cast<int>(lines->size()) +
                                 margins.top() + margins.bottom()};
        }
    }
    return {width(), heightForWidth(width())};
}

QSize FittedLabel::minimumSizeHint() const {
    // Never wider than it is given: long words are broken, not pushed out of sight.
    return {0, fontMetrics().lineSpacing()};
}

void FittedLabel::paintEvent(QPaintEvent* event) {
    const Layout& layout = Current();
    const QRect area = contentsRect();
    const int block = layout.lineHeight * static_cast<int>(layout.lines.size());
    // A smaller face sits where a line of the full one would have its middle.
    const int centred = QFontMetrics(layout.base).lineSpacing() / 2 - block / 2;
    int y = area.top() + std::clamp(centred, 0, std::max(0, area.height() - block));
    QPainter painter(this);
    painter.setFont(layout.font);
    painter.setPen(palette().color(foregroundRole()));
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    // Only the lines in sight: a long question in a scroll area shows a few of its hundreds.
    const QRect dirty = event->rect();
    for (const QString& line : layout.lines) {
        const QRect place(area.left(), y, area.width(), layout.lineHeight);
        if (place.top() > dirty.bottom()) {
            break;
        }
        if (place.intersects(dirty)) {
            painter.drawText(place, int(horizontal | Qt::AlignTop | Qt::TextSingleLine), line);
        }
        y += layout.lineHeight;
    }
}

}  // namespace zachet
