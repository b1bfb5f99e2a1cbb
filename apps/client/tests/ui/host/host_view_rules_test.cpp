// The host's view rules without a display: countdown and clock texts, the consent options and the
// choice they narrow, which chosen source can take keyboard and mouse, the picker's labels, and the
// banners' small texts.
#include <gtest/gtest.h>

#include <QDateTime>

#include "corvane/testing/print_qstring.h"
#include "ui/host/banner_rules.h"
#include "ui/host/capability_dialog.h"
#include "ui/host/consent_options.h"
#include "ui/host/host_texts.h"
#include "ui/host/picker_entry.h"
#include "ui/host/source_control.h"

using namespace corvane;
using namespace corvane::ui;
using std::chrono::milliseconds;
using Json = nlohmann::ordered_json;

TEST(HostTexts, ClockText) {
    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {{-5000, "0:00"}, {0, "0:00"},       {1, "0:01"},          {59001, "1:00"},
                 {60000, "1:00"}, {599999, "10:00"}, {3599500, "1:00:00"}, {3725000, "1:02:05"}};
    for (const auto& c : cases) {
        EXPECT_EQ(clockText(milliseconds(c.ms)), c.text) << c.ms;
    }
}

TEST(HostTexts, ConsentCountdownShowsWhatTheRequestHasLeft) {
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC);
    const struct {
        qint64 left;
        const char* text;
    } cases[] = {{600000, "Answer within 10:00."},
                 {300000, "Answer within 5:00."},
                 {45000, "Answer within 0:45."},
                 {1, "Answer within 0:01."},
                 {0, ""},
                 {-2000, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(consentCountdownText(now.addMSecs(c.left), now), c.text) << c.left;
    }
}

TEST(HostTexts, WhoAsks) {
    EXPECT_EQ(askerName(Json::object()), "Another device");
    EXPECT_EQ(askerName(Json{{"controllerName", "Laptop"}}), "Laptop");
    EXPECT_EQ(askerDeskId(Json::object()), "");
    EXPECT_EQ(askerDeskId(Json{{"controllerPublicId", "123456789"}}), "123 456 789");
    EXPECT_EQ(askerDeskId(Json{{"controllerPublicId", 123456789}}), "123 456 789");
    EXPECT_EQ(groupedDeskId("1234"), "123 4");
    EXPECT_EQ(groupedDeskId("123"), "123");
    EXPECT_EQ(groupedDeskId("12ab34567"), "12ab345 67");
}

TEST(HostTexts, CaptureSourceLabels) {
    const struct {
        const char* name;
        bool screen;
        int screens;
        int index;
        const char* label;
    } cases[] = {{"HDMI-1", true, 1, 0, "Entire screen"}, {"screen", true, 0, 0, "Entire screen"},
                 {"DP-1", true, 3, 0, "Screen 1"},        {"DP-2", true, 3, 2, "Screen 3"},
                 {"  Editor  ", false, 2, 0, "Editor"},   {"   ", false, 1, 0, "Untitled window"}};
    for (const auto& c : cases) {
        EXPECT_EQ(captureSourceLabel(c.name, c.screen, c.screens, c.index), c.label) << c.name;
    }
}

TEST(HostTexts, PickerEntriesNumberScreensInTheListingsOrder) {
    std::vector<rtc::CaptureSource> listed{
        {"screen:DP-1", "DP-1", rtc::CaptureTarget::display("DP-1", QRect(0, 0, 1920, 1080)), QImage()},
        {"window:1a", "", rtc::CaptureTarget::windowWithId(0x1a), QImage()},
        {"screen:DP-2", "DP-2", rtc::CaptureTarget::display("DP-2", QRect(1920, 0, 1920, 1080)), QImage()},
        {"screen:HDMI-1", "HDMI-1", rtc::CaptureTarget::display("HDMI-1", QRect(3840, 0, 1280, 720)),
         QImage()}};
    const QList<PickerEntry> entries = pickerEntries(listed);
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].label, "Screen 1");
    EXPECT_EQ(entries[1].label, "Untitled window");
    EXPECT_FALSE(entries[1].screen);
    EXPECT_EQ(entries[1].displayId, "");
    EXPECT_EQ(entries[2].label, "Screen 2");
    EXPECT_EQ(entries[3].label, "Screen 3");
    EXPECT_EQ(entries[3].displayId, "HDMI-1");
    EXPECT_EQ(screenCount(entries), 3);
}

