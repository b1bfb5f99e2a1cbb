#include "desktop/desktop_tray.h"

#include <QEventLoop>
#include <QTimer>
#include <QVariantMap>
#include <memory>

namespace corvane {

namespace {

// Runs the work and returns once it has finished, or failed, or `limit` (when given) has passed;
// the events of the loop go on meanwhile. Work that outlives the limit goes on by itself.
void waitAtMost(const std::function<QCoro::Task<>()>& work, std::optional<std::chrono::milliseconds> limit) {
    if (!work) {
        return;
    }
    auto loop = std::make_shared<QEventLoop>();
    auto done = std::make_shared<bool>(false);
    [](std::function<QCoro::Task<>()> step, std::shared_ptr<QEventLoop> waiting,
       std::shared_ptr<bool> finished) -> QCoro::Task<> {
        try {
            co_await step();
        } catch (...) {
        }
        *finished = true;
        waiting->quit();
    }(work, loop, done);
    if (*done) {
        return;
    }
    if (limit) {
        QTimer::singleShot(*limit, loop.get(), [loop] { loop->quit(); });
    }
    loop->exec();
}

QCoro::Task<> pauseOrShowSettings(std::function<QCoro::Task<>()> pause, std::function<void()> showSettings) {
    bool paused = false;
    if (pause) {
        try {
            co_await pause();
            paused = true;
        } catch (...) {
        }
    }
    if (!paused && showSettings) {
        showSettings();
    }
}

QCoro::Task<> quietly(std::function<QCoro::Task<>()> work) {
    try {
        co_await work();
    } catch (...) {
    }
}

}  // namespace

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

ChannelReply DesktopTray::handle(const QString& method, const QVariant& arguments) {
    if (method == QLatin1String("hostChanged")) {
        return ChannelReply::success();
    }
    if (method == QLatin1String("quit")) {
        waitAtMost(onQuit, quitWait);
        return ChannelReply::success(true);
    }
    if (method == QLatin1String("closing")) {
        waitAtMost(onClosing, std::nullopt);
        return ChannelReply::success(true);
    }
    if (method == QLatin1String("action")) {
        act(arguments);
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

void DesktopTray::act(const QVariant& argument) {
    const QString action = argument.typeId() == QMetaType::QString ? argument.toString() : QString();
    if (action == QLatin1String("pause")) {
        pauseOrShowSettings(onPause, showSettings);
    } else if (action == QLatin1String("resume")) {
        // Resuming is done on the settings page.
        if (showSettings) {
            showSettings();
        }
    } else if (action == QLatin1String("endSession") && onEndSessions) {
        quietly(onEndSessions);
    }
}

}  // namespace corvane
