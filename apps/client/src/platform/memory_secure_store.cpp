#include "platform/memory_secure_store.h"

namespace corvane::platform {

void MemorySecureStore::check() const {
    if (!available_) {
        throw SecureStoreError(QStringLiteral("The secure store is unavailable: test store switched off"));
    }
}

void MemorySecureStore::checkWritable() const {
    check();
    if (!writable_) {
        throw SecureStoreError(QStringLiteral("The secure store is unavailable: test store read-only"));
    }
}

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key) {
    check();
    auto it = entries_.constFind(key);
    co_return it == entries_.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<> MemorySecureStore::write(QString key, QString value) {
    checkWritable();
    if (writesLeft_ && (*writesLeft_)-- <= 0) {
        throw SecureStoreError(QStringLiteral("The secure store is unavailable: test store broke"));
    }
    entries_.insert(key, value);
    co_return;
}

QCoro::Task<> MemorySecureStore::remove(QString key) {
    checkWritable();
    entries_.remove(key);
    co_return;
}

}  // namespace corvane::platform
