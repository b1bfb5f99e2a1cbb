// The root under a real QApplication (offscreen): theme and language changes reach the window
// without a restart.
#include "shell/corvane_app.h"
#include "corvane/testing/qt_application.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLocale>
#include <QMainWindow>

#include "locale/language.h"
#include "platform/memory_preferences.h"
#include "settings/app_settings.h"
#include "shell/desk_shell.h"

using namespace corvane;

TEST(CorvaneApp, StoredThemeAndLanguageShowFromTheFirstFrame) {
    corvane::testing::offscreenApplication<QApplication>("corvane_app_test");
    platform::MemoryPreferences store;
    store.setValue("settings.theme", "light");
    store.setValue("settings.language", "hi");
    AppSettings settings(store);
    settings.load();
    QMainWindow window;
    auto* root = new CorvaneApp(window, settings, /*background=*/true);
    EXPECT_EQ(window.windowTitle(), "Corvane");
    EXPECT_EQ(QLocale().name(), "en_US");
    EXPECT_EQ(window.palette().color(QPalette::Window), lightPalette().surfaceBackground);
    EXPECT_TRUE(root->shell()->background());
    auto* home = window.findChild<QAbstractButton*>("nav-home");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->text(), QString::fromUtf16(u"होम"));

    SettingsUpdate change;
    change.theme = AppTheme::Dark;
    change.language = "en";
    settings.update(change);
    EXPECT_EQ(window.palette().color(QPalette::Window), darkPalette().surfaceBackground);
    EXPECT_EQ(&palette(), &darkPalette());
    EXPECT_EQ(home->text(), "Home");
}

TEST(CorvaneApp, SystemThemeFollowsThePlatformWhileRunning) {
    corvane::testing::offscreenApplication<QApplication>("corvane_app_test");
    const QPalette platformBefore = QGuiApplication::palette();
    const auto setPlatformWindow = [](const QColor& colour) {
        QPalette platform = QGuiApplication::palette();
        platform.setColor(QPalette::Window, colour);
        QGuiApplication::setPalette(platform);
    };
    setPlatformWindow(Qt::white);
    platform::MemoryPreferences store;
    store.setValue("settings.theme", "system");
    AppSettings settings(store);
    settings.load();
    QMainWindow window;
    new CorvaneApp(window, settings, /*background=*/false);
    EXPECT_EQ(&palette(), &lightPalette());
    EXPECT_EQ(window.palette().color(QPalette::Window), lightPalette().surfaceBackground);

    setPlatformWindow(QColor(0x202020));
    EXPECT_EQ(&palette(), &darkPalette());
    EXPECT_EQ(window.palette().color(QPalette::Window), darkPalette().surfaceBackground);
    // The application's own palette keeps telling the platform's brightness.
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), QColor(0x202020));
    QGuiApplication::setPalette(platformBefore);
}
