#include "desktop/desktop_tray.h"

#include <QVariantMap>

namespace corvane {

DesktopTray::DesktopTray(std::function<TrayState()> read, MethodChannel* channel, QObject* parent)
    : QObject(parent), read_(std::move(read)), channel_(channel) {}

DesktopTray::~DesktopTray() {
    if (channel_ != nullptr) {
        channel_->setAppHandler({});
    }
}

void DesktopTray::start() {
    if (channel_ != nullptr) {
        channel_->setAppHandler(
            [this](const QString& method, const QVariant& arguments) { return handle(method, arguments); });
        // The runner's answer (whether it has a tray icon) changes nothing here; a runner without
        // a tray side is no failure.
        channel_->callRunner(QStringLiteral("init"),
                             QVariantMap{{QStringLiteral("title"), QStringLiteral("Corvane")}});
    }
    refresh();
}

void DesktopTray::refresh() {
    TrayState state = read_();
    if (state == last_) {
        return;
    }
    last_ = std::move(state);
    if (channel_ != nullptr) {
        channel_->callRunner(QStringLiteral("update"), last_->toMap());
    }
}

ChannelReply DesktopTray::handle(const QString& method, const QVariant&) {
    if (method == QLatin1String("hostChanged")) {
        return ChannelReply::success();
    }
    if (method == QLatin1String("closeKept")) {
        if (onCloseKept) {
            onCloseKept();
        }
        return ChannelReply::success();
    }
    if (method == QLatin1String("closeEndsSession")) {
        if (read_().endOnClose && onCloseEndsSession) {
            onCloseEndsSession();
        }
        return ChannelReply::success(true);
    }
    return ChannelReply::notImplemented();
}

}  // namespace corvane
