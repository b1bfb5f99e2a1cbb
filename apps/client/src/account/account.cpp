#include "account/account.h"

#include <QPointer>

#include "account/account_texts.h"
#include "core/quietly.h"
#include "corvane/json/strict.h"
#include "presence/retryable.h"
#include "wire/endpoint.h"
#include "wire/endpoints.h"

namespace corvane {

namespace {

// The start and an endpoint change do not wait longer for the configuration.
constexpr std::chrono::milliseconds kConfigLimit{5000};

int secondsUntil(std::optional<std::chrono::milliseconds> at, std::chrono::milliseconds now) {
    if (!at || *at <= now) {
        return 0;
    }
    return static_cast<int>((*at - now + std::chrono::milliseconds(999)) / std::chrono::seconds(1));
}

}  // namespace

Account::Account(AccountPort port) : port_(std::move(port)) {}

const AccountState& Account::shared() const {
    return port_.hub().state_;
}

QString Account::endpointKey() const {
    return corvane::endpointKey(port_.endpoint());
}

AccountsMode Account::accountsMode() const {
    const AccountState& a = shared();
    return a.accountsModeEndpoint == endpointKey() ? a.serviceAccountsMode : AccountsMode::Unknown;
}

bool Account::accountsOn() const {
    const AccountsMode mode = accountsMode();
    return mode == AccountsMode::Optional || mode == AccountsMode::Required;
}

bool Account::signedIn() const {
    const AccountState& a = shared();
    return a.accountEndpoint == endpointKey() && !a.accountToken.isEmpty();
}

std::optional<AccountInfo> Account::account() const {
    const AccountState& a = shared();
    return a.accountEndpoint == endpointKey() ? a.accountInfo : std::nullopt;
}

QList<AccountDevice> Account::accountDevices() const {
    const AccountState& a = shared();
    return a.accountEndpoint == endpointKey() ? a.accountDeviceList : QList<AccountDevice>();
}

bool Account::signInBlocking() const {
    return accountsOn() && !signedIn() &&
           (shared().signInRequired || accountsMode() == AccountsMode::Required);
}

bool Account::showSignIn() const {
    return accountsOn() && !signedIn() && (signInBlocking() || !shared().signInSkipped);
}

bool Account::canSkipSignIn() const {
    return accountsOn() && !signedIn() && !signInBlocking();
}

int Account::signInResendWait() const {
    return secondsUntil(shared().signInResendAt, port_.now());
}

int Account::deletionResendWait() const {
    return secondsUntil(shared().deletionResendAt, port_.now());
}

QString Account::signInErrorText(const std::exception& error) const {
    if (const auto* refused = dynamic_cast<const ApiError*>(&error)) {
        return accountErrorText(*refused);
    }
    return port_.connectErrorMessage(error);
}

ApiAuth Account::registerAuth() const {
    return accountsOn() && signedIn() ? ApiAuth::Account : ApiAuth::Device;
}

QCoro::Task<> Account::loadAuthConfig(milliseconds firstByteLimit) {
    const QString endpoint = endpointKey();
    QPointer<Account> guard(this);
    std::optional<Json> answer;
    try {
        answer = co_await port_.api("GET", QStringLiteral("/v1/auth/config"), std::nullopt, ApiAuth::None,
                                    firstByteLimit);
    } catch (const ApiError&) {
        if (retryableConnectError(std::current_exception())) {
            throw;
        }
        // Any other refusal means the service has no sign-in configuration: accounts are off.
    }
    if (!guard || endpointKey() != endpoint) {
        co_return;
    }
    const AuthConfig config = parseAuthConfig(answer.value_or(Json::object()));
    state_.serviceAccountsMode = config.accounts;
    state_.accountsModeEndpoint = endpoint;
    state_.codeLength = config.codeLength;
    state_.codeLifetimeSeconds = config.codeLifetimeSeconds;
    if (answer && answer->is_object()) {
        port_.announcement(json::member(*answer, "announcement"));
    }
    port_.changed();
}

QCoro::Task<> Account::load() {
    if (!validEndpoint(port_.endpoint())) {
        co_return;
    }
    QPointer<Account> guard(this);
    co_await loadStoredAccount();
    if (!guard) {
        co_return;
    }
    try {
        co_await loadAuthConfig(kConfigLimit);
    } catch (...) {
        // Without the configuration the desk starts as before; connect reads it again.
    }
    if (!guard) {
        co_return;
    }
    if (accountsOn() && signedIn()) {
        quietly(refresh());
    }
    port_.changed();
}

QCoro::Task<> Account::loadStoredAccount() {
    const QString key = endpointKey();
    if (state_.accountEndpoint == key) {
        co_return;
    }
    QPointer<Account> guard(this);
    std::optional<QString> stored;
    try {
        stored = co_await port_.keyringRead(accountStorageKey(key));
    } catch (...) {
        co_return;  // the desk stays signed out at this endpoint
    }
    if (!guard || endpointKey() != key) {
        co_return;
    }
    const auto account = decodeStoredAccount(stored);
    state_.accountEndpoint = key;
    state_.accountToken = account ? account->accountToken : QString();
    state_.accountInfo = account ? std::optional<AccountInfo>(account->info) : std::nullopt;
    state_.accountDeviceList.clear();
}

QCoro::Task<> Account::forgetAccount() {
    const QString key = state_.accountEndpoint.value_or(endpointKey());
    if (state_.accountInfo) {
        state_.signInEmail = state_.accountInfo->email;  // offered again by the sign-in view
    }
    state_.accountToken.clear();
    state_.accountInfo.reset();
    state_.accountDeviceList.clear();
    state_.accountEndpoint = key;
    try {
        co_await port_.keyringRemove(accountStorageKey(key));
    } catch (...) {
        // The token is forgotten here; a stale stored one is refused by the service.
    }
}

QCoro::Task<> Account::refresh() {
    if (Account& hub = port_.hub(); &hub != this) {
        co_await hub.refresh();
        co_return;
    }
    if (!accountsOn() || !signedIn()) {
        co_return;
    }
    const QString key = endpointKey();
    const QString token = state_.accountToken;
    const milliseconds startedAt = port_.now();
    QPointer<Account> guard(this);
    std::optional<Json> answer;
    std::exception_ptr failure;
    try {
        answer = co_await port_.api("GET", QStringLiteral("/v1/auth/me"), std::nullopt, ApiAuth::Account,
                                    std::nullopt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || endpointKey() != key || state_.accountToken != token) {
        co_return;  // the answer belongs to another account
    }
    state_.accountError.clear();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const ApiError& error) {
            // A demand of a sign-in has its own handling; the panel shows no listing error for it.
            if (error.code != QLatin1String("SIGN_IN_REQUIRED")) {
                state_.accountError = signInErrorText(error);
            }
        } catch (const std::exception& error) {
            state_.accountError = signInErrorText(error);
        }
        port_.changed();
        std::rethrow_exception(failure);
    }
    if (auto me = parseMe(*answer)) {
        state_.accountInfo = me->account;
        state_.accountDeviceList = me->devices.value_or(QList<AccountDevice>());
        port_.devicesListed(state_.accountDeviceList, startedAt);
    }
    state_.twoStepEnabled = twoStepEnabledOf(*answer);
    port_.changed();
}

