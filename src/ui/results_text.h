#pragma once

#include <QLabel>

namespace zachet {

// The results as one text, where the focus rests when they appear: read-only, reached by
// Tab, and its whole text is what a screen reader says of it. It lies over the result
// lines, which draw the text; it draws only the focus. Keys pressed on it do nothing, so
// a key meant for the box that has just closed, or held over the time-up, leaves the
// results on screen.
class ResultsText final : public QLabel {
  public:
    explicit ResultsText(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent*) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace zachet
