// The host's enrolment of a trusted device during an attended session: the controller proves its
// device key, the person compares the fingerprint and chooses what it may do, and the policy keeps it.
#include <QPointer>

#include "core/errors.h"
#include "corvane/json/strict.h"
#include "rtc/data_channel.h"
#include "session/host_session.h"
#include "unattended/auth_texts.h"
#include "unattended/unattended_host.h"
#include "unattended/unattended_settings.h"
#include "wire/user_message.h"

namespace corvane::unattended {

QCoro::Task<> UnattendedHost::enrollAnswered(std::shared_ptr<HostAuthSession> exchange,
                                             std::optional<AuthOutcome> outcome, std::exception_ptr failure) {
    if (failure) {
        exchange->answered = true;
        sendAuthResult(*exchange, AuthOutcome::failure(QStringLiteral("unsupported")));
        enrollTimer_.stop();
        enrollAuth_.reset();
        enrollStatus_ =
            QStringLiteral("Checking the controller's device key failed: ") + userMessage(failure);
        port_.changed();
        co_return;
    }
    if (!outcome) {
        co_return;
    }
    enrollTimer_.stop();
    if (outcome->ok) {
        const nlohmann::ordered_json& session = *port_.session();
        const QString name = textOf(session, "controllerName");
        enrollCandidate_ = EnrollCandidate{
            exchange->controllerDeviceId, textOf(session, "controllerPublicId"),
            name.isEmpty() ? QStringLiteral("Controller") : name, outcome->publicKey.value_or("")};
        enrollStatus_ = QStringLiteral("Compare the fingerprint with the controller screen.");
    } else {
        sendAuthResult(*exchange, *outcome);
        enrollAuth_.reset();
        enrollStatus_ = QStringLiteral("The controller could not prove its device key: ") +
                        hostAuthReason(outcome->reason.value_or("")) + ".";
    }
    port_.changed();
}

void UnattendedHost::authUnsupported(const nlohmann::ordered_json& message) {
    const auto exchange = enrollAuth_;
    if (!exchange || exchange->answered ||
        json::text(message, "nonce", 64) != std::optional<std::string>(exchange->nonce.toStdString())) {
        return;
    }
    enrollTimer_.stop();
    exchange->answered = true;
    enrollAuth_.reset();
    const QString reason = QString::fromStdString(json::text(message, "reason", 64).value_or(""));
    enrollStatus_ = describeEnrollDecline(reason, port_.peerName());
    if (reason == QLatin1String("browser")) {
        port_.enrolImpossible();
    }
    port_.changed();
}

bool UnattendedHost::canEnroll() const {
    const SessionRecord* record = port_.record();
    const rtc::DataChannel* channel = port_.controlChannel();
    return port_.hosting() && port_.active() && !port_.sessionUnattended() && port_.enrolPossible() &&
           settings_.policy().enabled && record != nullptr &&
           settings_.policy().grantFor(record->controllerDeviceId) == nullptr && !enrollAuth_ &&
           !enrollCandidate_ && channel != nullptr && channel->isOpen();
}

bool UnattendedHost::enrollInProgress() const {
    return port_.hosting() && port_.active() && (enrollAuth_ || enrollCandidate_);
}

bool UnattendedHost::peerTrusted() const {
    const SessionRecord* record = port_.record();
    return port_.hosting() && record != nullptr &&
           settings_.policy().grantFor(record->controllerDeviceId) != nullptr;
}

QCoro::Task<> UnattendedHost::startEnroll() {
    port_.refuseWideningWhileHolding();
    if (!canEnroll()) {
        throw StateError(QStringLiteral("Trusting a device is not available now"));
    }
    const SessionRecord* record = port_.record();
    enrollAuth_ = std::make_shared<HostAuthSession>(
        record->controllerDeviceId, QStringList{QStringLiteral("device-key")}, QStringLiteral("enroll"),
        record->id, QDateTime::currentDateTimeUtc());
    port_.sendControl(enrollAuth_->challenge());
    enrollStatus_ = QStringLiteral("Waiting for the controller to prove its device key…");
    enrollTimer_.start(kAnswerSeconds * 1000);
    port_.changed();
    co_return;
}

void UnattendedHost::cancelEnroll() {
    if (enrollCandidate_ && enrollAuth_) {
        sendAuthResult(*enrollAuth_, AuthOutcome::failure(QStringLiteral("not_trusted")));
    }
    enrollCandidate_.reset();
    enrollAuth_.reset();
    enrollStatus_ = QStringLiteral("The device was not added.");
    port_.clearMinimizeNote();
    port_.changed();
}

QCoro::Task<> UnattendedHost::confirmEnroll(QStringList capabilities) {
    if (!enrollCandidate_ || !settings_.policy().enabled) {
        co_return;
    }
    port_.refuseWideningWhileHolding();
    settings_.requireLoaded();
    const EnrollCandidate candidate = *enrollCandidate_;
    auto& grants = settings_.policy().grants;
    const bool previous = settings_.policy().grantFor(candidate.deviceId) != nullptr;
    std::erase_if(grants, [&](const TrustedDevice& d) { return d.deviceId == candidate.deviceId; });
    grants.push_back(TrustedDevice{candidate.deviceId, candidate.publicId, candidate.name,
                                   candidate.publicKey, trustableOf(jsonList(capabilities)),
                                   QDateTime::currentDateTimeUtc(),
                                   capabilities.contains(QStringLiteral("files.send"))});
    const std::shared_ptr<HostAuthSession> exchange = enrollAuth_;
    enrollCandidate_.reset();
    enrollAuth_.reset();
    QPointer<UnattendedHost> guard(this);
    std::exception_ptr failure;
    try {
        const std::optional<QString> revoked =
            previous ? std::optional<QString>(QStringLiteral("device:") + candidate.deviceId) : std::nullopt;
        std::vector<std::function<QCoro::Task<>()>> steps{settings_.policySaver()};
        auto applying = settings_.apply(std::move(steps), false, revoked);
        co_await std::move(applying);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    if (failure) {
        std::erase_if(settings_.policy().grants,
                      [&](const TrustedDevice& d) { return d.deviceId == candidate.deviceId; });
        if (exchange) {
            sendAuthResult(*exchange, AuthOutcome::failure(QStringLiteral("not_trusted")));
        }
        enrollStatus_ = QStringLiteral("The device could not be saved as trusted.");
        port_.changed();
        std::rethrow_exception(failure);
    }
    if (exchange) {
        sendAuthResult(*exchange, AuthOutcome{true});
    }
    enrollStatus_ = candidate.name + QStringLiteral(" is now trusted for unattended access.");
    port_.changed();
}

void UnattendedHost::enrollOutlived() {
    enrollStatus_ = QStringLiteral("The session ended before the device was added; nothing was stored.");
    port_.clearMinimizeNote();
    port_.changed();
}

void UnattendedHost::dropEnrollment() {
    if (enrollAuth_ && !enrollAuth_->answered) {
        enrollAuth_->answered = true;
        sendAuthResult(*enrollAuth_, AuthOutcome::failure(QStringLiteral("unsupported")));
    }
    enrollAuth_.reset();
    enrollCandidate_.reset();
}

}  // namespace corvane::unattended
