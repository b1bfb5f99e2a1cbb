// The Settings page's view rules and the server dialog's reading of an address.
#include "ui/pages/settings_view.h"

#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "ui/pages/server_address.h"

using namespace corvane::ui;

TEST(SettingsPanels, FixedOrderWithAccountsOnAndOff) {
    using P = SettingsPanel;
    EXPECT_EQ(settingsPanels(true), (std::vector<P>{P::Account, P::WakeOnLan, P::ThisDesk, P::Capabilities,
                                                    P::Inactivity, P::Unattended, P::General, P::Privacy}));
    EXPECT_EQ(settingsPanels(false), (std::vector<P>{P::ThisDesk, P::Capabilities, P::Inactivity,
                                                     P::Unattended, P::General, P::Privacy}));
}

TEST(DeskNameRow, HelperErrorAndSaveButton) {
    const QString name = "Studio";
    const struct {
        const char* label;
        NameEdit edit;
        bool online;
        QString helper;
        std::optional<QString> error;
        bool shown, enabled;
        QString saveText;
    } cases[] = {
        {"untouched, online",
         {},
         true,
         "Shown to the people you connect with.",
         std::nullopt,
         false,
         false,
         "Save name"},
        {"new name online",
         {.draft = "Office"},
         true,
         "Shown to the people you connect with.",
         std::nullopt,
         true,
         true,
         "Save name"},
        {"same name with blanks",
         {.draft = "  Studio "},
         true,
         "Shown to the people you connect with.",
         std::nullopt,
         false,
         false,
         "Save name"},
        {"offline never shows Save",
         {.draft = "Office"},
         false,
         "Used the next time this desk goes online.",
         std::nullopt,
         false,
         false,
         "Save name"},
        {"empty name",
         {.draft = ""},
         true,
         "Shown to the people you connect with.",
         "Enter a name.",
         true,
         false,
         "Save name"},
        {"empty name offline",
         {.draft = " "},
         false,
         "Used the next time this desk goes online.",
         "Enter a name.",
         false,
         false,
         "Save name"},
        {"saving",
         {.draft = "Office", .saving = true},
         true,
         "Shown to the people you connect with.",
         std::nullopt,
         true,
         false,
         "Saving…"},
        {"failed save stays shown",
         {.draft = "Office", .saveError = "The service is out of reach."},
         true,
         "Shown to the people you connect with.",
         "The service is out of reach.",
         true,
         true,
         "Save name"},
        {"a name error wins over the failure",
         {.draft = "", .saveError = "Out of reach."},
         true,
         "Shown to the people you connect with.",
         "Enter a name.",
         true,
         false,
         "Save name"},
    };
    for (const auto& c : cases) {
        const DeskNameRow row = deskNameRow(c.edit, c.online, name);
        EXPECT_EQ(row.helper, c.helper) << c.label;
        EXPECT_EQ(row.error, c.error) << c.label;
        EXPECT_EQ(row.saveShown, c.shown) << c.label;
        EXPECT_EQ(row.saveEnabled, c.enabled) << c.label;
        EXPECT_EQ(row.saveText, c.saveText) << c.label;
    }
}

TEST(DeskNameRow, OfflineTypingTakesOnlyValidNames) {
    EXPECT_EQ(offlineNameTakes("  Office ", false), "Office");
    EXPECT_EQ(offlineNameTakes("", false), std::nullopt);
    EXPECT_EQ(offlineNameTakes(QString(81, 'x'), false), std::nullopt);
    EXPECT_EQ(offlineNameTakes("Office", true), std::nullopt);
}

TEST(ThisDeskRows, ServerRelayAndFingerprint) {
    EXPECT_EQ(controlServerHelper(true), "Go offline to change the control server.");
    EXPECT_EQ(controlServerHelper(false), "HTTPS required; localhost HTTP allowed for development");
    EXPECT_TRUE(relayOnlyEnabled(false, false));
    EXPECT_TRUE(relayOnlyEnabled(true, true));
    EXPECT_FALSE(relayOnlyEnabled(true, false));
    EXPECT_EQ(fingerprintText("AB:CD", "broken"), "AB:CD");
    EXPECT_EQ(fingerprintText("", "The key could not be read."), "The key could not be read.");
    EXPECT_EQ(fingerprintText("", ""), "Not generated yet");
}

