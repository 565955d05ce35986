#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QCoreApplication>

#include "ui/application.h"

using namespace Qt::StringLiterals;

namespace zachet {

namespace {

// Screen readers name the program after the application's name, which is kept ASCII for
// the window system; they should say the name people read.
class NamedApplication final : public QAccessibleApplication {
  public:
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            return DisplayName();
        }
        return QAccessibleApplication::text(t);
    }
};

// A pane that only holds what a reader speaks of, and says nothing itself: the toolkit
// would name the answers' scrolling part after the frame's caption, and a reader would then
// tell that instead of the frame's own name.
class SilentPane final : public QAccessibleWidget {
  public:
    explicit SilentPane(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QString() : QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* ZachetAccessibleFactory(const QString& className, QObject* object) {
    if (object && object == QCoreApplication::instance() && className == "QApplication"_L1) {
        return new NamedApplication;
    }
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    auto* widget = static_cast<QWidget*>(object);
    if (className == "zachet::Announcer"_L1) {
        return new QAccessibleWidget(widget, QAccessible::Notification);
    }
    // A plain widget would be a filler; the window says it is one.
    if (className == "zachet::AnswerArea"_L1) {
        return new SilentPane(widget);
    }
    if (className == "zachet::MainWindow"_L1) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    // The toolkit calls a bare frame a border, which AT-SPI exports as a frame: screen
    // readers took the panel area for another window, inactive, and kept silent about
    // everything in it. A container is a plain pane.
    if (className == "QFrame"_L1) {
        return new QAccessibleWidget(widget, QAccessible::Client);
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
    QAccessible::installFactory(&ZachetAccessibleFactory);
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
