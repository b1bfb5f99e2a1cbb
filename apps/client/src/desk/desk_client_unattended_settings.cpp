// DeskClient: the unattended settings (unattended/UnattendedSettings), what they need of the desk,
// and the screens' routes to them.
#include "clipboard/clipboard_rules.h"
#include "desk/desk_client.h"
#include "input/desk_input.h"
#include "unattended/unattended_host.h"
#include "unattended/unattended_settings.h"

namespace corvane {

using namespace unattended;

void DeskClient::setUpUnattendedSettings() {
    UnattendedSettingsPort port;
    port.waitForIdentity = [this](QCoro::Task<DeviceIdentity> read) { return keyringWait(std::move(read)); };
    port.waitForPolicy = [this](QCoro::Task<LoadedPolicy> read) { return keyringWait(std::move(read)); };
    port.waitForLockout = [this](QCoro::Task<LockoutState> read) { return keyringWait(std::move(read)); };
    port.endpoint = [this] { return endpoint(); };
    port.publicId = [this] { return publicId(); };
    port.screenShared = [this] { return screenMayBeShared(); };
    port.endRevoked = [this](bool all, std::optional<QString> revoked) { return endRevoked(all, revoked); };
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
    port.dropEnrollment = [this] { unattendedHost_->dropEnrollment(); };
    port.serviceError = [this](const QString& text) { error_ = text; };
    port.changed = [this] { emit changed(); };
    unattendedSettings_ =
        std::make_unique<UnattendedSettings>(secrets_, setup_.autostart, std::move(port), this);
}

QCoro::Task<> DeskClient::loadUnattended() {
    return unattendedSettings_->load();
}

QCoro::Task<> DeskClient::retryLoadUnattended() {
    return unattendedSettings_->retryLoad();
}

QString DeskClient::autostartProblem() const {
    return unattendedSettings_->autostartProblem();
}

QString DeskClient::identityProblem() const {
    return hub()->unattendedSettings_->identityProblem();
}

int DeskClient::policyRetries() const {
    return unattendedSettings_->policyRetries();
}

bool DeskClient::advertiseUnattended() const {
    return hub()->unattendedSettings_->advertisedAt(endpoint());
}

const UnattendedPolicy& DeskClient::policy() const {
    return unattendedSettings_->policy();
}

const UnattendedAuthenticator& DeskClient::authenticator() const {
    return unattendedSettings_->authenticator();
}

const DeviceIdentity* DeskClient::deviceIdentity() const {
    return hub()->unattendedSettings_->deviceIdentity();
}

bool DeskClient::policyUnreadable() const {
    return unattendedSettings_->policyUnreadable();
}

QString DeskClient::unattendedError() const {
    return unattendedSettings_->error();
}

QCoro::Task<> DeskClient::enableUnattended() {
    return unattendedSettings_->enable();
}

QCoro::Task<> DeskClient::disableUnattended() {
    return unattendedSettings_->disable();
}

QCoro::Task<> DeskClient::pauseUnattended() {
    return unattendedSettings_->pause();
}

QCoro::Task<> DeskClient::resumeUnattended() {
    return unattendedSettings_->resume();
}

QCoro::Task<> DeskClient::setUnattendedPassword(QString password, bool recordConsent) {
    return unattendedSettings_->setPassword(std::move(password), recordConsent);
}

QCoro::Task<> DeskClient::removeUnattendedPassword() {
    return unattendedSettings_->removePassword();
}

QCoro::Task<> DeskClient::setPasswordCapabilities(QStringList capabilities) {
    return unattendedSettings_->setPasswordCapabilities(std::move(capabilities));
}

QCoro::Task<> DeskClient::removeGrant(QString deviceId) {
    return unattendedSettings_->removeGrant(std::move(deviceId));
}

QCoro::Task<> DeskClient::setGrantCapabilities(QString deviceId, QStringList capabilities) {
    return unattendedSettings_->setGrantCapabilities(std::move(deviceId), std::move(capabilities));
}

QCoro::Task<bool> DeskClient::enableTotp(QString secret, QString code) {
    return unattendedSettings_->enableTotp(std::move(secret), std::move(code));
}

QCoro::Task<> DeskClient::disableTotp() {
    return unattendedSettings_->disableTotp();
}

QCoro::Task<> DeskClient::setUnattendedMonitor(std::optional<QString> monitor) {
    return unattendedSettings_->setMonitor(std::move(monitor));
}

QCoro::Task<> DeskClient::clearLockouts() {
    return unattendedSettings_->clearLockouts();
}

QCoro::Task<> DeskClient::recordUnattendedConsent() {
    return unattendedSettings_->recordConsent();
}

QCoro::Task<> DeskClient::setStartAtLogin(bool on) {
    return unattendedSettings_->setStartAtLogin(on);
}

QString DeskClient::newTotpSecret() {
    return UnattendedSettings::newTotpSecret();
}

QString DeskClient::totpUri(const QString& secret) const {
    return unattendedSettings_->totpUri(secret);
}

QString DeskClient::authenticatorSecretNow() const {
    return hub()->unattendedSettings_->authenticatorSecret();
}

bool DeskClient::holdsAuthenticatorKey(const QString& text) const {
    return corvane::holdsAuthenticatorKey(text, authenticatorSecretNow());
}

QCoro::Task<Json> DeskClient::unattendedMonitors() {
    if (!inputSupported() || hasSession()) {
        co_return Json::array();
    }
    const std::shared_ptr<DeskInput> input = deskInput();
    co_await input->native.probe();
    Json monitors = input->native.displays();
    co_await input->native.close();
    co_return monitors;
}

}  // namespace corvane
