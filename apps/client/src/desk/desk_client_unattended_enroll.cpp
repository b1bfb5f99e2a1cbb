// The host's enrolment of a trusted device during an attended session: the controller proves its
// device key, the person compares the fingerprint and chooses what it may do, and the policy keeps it.
#include <QPointer>

#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "peer/session_media.h"
#include "rtc/data_channel.h"
#include "unattended/auth_texts.h"
#include "unattended/unattended_access.h"
#include "unattended/unattended_settings.h"

namespace corvane {

using namespace unattended;

void DeskClient::hostAuthUnsupported(const Json& message) {
    const auto exchange = unattended_->enrollAuth;
    if (!exchange || exchange->answered ||
        json::text(message, "nonce", 64) != std::optional<std::string>(exchange->nonce.toStdString())) {
        return;
    }
    unattended_->enrollTimer.stop();
    exchange->answered = true;
    unattended_->enrollAuth.reset();
    const QString reason = QString::fromStdString(json::text(message, "reason", 64).value_or(""));
    unattended_->enrollStatus = describeEnrollDecline(reason, peerName());
    if (reason == QLatin1String("browser")) {
        media().enrolPossible = false;
    }
    emit changed();
}

bool DeskClient::canEnroll() const {
    return host() && active() && !sessionUnattended() && media().enrolPossible &&
           unattendedSettings_->policy().enabled && slot_->record &&
           unattendedSettings_->policy().grantFor(slot_->record->controllerDeviceId) == nullptr &&
           !unattended_->enrollAuth && !unattended_->enrollCandidate && media().controlChannel &&
           media().controlChannel->isOpen();
}

bool DeskClient::enrollInProgress() const {
    return host() && active() && (unattended_->enrollAuth || unattended_->enrollCandidate);
}

bool DeskClient::peerTrusted() const {
    return host() && slot_->record &&
           unattendedSettings_->policy().grantFor(slot_->record->controllerDeviceId) != nullptr;
}

QCoro::Task<> DeskClient::startEnroll() {
    refuseWideningWhileHolding();
    if (!canEnroll()) {
        throw StateError(QStringLiteral("Trusting a device is not available now"));
    }
    unattended_->enrollAuth = std::make_shared<HostAuthSession>(
        slot_->record->controllerDeviceId, QStringList{QStringLiteral("device-key")},
        QStringLiteral("enroll"), slot_->record->id, QDateTime::currentDateTimeUtc());
    sendControl(unattended_->enrollAuth->challenge());
    unattended_->enrollStatus = QStringLiteral("Waiting for the controller to prove its device key…");
    unattended_->enrollTimer.start(kAnswerSeconds * 1000);
    emit changed();
    co_return;
}

void DeskClient::cancelEnroll() {
    if (unattended_->enrollCandidate && unattended_->enrollAuth) {
        sendAuthResult(*unattended_->enrollAuth, AuthOutcome::failure(QStringLiteral("not_trusted")));
    }
    unattended_->enrollCandidate.reset();
    unattended_->enrollAuth.reset();
    unattended_->enrollStatus = QStringLiteral("The device was not added.");
    clearMinimizeNote();
    emit changed();
}

QCoro::Task<> DeskClient::confirmEnroll(QStringList capabilities) {
    if (!unattended_->enrollCandidate || !unattendedSettings_->policy().enabled) {
        co_return;
    }
    refuseWideningWhileHolding();
    unattendedSettings_->requireLoaded();
    const EnrollCandidate candidate = *unattended_->enrollCandidate;
    auto& grants = unattendedSettings_->policy().grants;
    const bool previous = unattendedSettings_->policy().grantFor(candidate.deviceId) != nullptr;
    std::erase_if(grants, [&](const TrustedDevice& d) { return d.deviceId == candidate.deviceId; });
    grants.push_back(TrustedDevice{candidate.deviceId, candidate.publicId, candidate.name,
                                   candidate.publicKey, trustableOf(jsonList(capabilities)),
                                   QDateTime::currentDateTimeUtc(),
                                   capabilities.contains(QStringLiteral("files.send"))});
    const std::shared_ptr<HostAuthSession> exchange = unattended_->enrollAuth;
    unattended_->enrollCandidate.reset();
    unattended_->enrollAuth.reset();
    QPointer<DeskClient> guard(this);
    std::exception_ptr failure;
    try {
        const std::optional<QString> revoked =
            previous ? std::optional<QString>(QStringLiteral("device:") + candidate.deviceId) : std::nullopt;
        std::vector<std::function<QCoro::Task<>()>> steps{unattendedSettings_->policySaver()};
        auto applying = unattendedSettings_->apply(std::move(steps), false, revoked);
        co_await std::move(applying);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    if (failure) {
        std::erase_if(unattendedSettings_->policy().grants,
                      [&](const TrustedDevice& d) { return d.deviceId == candidate.deviceId; });
        if (exchange) {
            sendAuthResult(*exchange, AuthOutcome::failure(QStringLiteral("not_trusted")));
        }
        unattended_->enrollStatus = QStringLiteral("The device could not be saved as trusted.");
        emit changed();
        std::rethrow_exception(failure);
    }
    if (exchange) {
        sendAuthResult(*exchange, AuthOutcome{true});
    }
    unattended_->enrollStatus = candidate.name + QStringLiteral(" is now trusted for unattended access.");
    emit changed();
}

const EnrollCandidate* DeskClient::enrollCandidate() const {
    return unattended_->enrollCandidate ? &*unattended_->enrollCandidate : nullptr;
}

void DeskClient::enrollOutlived() {
    unattended_->enrollStatus =
        QStringLiteral("The session ended before the device was added; nothing was stored.");
    clearMinimizeNote();
    emit changed();
}

QString DeskClient::enrollStatus() const {
    return unattended_->enrollStatus;
}

}  // namespace corvane
