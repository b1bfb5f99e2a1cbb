// The account as the connection sees it: the service's sign-in configuration, the stored account
// of the current endpoint, its devices, and the service's demand of a sign-in.
#include "account/account_texts.h"
#include "core/quietly.h"
#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "presence/endpoints.h"
#include "presence/retryable.h"
#include "wire/endpoint.h"

namespace corvane {

namespace {

// The start and an endpoint change do not wait longer for the configuration.
constexpr milliseconds kConfigLimit{5000};

int secondsUntil(std::optional<milliseconds> at, milliseconds now) {
    if (!at || *at <= now) {
        return 0;
    }
    return static_cast<int>((*at - now + milliseconds(999)) / std::chrono::seconds(1));
}

}  // namespace

AccountsMode DeskClient::accountsMode() const {
    const AccountState& a = accountState();
    return a.accountsModeEndpoint == endpointKey(identity().endpoint) ? a.serviceAccountsMode
                                                                     : AccountsMode::Unknown;
}

bool DeskClient::accountsOn() const {
    const AccountsMode mode = accountsMode();
    return mode == AccountsMode::Optional || mode == AccountsMode::Required;
}

bool DeskClient::signedIn() const {
    const AccountState& a = accountState();
    return a.accountEndpoint == endpointKey(identity().endpoint) && !a.accountToken.isEmpty();
}

std::optional<AccountInfo> DeskClient::account() const {
    const AccountState& a = accountState();
    return a.accountEndpoint == endpointKey(identity().endpoint) ? a.accountInfo : std::nullopt;
}

QList<AccountDevice> DeskClient::accountDevices() const {
    const AccountState& a = accountState();
    return a.accountEndpoint == endpointKey(identity().endpoint) ? a.accountDeviceList
                                                                : QList<AccountDevice>();
}

bool DeskClient::signInBlocking() const {
    return accountsOn() && !signedIn() &&
           (accountState().signInRequired || accountsMode() == AccountsMode::Required);
}

bool DeskClient::showSignIn() const {
    return accountsOn() && !signedIn() && (signInBlocking() || !accountState().signInSkipped);
}

bool DeskClient::canSkipSignIn() const {
    return accountsOn() && !signedIn() && !signInBlocking();
}

int DeskClient::signInResendWait() const {
    return secondsUntil(accountState().signInResendAt, now());
}

int DeskClient::deletionResendWait() const {
    return secondsUntil(accountState().deletionResendAt, now());
}

QString DeskClient::signInErrorText(const std::exception& error) const {
    if (const auto* refused = dynamic_cast<const ApiError*>(&error)) {
        return accountErrorText(*refused);
    }
    return connectErrorMessage(error);
}

ApiAuth DeskClient::registerAuth() const {
    return accountsOn() && signedIn() ? ApiAuth::Account : ApiAuth::Device;
}

QCoro::Task<> DeskClient::loadAuthConfig(milliseconds firstByteLimit) {
    const QString endpoint = endpointKey(identity().endpoint);
    QPointer<DeskClient> guard(this);
    std::optional<Json> answer;
    try {
        answer = co_await apiAs("GET", QStringLiteral("/v1/auth/config"), std::nullopt, ApiAuth::None,
                                firstByteLimit);
    } catch (const ApiError&) {
        if (retryableConnectError(std::current_exception())) {
            throw;
        }
        // Any other refusal means the service has no sign-in configuration: accounts are off.
    }
    if (!guard || endpointKey(identity().endpoint) != endpoint) {
        co_return;
    }
    const AuthConfig config = parseAuthConfig(answer.value_or(Json::object()));
    account_.serviceAccountsMode = config.accounts;
    account_.accountsModeEndpoint = endpoint;
    account_.codeLength = config.codeLength;
    account_.codeLifetimeSeconds = config.codeLifetimeSeconds;
    if (answer && answer->is_object()) {
        announcementFromConfig(json::member(*answer, "announcement"));
    }
    emit changed();
}

QCoro::Task<> DeskClient::loadAccount() {
    if (!validEndpoint(identity().endpoint)) {
        co_return;
    }
    QPointer<DeskClient> guard(this);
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
        quietly(refreshAccount());
    }
    emit changed();
}

