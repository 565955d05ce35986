#pragma once

#include <QAbstractButton>
#include <QBasicTimer>
#include <QLabel>
#include <QScrollArea>
#include <array>
#include <optional>
#include <span>

#include "ui/text_wrap.h"

namespace zachet {

class PressGuard;

// A text any of whose lines starts with a space or a tab is code (a test converted from a
// page's <pre>): its lines and their indentation carry its meaning.
bool IsCodeText(const QString& text);
// Code as shown: a tab as four spaces, since the faces' tab stops differ and lie far apart.
QString CodeShown(const QString& text);
// The face code is shown in: a monospace one of the same size and weight.
QFont CodeFont(QFont font);

// One answer place of the question panel: an option button or a check box whose text,
// shown as plain text, wraps onto as many lines as it needs; nothing of it is ever cut.
// A click anywhere in the slot counts, as on the whole row of a list.
class AnswerSlot final : public QAbstractButton {
    Q_OBJECT

  public:
    enum class Kind { Option, Check };

    AnswerSlot(Kind kind, QWidget* parent = nullptr);

    // Not QAbstractButton::setText, which would take "&" as a shortcut marker.
    void SetAnswerText(const QString& text);
    QString AnswerText() const { return text_; }
    // What screen readers call the slot ("1: Казань"). A screen reader speaks a new name
    // of the focused control at once, ahead of the question it belongs to; so while the
    // slot has the focus the new name waits, and takes its place once the focus has gone.
    void SetSpokenName(const QString& name);
    // True while a click that Space made is being handled.
    bool ClickedBySpace() const { return bySpace_; }
    // The text as it is drawn, line by line.
    QStringList ShownLines() const;
    // Where each shown line is drawn, in the slot's coordinates.
    QList<QRect> ShownLineRects() const;
    // The whole text in a tip below the slot, asked for from the keyboard. It stays where
    // the pointer may rest until a key, a click or the focus moves on.
    void ShowFullText();
    // Asked before a mouse press counts; without one every press does.
    void SetPressGuard(const PressGuard* guard) { guard_ = guard; }

    // The size of the text's face, smaller than the slot's own so that six answers fit
    // the frame; 0 for the slot's own.
    void SetTextPoints(double points);
    double TextPoints() const { return textPoints_; }
    // The height the slot needs at its width for its text; its place is given to it.
    int NeededHeight() const;
    // The white above and below the answer that belongs to it, so that a click between
    // two answers chooses one of them; the slot is as much taller.
    void SetRowPadding(int above, int below);
    int PaddingAbove() const { return above_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

  private:
    QFont TextFont() const;
    int LinePitch() const;
    int TextTop() const;
    QRect IndicatorRect() const;
    QRect TextArea() const;
    void Relayout();
    void PaintIndicator(QPainter& painter) const;
    void HideFullText();
    void SpeakAs(const QString& name);

    Kind kind_;
    QString text_;
    QStringList lines_;
    mutable QList<int> lineWidths_;  // of lines_, measured when first asked for
    WrapCache<QStringList> wraps_;
    double textPoints_ = 0;
    bool code_ = false;
    const PressGuard* guard_ = nullptr;
    // Event time of the last press taken here, for the answer now shown only.
    std::optional<quint64> pressedAt_;
    QLabel* tip_ = nullptr;
    QBasicTimer tipTimer_;
    std::optional<QString> waitingName_;
    bool bySpace_ = false;
    int above_ = 0;
    int below_ = 0;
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

using SlotSpan = std::span<AnswerSlot* const>;

// Places the shown slots of one frame one below the other, each with the lines it needs.
// One-line answers stand where usual slots would centre them; a longer answer pushes the
// rest down, and when the frame cannot hold them so, all of them take a smaller face.
// The white between two answers is shared out between them. Returns the height the
// column takes below place.clearTop, which is more than the room when even the smallest
// face does not fit: the column then scrolls.
int StackAnswerSlots(SlotSpan column, const SlotColumn& place);
// The height below place.clearTop that the shown slots take in their own face with the
// usual spacing, at the width they have: what the frame needs for none to shrink.
int NeededColumnHeight(SlotSpan column, const SlotColumn& place);

// The part of an answer frame below its caption, in which the slots stand. When they do
// not fit it even in the smallest face, it scrolls, by the wheel and by the keyboard: the
// answer that takes the focus is brought into sight.
class AnswerArea final : public QScrollArea {
    Q_OBJECT

  public:
    explicit AnswerArea(QWidget* frame);

    // Where the slots go: their parent.
    QWidget* Column() const { return widget(); }
    // Stacks the slots in `place` (in the column's coordinates, from 0 down to the area's
    // height), letting the area scroll when they need more.
    void Stack(SlotSpan column, SlotColumn place);
    // The height below place.clearTop that the shown slots need at the area's full width
    // (NeededColumnHeight).
    int NeededHeight(SlotSpan column, const SlotColumn& place);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Keys the answers leave go on to the window, which pages with Page Up and Page Down.
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace zachet
