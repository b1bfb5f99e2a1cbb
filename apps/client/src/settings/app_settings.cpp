#include "settings/app_settings.h"

#include "core/errors.h"
#include "locale/language.h"
#include "locale/time_zone.h"

namespace corvane {

namespace {

const QString kTheme = QStringLiteral("settings.theme");
const QString kLanguage = QStringLiteral("settings.language");
const QString kTimeZone = QStringLiteral("settings.timeZone");
const QString kScreenshots = QStringLiteral("settings.screenshots");
const QString kCaptureFolder = QStringLiteral("settings.captureFolder");
const QString kShowOnline = QStringLiteral("settings.showOnline");
const QString kKeepChat = QStringLiteral("settings.keepChat");
const QString kChatFolder = QStringLiteral("settings.chatFolder");

// A stored value of the wrong kind ends the reading like an unreadable store does.
struct WrongKind {};

template <typename T>
T require(std::optional<T> value) {
    if (!value) {
        throw WrongKind{};
    }
    return *value;
}

}  // namespace

QString themeName(AppTheme theme) {
    switch (theme) {
        case AppTheme::System:
            return QStringLiteral("system");
        case AppTheme::Light:
            return QStringLiteral("light");
        case AppTheme::Dark:
            break;
    }
    return QStringLiteral("dark");
}

std::optional<AppTheme> themeFromName(const QString& name) {
    for (AppTheme theme : {AppTheme::System, AppTheme::Dark, AppTheme::Light}) {
        if (themeName(theme) == name) {
            return theme;
        }
    }
    return std::nullopt;
}

AppSettings::AppSettings(platform::Preferences& preferences, QObject* parent)
    : QObject(parent), preferences_(preferences) {}

void AppSettings::load() {
    loadingBegun_ = true;
    try {
        readStored();
    } catch (const WrongKind&) {
    } catch (const platform::PreferencesError&) {
    }
    apply();
    emit changed();
}

void AppSettings::readStored() {
    // A missing key gives its default; a value of the wrong kind throws and ends the reading.
    const auto text = [this](const QString& key) -> std::optional<QString> {
        const auto stored = preferences_.value(key);
        return stored ? std::optional<QString>(require(platform::asText(*stored))) : std::nullopt;
    };
    const auto flag = [this](const QString& key, bool missing) {
        const auto stored = preferences_.value(key);
        return stored ? require(platform::asBool(*stored)) : missing;
    };
    theme_ = themeFromName(text(kTheme).value_or(QString())).value_or(AppTheme::Dark);
    const QString code = text(kLanguage).value_or(QStringLiteral("en"));
    language_ = isSupportedLanguage(code) ? code : QStringLiteral("en");
    const QString zone = text(kTimeZone).value_or(QStringLiteral("auto"));
    timeZone_ = validZone(zone) ? zone : QStringLiteral("auto");
    screenshots_ = flag(kScreenshots, true);
    captureFolder_ = text(kCaptureFolder);
    showOnline_ = flag(kShowOnline, true);
    keepChat_ = flag(kKeepChat, false);
    chatFolder_ = text(kChatFolder);
}

void AppSettings::update(const SettingsUpdate& change) {
    const AppSettings::Values before = values();
    if (change.theme) {
        theme_ = *change.theme;
    }
    if (change.language && isSupportedLanguage(*change.language)) {
        language_ = *change.language;
    }
    if (change.timeZone && validZone(*change.timeZone)) {
        timeZone_ = *change.timeZone;
    }
    if (change.screenshots) {
        screenshots_ = *change.screenshots;
    }
    if (change.clearCaptureFolder) {
        captureFolder_.reset();
    }
    if (change.captureFolder) {
        captureFolder_ = change.captureFolder;
    }
    if (change.showOnline) {
        showOnline_ = *change.showOnline;
    }
    if (change.keepChat) {
        keepChat_ = *change.keepChat;
    }
    if (change.clearChatFolder) {
        chatFolder_.reset();
    }
    if (change.chatFolder) {
        chatFolder_ = change.chatFolder;
    }
    try {
        save();
    } catch (const platform::PreferencesError&) {
        // The store may hold part of the change: the previous values go back to memory and, as far
        // as the store lets them, to the store, so the next start shows what is shown now.
        setValues(before);
        try {
            save();
        } catch (const platform::PreferencesError&) {
        }
        apply();
        emit changed();
        throw StateError(QStringLiteral("The setting could not be saved, so it was not changed."));
    }
    apply();
    emit changed();
}

AppSettings::Values AppSettings::values() const {
    return {theme_, language_, timeZone_, screenshots_, captureFolder_, showOnline_, keepChat_, chatFolder_};
}

void AppSettings::setValues(const Values& values) {
    theme_ = values.theme;
    language_ = values.language;
    timeZone_ = values.timeZone;
    screenshots_ = values.screenshots;
    captureFolder_ = values.captureFolder;
    showOnline_ = values.showOnline;
    keepChat_ = values.keepChat;
    chatFolder_ = values.chatFolder;
}

void AppSettings::apply() const {
    setAppLanguage(language_);
    setTimeZone(timeZone_);
}

void AppSettings::save() {
    auto storeFolder = [this](const QString& key, const std::optional<QString>& folder) {
        if (folder) {
            preferences_.setValue(key, *folder);
        } else {
            preferences_.remove(key);
        }
    };
    preferences_.setValue(kTheme, themeName(theme_));
    preferences_.setValue(kLanguage, language_);
    preferences_.setValue(kTimeZone, timeZone_);
    preferences_.setValue(kScreenshots, screenshots_);
    preferences_.setValue(kShowOnline, showOnline_);
    preferences_.setValue(kKeepChat, keepChat_);
    storeFolder(kCaptureFolder, captureFolder_);
    storeFolder(kChatFolder, chatFolder_);
}

}  // namespace corvane
