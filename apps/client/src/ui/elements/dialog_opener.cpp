#include "ui/elements/dialog_opener.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QPointer>

#include "ui/elements/named_focus.h"

namespace corvane::ui {

namespace {

class PressWatch : public QObject {
public:
    explicit PressWatch(QApplication& application) : QObject(&application) {
        application.installEventFilter(this);
        connect(&application, &QApplication::focusChanged, this, [this] { pressed_ = nullptr; });
    }

    QAbstractButton* pressed() const { return pressed_; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Every widget is polished once before it is first shown.
        if (event->type() == QEvent::Polish) {
            if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
                connect(button, &QAbstractButton::pressed, this, &PressWatch::notePress,
                        Qt::UniqueConnection);
            }
        }
        return false;
    }

private:
    void notePress() { pressed_ = qobject_cast<QAbstractButton*>(sender()); }

    QPointer<QAbstractButton> pressed_;
};

// The one watch of the process, while its application lives.
QPointer<PressWatch>& watch() {
    static QPointer<PressWatch> instance;
    return instance;
}

}  // namespace

void watchPresses() {
    if (qApp != nullptr && watch() == nullptr) {
        watch() = new PressWatch(*qApp);
    }
}

QWidget* dialogOpener(QWidget& window) {
    if (const PressWatch* presses = watch(); presses != nullptr) {
        QAbstractButton* pressed = presses->pressed();
        if (pressed != nullptr && pressed->window() == &window) {
            return pressed;
        }
    }
    QWidget* focused = window.focusWidget();
    return focused != nullptr && namedControl(*focused) ? focused : nullptr;
}

}  // namespace corvane::ui