TEST(HostTexts, BannerTexts) {
    EXPECT_EQ(capabilityLabel("input.control"), "Keyboard and mouse");
    EXPECT_EQ(capabilityLabel("screen.view"), "screen.view");
    EXPECT_EQ(capabilityExplanation("clipboard.read"),
              "They can ask for the text on this clipboard, and it is sent without another question.");
    EXPECT_EQ(inactivityWarningText(milliseconds(59500)), "Ending in 60 s \u2014 no activity");
    EXPECT_EQ(inactivityWarningText(milliseconds(-10)), "Ending in 0 s \u2014 no activity");
    EXPECT_EQ(stopButtonText(true, false), "Stop session");
    EXPECT_EQ(stopButtonText(false, false), "End session");
    EXPECT_EQ(stopButtonText(false, true), "Stop");
    EXPECT_EQ(stopButtonTooltip(false), "End session");
}

TEST(HostTexts, TheClipboardStepIsTheLastBannerNotice) {
    HostNoticeFacts facts;
    EXPECT_TRUE(hostBannerNotices(facts).isEmpty());
    facts.clipboardStatus = "Clipboard text sent";
    EXPECT_EQ(hostBannerNotices(facts), QStringList({"Clipboard text sent"}));
    facts.peerRecording = true;
    facts.peerName = "Laptop";
    facts.reconnectedRecently = true;
    EXPECT_EQ(hostBannerNotices(facts),
              QStringList({"Reconnected to the service.", "Laptop is recording this session",
                           "Clipboard text sent"}));
}

TEST(HostTexts, TheMinimiseAndEnrolmentLinesStandBeforeTheClipboardStep) {
    HostNoticeFacts facts;
    facts.clipboardStatus = "Clipboard text sent";
    facts.enrollStatus = "Waiting for the controller to prove its device key…";
    facts.minimizeNotice = "Minimised at Laptop's request";
    EXPECT_EQ(hostBannerNotices(facts),
              QStringList({"Minimised at Laptop's request",
                           "Waiting for the controller to prove its device key…", "Clipboard text sent"}));
    facts.inputPaused = true;
    EXPECT_EQ(hostBannerNotices(facts).first(), "Remote keyboard and mouse are paused while you answer");
}

TEST(HostTexts, TrustButton) {
    struct Case {
        bool canEnroll, inProgress, trusted, attended, held;
        bool shown;
        const char* key;
        const char* text;
        bool enabled;
    };
    const Case cases[] = {
        {true, false, false, true, false, true, "trust-device", "Trust this device", true},
        {true, false, false, true, true, true, "trust-device", "Trust this device", false},
        {false, true, false, true, false, true, "trust-device", "Trust this device", false},
        {false, false, true, true, false, true, "already-trusted", "Trusted device", false},
        {false, false, true, false, false, false, "", "", false},
        {false, false, false, true, false, false, "", "", false},
    };
    for (const Case& c : cases) {
        const TrustButton button = trustButton(c.canEnroll, c.inProgress, c.trusted, c.attended, c.held);
        EXPECT_EQ(button.shown, c.shown) << c.key << c.canEnroll << c.inProgress << c.trusted << c.held;
        EXPECT_EQ(button.key, c.key);
        EXPECT_EQ(button.text, c.text);
        EXPECT_EQ(button.enabled, c.enabled) << c.key << c.canEnroll << c.inProgress << c.held;
    }
}

TEST(HostTexts, PermissionChipsInTheChoicesOrderWithTheSoundOfferedOnlyAtAcceptanceLast) {
    struct Case {
        bool held, audioOnlyAtAccept;
        QStringList keys;
        QList<bool> enabled;
    };
    const QStringList choices{"input.control", "chat"};
    const QSet<QString> granted{"chat"};
    const Case cases[] = {
        {false, false, {"input.control", "chat"}, {true, true}},
        {true, false, {"input.control", "chat"}, {false, true}},
        {false, true, {"input.control", "chat", "audio-at-accept"}, {true, true, false}},
        {true, true, {"input.control", "chat", "audio-at-accept"}, {false, true, false}},
    };
    for (const Case& c : cases) {
        const QList<PermissionChip> chips = permissionChips(choices, granted, c.held, c.audioOnlyAtAccept);
        QStringList keys;
        QList<bool> enabled;
        for (const PermissionChip& chip : chips) {
            keys << chip.capability;
            enabled << chip.enabled;
        }
        EXPECT_EQ(keys, c.keys) << c.held << c.audioOnlyAtAccept;
        EXPECT_EQ(enabled, c.enabled) << c.held << c.audioOnlyAtAccept;
    }
    const PermissionChip audio = permissionChips({}, {}, false, true).last();
    EXPECT_EQ(audio.label, "Computer audio");
    EXPECT_FALSE(audio.on);
    EXPECT_FALSE(audio.switchable);
    EXPECT_EQ(audio.tooltip, "Computer audio can be shared only when you accept a request.");
    EXPECT_EQ(audio.accessibleName,
              "Computer audio. Computer audio can be shared only when you accept a request.");
    const PermissionChip chat = permissionChips({"chat"}, {"chat"}, false).first();
    EXPECT_EQ(chat.accessibleName, "Chat");
    EXPECT_TRUE(chat.switchable);
}

