#pragma once
// The app-wide settings of the Settings page, kept in the preferences store under "settings.*".
// Observable: changed() follows every load and update.
#include <QObject>
#include <QString>
#include <optional>

#include "platform/preferences.h"
#include "theme/palette.h"

namespace corvane {

QString themeName(AppTheme theme);
std::optional<AppTheme> themeFromName(const QString& name);

// One change from the Settings page; an argument left empty keeps its setting.
struct SettingsUpdate {
    std::optional<AppTheme> theme;
    std::optional<QString> language;
    std::optional<QString> timeZone;
    std::optional<bool> screenshots;
    std::optional<QString> captureFolder;
    bool clearCaptureFolder = false;
    std::optional<bool> showOnline;
    std::optional<bool> keepChat;
    std::optional<QString> chatFolder;
    bool clearChatFolder = false;
};

class AppSettings : public QObject {
    Q_OBJECT
public:
    explicit AppSettings(platform::Preferences& preferences, QObject* parent = nullptr);

    // Reads the stored settings; a missing key gives its default. Never fails: reading stops at the
    // first unreadable or wrongly typed value, which keeps what it had (the default at start) like
    // the ones after it. Applies language and zone, then notifies.
    void load();
    bool loadingBegun() const { return loadingBegun_; }

    // Takes what the update gives (a language only when supported, a zone only when valid; a
    // given folder wins over its clear flag), stores every key, applies language and zone and
    // notifies. When the store fails, the previous values stay in effect (and are written back as
    // far as the store allows) and StateError says the setting was not changed.
    void update(const SettingsUpdate& change);

    AppTheme theme() const { return theme_; }
    QString language() const { return language_; }
    QString timeZone() const { return timeZone_; }
    bool screenshots() const { return screenshots_; }
    std::optional<QString> captureFolder() const { return captureFolder_; }
    bool showOnline() const { return showOnline_; }
    bool keepChat() const { return keepChat_; }
    std::optional<QString> chatFolder() const { return chatFolder_; }

signals:
    void changed();

private:
    struct Values {
        AppTheme theme;
        QString language;
        QString timeZone;
        bool screenshots;
        std::optional<QString> captureFolder;
        bool showOnline;
        bool keepChat;
        std::optional<QString> chatFolder;
    };
    Values values() const;
    void setValues(const Values& values);
    void readStored();
    void apply() const;
    void save();

    platform::Preferences& preferences_;
    AppTheme theme_ = AppTheme::Dark;
    QString language_ = QStringLiteral("en");
    QString timeZone_ = QStringLiteral("auto");
    bool screenshots_ = true;
    std::optional<QString> captureFolder_;
    bool showOnline_ = true;
    bool keepChat_ = false;
    std::optional<QString> chatFolder_;
    bool loadingBegun_ = false;
};

}  // namespace corvane
