#pragma once
// In-memory secure store for tests: holds entries in a map and can be made to fail.
#include <QHash>

#include "platform/secure_store.h"

namespace corvane::platform {

class MemorySecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

    // While unavailable every operation fails, as a locked or missing Secret Service does.
    void setAvailable(bool available) { available_ = available; }
    const QHash<QString, QString>& entries() const { return entries_; }

private:
    void check() const;

    QHash<QString, QString> entries_;
    bool available_ = true;
};

}  // namespace corvane::platform
