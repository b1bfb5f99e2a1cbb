#include "window/window_control.h"

namespace corvane {

ChannelReply WindowControl::call(const QString& method, const QVariant& arguments) const {
    return channel_ != nullptr ? channel_->callRunner(method, arguments) : ChannelReply::notImplemented();
}

void WindowControl::present() const {
    call(QStringLiteral("present"));
}

bool WindowControl::minimize() const {
    return call(QStringLiteral("minimize")).ok();
}

void WindowControl::setFullscreen(bool on) const {
    call(QStringLiteral("fullscreen"), on);
}

bool WindowControl::quit() const {
    return call(QStringLiteral("quit")).ok();
}

}  // namespace corvane
