#include "sound/sound_exchange.h"

#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>

#include "core/errors.h"
#include "corvane/json/strict.h"

namespace corvane {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::chrono::milliseconds kReplyWait{75000};
constexpr std::chrono::milliseconds kPromptWait{60000};

const QString kSoundFailed = QStringLiteral("This computer's sound could not be started.");
const QString kNoAnswer = QStringLiteral("The host did not answer.");

}  // namespace

QString soundRequestId(std::int64_t nowMs) {
    return QStringLiteral("snd-%1-%2")
        .arg(QString::number(nowMs, 36))
        .arg(QString::number(QRandomGenerator::global()->bounded(1 << 30), 36));
}

SoundExchange::SoundExchange(const MonotonicClock& clock, SoundPort port)
    : clock_(clock), port_(std::move(port)) {
    requestTimer_.setSingleShot(true);
    pendingTimer_.setSingleShot(true);
    QObject::connect(&requestTimer_, &QTimer::timeout, this, [this] {
        if (!request_ || request_->state != QLatin1String("asking")) {
            return;
        }
        request_->state = QStringLiteral("timeout");
        request_->text = QStringLiteral("No answer from the host about sound.");
        port_.notify(request_->text);
        port_.changed();
    });
    QObject::connect(&pendingTimer_, &QTimer::timeout, this, [this] {
        if (pending_) {
            answer(false, pending_->id, kNoAnswer);
        }
    });
}

bool SoundExchange::request() {
    if (!port_.canRequest() || (request_ && request_->state == QLatin1String("asking"))) {
        return false;
    }
    const QString id = soundRequestId(QDateTime::currentMSecsSinceEpoch());
    request_ = SoundRequest{id, QStringLiteral("asking"), QStringLiteral("Asking for sound…")};
    port_.send({{"v", 1}, {"type", "sound.request"}, {"id", id.toStdString()}});
    requestTimer_.start(kReplyWait);
    port_.changed();
    return true;
}

void SoundExchange::receiveReply(const Json& message) {
    if (!validSoundReply(message) || !request_ ||
        QString::fromStdString(message["inReplyTo"].get<std::string>()) != request_->id) {
        return;
    }
    requestTimer_.stop();
    const QString result = QString::fromStdString(message["result"].get<std::string>());
    const auto reason = json::text(message, "reason", 100000);
    request_->state = result;
    request_->text = soundReplyText(result, reason ? QString::fromStdString(*reason) : QString());
    port_.notify(request_->text);
    port_.changed();
}

void SoundExchange::receiveRequest(const Json& message) {
    if (!validSoundRequest(message) || !port_.takesRequests()) {
        return;
    }
    const QString id = QString::fromStdString(message["id"].get<std::string>());
    SoundRequestFacts facts = port_.facts();
    facts.busy = pending_.has_value() || starting_;
    facts.declinedAt = declinedAt_;
    facts.now = clock_.now();
    const SoundDecision decision = soundRequestDecision(facts);
    if (!decision.ask) {
        reply(id, decision.result, decision.reason);
        return;
    }
    pending_ = HostSoundRequest{id, port_.partnerName()};
    port_.prompt(id, QStringLiteral("Sound request"), soundPromptText(pending_->name));
    pendingTimer_.start(kPromptWait);
    port_.changed();
}

QCoro::Task<> SoundExchange::answer(bool allow, QString id, QString reason) {
    if (!pending_ || pending_->id != id) {
        co_return;
    }
    pendingTimer_.stop();
    pending_.reset();
    port_.promptDone(id);
    if (!allow) {
        if (reason.isEmpty()) {
            declinedAt_ = clock_.now();
        }
        reply(id, QStringLiteral("denied"), reason);
        port_.changed();
        co_return;
    }
    starting_ = true;
    port_.changed();
    QPointer<SoundExchange> guard(this);
    QString failure;
    try {
        auto switching = port_.switchOn();
        co_await std::move(switching);
    } catch (const StateError& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = kSoundFailed;
    }
    if (!guard) {
        co_return;
    }
    starting_ = false;
    if (failure.isEmpty()) {
        reply(id, QStringLiteral("allowed"), QString());
    } else {
        reply(id, QStringLiteral("unavailable"), failure);
        port_.localNotify(failure);
    }
    port_.changed();
}

void SoundExchange::sessionEnded() {
    requestTimer_.stop();
    pendingTimer_.stop();
    request_.reset();
    declinedAt_.reset();
    starting_ = false;
    if (const auto withdrawn = std::exchange(pending_, std::nullopt)) {
        port_.promptDone(withdrawn->id);
    }
}

void SoundExchange::reply(const QString& id, const QString& result, const QString& reason) {
    Json message = {
        {"v", 1}, {"type", "sound.reply"}, {"inReplyTo", id.toStdString()}, {"result", result.toStdString()}};
    if (!reason.isEmpty()) {
        message["reason"] = reason.toStdString();
    }
    port_.send(message);
}

}  // namespace corvane
