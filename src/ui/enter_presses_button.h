#pragma once

#include <QObject>

namespace zachet {

// Enter on a focused push button presses it as Space does: down on the key press,
// clicked on the release, and a held key's repeats add nothing.
class EnterPressesButton final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace zachet