TEST(HostTexts, TheHeldHintShowsOnTheHostWhenAnythingCouldBeAllowed) {
    struct Case {
        bool host, held, hasChoices, canEnroll, shown;
    };
    const Case cases[] = {
        {true, true, true, false, true},  {true, true, false, true, true},  {true, true, false, false, false},
        {true, false, true, true, false}, {false, true, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(showsHeldHint(c.host, c.held, c.hasChoices, c.canEnroll), c.shown)
            << c.host << c.held << c.hasChoices << c.canEnroll;
    }
}

TEST(HostTexts, ACapabilityAnswerHoldsTheScreenAndOnlyWhatAnUnattendedSessionMayHold) {
    EXPECT_EQ(capabilityAnswer({}), QStringList{"screen.view"});
    EXPECT_EQ(capabilityAnswer({"chat", "audio.listen", "input.control", "bogus"}),
              QStringList({"screen.view", "input.control", "chat"}));
    EXPECT_EQ(capabilityAnswer({"clipboard.read", "files.send", "screen.view"}),
              QStringList({"screen.view", "files.send", "clipboard.read"}));
}

TEST(HostTexts, ChatBadgeAndLabel) {
    const struct {
        int unread;
        bool offer;
        std::optional<QString> badge;
        const char* name;
    } cases[] = {{0, false, std::nullopt, "Chat & files"},
                 {1, false, "1", "Chat & files, 1 new message"},
                 {9, false, "9", "Chat & files, 9 new messages"},
                 {12, false, "9+", "Chat & files, 12 new messages"},
                 {12, true, "!", "Chat & files, 12 new messages \u00B7 File offer waiting"},
                 {0, true, "!", "Chat & files, File offer waiting"}};
    for (const auto& c : cases) {
        EXPECT_EQ(chatBadgeText(c.unread, c.offer), c.badge) << c.unread;
        EXPECT_EQ(chatFilesAccessibleName(c.unread, c.offer), c.name) << c.unread;
    }
}

namespace {

const ConsentOption* optionOf(const QList<ConsentOption>& options, const char* capability) {
    for (const ConsentOption& option : options) {
        if (option.capability == capability) {
            return &option;
        }
    }
    return nullptr;
}

ConsentFacts everythingHere() {
    ConsentFacts facts;
    facts.requested = {"screen.view",   "input.control",   "chat",           "files.send",
                       "files.receive", "clipboard.write", "clipboard.read", "audio.listen"};
    facts.local = facts.requested;
    facts.inputSupported = true;
    facts.inputStatus = "Remote input is ready";
    return facts;
}

}  // namespace

TEST(ConsentOptions, StartingChoiceTicksWhatIsOnByDefault) {
    const QList<ConsentOption> options = consentOptions(everythingHere(), startingConsentChoice());
    ASSERT_EQ(options.size(), 7);
    const char* order[] = {"input.control",   "chat",           "files.send",  "files.receive",
                           "clipboard.write", "clipboard.read", "audio.listen"};
    const bool ticked[] = {true, true, true, true, false, false, false};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(options[i].capability, order[i]);
        EXPECT_TRUE(options[i].offered) << order[i];
        EXPECT_EQ(options[i].ticked, ticked[i]) << order[i];
    }
    EXPECT_EQ(options[0].title, "Allow keyboard and mouse");
    EXPECT_EQ(options[0].explanation, "On by default. Switch off to let them only view");
    // Sound speaks of this Linux desktop, not of another system.
    EXPECT_EQ(options[6].explanation,
              "Sends what this computer plays. Off by default. Only this computer's sound is sent, never the "
              "microphone. Your desktop may show Corvane as recording sound until the session ends.");
}

