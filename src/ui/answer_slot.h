#pragma once

#include <QAbstractButton>
#include <optional>

namespace zachet {

class PressGuard;

// One answer place of the question panel: an option button or a check box whose text,
// shown as plain text, wraps onto a second line and is cut with "…" beyond that
// (the full text is then the tooltip). The whole slot is clickable.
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
    // The whole text in a tooltip by the slot, asked for from the keyboard.
    void ShowFullText();
    // Asked before a mouse press counts; without one every press does.
    void SetPressGuard(const PressGuard* guard) { guard_ = guard; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QRect IndicatorRect() const;
    QRect TextRect() const;
    void Relayout();

    Kind kind_;
    QString text_;
    QStringList lines_;
    const PressGuard* guard_ = nullptr;
    std::optional<quint64> pressedAt_;  // event time of the last press taken here
};

}  // namespace zachet
