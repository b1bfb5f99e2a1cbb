#include "settings/app_settings.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "locale/language.h"
#include "locale/time_zone.h"
#include "platform/memory_preferences.h"

using namespace corvane;
using platform::MemoryPreferences;

namespace {

struct Loaded {
    MemoryPreferences store;
    AppSettings settings{store};
    int notified = 0;
    Loaded() {
        QObject::connect(&settings, &AppSettings::changed, [this] { ++notified; });
    }
};

}  // namespace

TEST(AppSettings, NothingStoredGivesTheDefaults) {
    Loaded l;
    l.settings.load();
    EXPECT_EQ(l.settings.theme(), AppTheme::Dark);
    EXPECT_EQ(l.settings.language(), "en");
    EXPECT_EQ(l.settings.timeZone(), "auto");
    EXPECT_TRUE(l.settings.screenshots());
    EXPECT_TRUE(l.settings.showOnline());
    EXPECT_FALSE(l.settings.keepChat());
    EXPECT_FALSE(l.settings.captureFolder());
    EXPECT_FALSE(l.settings.chatFolder());
    EXPECT_TRUE(l.settings.loadingBegun());
    EXPECT_EQ(l.notified, 1);
}

TEST(AppSettings, AKeyGoneSinceTheLastLoadGivesItsDefault) {
    Loaded l;
    l.store.setValue("settings.language", "hi");
    l.store.setValue("settings.timeZone", "UTC");
    l.store.setValue("settings.screenshots", false);
    l.store.setValue("settings.captureFolder", "/tmp/shots");
    l.store.setValue("settings.keepChat", true);
    l.settings.load();
    for (const char* key : {"settings.language", "settings.timeZone", "settings.screenshots",
                            "settings.captureFolder", "settings.keepChat"}) {
        l.store.remove(key);
    }
    l.settings.load();
    EXPECT_EQ(l.settings.language(), "en");
    EXPECT_EQ(appLanguage(), "en");
    EXPECT_EQ(l.settings.timeZone(), "auto");
    EXPECT_TRUE(l.settings.screenshots());
    EXPECT_FALSE(l.settings.captureFolder());
    EXPECT_FALSE(l.settings.keepChat());
}

TEST(AppSettings, StoredValuesLoadAsTextOrTyped) {
    Loaded l;
    // A file store gives text back; a typed store gives the type written.
    l.store.setValue("settings.theme", "light");
    l.store.setValue("settings.language", "hi");
    l.store.setValue("settings.timeZone", "Asia/Kolkata");
    l.store.setValue("settings.screenshots", "false");
    l.store.setValue("settings.captureFolder", "/tmp/shots");
    l.store.setValue("settings.showOnline", false);
    l.store.setValue("settings.keepChat", "true");
    l.store.setValue("settings.chatFolder", "/tmp/chats");
    l.settings.load();
    EXPECT_EQ(l.settings.theme(), AppTheme::Light);
    EXPECT_EQ(l.settings.language(), "hi");
    EXPECT_EQ(appLanguage(), "hi");
    EXPECT_EQ(l.settings.timeZone(), "Asia/Kolkata");
    EXPECT_FALSE(l.settings.screenshots());
    EXPECT_EQ(l.settings.captureFolder(), "/tmp/shots");
    EXPECT_FALSE(l.settings.showOnline());
    EXPECT_TRUE(l.settings.keepChat());
    EXPECT_EQ(l.settings.chatFolder(), "/tmp/chats");
    setAppLanguage("en");
    setTimeZone("auto");
}

TEST(AppSettings, UnknownStoredNamesFallBack) {
    Loaded l;
    l.store.setValue("settings.theme", "sepia");
    l.store.setValue("settings.language", "fr");
    l.store.setValue("settings.timeZone", "Mars/Olympus_Mons");
    l.settings.load();
    EXPECT_EQ(l.settings.theme(), AppTheme::Dark);
    EXPECT_EQ(l.settings.language(), "en");
    EXPECT_EQ(l.settings.timeZone(), "auto");
}

TEST(AppSettings, AWrongKindOrUnreadableValueEndsTheReadingThere) {
    struct Case {
        const char* breaking;
        bool unreadable;
    } cases[] = {{"settings.screenshots", false}, {"settings.screenshots", true}};
    for (const auto& c : cases) {
        Loaded l;
        l.store.setValue("settings.theme", "light");
        l.store.setValue("settings.timeZone", "UTC");
        if (c.unreadable) {
            l.store.failReadsOf(c.breaking);
        } else {
            l.store.setValue(c.breaking, 42);
        }
        l.store.setValue("settings.keepChat", true);  // after the break: not read
        l.settings.load();
        EXPECT_EQ(l.settings.theme(), AppTheme::Light) << c.unreadable;
        EXPECT_EQ(l.settings.timeZone(), "UTC");
        EXPECT_TRUE(l.settings.screenshots());
        EXPECT_FALSE(l.settings.keepChat());
        EXPECT_EQ(l.notified, 1);
    }
    setTimeZone("auto");
}