TEST(ConsentOptions, WhatCannotBeOfferedIsShownDisabledWithItsReason) {
    ConsentFacts facts = everythingHere();
    facts.requested.removeAll("chat");
    facts.inputSupported = false;
    facts.inputStatus = "The input helper was not found";
    facts.local.removeAll("input.control");
    const QList<ConsentOption> options = consentOptions(facts, startingConsentChoice());
    const ConsentOption* control = optionOf(options, "input.control");
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->offered);
    EXPECT_FALSE(control->ticked);
    EXPECT_EQ(control->explanation, "The input helper was not found");
    const ConsentOption* chat = optionOf(options, "chat");
    ASSERT_NE(chat, nullptr);
    EXPECT_FALSE(chat->offered);
    EXPECT_FALSE(chat->ticked);
    EXPECT_EQ(chat->explanation, "Not requested or not available here");
    // Requested, but the helper listed no display support: control is still not offered.
    facts = everythingHere();
    facts.inputSupported = false;
    EXPECT_FALSE(optionOf(consentOptions(facts, startingConsentChoice()), "input.control")->offered);
}

TEST(ConsentOptions, SoundIsListedOnlyWhenRequestedAndShareable) {
    ConsentFacts facts = everythingHere();
    EXPECT_NE(optionOf(consentOptions(facts, startingConsentChoice()), "audio.listen"), nullptr);
    facts.requested.removeAll("audio.listen");
    EXPECT_EQ(optionOf(consentOptions(facts, startingConsentChoice()), "audio.listen"), nullptr);
    facts = everythingHere();
    facts.local.removeAll("audio.listen");
    EXPECT_EQ(optionOf(consentOptions(facts, startingConsentChoice()), "audio.listen"), nullptr);
}

TEST(ConsentOptions, TogglingChangesOneFlag) {
    const ConsentChoice start = startingConsentChoice();
    for (const char* capability : {"input.control", "chat", "files.send", "files.receive", "clipboard.write",
                                   "clipboard.read", "audio.listen"}) {
        const ConsentChoice flipped = withChoiceFlag(start, capability, !choiceFlag(start, capability));
        EXPECT_NE(choiceFlag(flipped, capability), choiceFlag(start, capability)) << capability;
        EXPECT_EQ(flipped.capabilities().size(),
                  start.capabilities().size() + (choiceFlag(flipped, capability) ? 1 : -1))
            << capability;
    }
    EXPECT_EQ(withChoiceFlag(start, "screen.view", false).capabilities(), start.capabilities());
    ConsentFacts facts = everythingHere();
    EXPECT_TRUE(consentAcceptEnabled(facts));
    facts.updateRequired = true;
    EXPECT_FALSE(consentAcceptEnabled(facts));
}

TEST(SourceControl, WhichChosenSourceTakesKeyboardAndMouse) {
    const struct {
        const char* what;
        bool screen;
        bool inputSupported;
        int screens;
        std::optional<QString> helperDisplay;
        bool controllable;
        std::optional<QString> displayId;
    } cases[] = {
        {"a window", false, true, 1, std::nullopt, false, std::nullopt},
        {"a window, helper lists something", false, true, 1, "DP-1", false, std::nullopt},
        {"one screen, no helper", true, false, 1, std::nullopt, true, std::nullopt},
        {"two screens, no helper", true, false, 2, std::nullopt, false, std::nullopt},
        {"two screens, helper lists it", true, true, 2, "DP-2", true, "DP-2"},
        {"two screens, helper does not list it", true, true, 2, std::nullopt, false, std::nullopt},
        {"one screen, helper does not list it", true, true, 1, std::nullopt, true, std::nullopt},
    };
    for (const auto& c : cases) {
        const SourceControl decided = sourceControl(c.screen, c.inputSupported, c.screens, c.helperDisplay);
        EXPECT_EQ(decided.controllable, c.controllable) << c.what;
        EXPECT_EQ(decided.displayId, c.displayId) << c.what;
        EXPECT_EQ(viewOnlyNoticeNeeded(true, decided), !c.controllable) << c.what;
        EXPECT_FALSE(viewOnlyNoticeNeeded(false, decided)) << c.what;
    }
}
