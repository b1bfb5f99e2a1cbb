#include "platform/qsettings_preferences.h"

namespace corvane::platform {

QSettingsPreferences::QSettingsPreferences()
    : settings_(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Corvane"),
                QStringLiteral("Corvane")) {}

QSettingsPreferences::QSettingsPreferences(const QString& fileName)
    : settings_(fileName, QSettings::IniFormat) {}

std::optional<QVariant> QSettingsPreferences::value(const QString& key) const {
    if (settings_.status() == QSettings::FormatError) {
        throw PreferencesError(
            QStringLiteral("The preferences file is damaged: %1").arg(settings_.fileName()));
    }
    if (!settings_.contains(key)) {
        return std::nullopt;
    }
    return settings_.value(key);
}

void QSettingsPreferences::setValue(const QString& key, const QVariant& value) {
    settings_.setValue(key, value);
    commit();
}

void QSettingsPreferences::remove(const QString& key) {
    settings_.remove(key);
    commit();
}

void QSettingsPreferences::commit() {
    settings_.sync();
    if (settings_.status() != QSettings::NoError) {
        throw PreferencesError(
            QStringLiteral("The preferences could not be written: %1").arg(settings_.fileName()));
    }
}

}  // namespace corvane::platform
