#include "account/account_model.h"

#include "corvane/json/strict.h"
#include "wire/names.h"

namespace corvane {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kTextLimit = 4096;

QString textOr(const Json& object, const char* key, const QString& fallback = QString()) {
    const Json* value = json::member(object, key);
    return value != nullptr && value->is_string() ? QString::fromStdString(value->get<std::string>())
                                                  : fallback;
}

std::optional<QString> nonEmptyText(const Json& object, const char* key) {
    const auto text = json::text(object, key, kTextLimit);
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return QString::fromStdString(*text);
}

}  // namespace

AuthConfig parseAuthConfig(const Json& answer) {
    AuthConfig config;
    const QString accounts = textOr(answer, "accounts");
    if (accounts == QLatin1String("optional")) {
        config.accounts = AccountsMode::Optional;
    } else if (accounts == QLatin1String("required")) {
        config.accounts = AccountsMode::Required;
    }
    if (auto length = json::integer(answer, "codeLength"); length && *length >= 4 && *length <= 12) {
        config.codeLength = static_cast<int>(*length);
    }
    if (auto ttl = json::integer(answer, "codeTTLSeconds"); ttl && *ttl >= 1 && *ttl <= INT32_MAX) {
        config.codeLifetimeSeconds = static_cast<int>(*ttl);
    }
    return config;
}

std::optional<AccountInfo> parseAccountInfo(const Json& value) {
    auto accountId = nonEmptyText(value, "accountId");
    auto email = nonEmptyText(value, "email");
    if (!accountId || !email) {
        return std::nullopt;
    }
    return AccountInfo{*accountId, *email};
}

std::optional<AccountDevice> AccountDevice::fromJson(const Json& value) {
    auto deviceId = nonEmptyText(value, "deviceId");
    if (!deviceId) {
        return std::nullopt;
    }
    AccountDevice device;
    device.deviceId = *deviceId;
    device.publicId = textOr(value, "publicId");
    device.name = displayName(textOr(value, "name"));
    device.platform = textOr(value, "platform");
    device.status = textOr(value, "status");
    device.lastSeen = nonEmptyText(value, "lastSeen");
    device.wol = json::boolean(value, "wol") == true;
    return device;
}

bool AccountDevice::wakeable() const {
    return wol && status == QLatin1String("offline");
}

std::optional<MeAnswer> parseMe(const Json& answer) {
    const Json* account = json::object(answer, "account");
    auto info = account != nullptr ? parseAccountInfo(*account) : std::nullopt;
    if (!info) {
        return std::nullopt;
    }
    MeAnswer me{*info, std::nullopt};
    if (const Json* devices = json::member(answer, "devices"); devices != nullptr && devices->is_array()) {
        me.devices.emplace();
        for (const Json& entry : *devices) {
            if (auto device = AccountDevice::fromJson(entry)) {
                me.devices->append(*device);
            }
        }
    }
    return me;
}

std::optional<bool> twoStepEnabledOf(const Json& answer) {
    const Json* twoStep = json::object(answer, "twoStep");
    return twoStep != nullptr ? json::boolean(*twoStep, "enabled") : std::nullopt;
}

std::optional<CodeChallenge> parseCodeChallenge(const Json& answer) {
    auto challenge = nonEmptyText(answer, "challengeId");
    if (!challenge) {
        return std::nullopt;
    }
    constexpr std::int64_t kDay = 86400;
    const auto wait = json::integer(answer, "resendAfterSeconds");
    return CodeChallenge{*challenge, wait && *wait >= 0 ? static_cast<int>(std::min(*wait, kDay)) : 60};
}

std::optional<int> parseAccountDeletion(const Json& answer) {
    if (json::boolean(answer, "deleted") != true) {
        return std::nullopt;
    }
    const auto devices = json::integer(answer, "devices");
    return devices && *devices >= 0 && *devices <= INT32_MAX ? static_cast<int>(*devices) : 0;
}

QString accountStorageKey(const QString& endpointKey) {
    return QStringLiteral("account:") + endpointKey;
}

QString encodeStoredAccount(const QString& accountToken, const AccountInfo& info) {
    const Json record = {{"accountToken", accountToken.toStdString()},
                         {"accountId", info.accountId.toStdString()},
                         {"email", info.email.toStdString()}};
    return QString::fromStdString(record.dump());
}

std::optional<StoredAccount> decodeStoredAccount(const std::optional<QString>& value) {
    if (!value || value->isEmpty()) {
        return std::nullopt;
    }
    const QByteArray utf8 = value->toUtf8();
    const auto record =
        json::parse(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), 64 * 1024);
    if (!record || !record->is_object()) {
        return std::nullopt;
    }
    auto token = nonEmptyText(*record, "accountToken");
    auto info = parseAccountInfo(*record);
    if (!token || !info) {
        return std::nullopt;
    }
    return StoredAccount{*token, *info};
}

}  // namespace corvane