QCoro::Task<> DeskClient::loadStoredAccount() {
    const QString key = endpointKey(identity().endpoint);
    if (account_.accountEndpoint == key) {
        co_return;
    }
    QPointer<DeskClient> guard(this);
    std::optional<QString> stored;
    try {
        stored = co_await keyringRead(accountStorageKey(key));
    } catch (...) {
        co_return;  // the desk stays signed out at this endpoint
    }
    if (!guard || endpointKey(identity().endpoint) != key) {
        co_return;
    }
    const auto account = decodeStoredAccount(stored);
    account_.accountEndpoint = key;
    account_.accountToken = account ? account->accountToken : QString();
    account_.accountInfo = account ? std::optional<AccountInfo>(account->info) : std::nullopt;
    account_.accountDeviceList.clear();
}

QCoro::Task<> DeskClient::forgetAccount() {
    const QString key = account_.accountEndpoint.value_or(endpointKey(identity().endpoint));
    if (account_.accountInfo) {
        account_.signInEmail = account_.accountInfo->email;  // offered again by the sign-in view
    }
    account_.accountToken.clear();
    account_.accountInfo.reset();
    account_.accountDeviceList.clear();
    account_.accountEndpoint = key;
    try {
        co_await keyringRemove(accountStorageKey(key));
    } catch (...) {
        // The token is forgotten here; a stale stored one is refused by the service.
    }
}

QCoro::Task<> DeskClient::refreshAccount() {
    if (isSatellite()) {
        co_await hub()->refreshAccount();
        co_return;
    }
    if (!accountsOn() || !signedIn()) {
        co_return;
    }
    const QString key = endpointKey(identity().endpoint);
    const QString token = account_.accountToken;
    QPointer<DeskClient> guard(this);
    std::optional<Json> answer;
    std::exception_ptr failure;
    try {
        answer = co_await api("GET", QStringLiteral("/v1/auth/me"), std::nullopt, ApiAuth::Account);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || endpointKey(identity().endpoint) != key || account_.accountToken != token) {
        co_return;  // the answer belongs to another account
    }
    account_.accountError.clear();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const ApiError& error) {
            // A demand of a sign-in has its own handling; the panel shows no listing error for it.
            if (error.code != QLatin1String("SIGN_IN_REQUIRED")) {
                account_.accountError = signInErrorText(error);
            }
        } catch (const std::exception& error) {
            account_.accountError = signInErrorText(error);
        }
        emit changed();
        std::rethrow_exception(failure);
    }
    if (auto me = parseMe(*answer)) {
        account_.accountInfo = me->account;
        account_.accountDeviceList = me->devices.value_or(QList<AccountDevice>());
    }
    account_.twoStepEnabled = twoStepEnabledOf(*answer);
    emit changed();
}

bool DeskClient::connectedOrTrying() const {
    return link_.online || link_.connecting || link_.socket != nullptr || reconnectScheduled() ||
           anySessionHeld();
}

void DeskClient::signInRequired(bool disconnectNow) {
    if (isSatellite()) {
        hub()->signInRequired(disconnectNow);
        return;
    }
    if (!accountsOn()) {
        // The service asks for a sign-in although it was not known to run accounts: assume it
        // requires them until its configuration says otherwise.
        account_.serviceAccountsMode = AccountsMode::Required;
        account_.accountsModeEndpoint = endpointKey(identity().endpoint);
        quietly(loadAuthConfig());
    }
    account_.signInRequired = true;
    account_.signInSkipped = false;
    if (!account_.signingOut) {
        account_.signInMessage = signInToContinueText();
    }
    if (connectedOrTrying()) {
        account_.resumeAfterSignIn = true;
    }
    stopReconnect();
    if (!account_.accountToken.isEmpty() || account_.accountInfo) {
        forgetAccount();
    }
    emit changed();
    if (disconnectNow && link_.online && !link_.connecting) {
        disconnect(QStringLiteral("Offline"), false);
    }
}

void DeskClient::resumeAfterSignIn() {
    if (!account_.resumeAfterSignIn || signInBlocking() || link_.online || link_.connecting ||
        link_.socket != nullptr) {
        return;
    }
    account_.resumeAfterSignIn = false;
    connect(true);
}

}  // namespace corvane
