#include "ui/session/fullscreen_state.h"

namespace corvane::ui {

FullscreenState::FullscreenState(FullscreenTimings timings, QObject* parent)
    : QObject(parent), timings_(timings) {
    for (QTimer* timer : {&hintTimer_, &openTimer_, &closeTimer_}) {
        timer->setSingleShot(true);
    }
    hintTimer_.setInterval(timings_.hint);
    openTimer_.setInterval(timings_.open);
    closeTimer_.setInterval(timings_.close);
    connect(&hintTimer_, &QTimer::timeout, this, [this] { setHint(false); });
    connect(&openTimer_, &QTimer::timeout, this, &FullscreenState::openPanel);
    connect(&closeTimer_, &QTimer::timeout, this, &FullscreenState::closePanel);
}

void FullscreenState::set(bool on) {
    if (on == on_) {
        return;
    }
    on_ = on;
    if (on) {
        hintTimer_.start();
        hintVisible_ = true;
    } else {
        hintTimer_.stop();
        hintVisible_ = false;
        stopPanelTimers();
        panelOpen_ = false;
        hovered_ = false;
    }
    emit changed();
}

void FullscreenState::setHint(bool visible) {
    if (hintVisible_ != visible) {
        hintVisible_ = visible;
        emit changed();
    }
}

void FullscreenState::stopPanelTimers() {
    openTimer_.stop();
    closeTimer_.stop();
}

void FullscreenState::togglePanel() {
    if (panelOpen_) {
        closePanel();
    } else {
        openPanel();
    }
}

void FullscreenState::openPanel() {
    stopPanelTimers();
    if (!panelOpen_ && on_) {
        panelOpen_ = true;
        emit changed();
    }
}

void FullscreenState::closePanel() {
    stopPanelTimers();
    if (panelOpen_) {
        panelOpen_ = false;
        emit changed();
    }
}

void FullscreenState::closePanelSoon() {
    stopPanelTimers();
    if (panelOpen_) {
        closeTimer_.start();
    }
}

void FullscreenState::handleEntered() {
    closeTimer_.stop();
    if (!panelOpen_) {
        openTimer_.start();
    }
    if (!hovered_) {
        hovered_ = true;
        emit changed();
    }
}

void FullscreenState::handleLeft() {
    if (hovered_) {
        hovered_ = false;
        emit changed();
    }
    closePanelSoon();
}

void FullscreenState::panelEntered() {
    closeTimer_.stop();
}

void FullscreenState::setHandlePosition(double fraction) {
    if (handlePosition_ != fraction) {
        handlePosition_ = fraction;
        emit changed();
    }
}

void FullscreenState::resetHandle() {
    setHandlePosition(0.5);
}

}  // namespace corvane::ui
