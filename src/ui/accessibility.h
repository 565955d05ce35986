#pragma once

#include <QString>
#include <QWidget>
#include <array>

#include "attempt/clock.h"

namespace zachet {

// The roles screen readers are told where the toolkit's own guess misleads them; before
// the first window is built. Installing again does nothing.
void InstallAccessibleRoles();

// Speaks lines through screen readers and shows nothing. This toolkit has no event that
// asks for a text to be spoken, but screen readers speak a notification as it appears.
// The announcer is an empty, invisible status bar: a notification inside a status bar
// is spoken without the word "notification" before it. It holds two notification lines
// and shows the next one anew with each line, so that two lines in a row are two
// objects and neither is read under the other's name.
class Announcer final : public QWidget {
    Q_OBJECT

  public:
    explicit Announcer(QWidget* parent);

    // The clock that times the retelling: the system's until the attempt hands its own.
    void UseClock(const Clock& clock) { clock_ = &clock; }

    void Announce(const QString& text);
    // Announces now; and once more when the window is next activated within a second
    // and a half, because a window manager that deactivates and reactivates the window
    // around a key it handles (Alt+F4) makes screen readers drop what they were saying.
    void AnnounceThroughReactivation(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::array<QWidget*, 2> lines_{};
    std::size_t next_ = 0;
    const Clock* clock_;
    QString retell_;
    Clock::TimePoint retellSince_{};
};

}  // namespace zachet
