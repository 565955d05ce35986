#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

using namespace Qt::StringLiterals;

namespace zachet {

namespace {

QAccessibleInterface* ZachetAccessibleFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (className == "zachet::Announcer"_L1) {
        return new QAccessibleWidget(widget, QAccessible::Notification);
    }
    if (className == "zachet::MainWindow"_L1) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    // The toolkit calls a bare frame a border, which screen readers take for a window
    // of its own: a container is a plain pane.
    if (className == "QFrame"_L1) {
        return new QAccessibleWidget(widget, QAccessible::Client);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(&ZachetAccessibleFactory);
        return true;
    }();
    (void)installed;
}

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
    setObjectName("announcer");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    hide();
}

void Announcer::Announce(const QString& text) {
    hide();
    setAccessibleName(text);
    show();
}

}  // namespace zachet
