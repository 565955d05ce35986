#pragma once

#include <QWidget>

class QScrollArea;

namespace zachet {

// The cue that a question goes on below what is in sight: the last line fades into the
// white, and «▼» stands at the right. It lies over the bottom of the wording's area and
// lets the mouse through; it goes once the text is scrolled to its end.
class MoreBelowCue final : public QWidget {
  public:
    explicit MoreBelowCue(QScrollArea* area);

    void Follow();

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    QScrollArea* area_;
};

}  // namespace zachet
