// The session tab strip's rules by tables: state words, labels, chip texts, questions with their
// countdown, tooltips, when the strip stands and the check against a second tab for one desk.
#include "ui/tabs/tab_rules.h"

#include <gtest/gtest.h>

using namespace corvane::ui;

namespace {

TabFacts satellite(const char* label = "Studio") {
    TabFacts facts;
    facts.label = QString::fromUtf8(label);
    return facts;
}

}  // namespace

TEST(TabRules, TheFirstMatchingStateWins) {
    struct Case {
        const char* what;
        TabFacts facts;
        TabState state;
    };
    TabFacts held = satellite();
    held.held = held.live = held.interrupted = true;
    TabFacts interrupted = satellite();
    interrupted.live = interrupted.interrupted = interrupted.connecting = true;
    TabFacts live = satellite();
    live.live = live.connecting = true;
    TabFacts connecting = satellite();
    connecting.connecting = true;
    TabFacts hub;
    hub.hub = true;
    const Case cases[] = {
        {"held", held, {QStringLiteral("Reconnecting"), TabTone::Warning}},
        {"interrupted", interrupted, {QStringLiteral("Interrupted"), TabTone::Warning}},
        {"live", live, {QStringLiteral("Connected"), TabTone::Green}},
        {"connecting", connecting, {QStringLiteral("Connecting"), TabTone::Warning}},
        {"idle satellite", satellite(), {QStringLiteral("Ended"), TabTone::Muted}},
        {"idle hub", hub, {QStringLiteral("No session"), TabTone::Muted}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tabState(c.facts), c.state) << c.what;
    }
}

TEST(TabRules, ChipTextsAndTooltipsSayWhatWaits) {
    struct Case {
        const char* what;
        TabFacts facts;
        QString text;
        QString tooltip;
    };
    TabFacts hubIdle;
    hubIdle.hub = true;
    hubIdle.label = QStringLiteral("New session");
    TabFacts hubControls = hubIdle;
    hubControls.controls = true;
    hubControls.live = true;
    hubControls.label = QStringLiteral("Office PC");
    TabFacts busy = satellite();
    busy.live = true;
    busy.unread = 3;
    busy.offerWaiting = true;
    TabFacts one = satellite();
    one.unread = 1;
    TabFacts asked = satellite();
    asked.connecting = true;
    asked.question = TabQuestion{QStringLiteral("Password requested"), std::nullopt};
    const Case cases[] = {
        {"hub without a session", hubIdle, QStringLiteral("This desk"), QStringLiteral("No session")},
        {"hub controlling", hubControls, QStringLiteral("Office PC"), QStringLiteral("Connected")},
        {"unread and offer", busy, QStringLiteral("Studio (3) •"),
         QStringLiteral("Connected, 3 new messages, needs your answer")},
        {"one message", one, QStringLiteral("Studio (1)"), QStringLiteral("Ended, 1 new message")},
        {"question", asked, QStringLiteral("Studio"),
         QStringLiteral("Connecting, password requested: open this tab to answer")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tabChipText(c.facts), c.text) << c.what;
        EXPECT_EQ(tabTooltip(c.facts), c.tooltip) << c.what;
    }
    EXPECT_EQ(tabCloseTooltip(true), QStringLiteral("End this session"));
    EXPECT_EQ(tabCloseTooltip(false), QStringLiteral("Close tab"));
}

TEST(TabRules, AQuestionCountsDownToItsDeadline) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    struct Case {
        std::optional<QDateTime> deadline;
        QString line;
    };
    const Case cases[] = {
        {std::nullopt, QStringLiteral("· Trust requested")},
        {now.addSecs(42), QStringLiteral("· Trust requested, 0:42 left")},
        {now.addSecs(3725), QStringLiteral("· Trust requested, 1:02:05 left")},
        {now, QStringLiteral("· Trust requested")},
        {now.addSecs(-5), QStringLiteral("· Trust requested")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tabQuestionLine({QStringLiteral("Trust requested"), c.deadline}, now), c.line);
    }
}

// The sign-in questions carry the host's deadline, so a tab in the background counts down to it.
TEST(TabRules, TheMostPressingQuestionWinsWithItsOwnDeadline) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    TabAsks all;
    all.controls = all.password = all.code = all.trust = true;
    all.passwordDeadline = now.addSecs(42);
    all.codeDeadline = now.addSecs(90);
    all.inactivityEndsAt = now.addSecs(300);
    TabAsks code = all;
    code.password = false;
    TabAsks trust = code;
    trust.code = false;
    TabAsks idle = trust;
    idle.trust = false;
    TabAsks hosting = all;
    hosting.controls = false;
    TabAsks unknown = all;
    unknown.passwordDeadline.reset();
    struct Case {
        const char* what;
        TabAsks asks;
        std::optional<QString> line;
    };
    const Case cases[] = {
        {"password", all, QStringLiteral("· Password requested, 0:42 left")},
        {"password, deadline unknown", unknown, QStringLiteral("· Password requested")},
        {"code", code, QStringLiteral("· Code requested, 1:30 left")},
        {"trust", trust, QStringLiteral("· Trust requested")},
        {"no activity", idle, QStringLiteral("· Ending for no activity, 5:00 left")},
        {"hosting: only trust counts", hosting, QStringLiteral("· Trust requested")},
        {"nothing", TabAsks{}, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<TabQuestion> question = tabQuestion(c.asks);
        const std::optional<QString> line =
            question ? std::optional<QString>(tabQuestionLine(*question, now)) : std::nullopt;
        EXPECT_EQ(line, c.line) << c.what;
    }
}

