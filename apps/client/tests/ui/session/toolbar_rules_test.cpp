// The session toolbar's rules: which controls stand and which are enabled per role and state, the
// sound button, the status line and the quality menu.
#include "ui/session/toolbar_rules.h"
#include "ui/session/session_texts.h"

#include <gtest/gtest.h>

using namespace corvane::ui;

namespace {

ToolbarFacts controller() {
    ToolbarFacts facts;
    facts.live = true;
    facts.control = true;
    facts.videoWidth = 1920;
    facts.windowWidth = 1280;
    return facts;
}

}  // namespace

TEST(ToolbarRules, HostSeesOnlyItsChipAndChat) {
    ToolbarFacts facts = controller();
    facts.host = true;
    facts.control = false;
    const ToolbarView view = toolbarView(facts);
    EXPECT_EQ(view.role, RoleChip::ScreenPreview);
    for (const ToolState& state : {view.keyboard, view.releaseKeys, view.minimizeHost, view.clipboard,
                                   view.sound, view.actualSize, view.fullscreen, view.screenshot}) {
        EXPECT_FALSE(state.shown);
    }
    EXPECT_FALSE(view.status.has_value());
    EXPECT_FALSE(view.quality);
}

TEST(ToolbarRules, ControlsFollowControlAndThePicture) {
    const ToolState on{true, true};
    const ToolState off{true, false};
    const ToolState hidden{false, false};
    struct Case {
        const char* name;
        void (*change)(ToolbarFacts&);
        RoleChip role;
        ToolState control;  // keyboard, release keys, minimise
        ToolState picture;  // actual size, full screen
        ToolState screenshot;
    };
    const Case cases[] = {
        {"with control", [](ToolbarFacts&) {}, RoleChip::ControlEnabled, on, on, on},
        {"view only", [](ToolbarFacts& f) { f.control = false; }, RoleChip::ViewOnly, off, on, on},
        {"no picture yet", [](ToolbarFacts& f) { f.videoWidth = 0; }, RoleChip::ControlEnabled, on, on, off},
        {"not live", [](ToolbarFacts& f) { f.live = false, f.control = false; }, RoleChip::ViewOnly, off, off,
         off},
        {"screenshots off", [](ToolbarFacts& f) { f.screenshotsOffered = false; }, RoleChip::ControlEnabled,
         on, on, hidden},
        {"phone", [](ToolbarFacts& f) { f.desktop = false; }, RoleChip::ControlEnabled, on, on, hidden},
    };
    for (const Case& c : cases) {
        ToolbarFacts facts = controller();
        c.change(facts);
        const ToolbarView view = toolbarView(facts);
        EXPECT_EQ(view.role, c.role) << c.name;
        EXPECT_EQ(view.keyboard, c.control) << c.name;
        EXPECT_EQ(view.releaseKeys, c.control) << c.name;
        EXPECT_EQ(view.minimizeHost, c.control) << c.name;
        EXPECT_EQ(view.actualSize, c.picture) << c.name;
        EXPECT_EQ(view.fullscreen, c.picture) << c.name;
        EXPECT_EQ(view.screenshot, c.screenshot) << c.name;
    }
}

// While the controller signs in to an unattended host nothing of the session can be used yet: the
// toolbar offers nothing, whatever the client says of control and the picture.
TEST(ToolbarRules, SigningInShowsNothingToUse) {
    for (const bool control : {false, true}) {
        ToolbarFacts facts = controller();
        facts.signedIn = false;
        facts.control = control;
        facts.peerHasQuality = true;
        const ToolbarView view = toolbarView(facts);
        EXPECT_TRUE(view.signingIn);
        for (const ToolState& state : {view.keyboard, view.releaseKeys, view.minimizeHost, view.clipboard,
                                       view.sound, view.actualSize, view.fullscreen, view.screenshot}) {
            EXPECT_FALSE(state.shown) << control;
        }
        EXPECT_FALSE(view.status.has_value());
        EXPECT_FALSE(view.quality);
    }
    EXPECT_FALSE(toolbarView(controller()).signingIn);
}

