#include "unattended/unattended_store.h"

#include "corvane/json/strict.h"
#include "platform/secure_store.h"

namespace corvane::unattended {

namespace {

constexpr std::size_t kMaxStoredText = 4 * 1024 * 1024;

}  // namespace

QCoro::Task<LoadedPolicy> UnattendedStore::loadPolicy() {
    const std::optional<QString> text = co_await secrets_.read(kPolicyKey);
    if (!text) {
        co_return LoadedPolicy{};
    }
    const std::optional<nlohmann::ordered_json> json = json::parse(text->toStdString(), kMaxStoredText);
    if (!json || !json->is_object()) {
        co_return LoadedPolicy{{}, QStringLiteral("The stored settings are not a JSON object")};
    }
    try {
        co_return LoadedPolicy{UnattendedPolicy::fromJson(*json), std::nullopt};
    } catch (const std::exception& e) {
        co_return LoadedPolicy{{}, QString::fromUtf8(e.what())};
    }
}

QCoro::Task<> UnattendedStore::savePolicy(UnattendedPolicy policy) {
    co_await secrets_.write(kPolicyKey, QString::fromStdString(policy.toJson().dump()));
}

QCoro::Task<LockoutState> UnattendedStore::loadLockoutAt(QString key) {
    const std::optional<QString> text = co_await secrets_.read(key);
    if (!text) {
        co_return LockoutState();
    }
    const std::optional<nlohmann::ordered_json> json = json::parse(text->toStdString(), kMaxStoredText);
    if (!json) {
        co_return LockoutState::failClosed();
    }
    try {
        co_return LockoutState::fromJson(*json);
    } catch (const std::exception&) {
        co_return LockoutState::failClosed();
    }
}

QCoro::Task<LockoutState> UnattendedStore::loadLockout() {
    return loadLockoutAt(kLockoutKey);
}

QCoro::Task<LockoutState> UnattendedStore::loadCodeLockout() {
    return loadLockoutAt(kCodeLockoutKey);
}

QCoro::Task<> UnattendedStore::saveLockout(LockoutState state) {
    co_await secrets_.write(kLockoutKey, QString::fromStdString(state.toJson().dump()));
}

QCoro::Task<> UnattendedStore::saveCodeLockout(LockoutState state) {
    co_await secrets_.write(kCodeLockoutKey, QString::fromStdString(state.toJson().dump()));
}

QCoro::Task<> UnattendedStore::wipe() {
    co_await secrets_.remove(kPolicyKey);
    co_await secrets_.remove(kLockoutKey);
    co_await secrets_.remove(kCodeLockoutKey);
}

}  // namespace corvane::unattended
