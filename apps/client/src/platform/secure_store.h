#pragma once
// The per-user store for secrets (device tokens, account tokens, keys). Secrets never go anywhere
// else. A store that is missing, locked or refuses a write is reported as SecureStoreError, never
// silently replaced by an insecure fallback.
#include <optional>
#include <stdexcept>

#include <QCoroTask>
#include <QString>

namespace corvane::platform {

class SecureStoreError : public std::runtime_error {
public:
    explicit SecureStoreError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class SecureStore {
public:
    virtual ~SecureStore() = default;
    // The stored value, or nothing when the key has no entry.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Removing a missing key is not an error.
    virtual QCoro::Task<> remove(QString key) = 0;
};

}  // namespace corvane::platform
