#include "qt_window_port.h"

#include <QEvent>

#include "window_ops.h"
#include "x11_urgency.h"

namespace corvane::runner {

QtWindowPort::QtWindowPort(QMainWindow& window) : window_(&window) {}

void QtWindowPort::watchCloses(RunnerWindow& runner) {
    runner_ = &runner;
    window_->installEventFilter(this);
}

bool QtWindowPort::exists() const {
    return !window_.isNull();
}

bool QtWindowPort::present() {
    presentWindow(*window_);
    return window_->isActiveWindow();
}

void QtWindowPort::minimize() {
    minimizeWindow(*window_);
}

void QtWindowPort::setUrgent(bool on) {
    setUrgencyHint(*window_, on);
}

void QtWindowPort::postClose() {
    QMetaObject::invokeMethod(window_.data(), &QWidget::close, Qt::QueuedConnection);
}

bool QtWindowPort::eventFilter(QObject* watched, QEvent* event) {
    // Brought up by the user: whatever asked for their attention has it now.
    if (watched == window_ && event->type() == QEvent::WindowActivate) {
        setUrgencyHint(*window_, false);
    }
    if (watched == window_ && event->type() == QEvent::Close && runner_ != nullptr &&
        runner_->closeRequested()) {
        event->ignore();
        return true;
    }
    return false;
}

}  // namespace corvane::runner
