#pragma once
// In-memory preferences for tests: a map, with reads or writes that can be made to fail.
#include <QHash>
#include <QSet>

#include "platform/preferences.h"

namespace corvane::platform {

class MemoryPreferences final : public Preferences {
public:
    std::optional<QVariant> value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    // Reads of these keys throw, as a damaged store does.
    void failReadsOf(const QString& key) { unreadable_.insert(key); }
    // Every write and removal throws while set.
    void setWritable(bool writable) { writable_ = writable; }
    const QHash<QString, QVariant>& entries() const { return entries_; }

private:
    QHash<QString, QVariant> entries_;
    QSet<QString> unreadable_;
    bool writable_ = true;
};

}  // namespace corvane::platform
