#include "platform/preferences.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "platform/qsettings_preferences.h"

using namespace corvane::platform;

TEST(Preferences, FileStoreRoundTripsAndReadsBackAsText) {
    QTemporaryDir dir;
    const QString file = dir.filePath("prefs.ini");
    {
        QSettingsPreferences prefs(file);
        prefs.setValue("settings.keepChat", true);
        prefs.setValue("endpoint", "http://127.0.0.1:8787");
        prefs.setValue("gone", "x");
        prefs.remove("gone");
    }
    QSettingsPreferences reopened(file);
    EXPECT_EQ(asBool(*reopened.value("settings.keepChat")), true);
    EXPECT_EQ(asText(*reopened.value("endpoint")), "http://127.0.0.1:8787");
    EXPECT_FALSE(reopened.value("gone"));
}

TEST(Preferences, ReadersRejectOtherKinds) {
    EXPECT_EQ(asBool(QVariant("false")), false);
    EXPECT_FALSE(asBool(QVariant("yes")));
    EXPECT_FALSE(asBool(QVariant(1)));
    EXPECT_FALSE(asText(QVariant(7)));
    EXPECT_EQ(asText(QVariant("7")), "7");
}

TEST(Preferences, UnwritableFileIsReported) {
    QTemporaryDir dir;
    const QString blocked = dir.filePath("not-a-folder");
    QFile(blocked).open(QIODevice::WriteOnly);  // a file where the store's folder would be
    QSettingsPreferences prefs(blocked + "/prefs.ini");
    EXPECT_THROW(prefs.setValue("a", 1), PreferencesError);
}
