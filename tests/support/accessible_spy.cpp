/*
 * Captures the accessibility events Qt sends into a list that tests can query. The constructor
 * switches the platform's accessibility on and installs Record as Qt's update handler; the
 * destructor undoes both. The handler is a plain function, so it finds the living spy through
 * g_spy.
 */
#include "accessible_spy.h"

#include <QCursor>
#include <QGuiApplication>

// The toolkit sends accessibility events only while a screen reader is said to listen,
// which only the platform can say; the offscreen platform never does by itself.
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace zachet::testing {

namespace {

AccessibleEventSpy* g_spy = nullptr;
QAccessible::UpdateHandler g_previous = nullptr;

void SetListening(bool on) {
    if (QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration()) {
        if (QPlatformAccessibility* accessibility = platform->accessibility()) {
            accessibility->setActive(on);
        }
    }
}

void Record(QAccessibleEvent* event) {
    if (!g_spy) {
        return;
    }
    // overrideCursor() is null when no override cursor is set, and the event then counts as not
    // busy.
    const QCursor* cursor = QGuiApplication::overrideCursor();
    AccessibleEventSpy::Event e{event->type(),
                                event->object(),
                                {},
                                QAccessible::NoRole,
                                {},
                                cursor && cursor->shape() == Qt::WaitCursor};
    if (event->object()) {
        e.objectName = event->object()->objectName();
    }
    // Role and name are read now because the object may change or vanish later. Without an
    // interface they stay NoRole and empty.
    if (QAccessibleInterface* iface = event->accessibleInterface()) {
        e.role = iface->role();
        e.name = iface->text(QAccessible::Name);
    }
    g_spy->events.push_back(e);
}

}  // namespace

AccessibleEventSpy::AccessibleEventSpy() {
    SetListening(true);
    g_previous = QAccessible::installUpdateHandler(&Record);
    g_spy = this;
}

AccessibleEventSpy::~AccessibleEventSpy() {
    // Cleared first, so that an event arriving during the teardown is dropped by Record instead of
    // reaching a dying spy.
    g_spy = nullptr;
    QAccessible::installUpdateHandler(g_previous);
    SetListening(false);
}

std::vector<AccessibleEventSpy::Event> AccessibleEventSpy::For(const QString& objectName) const {
    std::vector<Event> found;
    for (const Event& e : events) {
        if (e.objectName == objectName) {
            found.push_back(e);
        }
    }
    return found;
}

QStringList AccessibleEventSpy::Announcements() const {
    QStringList said;
    for (const Event& e : events) {
        if (e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification) {
            said << e.name;
        }
    }
    return said;
}

}  // namespace zachet::testing
