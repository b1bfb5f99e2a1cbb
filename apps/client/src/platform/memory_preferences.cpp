#include "platform/memory_preferences.h"

namespace corvane::platform {

std::optional<QVariant> MemoryPreferences::value(const QString& key) const {
    if (unreadable_.contains(key)) {
        throw PreferencesError(QStringLiteral("test store: %1 unreadable").arg(key));
    }
    auto it = entries_.constFind(key);
    return it == entries_.constEnd() ? std::nullopt : std::optional<QVariant>(*it);
}

void MemoryPreferences::setValue(const QString& key, const QVariant& value) {
    if (!writable_) {
        throw PreferencesError(QStringLiteral("test store: read-only"));
    }
    entries_.insert(key, value);
}

void MemoryPreferences::remove(const QString& key) {
    if (!writable_) {
        throw PreferencesError(QStringLiteral("test store: read-only"));
    }
    entries_.remove(key);
}

}  // namespace corvane::platform
