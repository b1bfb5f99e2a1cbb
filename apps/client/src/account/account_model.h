#pragma once
// What the service tells about accounts, read strictly: its sign-in configuration, the signed-in
// account and its devices, the answer of an account deletion, and the account record this desk
// keeps in the secure store (one per endpoint).
#include <QList>
#include <QString>
#include <optional>

#include <nlohmann/json.hpp>

namespace corvane {

// How the service runs accounts; unknown until its configuration was read.
enum class AccountsMode { Off, Optional, Required, Unknown };

struct AuthConfig {
    AccountsMode accounts = AccountsMode::Off;
    int codeLength = 6;
    int codeLifetimeSeconds = 600;
};

// An answer that is not an object counts as an empty one: accounts off, the default code rules.
AuthConfig parseAuthConfig(const nlohmann::ordered_json& answer);

struct AccountInfo {
    QString accountId;
    QString email;
    bool operator==(const AccountInfo&) const = default;
};

// Both members non-empty texts, else none.
std::optional<AccountInfo> parseAccountInfo(const nlohmann::ordered_json& value);

// One device of the account as GET /v1/auth/me lists it.
struct AccountDevice {
    QString deviceId;
    QString publicId;
    QString name;
    QString platform;
    QString status;  // "online", "signed_out" or "offline" are the ones the screens tell apart
    std::optional<QString> lastSeen;
    bool wol = false;

    // None unless the value is an object with a non-empty text deviceId.
    static std::optional<AccountDevice> fromJson(const nlohmann::ordered_json& value);
    // Asleep and able to be woken over the network.
    bool wakeable() const;
    bool operator==(const AccountDevice&) const = default;
};

struct MeAnswer {
    AccountInfo account;
    std::optional<QList<AccountDevice>> devices;  // none when the answer has no list
};

// None unless the answer is an object with usable account info; unusable devices are skipped.
std::optional<MeAnswer> parseMe(const nlohmann::ordered_json& answer);
// twoStep.enabled when it is a boolean.
std::optional<bool> twoStepEnabledOf(const nlohmann::ordered_json& answer);
// The answer to a request for an e-mailed code (sign-in or deletion).
struct CodeChallenge {
    QString challengeId;
    int resendAfterSeconds = 60;  // no new code before then
};

// None without a non-empty challengeId. The wait is an integer of at least 0 (at most a day), else
// 60 seconds.
std::optional<CodeChallenge> parseCodeChallenge(const nlohmann::ordered_json& answer);

// The number of devices removed with the account; none unless "deleted" is the JSON value true.
std::optional<int> parseAccountDeletion(const nlohmann::ordered_json& answer);

struct StoredAccount {
    QString accountToken;
    AccountInfo info;
};

// "account:" followed by the endpoint key.
QString accountStorageKey(const QString& endpointKey);
QString encodeStoredAccount(const QString& accountToken, const AccountInfo& info);
// None for a missing or empty value, text that is not a JSON object, or a record without a token
// or usable account info.
std::optional<StoredAccount> decodeStoredAccount(const std::optional<QString>& value);

}  // namespace corvane
