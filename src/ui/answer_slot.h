#pragma once

#include <QAbstractButton>
#include <array>
#include <optional>

namespace zachet {

class PressGuard;

// One answer place of the question panel: an option button or a check box whose text,
// shown as plain text, wraps onto a second line and is cut with "…" beyond that
// (the full text is then the tooltip). A click counts on the indicator and on the
// text, nowhere else.
class AnswerSlot final : public QAbstractButton {
    Q_OBJECT

  public:
    enum class Kind { Option, Check };

    AnswerSlot(Kind kind, QWidget* parent = nullptr);

    // Not QAbstractButton::setText, which would take "&" as a shortcut marker.
    void SetAnswerText(const QString& text);
    QString AnswerText() const { return text_; }
    // The text as it fits, line by line; for tests and the tooltip.
    QStringList ShownLines() const;
    // Where each shown line is drawn, in the slot's coordinates.
    QList<QRect> ShownLineRects() const;
    // The whole text in a tooltip by the slot, asked for from the keyboard.
    void ShowFullText();
    // Asked before a mouse press counts; without one every press does.
    void SetPressGuard(const PressGuard* guard) { guard_ = guard; }

    // The size of the text's face, smaller than the slot's own so that six answers of
    // two lines each fit the frame; 0 for the slot's own.
    void SetTextPoints(double points);
    double TextPoints() const { return textPoints_; }
    // The height the slot needs at its width for its text; its place is given to it.
    int NeededHeight() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

  private:
    QFont TextFont() const;
    int LinePitch() const;
    int TextTop() const;
    QRect IndicatorRect() const;
    QRect TextArea() const;
    void Relayout();
    void PaintIndicator(QPainter& painter) const;

    Kind kind_;
    QString text_;
    QStringList lines_;
    double textPoints_ = 0;
    const PressGuard* guard_ = nullptr;
    std::optional<quint64> pressedAt_;  // event time of the last press taken here
};

// Where a frame's answer slots go, in the frame's coordinates: the usual slots stand
// `pitch` apart from `top` on, each `height` high; none may start above clearTop or end
// below bottom.
struct SlotColumn {
    int top = 0;
    int clearTop = 0;
    int bottom = 0;
    int pitch = 0;
    int height = 0;
};

// Places the shown slots of one frame one below the other. One-line answers stand where
// usual slots would centre them; a longer answer pushes the rest down, and when the frame
// cannot hold them so, all of them take a smaller face.
void StackAnswerSlots(const std::array<AnswerSlot*, 6>& column, const SlotColumn& place);

}  // namespace zachet
