#pragma once

#include <QLabel>
#include <QStringList>
#include <vector>

#include "ui/text_wrap.h"

namespace zachet {

// A plain-text label that keeps its text in sight: a word too long for a line is broken
// instead of running out of the label, the face may shrink down to a floor, and only
// when nothing else fits is the last line cut with "…", the whole text then being the
// tooltip.
class FittedLabel final : public QLabel {
    Q_OBJECT

  public:
    struct Fit {
        // The face shrinks down to this to keep the text on one line...
        double oneLineFloorPoints = 0;
        // ...then wraps, shrinking down to this, onto at most maxLines lines (0: as many
        // as the text needs; the label then grows, as in a scroll area).
        double floorPoints = 0;
        int maxLines = 0;
        // Whether the lines must fit the label's own height, or the label is to be
        // given the height they need (NeededHeight).
        bool withinHeight = false;
    };

    // Without a fit: wraps at any width, never shrinks, never cuts.
    FittedLabel(const QString& text, QWidget* parent = nullptr);
    FittedLabel(const QString& text, const Fit& fit, QWidget* parent = nullptr);

    // As drawn now: the face, and the text line by line.
    QFont ShownFont() const;
    QStringList ShownLines() const;
    // The height the text needs at this width inside the margins (heightForWidth adds them).
    int NeededHeight(int width) const;
    // Sets the largest face of `points` (largest first) at which the label, `width` wide,
    // needs no more than `room` in height, or the smallest when none does.
    void ShrinkToFit(const std::vector<double>& points, int width, int room);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Layout {
        QString text;
        QSize size;
        QFont base;
        QFont font;
        QStringList lines;
        int lineHeight = 0;
        bool cut = false;
    };
    // The layout for the current text, font and size, worked out again only on a change.
    const Layout& Current() const;
    Layout Compute(int width, int height) const;
    const QStringList& Wrapped(const QFont& font, int width) const;

    Fit fit_;
    mutable Layout layout_;
    mutable WrapCache<QStringList> wraps_;
};

}  // namespace zachet