// Labels give way to icons in their order until the status line's text stands whole beside them;
// where even icons leave it too little, only as many give way as its least room needs and its text
// is cut; the status line goes under the buttons only where even that fails.
TEST(ToolbarRules, TheRowFitsByGivingUpLabelsThenByCuttingThenByMovingTheStatusLine) {
    const QList<LabelRoom> labels{{"a", 100, 40}, {"b", 100, 40}, {"c", 100, 40}};
    // fixed 200 in 2 controls, 3 buttons, the status line 150 whole or 60 at least, 5 gaps of 10:
    // 700 with every label and the whole line.
    const struct {
        int available;
        ToolbarFit fit;
    } cases[] = {
        {1000, {{}, StatusPlace::Whole}},
        {700, {{}, StatusPlace::Whole}},
        {699, {{"a"}, StatusPlace::Whole}},
        {639, {{"a", "b"}, StatusPlace::Whole}},
        {520, {{"a", "b", "c"}, StatusPlace::Whole}},
        // Cut to its least room the line needs 610 with labels, 430 beside icons alone.
        {519, {{"a", "b"}, StatusPlace::Cut}},
        {489, {{"a", "b", "c"}, StatusPlace::Cut}},
        {430, {{"a", "b", "c"}, StatusPlace::Cut}},
        // Without the status line beside them the buttons need 540 with labels, 360 as icons.
        {429, {{"a", "b"}, StatusPlace::UnderButtons}},
        {100, {{"a", "b", "c"}, StatusPlace::UnderButtons}},
    };
    for (const auto& c : cases) {
        const ToolbarRoom room{c.available, 10, 200, 2, 150, 60, labels};
        EXPECT_EQ(fitToolbar(room), c.fit) << c.available;
    }
    // Without a status line (the host's toolbar) nothing goes under.
    EXPECT_EQ(fitToolbar(ToolbarRoom{100, 10, 200, 2, 0, 0, {}}), (ToolbarFit{{}, StatusPlace::Whole}));
}

// The narrowest width that holds a text in so many lines broken between words.
TEST(ToolbarRules, WrappedWidth) {
    const auto letters = [](const QString& piece) { return int(piece.size()); };
    const struct {
        const char* text;
        int lines;
        int width;
    } cases[] = {
        {"aaa bb cccc", 1, 11}, {"aaa bb cccc", 2, 6}, {"aaa bb cccc", 3, 4}, {"abcdef", 2, 6}, {"", 2, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrappedWidth(c.text, c.lines, letters), c.width) << c.text << " in " << c.lines;
    }
}

TEST(ToolbarRules, MinimiseShowsItsTextFrom1440) {
    ToolbarFacts facts = controller();
    facts.windowWidth = 1439;
    EXPECT_FALSE(toolbarView(facts).minimizeWithText);
    facts.windowWidth = 1440;
    EXPECT_TRUE(toolbarView(facts).minimizeWithText);
}

TEST(ToolbarRules, ClipboardItemsFollowTheirDirection) {
    struct Case {
        bool send, get;
        bool menu;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true},
                          Case{true, true, true}}) {
        ToolbarFacts facts = controller();
        facts.maySendClipboard = c.send;
        facts.mayGetClipboard = c.get;
        const ToolbarView view = toolbarView(facts);
        EXPECT_EQ(view.clipboard, (ToolState{true, c.menu}));
        EXPECT_EQ(view.sendClipboard, c.send);
        EXPECT_EQ(view.getClipboard, c.get);
    }
}

TEST(ToolbarRules, SoundButton) {
    // The request texts count from the start, so that the host's answer does not move the row.
    const QStringList wide{"Mute", "Unmute", "Asking for sound…", "Request sound"};
    const QStringList narrow{"Mute", "Unmute", "Asking…", "Get sound"};
    struct Case {
        const char* name;
        void (*change)(ToolbarFacts&);
        SoundButton expected;
    };
    const Case cases[] = {
        {"host does not answer", [](ToolbarFacts&) {}, {"Mute", true, false, "", wide}},
        {"listening", [](ToolbarFacts& f) { f.listening = true; }, {"Mute", true, true, "", wide}},
        {"muted",
         [](ToolbarFacts& f) { f.listening = true, f.remoteAudioOn = false; },
         {"Unmute", false, true, "", wide}},
        {"may ask",
         [](ToolbarFacts& f) { f.hostAnswersSound = true; },
         {"Request sound", true, true, "", wide}},
        {"asking",
         [](ToolbarFacts& f) { f.hostAnswersSound = true, f.askingForSound = true; },
         {"Asking for sound…", true, false, "", wide}},
        {"599 wide",
         [](ToolbarFacts& f) { f.hostAnswersSound = true, f.windowWidth = 599; },
         {"Get sound", true, true, "", narrow}},
        {"600 wide",
         [](ToolbarFacts& f) { f.hostAnswersSound = true, f.windowWidth = 600; },
         {"Request sound", true, true, "", wide}},
        {"narrow and asking",
         [](ToolbarFacts& f) { f.hostAnswersSound = true, f.askingForSound = true, f.windowWidth = 500; },
         {"Asking…", true, false, "", narrow}},
        {"host cannot share",
         [](ToolbarFacts& f) {
             f.hostAnswersSound = true, f.soundBlocked = "This computer cannot share its sound.";
         },
         {"Request sound", true, false, "This computer cannot share its sound.", wide}},
        {"listening wins over a request",
         [](ToolbarFacts& f) { f.hostAnswersSound = true, f.listening = true; },
         {"Mute", true, true, "", wide}},
    };
    for (const Case& c : cases) {
        ToolbarFacts facts = controller();
        c.change(facts);
        EXPECT_EQ(soundButton(facts), c.expected) << c.name;
        EXPECT_EQ(toolbarView(facts).sound, (ToolState{true, c.expected.enabled})) << c.name;
    }
}

