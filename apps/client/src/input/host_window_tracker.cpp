#include "input/host_window_tracker.h"

#include <QEvent>
#include <QGuiApplication>

namespace corvane {

HostWindowTracker::HostWindowTracker(Changed onChanged, QObject* parent)
    : QObject(parent), onChanged_(std::move(onChanged)) {}

void HostWindowTracker::start() {
    if (started_) {
        return;
    }
    started_ = true;
    qApp->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { lifecycleChanged(state); });
    lifecycleChanged(QGuiApplication::applicationState(), true);
}

void HostWindowTracker::stop() {
    if (!started_) {
        return;
    }
    started_ = false;
    qApp->removeEventFilter(this);
    disconnect(qGuiApp, &QGuiApplication::applicationStateChanged, this, nullptr);
}

void HostWindowTracker::lifecycleChanged(Qt::ApplicationState state, bool force) {
    set(pointerInside_, state == Qt::ApplicationActive, force);
}

bool HostWindowTracker::eventFilter(QObject* watched, QEvent* event) {
    // Every pointer event reaches a window before its widgets; looking at windows alone sees each once.
    if (watched->isWindowType()) {
        switch (event->type()) {
            case QEvent::Leave:
            case QEvent::TouchEnd:
            case QEvent::TouchCancel:
                set(false, focused_, false);
                break;
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::Enter:
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::TabletMove:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
                set(true, focused_, false);
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void HostWindowTracker::set(bool pointerInside, bool focused, bool force) {
    if (!force && pointerInside == pointerInside_ && focused == focused_) {
        return;
    }
    pointerInside_ = pointerInside;
    focused_ = focused;
    onChanged_(focused_, pointerInside_);
}

}  // namespace corvane
