#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <utility>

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

constexpr std::chrono::milliseconds kRetellWithin{1500};

const SystemClock kSystemClock;

// A single-line text box as screen readers see it, as the toolkit's own but for one thing:
// its text attributes. The toolkit reports an empty run at every offset, and a screen
// reader that joins the runs into ranges ends the last one a character early: it read
// «Ива» for «Иван». Here the whole text is one run.
class LineEditAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
  public:
    explicit LineEditAccessible(QLineEdit* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            return Box()->text();
        }
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t == QAccessible::Value) {
            Box()->setText(text);
        } else {
            QAccessibleWidget::setText(t, text);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = Box()->isReadOnly();
        s.editable = !Box()->isReadOnly();
        s.selectableText = true;
        s.passwordEdit = Box()->echoMode() != QLineEdit::Normal;
        return s;
    }

    // The text interface.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && Box()->hasSelectedText()) {
            *startOffset = Box()->selectionStart();
            *endOffset = Box()->selectionEnd();
        }
    }
    int selectionCount() const override { return Box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            Box()->deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        if (selectionIndex == 0) {
            Box()->setSelection(startOffset, endOffset - startOffset);
        }
    }
    int cursorPosition() const override { return Box()->cursorPosition(); }
    void setCursorPosition(int position) override { Box()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override {
        return Shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    QRect characterRect(int offset) const override {
        // Where the text starts when it is not scrolled: near enough for the short texts
        // these boxes hold.
        const QLineEdit* box = Box();
        const QFontMetrics metrics(box->font());
        const QString shown = Shown();
        const int x = box->contentsRect().left() + box->textMargins().left() + 2 +
                      metrics.horizontalAdvance(shown.left(offset));
        const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 1;
        const int y = (box->height() - metrics.height()) / 2;
        return QRect(box->mapToGlobal(QPoint(x, y)), QSize(width, metrics.height()));
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Box()->cursorPositionAt(Box()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int /*endIndex*/) override {
        Box()->setCursorPosition(startIndex);
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        Q_UNUSED(offset);
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }

    // The editable text interface.
    void deleteText(int startOffset, int endOffset) override {
        Box()->setSelection(startOffset, endOffset - startOffset);
        Box()->del();
    }
    void insertText(int offset, const QString& text) override {
        Box()->setCursorPosition(offset);
        Box()->insert(text);
    }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        Box()->setSelection(startOffset, endOffset - startOffset);
        Box()->insert(text);
    }

  private:
    QLineEdit* Box() const { return static_cast<QLineEdit*>(widget()); }
    // What a screen reader may read: never the text of a password box.
    QString Shown() const {
        return Box()->echoMode() == QLineEdit::Normal ? Box()->text()
                                                      : QString(Box()->text().size(), u'*');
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
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    }
    if (qobject_cast<Announcer*>(widget->parentWidget())) {
        return new QAccessibleWidget(widget, QAccessible::Notification);
    }
    if (className == "zachet::AnswerArea"_L1) {
        return new SilentPane(widget);
    }
    // A plain widget would be a filler; the window says it is one.
    if (className == "zachet::MainWindow"_L1) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    // The toolkit calls a bare frame a border, which AT-SPI exports as a frame: screen
    // readers took the panel area for another window, inactive, and kept silent about
    // everything in it. A container is a plain pane.
    if (className == "QFrame"_L1) {
        return new QAccessibleWidget(widget, QAccessible::Client);
    }
    // The toolkit names a frame without a name of its own after its caption. The answer
    // frames have none on purpose: screen readers said the frame's name before every
    // answer the focus reached.
    if (className == "QGroupBox"_L1) {
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    }
    if (className == "QLineEdit"_L1) {
        return new LineEditAccessible(static_cast<QLineEdit*>(widget));
    }
    return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
    QAccessible::installFactory(&ZachetAccessibleFactory);
}

Announcer::Announcer(QWidget* parent) : QWidget(parent), clock_(&kSystemClock) {
    setObjectName("announcer");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        auto* line = new QWidget(this);
        line->setObjectName(u"announcement"_s + QString::number(i + 1));
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->setFocusPolicy(Qt::NoFocus);
        line->setGeometry(0, 0, 1, 1);
        line->hide();
        lines_[i] = line;
    }
    if (parent) {
        parent->window()->installEventFilter(this);
    }
}

void Announcer::Announce(const QString& text) {
    retell_.clear();  // what is said later matters more
    QWidget* line = lines_[next_];
    next_ = (next_ + 1) % lines_.size();
    line->hide();
    line->setAccessibleName(text);
    line->show();
}

void Announcer::AnnounceThroughReactivation(const QString& text) {
    Announce(text);
    retell_ = text;
    retellSince_ = clock_->Now();
}

bool Announcer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !retell_.isEmpty()) {
        const QString text = std::exchange(retell_, QString());
        if (clock_->Now() - retellSince_ <= kRetellWithin) {
            Announce(text);
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zachet
