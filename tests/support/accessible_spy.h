#pragma once

#include <QAccessible>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

namespace zachet::testing {

// Records the accessibility events the program sends, as a screen reader would receive
// them. It stands in for the toolkit's update handler while it lives, so only one may
// exist at a time.
class AccessibleEventSpy {
  public:
    struct Event {
        QAccessible::Event type;
        QPointer<QObject> object;
        QString objectName;
        QAccessible::Role role;
        QString name;  // the object's accessible name when the event was sent
        bool busy;     // whether the wait cursor was showing then
    };

    AccessibleEventSpy();
    ~AccessibleEventSpy();
    AccessibleEventSpy(const AccessibleEventSpy&) = delete;
    AccessibleEventSpy& operator=(const AccessibleEventSpy&) = delete;

    // Events about the object of that name.
    std::vector<Event> For(const QString& objectName) const;
    // What was announced: the names of notification objects as they were shown.
    QStringList Announcements() const;
    void Clear() { events.clear(); }

    std::vector<Event> events;
};

}  // namespace zachet::testing