TEST(ToolbarRules, StatusLine) {
    const QString hint = "Keys go to the remote desk. Press Ctrl+Alt+Shift to use Corvane's own controls.";
    struct Case {
        const char* name;
        void (*change)(ToolbarFacts&);
        StatusLine expected;
    };
    const Case cases[] = {
        {"keyboard hint", [](ToolbarFacts& f) { f.surfaceHasKeyboard = true; }, {"keyboard-hint", hint}},
        {"phone hint",
         [](ToolbarFacts& f) { f.surfaceHasKeyboard = true, f.desktop = false; },
         {"keyboard-hint", "Tap clicks, drag drags. Use Keyboard to type."}},
        {"a notice replaces the hint",
         [](ToolbarFacts& f) { f.surfaceHasKeyboard = true, f.notice = "Keyboard returned to Corvane."; },
         {"session-notice", "Keyboard returned to Corvane."}},
        {"clipboard status",
         [](ToolbarFacts& f) { f.surfaceHasKeyboard = true, f.clipboardStatus = "Clipboard text sent"; },
         {"toolbar-status", "Clipboard text sent"}},
        {"view without keyboard", [](ToolbarFacts&) {}, {"toolbar-status", ""}},
        {"keyboard without control",
         [](ToolbarFacts& f) { f.surfaceHasKeyboard = true, f.control = false; },
         {"toolbar-status", ""}},
    };
    for (const Case& c : cases) {
        ToolbarFacts facts = controller();
        c.change(facts);
        EXPECT_EQ(toolbarView(facts).status, c.expected) << c.name;
    }
    // The line keeps room for the hint while control is allowed, whether it shows now or not.
    ToolbarFacts facts = controller();
    EXPECT_EQ(toolbarView(facts).statusRoomFor, hint);
    facts.desktop = false;
    EXPECT_EQ(toolbarView(facts).statusRoomFor, "Tap clicks, drag drags. Use Keyboard to type.");
    facts.control = false;
    EXPECT_EQ(toolbarView(facts).statusRoomFor, "");
}

TEST(ToolbarRules, QualityMenu) {
    ToolbarFacts facts = controller();
    EXPECT_FALSE(toolbarView(facts).quality);
    facts.peerHasQuality = true;
    EXPECT_TRUE(toolbarView(facts).quality);
    facts.signedIn = false;
    EXPECT_FALSE(toolbarView(facts).quality);
    EXPECT_EQ(qualityModes(), (QStringList{"auto", "quality", "speed"}));
    EXPECT_EQ(qualityItemText("auto"), "Auto (default)");
    EXPECT_EQ(qualityItemText("quality"), "Best quality");
    EXPECT_EQ(qualityAnchorText("speed"), "Quality: Best speed ▾");
}

TEST(SessionPageRules, SidePanelNeedsRoom) {
    EXPECT_FALSE(sidePanelShown(true, 899));
    EXPECT_TRUE(sidePanelShown(true, 900));
    EXPECT_FALSE(sidePanelShown(false, 1400));
}

TEST(SessionPageRules, ReturnBarText) {
    const QString controller = "Your session with Ana goes on. The remote screen is on Home.";
    struct Case {
        bool host;
        int unread;
        QString expected;
    };
    const Case cases[] = {
        {false, 0, controller},
        {false, 1, controller + " 1 new message."},
        {false, 2, controller + " 2 new messages."},
        {true, 0, "Your session with Ana goes on. Its screen preview and chat are on Home."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(returnBarText("Ana", c.host, c.unread), c.expected);
    }
}
