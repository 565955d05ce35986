#pragma once

#include <QString>
#include <QWidget>

namespace zachet {

// The roles screen readers are told where the toolkit's own guess misleads them; before
// the first window is built. Installing again does nothing.
void InstallAccessibleRoles();

// Speaks a line through screen readers and shows nothing. This toolkit has no event that
// asks for a text to be spoken, but screen readers speak a notification as it appears:
// this is an empty, invisible one, shown anew with the line as its name each time.
class Announcer final : public QWidget {
    Q_OBJECT

  public:
    explicit Announcer(QWidget* parent);

    void Announce(const QString& text);
};

}  // namespace zachet
