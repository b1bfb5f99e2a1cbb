#include "theme/palette.h"

#include <gtest/gtest.h>

#include "settings/default_folders.h"
#include "shell/launch_arguments.h"
#include "theme/app_theme.h"
#include "theme/system_brightness.h"

using namespace corvane;

TEST(Palette, ThemeAndPlatformChooseTheSet) {
    struct Case {
        AppTheme theme;
        Brightness platform;
        Brightness expected;
    } cases[] = {{AppTheme::Light, Brightness::Dark, Brightness::Light},
                 {AppTheme::Dark, Brightness::Light, Brightness::Dark},
                 {AppTheme::System, Brightness::Light, Brightness::Light},
                 {AppTheme::System, Brightness::Dark, Brightness::Dark}};
    for (const auto& c : cases) {
        EXPECT_EQ(choosePalette(c.theme, c.platform).brightness, c.expected);
    }
    EXPECT_EQ(darkPalette().accent, QColor("#89C4C6"));
    EXPECT_EQ(lightPalette().warningColor, QColor("#8A5A00"));
    EXPECT_EQ(lightPalette().surfacePanel.alpha(), 255);
}

TEST(Palette, PortalPreferenceWinsOverThePlatformPalette) {
    struct Case {
        std::optional<uint> portal;
        bool paletteLight;
        Brightness expected;
    } cases[] = {{1u, true, Brightness::Dark},
                 {2u, false, Brightness::Light},
                 {0u, true, Brightness::Light},  // no preference: the palette decides
                 {std::nullopt, false, Brightness::Dark}};
    for (const auto& c : cases) {
        EXPECT_EQ(brightnessFrom(c.portal, c.paletteLight), c.expected);
    }
}

TEST(Palette, DerivedColoursAreKeptPerBrightness) {
    const QPalette& dark = appColors(darkPalette());
    EXPECT_EQ(&dark, &appColors(darkPalette()));
    EXPECT_EQ(dark.color(QPalette::Window), darkPalette().surfaceBackground);
    EXPECT_EQ(appColors(lightPalette()).color(QPalette::Text), lightPalette().textColor);
}

TEST(DefaultFolders, CaptureFolderFallsBackThroughPicturesDownloadsDocuments) {
    EXPECT_EQ(defaultCaptureFolder({"/h/Pictures", "/h/Downloads", "/h/Documents"}), "/h/Pictures/Corvane");
    EXPECT_EQ(defaultCaptureFolder({"", "/h/Downloads", "/h/Documents"}), "/h/Downloads/Corvane");
    EXPECT_EQ(defaultCaptureFolder({"", "", "/h/Documents"}), "/h/Documents/Corvane");
    EXPECT_EQ(defaultChatFolder({"", "", "/h/Documents"}), "/h/Documents/Corvane chats");
}

TEST(LaunchArguments, BackgroundOnlyForTheExactWord) {
    EXPECT_TRUE(startsInBackground({"--update-failed=3", "--background"}));
    EXPECT_FALSE(startsInBackground({"--Background"}));
    EXPECT_FALSE(startsInBackground({"--background=1"}));
}
