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
    // While set, reads still work but writes and removals fail.
    void setWritable(bool writable) { writable_ = writable; }
    // The next `count` writes succeed, every later one fails, as a store that breaks mid-way.
    void failWritesAfter(int count) { writesLeft_ = count; }
    const QHash<QString, QString>& entries() const { return entries_; }

private:
    void check() const;
    void checkWritable() const;

    QHash<QString, QString> entries_;
    bool available_ = true;
    bool writable_ = true;
    std::optional<int> writesLeft_;
};

}  // namespace corvane::platform