TEST(AppSettings, UpdateTakesValidValuesNotifiesAndStoresEveryKey) {
    Loaded l;
    l.settings.load();
    SettingsUpdate change;
    change.language = "fr";  // unsupported: ignored without an error
    change.timeZone = "Not/AZone";
    change.keepChat = true;
    change.theme = AppTheme::System;
    l.settings.update(change);
    EXPECT_EQ(l.settings.language(), "en");
    EXPECT_EQ(l.settings.timeZone(), "auto");
    EXPECT_TRUE(l.settings.keepChat());
    EXPECT_EQ(l.notified, 2);
    const auto& stored = l.store.entries();
    EXPECT_EQ(stored.value("settings.theme"), "system");
    EXPECT_EQ(stored.value("settings.language"), "en");
    EXPECT_EQ(stored.value("settings.timeZone"), "auto");
    EXPECT_EQ(stored.value("settings.keepChat"), true);
    EXPECT_EQ(stored.value("settings.screenshots"), true);
    EXPECT_EQ(stored.value("settings.showOnline"), true);
    EXPECT_FALSE(stored.contains("settings.captureFolder"));
    EXPECT_FALSE(stored.contains("settings.chatFolder"));
}

TEST(AppSettings, AGivenFolderWinsOverItsClearFlag) {
    Loaded l;
    l.store.setValue("settings.captureFolder", "/old/shots");
    l.store.setValue("settings.chatFolder", "/old/chats");
    l.settings.load();

    SettingsUpdate both;
    both.clearCaptureFolder = true;
    both.captureFolder = "/new/shots";
    both.clearChatFolder = true;
    l.settings.update(both);
    EXPECT_EQ(l.store.entries().value("settings.captureFolder"), "/new/shots");
    EXPECT_FALSE(l.store.entries().contains("settings.chatFolder"));
    EXPECT_FALSE(l.settings.chatFolder());

    SettingsUpdate clearOnly;
    clearOnly.clearCaptureFolder = true;
    l.settings.update(clearOnly);
    EXPECT_FALSE(l.store.entries().contains("settings.captureFolder"));
}

// A store that refuses writes of one key a given number of times, as a full disk or a file
// that turned read-only part-way does.
class RefusingKey final : public platform::Preferences {
public:
    RefusingKey(MemoryPreferences& inner, QString key, int refusals)
        : inner_(inner), key_(std::move(key)), refusals_(refusals) {}
    std::optional<QVariant> value(const QString& key) const override { return inner_.value(key); }
    void setValue(const QString& key, const QVariant& value) override {
        refuse(key);
        inner_.setValue(key, value);
    }
    void remove(const QString& key) override {
        refuse(key);
        inner_.remove(key);
    }

private:
    void refuse(const QString& key) {
        if (key == key_ && refusals_ > 0) {
            --refusals_;
            throw platform::PreferencesError(QStringLiteral("disk full"));
        }
    }
    MemoryPreferences& inner_;
    QString key_;
    int refusals_;
};

TEST(AppSettings, AFailedSaveSaysSoAndKeepsMemoryAndStoreInLine) {
    // The store refuses the third key of the save: theme and language were already written.
    const struct {
        const char* name;
        int refusals;  // 1: writing back the previous values succeeds; many: it fails too
    } cases[] = {{"the store recovers", 1}, {"the store stays broken", 1000}};
    for (const auto& c : cases) {
        MemoryPreferences memory;
        memory.setValue("settings.theme", "dark");
        RefusingKey store(memory, "settings.timeZone", c.refusals);
        AppSettings settings(store);
        settings.load();
        int notified = 0;
        QObject::connect(&settings, &AppSettings::changed, [&notified] { ++notified; });
        SettingsUpdate change;
        change.theme = AppTheme::Light;
        change.language = "hi";
        EXPECT_THROW(settings.update(change), StateError) << c.name;
        EXPECT_EQ(settings.theme(), AppTheme::Dark) << c.name;
        EXPECT_EQ(settings.language(), "en") << c.name;
        EXPECT_EQ(appLanguage(), "en") << c.name;
        EXPECT_EQ(notified, 1) << c.name;
        if (c.refusals == 1) {
            // What the next start reads is what is shown now.
            AppSettings next(memory);
            next.load();
            EXPECT_EQ(next.theme(), settings.theme()) << c.name;
            EXPECT_EQ(next.language(), settings.language()) << c.name;
        }
    }
    setAppLanguage("en");
}

TEST(AppSettings, AStoreThatTakesNothingChangesNothing) {
    Loaded l;
    l.settings.load();
    l.store.setWritable(false);
    SettingsUpdate change;
    change.theme = AppTheme::Light;
    change.language = "hi";
    EXPECT_THROW(l.settings.update(change), StateError);
    EXPECT_EQ(l.settings.theme(), AppTheme::Dark);
    EXPECT_EQ(appLanguage(), "en");
    EXPECT_TRUE(l.store.entries().isEmpty());
}