TEST(TabRules, TheStripStandsForSatellitesOrWhileTheHubControlsWithRoomForMore) {
    struct Case {
        int satellites;
        bool mayOpen;
        bool hasSession;
        bool hosts;
        bool shown;
    };
    const Case cases[] = {
        {0, true, false, false, false}, {0, true, true, false, true},   {0, true, true, true, false},
        {0, false, true, false, false}, {1, false, false, false, true}, {2, true, true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(showTabStrip(c.satellites, c.mayOpen, c.hasSession, c.hosts), c.shown)
            << c.satellites << c.mayOpen << c.hasSession << c.hosts;
    }
}

TEST(TabRules, ADeskControlledInAnyTabIsRefusedWithAnySpacing) {
    const QString refused = QStringLiteral("This window is already connected to that desk. Open its tab.");
    const QStringList controlled{QStringLiteral("123456789"), QStringLiteral("987 654 321")};
    EXPECT_EQ(alreadyOpen(QStringLiteral("123 456 789"), controlled), refused);
    EXPECT_EQ(alreadyOpen(QStringLiteral(" 9876 54321 "), controlled), refused);
    EXPECT_EQ(alreadyOpen(QStringLiteral("111 222 333"), controlled), std::nullopt);
    EXPECT_EQ(alreadyOpen(QStringLiteral("123 456 789"), {}), std::nullopt);
}

TEST(TabRules, ANewSessionIsRefusedForItsFormThenAnOpenTabThenAWait) {
    const QString own = QStringLiteral("111222333");
    const QStringList controlled{QStringLiteral("123456789")};
    const std::optional<QString> wait = QStringLiteral("Wait 0:30 before asking again.");
    struct Case {
        const char* typed;
        std::optional<QString> wait;
        std::optional<QString> refusal;
    };
    const Case cases[] = {
        {"12 34", wait, QStringLiteral("Enter a nine-digit desk ID.")},
        {"111 222 333", wait,
         QStringLiteral("That is this desk's own ID. Enter the ID of the desk you want to connect to.")},
        {"123 456 789", wait, QStringLiteral("This window is already connected to that desk. Open its tab.")},
        {"444 555 666", wait, wait},
        {"444 555 666", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(newSessionRefusal(QString::fromUtf8(c.typed), own, controlled, c.wait), c.refusal)
            << c.typed;
    }
}

TEST(TabRules,
     ATabPageOffersStopWhileItHasASessionAgainOnlyWithRoomAndNoWaitAndDownloadAfterAnUpdateRefusal) {
    struct Case {
        const char* what;
        TabPageFacts facts;
        TabPageView view;
    };
    const QString label = QStringLiteral("Studio");
    const QString desk = QStringLiteral("123456789");
    const Case cases[] = {
        {"a request on its way",
         {label, false, false, true, desk, true, false},
         {QStringLiteral("Connecting to Studio"), std::nullopt, false, false}},
        {"a request unanswered",
         {label, true, true, false, desk, true, false},
         {QStringLiteral("Connecting to Studio"), QStringLiteral("Cancel request"), false, false}},
        {"a session",
         {label, true, false, false, desk, true, false},
         {QStringLiteral("Session with Studio"), QStringLiteral("Stop"), false, false}},
        {"ended with room",
         {label, false, false, false, desk, true, false},
         {QStringLiteral("Session with Studio"), std::nullopt, true, true}},
        {"ended while a wait runs",
         {label, false, false, false, desk, true, true},
         {QStringLiteral("Session with Studio"), std::nullopt, true, false}},
        {"ended without room",
         {label, false, false, false, desk, false, false},
         {QStringLiteral("Session with Studio"), std::nullopt, false, false}},
        {"never asked",
         {label, false, false, false, QString(), true, false},
         {QStringLiteral("Session with Studio"), std::nullopt, false, false}},
        {"refused as too old",
         {label, false, false, false, desk, true, false, true},
         {QStringLiteral("Session with Studio"), std::nullopt, true, true, true}},
        {"a session after such a refusal",
         {label, true, false, false, desk, true, false, true},
         {QStringLiteral("Session with Studio"), QStringLiteral("Stop"), false, false, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tabPageView(c.facts), c.view) << c.what;
    }
}
