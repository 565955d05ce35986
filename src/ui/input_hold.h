#pragma once

#include <QObject>

#include "ui/busy_cursor.h"

namespace zachet {

// For as long as it lives, the wait cursor, and no key, click or wheel reaches any window
// of the program: while a test loads on a thread of its own, the window paints but takes
// nothing the student does. What comes in the meantime is dropped, not kept for later.
class InputHold final : public QObject {
  public:
    InputHold();
    ~InputHold() override;
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    const BusyCursor busy_;
};

}  // namespace zachet
