#pragma once

#include <QScrollArea>

namespace zachet {

// The question's wording: Tab reaches it, the arrow keys, Home and End scroll it, and
// Page Up and Page Down are left to the window, which pages the questions with them.
class WordingArea final : public QScrollArea {
  public:
    explicit WordingArea(QWidget* parent);

    // Between the area's edges and its text: room for the focus frame.
    QMargins TextMargins() const { return viewportMargins(); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    static constexpr int kFocusMargin = 2;
};

}  // namespace zachet