TEST(CapabilityLines, InputAndAudioFollowTheProbes) {
    const struct {
        const char* name;
        CapabilityFacts facts;
        QString input;
        std::optional<QString> note;
        QString audioStart;
    } cases[] = {
        {"all there",
         {.inputSupported = true, .canShareAudio = true},
         "Host keyboard & mouse: available after approval",
         std::nullopt,
         "Audio: shares this computer's output"},
        {"still checking",
         {.inputStatus = "Checking local input support"},
         "Host keyboard & mouse: checking…",
         std::nullopt,
         "Audio: this device does not share"},
        {"no helper, no sound server",
         {.inputStatus = "The input helper is missing.",
          .audioUnavailableReason = "No sound server is running for this desktop."},
         "Host keyboard & mouse: unavailable",
         "The input helper is missing.",
         "Audio: No sound server is running for this desktop."},
        {"sound still being checked",
         {.inputSupported = true, .audioUnavailableReason = "Checking computer-audio sharing"},
         "Host keyboard & mouse: available after approval",
         std::nullopt,
         "Audio: Checking computer-audio sharing."},
    };
    for (const auto& c : cases) {
        const CapabilityLines lines = capabilityLines(c.facts);
        ASSERT_EQ(lines.lines.size(), 5) << c.name;
        EXPECT_EQ(lines.lines[1], c.input) << c.name;
        EXPECT_EQ(lines.inputNote, c.note) << c.name;
        // A reason is the whole line: one sentence, one full stop, nothing after it.
        const bool whole = !c.facts.audioUnavailableReason.isEmpty();
        EXPECT_TRUE(whole ? lines.lines[4] == c.audioStart : lines.lines[4].startsWith(c.audioStart))
            << c.name << " " << lines.lines[4].toStdString();
    }
}

// This program runs on a Linux desktop: its lines speak of that desktop, not of other systems.
TEST(CapabilityLines, SpeakOfThisLinuxDesktop) {
    const CapabilityFacts cases[] = {
        {.inputSupported = true, .canShareAudio = true},
        {.inputStatus = "Checking local input support"},
        {.audioUnavailableReason = "No sound server is running for this desktop."},
    };
    for (const CapabilityFacts& facts : cases) {
        const CapabilityLines lines = capabilityLines(facts);
        for (const QString& text : lines.lines + QStringList{lines.warning}) {
            for (const char* other : {"Windows", "macOS", " PC "}) {
                EXPECT_FALSE(text.contains(QLatin1String(other))) << text.toStdString();
            }
        }
        EXPECT_EQ(lines.warning,
                  "Unattended access: available while you are signed in to this computer's desktop and it "
                  "is unlocked; not a system service");
    }
    EXPECT_EQ(capabilityLines({.canShareAudio = true}).lines[4],
              "Audio: shares this computer's output after approval, when the system offers it. Only this "
              "computer's sound is sent, never the microphone. Your desktop may show Corvane as recording "
              "sound until the session ends.");
}

TEST(InactivityChoices, LabelsAndTheShownChoice) {
    QStringList labels;
    for (int minutes : inactivityChoices()) {
        labels << inactivityLabel(minutes);
    }
    EXPECT_EQ(labels,
              (QStringList{"Off", "5 minutes", "10 minutes", "15 minutes", "30 minutes", "60 minutes"}));
    const struct {
        int minutes, index;
    } cases[] = {{0, 0}, {5, 1}, {30, 4}, {60, 5}, {7, 0}, {-1, 0}, {120, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(inactivityIndex(c.minutes), c.index) << c.minutes;
    }
}

TEST(ServerAddress, NameAndDialogChecks) {
    const struct {
        QString endpoint, name;
    } names[] = {
        {"https://desk.example.org", "desk.example.org"},
        {"https://desk.example.org:443/", "desk.example.org"},
        {"https://desk.example.org:8443", "desk.example.org:8443"},
        {"http://127.0.0.1:8787", "127.0.0.1:8787"},
        {"http://localhost:80", "localhost"},
        {"not an address", "not an address"},
    };
    for (const auto& c : names) {
        EXPECT_EQ(serverName(c.endpoint), c.name) << c.endpoint.toStdString();
    }
    const struct {
        QString typed;
        std::optional<QString> address;
    } typed[] = {
        {"  https://desk.example.org///  ", "https://desk.example.org"},
        {"http://127.0.0.1:8787/", "http://127.0.0.1:8787"},
        {"http://localhost:8787", "http://localhost:8787"},
        {"http://[::1]:8787", "http://[::1]:8787"},
        {"http://desk.example.org", std::nullopt},
        {"https://user@desk.example.org", std::nullopt},
        {"https://desk.example.org/?x=1", std::nullopt},
        {"ftp://desk.example.org", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : typed) {
        EXPECT_EQ(serverAddress(c.typed), c.address) << c.typed.toStdString();
    }
}
