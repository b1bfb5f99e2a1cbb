#include "window/window_minimize.h"

#include <QUuid>

#include "core/errors.h"
#include "corvane/json/strict.h"

namespace corvane {

using Json = nlohmann::ordered_json;

std::optional<QString> minimizeRefusal(bool remoteControlLive, bool remoteInputPaused,
                                       std::optional<std::chrono::milliseconds> sinceLastMinimize) {
    if (!remoteControlLive) {
        return QStringLiteral("not_allowed");
    }
    if (remoteInputPaused) {
        return QStringLiteral("host_confirming");
    }
    if (sinceLastMinimize && *sinceLastMinimize < std::chrono::seconds(2)) {
        return QStringLiteral("too_soon");
    }
    return std::nullopt;
}

QString minimizeRefusedText(const QString& reason) {
    QString why = QStringLiteral("that desk cannot minimize its window");
    if (reason == QLatin1String("not_allowed")) {
        why = QStringLiteral("keyboard and mouse are not allowed now");
    } else if (reason == QLatin1String("host_confirming")) {
        why = QStringLiteral("the person there is answering a question");
    } else if (reason == QLatin1String("too_soon")) {
        why = QStringLiteral("try again in a moment");
    }
    return QStringLiteral("The host did not minimize Corvane: ") + why;
}

QString minimizedForText(const QString& name) {
    return QStringLiteral("Minimised at ") + name + QStringLiteral("'s request");
}

WindowMinimize::WindowMinimize(const MonotonicClock& clock, MinimizePort port,
                               std::chrono::milliseconds answerWait)
    : clock_(clock), port_(std::move(port)) {
    answerTimer_.setSingleShot(true);
    answerTimer_.setInterval(answerWait);
    QObject::connect(&answerTimer_, &QTimer::timeout, this, [this] {
        // The id stays, so an answer that comes later is still shown.
        if (requestId_ && port_.sessionId() == requestSession_) {
            port_.notify(QStringLiteral(
                "The host did not answer: it runs an older Corvane. Ask the person there to minimize it, "
                "or to update Corvane."));
        }
    });
}

void WindowMinimize::request() {
    if (!port_.canControl()) {
        throw StateError(QStringLiteral("Keyboard and mouse are not allowed in this session"));
    }
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    requestSession_ = port_.sessionId();
    requestId_ = id;
    port_.send(Json{{"v", 1}, {"type", "window.minimize"}, {"id", id.toStdString()}});
    port_.notify(QStringLiteral("Asking the host to minimize Corvane…"));
    answerTimer_.start();
}

void WindowMinimize::receiveResult(const Json& message) {
    const auto inReplyTo = json::text(message, "inReplyTo", 64);
    const auto action = json::text(message, "action", 64);
    const auto ok = message.find("ok");
    if (!requestId_ || !inReplyTo || QString::fromStdString(*inReplyTo) != *requestId_ || !action ||
        *action != "minimize" || ok == message.end() || !ok->is_boolean()) {
        return;
    }
    requestId_.reset();
    answerTimer_.stop();
    if (ok->get<bool>()) {
        port_.notify(QStringLiteral("Corvane was minimized on the remote."));
        return;
    }
    const auto reason = json::text(message, "reason", 256);
    port_.notify(minimizeRefusedText(reason ? QString::fromStdString(*reason) : QString()));
}

void WindowMinimize::receiveRequest(const Json& message) {
    const auto id = json::text(message, "id", 64);
    if (!id || id->empty()) {
        return;
    }
    const std::optional<QString> session = port_.sessionId();
    const auto now = clock_.now();
    std::optional<std::chrono::milliseconds> since;
    if (minimizedAt_) {
        since = now - *minimizedAt_;
    }
    std::optional<QString> reason =
        minimizeRefusal(port_.remoteControlLive(), port_.remoteInputPaused(), since);
    if (!reason) {
        minimizedAt_ = now;
        if (!port_.minimizeWindow()) {
            reason = QStringLiteral("unavailable");
        }
    }
    if (port_.sessionId() != session) {
        return;
    }
    Json answer{
        {"v", 1}, {"type", "window.result"}, {"inReplyTo", *id}, {"action", "minimize"}, {"ok", !reason}};
    if (reason) {
        answer["reason"] = reason->toStdString();
    }
    port_.send(answer);
    if (!reason) {
        statusLine_ = minimizedForText(port_.partnerName());
        port_.changed();
    }
}

void WindowMinimize::sessionEnded() {
    requestId_.reset();
    requestSession_.reset();
    answerTimer_.stop();
    minimizedAt_.reset();
    statusLine_.clear();
}

}  // namespace corvane
