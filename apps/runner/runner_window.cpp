#include "runner_window.h"

#include <QVariantMap>

namespace corvane::runner {

void presentOrAskForAttention(WindowPort& window) {
    if (!window.present()) {
        window.setUrgent(true);
    }
}

RunnerWindow::RunnerWindow(WindowPort& window, RunnerChannels& channels, bool background)
    : window_(window), channels_(channels), background_(background) {
    channels_.window.setRunnerHandler([this](const QString& method, const QVariant& arguments) {
        return handleWindowCall(method, arguments);
    });
    channels_.tray.setRunnerHandler([this](const QString& method, const QVariant& arguments) {
        return handleTrayCall(method, arguments);
    });
}

RunnerWindow::~RunnerWindow() {
    channels_.window.setRunnerHandler({});
    channels_.tray.setRunnerHandler({});
}

ChannelReply RunnerWindow::handleWindowCall(const QString& method, const QVariant&) {
    if (method == QLatin1String("present")) {
        if (window_.exists()) {
            presentOrAskForAttention(window_);
        }
        return ChannelReply::success();
    }
    if (method == QLatin1String("minimize")) {
        if (!window_.exists()) {
            return ChannelReply::error(QStringLiteral("UNAVAILABLE"),
                                       QStringLiteral("Corvane has no window to minimise"));
        }
        window_.minimize();
        return ChannelReply::success();
    }
    if (method == QLatin1String("isBackground")) {
        return ChannelReply::success(background_);
    }
    if (method == QLatin1String("quit")) {
        quitting_ = true;
        if (window_.exists()) {
            window_.postClose();
        }
        return ChannelReply::success();
    }
    return ChannelReply::notImplemented();
}

ChannelReply RunnerWindow::handleTrayCall(const QString& method, const QVariant& arguments) {
    if (method == QLatin1String("init")) {
        return ChannelReply::success(QVariantMap{
            {QStringLiteral("available"), false},
            {QStringLiteral("hostPresent"), false},
            {QStringLiteral("reason"),
             QStringLiteral("No notification-area icon in this build; while unattended access is on, closing "
                            "the window minimises it")}});
    }
    if (method == QLatin1String("update")) {
        flags_ = readCloseFlags(arguments, flags_);
        return ChannelReply::success();
    }
    return ChannelReply::notImplemented();
}

bool RunnerWindow::closeRequested() {
    const CloseDecision decision = closeRule(flags_, quitting_);
    if (!decision.withhold) {
        return false;
    }
    if (decision.sendEndsSession) {
        channels_.tray.callApp(QStringLiteral("closeEndsSession"));
    }
    window_.minimize();
    if (decision.sendKept) {
        channels_.tray.callApp(QStringLiteral("closeKept"));
    }
    return true;
}

}  // namespace corvane::runner
