// DeskClient: the unattended settings (unattended/UnattendedSettings), what they need of the desk,
// and the screens' routes to them.
#include "clipboard/clipboard_rules.h"
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "input/desk_input.h"
#include "unattended/unattended_host.h"
#include "unattended/unattended_settings.h"

namespace corvane {

using namespace unattended;

void DeskClient::setUpUnattendedSettings() {
    UnattendedSettingsPort port;
    port.waitForIdentity = [this](QCoro::Task<DeviceIdentity> read) {
        return parts_->identity.keyringWait(std::move(read));
    };
    port.waitForPolicy = [this](QCoro::Task<LoadedPolicy> read) {
        return parts_->identity.keyringWait(std::move(read));
    };
    port.waitForLockout = [this](QCoro::Task<LockoutState> read) {
        return parts_->identity.keyringWait(std::move(read));
    };
    port.endpoint = [this] { return endpoint(); };
    port.publicId = [this] { return publicId(); };
    port.screenShared = [this] { return screenMayBeShared(); };
    port.endRevoked = [this](bool all, std::optional<QString> revoked) {
        return parts_->unattendedHost->endRevoked(all, revoked);
    };
    port.reRegister = [this] { return reRegister(); };
    port.readable = [this]() -> QCoro::Task<> {
        if (link().online) {
            try {
                co_await reRegister();
            } catch (...) {
            }
        } else if (background_ && advertiseUnattended() && !link().stayOffline && !link().replaced) {
            co_await connect(false);
        }
    };
    port.dropEnrollment = [this] { parts_->unattendedHost->dropEnrollment(); };
    port.serviceError = [this](const QString& text) { error_ = text; };
    port.changed = [this] { emit changed(); };
    parts_->unattendedSettings =
        std::make_unique<UnattendedSettings>(secrets_, setup_.autostart, std::move(port), this);
}

QCoro::Task<> DeskClient::loadUnattended() {
    return parts_->unattendedSettings->load();
}

QCoro::Task<> DeskClient::retryLoadUnattended() {
    return parts_->unattendedSettings->retryLoad();
}

QString DeskClient::autostartProblem() const {
    return parts_->unattendedSettings->autostartProblem();
}

QString DeskClient::identityProblem() const {
    return hub()->parts_->unattendedSettings->identityProblem();
}

int DeskClient::policyRetries() const {
    return parts_->unattendedSettings->policyRetries();
}

bool DeskClient::advertiseUnattended() const {
    return hub()->parts_->unattendedSettings->advertisedAt(endpoint());
}

const UnattendedPolicy& DeskClient::policy() const {
    return parts_->unattendedSettings->policy();
}

const UnattendedAuthenticator& DeskClient::authenticator() const {
    return parts_->unattendedSettings->authenticator();
}

const DeviceIdentity* DeskClient::deviceIdentity() const {
    return hub()->parts_->unattendedSettings->deviceIdentity();
}

bool DeskClient::policyUnreadable() const {
    return parts_->unattendedSettings->policyUnreadable();
}

QString DeskClient::unattendedError() const {
    return parts_->unattendedSettings->error();
}

QCoro::Task<> DeskClient::enableUnattended() {
    return parts_->unattendedSettings->enable();
}

QCoro::Task<> DeskClient::disableUnattended() {
    return parts_->unattendedSettings->disable();
}

QCoro::Task<> DeskClient::pauseUnattended() {
    return parts_->unattendedSettings->pause();
}

QCoro::Task<> DeskClient::resumeUnattended() {
    return parts_->unattendedSettings->resume();
}

QCoro::Task<> DeskClient::setUnattendedPassword(QString password, bool recordConsent) {
    return parts_->unattendedSettings->setPassword(std::move(password), recordConsent);
}

QCoro::Task<> DeskClient::removeUnattendedPassword() {
    return parts_->unattendedSettings->removePassword();
}

QCoro::Task<> DeskClient::setPasswordCapabilities(QStringList capabilities) {
    return parts_->unattendedSettings->setPasswordCapabilities(std::move(capabilities));
}

QCoro::Task<> DeskClient::removeGrant(QString deviceId) {
    return parts_->unattendedSettings->removeGrant(std::move(deviceId));
}

QCoro::Task<> DeskClient::setGrantCapabilities(QString deviceId, QStringList capabilities) {
    return parts_->unattendedSettings->setGrantCapabilities(std::move(deviceId), std::move(capabilities));
}

QCoro::Task<bool> DeskClient::enableTotp(QString secret, QString code) {
    return parts_->unattendedSettings->enableTotp(std::move(secret), std::move(code));
}

QCoro::Task<> DeskClient::disableTotp() {
    return parts_->unattendedSettings->disableTotp();
}

QCoro::Task<> DeskClient::setUnattendedMonitor(std::optional<QString> monitor) {
    return parts_->unattendedSettings->setMonitor(std::move(monitor));
}

QCoro::Task<> DeskClient::clearLockouts() {
    return parts_->unattendedSettings->clearLockouts();
}

QCoro::Task<> DeskClient::recordUnattendedConsent() {
    return parts_->unattendedSettings->recordConsent();
}

QCoro::Task<> DeskClient::setStartAtLogin(bool on) {
    return parts_->unattendedSettings->setStartAtLogin(on);
}

QString DeskClient::newTotpSecret() {
    return UnattendedSettings::newTotpSecret();
}

QString DeskClient::totpUri(const QString& secret) const {
    return parts_->unattendedSettings->totpUri(secret);
}

bool DeskClient::holdsAuthenticatorKey(const QString& text) const {
    return corvane::holdsAuthenticatorKey(text, hub()->parts_->unattendedSettings->authenticatorSecret());
}

QCoro::Task<Json> DeskClient::unattendedMonitors() {
    if (!inputSupported() || parts_->slot->hasSession()) {
        co_return Json::array();
    }
    const std::shared_ptr<DeskInput> input = parts_->input->parts();
    co_await input->native.probe();
    Json monitors = input->native.displays();
    co_await input->native.close();
    co_return monitors;
}

}  // namespace corvane