void Account::signInRequired(bool disconnectNow) {
    if (Account& hub = port_.hub(); &hub != this) {
        hub.signInRequired(disconnectNow);
        return;
    }
    if (!accountsOn()) {
        // The service asks for a sign-in although it was not known to run accounts: assume it
        // requires them until its configuration says otherwise.
        state_.serviceAccountsMode = AccountsMode::Required;
        state_.accountsModeEndpoint = endpointKey();
        quietly(loadAuthConfig());
    }
    state_.signInRequired = true;
    state_.signInSkipped = false;
    port_.accountGone();
    if (!state_.signingOut) {
        state_.signInMessage = signInToContinueText();
    }
    if (port_.connectedOrTrying()) {
        state_.resumeAfterSignIn = true;
    }
    port_.stopReconnect();
    if (!state_.accountToken.isEmpty() || state_.accountInfo) {
        forgetAccount();
    }
    port_.changed();
    if (disconnectNow && port_.online() && !port_.connecting()) {
        port_.disconnect(QStringLiteral("Offline"), false);
    }
}

void Account::resumeAfterSignIn() {
    if (!state_.resumeAfterSignIn || signInBlocking() || port_.online() || port_.connecting() ||
        port_.socketOpen()) {
        return;
    }
    state_.resumeAfterSignIn = false;
    port_.connect();
}

void Account::clearSignInDemand() {
    state_.signInRequired = false;
    state_.signInSkipped = false;
    state_.signInMessage.clear();
}

}  // namespace corvane
