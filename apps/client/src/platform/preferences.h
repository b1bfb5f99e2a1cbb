#pragma once
// The per-user key-value store for settings that are not secret. Reads and writes are synchronous;
// a store that cannot be read or written throws PreferencesError so callers decide what a failure
// means for them (the settings loader keeps its defaults, a save is dropped for this run).
#include <optional>
#include <stdexcept>

#include <QString>
#include <QVariant>

namespace corvane::platform {

class PreferencesError : public std::runtime_error {
public:
    explicit PreferencesError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

class Preferences {
public:
    virtual ~Preferences() = default;
    // The stored value, or nothing when the key is absent.
    virtual std::optional<QVariant> value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;
};

// Stored values come back as the type that was written or, from a file store, as text; these
// readers accept both forms and answer nothing for a value of another kind.
std::optional<bool> asBool(const QVariant& value);
std::optional<QString> asText(const QVariant& value);

}  // namespace corvane::platform
