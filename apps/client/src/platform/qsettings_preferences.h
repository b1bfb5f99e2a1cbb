#pragma once
#include <QSettings>

#include "platform/preferences.h"

namespace corvane::platform {

// Preferences in the user's configuration folder (an INI file under ~/.config/Corvane).
class QSettingsPreferences final : public Preferences {
public:
    QSettingsPreferences();
    // A store in the given file, for tools and tests.
    explicit QSettingsPreferences(const QString& fileName);

    std::optional<QVariant> value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

private:
    void commit();

    mutable QSettings settings_;
};

}  // namespace corvane::platform
