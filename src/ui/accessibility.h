#pragma once

#include <QString>
#include <QWidget>

namespace zachet {

// The roles screen readers are told, where the toolkit's own guess misleads them. Called
// by every main window; installing twice does nothing.
void InstallAccessibleRoles();

// Speaks a line through screen readers and shows nothing: an empty notification object
// that is shown anew, with the line as its name, each time something is announced.
class Announcer final : public QWidget {
    Q_OBJECT

  public:
    explicit Announcer(QWidget* parent);

    void Announce(const QString& text);
    QString LastAnnounced() const { return accessibleName(); }
};

}  // namespace zachet
