// The encoder's bitrate between the governor's steps: held to what a congested link delivers, never
// above the level's own bitrate, and back to the level's once the link clears.
#include <gtest/gtest.h>

#include <algorithm>

#include "quality/link_follow.h"

using namespace corvane;

TEST(LinkFollow, TheEncoderFollowsACongestedLinkAndReturnsToItsLevelWhenItClears) {
    struct Case {
        const char* name;
        std::optional<int> estimate;
        LinkReading reading;
        int level;
        std::optional<int> next;
        int encoder;  // kbps under next
    };
    const auto congested = [](int kbps) { return LinkReading{kbps, 0.0, false}; };
    const LinkReading clear{std::nullopt, 0.0, false};
    const LinkReading recent{std::nullopt, 0.0, false, std::nullopt, true};  // congested a while ago
    const Case cases[] = {
        {"open link: the level's bitrate", std::nullopt, clear, 8000, std::nullopt, 8000},
        {"open link with loss: still the level's",
         std::nullopt,
         {std::nullopt, 0.3},
         8000,
         std::nullopt,
         8000},
        {"congested: what the link delivered, less room", std::nullopt, congested(930), 8000, 930, 744},
        {"congested again: the new figure replaces the old", 930, congested(700), 8000, 700, 560},
        {"never above the level's own bitrate", std::nullopt, congested(930), 600, 930, 600},
        {"a burst that went slowly says no less than a picture", std::nullopt, congested(12), 8000, 100, 80},
        {"clear: the estimate grows", 930, clear, 8000, 977, 782},
        {"clear, loss unknown: grows", 930, {std::nullopt, std::nullopt}, 8000, 977, 782},
        {"clear, a little loss: grows", 930, {std::nullopt, 0.01}, 8000, 977, 782},
        {"clear but the receiver still loses packets: holds", 930, {std::nullopt, 0.05}, 8000, 930, 744},
        {"the receiver loses a tenth or more: shrinks by half the share lost",
         930,
         {std::nullopt, 0.2, true},
         8000,
         837,
         670},
        {"heavy loss: shrinks by more", 930, {std::nullopt, 0.6, true}, 8000, 651, 521},
        {"the same report read again: holds", 930, {std::nullopt, 0.6, false}, 8000, 930, 744},
        {"clear at a capped level: grows towards the cap", 930, clear, 1500, 977, 782},
        {"just below the level's bitrate: still held", 1189, clear, 1000, 1248, 998},
        {"the level's bitrate reached: nothing is held", 1190, clear, 1000, std::nullopt, 1000},
        {"clear under a ceiling: grows", 930, {std::nullopt, 0.0, false, 1000}, 8000, 977, 782},
        {"near the ceiling: no further, the encoder sends what it sends while congested",
         980,
         {std::nullopt, 0.0, false, 1000},
         8000,
         1000,
         800},
        {"above the ceiling already: not lowered by it",
         1300,
         {std::nullopt, 0.0, false, 1000},
         8000,
         1300,
         1040},
        {"congested under a ceiling: the new figure", 1125, {980, 0.0, false, 1000}, 8000, 980, 784},
        {"the level's bitrate reached within a minute of congestion: held there",
         1190,
         {std::nullopt, 0.0, false, std::nullopt, true},
         1000,
         1250,
         1000},
        {"held at the level's bitrate: stays there", 1250, recent, 1000, 1250, 1000},
        {"the level raised meanwhile: grows from there, not at once to the new level's", 3125, recent, 8000,
         3281, 2625},
        {"the level lowered meanwhile: held at the lower level's", 3125, recent, 1500, 1875, 1500},
    };
    for (const Case& c : cases) {
        const auto next = followLink(c.estimate, c.reading, c.level);
        EXPECT_EQ(next, c.next) << c.name;
        EXPECT_EQ(followedKbps(next, c.level), c.encoder) << c.name;
    }
}

TEST(LinkFollow, ALinkThatWidensGivesTheEncoderItsLevelBackWithinHalfAMinute) {
    // Held at 1 Mbit/s by a narrow link that was then lifted; a sample every 500 ms.
    std::optional<int> estimate = followLink(std::nullopt, {1000, 0.0, false}, 8000);
    int samples = 0;
    while (estimate && samples < 1000) {
        estimate = followLink(estimate, {std::nullopt, 0.0, false}, 8000);
        ++samples;
    }
    EXPECT_FALSE(estimate);
    EXPECT_LE(samples * 500, 30000);
}

TEST(LinkFollow, TheCeilingIsWhatTheLinkLastCarriedUntilItWidensOrHasBeenClearForHalfAMinute) {
    const LinkReading clear{std::nullopt, 0.0, false};
    const auto congested = [](int kbps) { return LinkReading{kbps, 0.0, false}; };
    struct Case {
        const char* name;
        std::optional<LinkCeiling> ceiling;
        LinkReading reading;
        std::int64_t now;
        std::optional<int> kbps;
    };
    const Case cases[] = {
        {"none while the link keeps up", std::nullopt, clear, 5000, std::nullopt},
        {"a congested reading sets it", std::nullopt, congested(930), 5000, 930},
        {"another one replaces it", LinkCeiling{930, 0}, congested(1200), 5000, 1200},
        {"a burst that went slowly says no less than a picture", std::nullopt, congested(12), 5000, 100},
        {"clear for less than 30 s: kept", LinkCeiling{930, 0}, clear, 29999, 930},
        {"clear for 30 s: lapses", LinkCeiling{930, 0}, clear, 30000, std::nullopt},
        {"a burst delivered at the link's rate, or a shaper's bit faster: kept",
         LinkCeiling{930, 0},
         {std::nullopt, 0.0, false, std::nullopt, false, 1300},
         5000,
         930},
        {"a burst delivered half as fast again: the link widened",
         LinkCeiling{930, 0},
         {std::nullopt, 0.0, false, std::nullopt, false, 1395},
         5000,
         std::nullopt},
        {"a brief burst, three times as fast: a shaper's, kept",
         LinkCeiling{930, 0},
         {std::nullopt, 0.0, false, std::nullopt, false, std::nullopt, 2790},
         5000,
         930},
        {"a brief burst four times as fast: the link widened",
         LinkCeiling{930, 0},
         {std::nullopt, 0.0, false, std::nullopt, false, std::nullopt, 3720},
         5000,
         std::nullopt},
        {"a wide burst while congested: the congestion tells",
         LinkCeiling{930, 0},
         {900, 0.0, false, std::nullopt, false, 50000},
         5000,
         900},
    };
    for (const Case& c : cases) {
        const auto next = linkCeiling(c.ceiling, c.reading, c.now);
        EXPECT_EQ(next ? std::optional<int>(next->kbps) : std::nullopt, c.kbps) << c.name;
        if (next && c.reading.congestedKbps) {
            EXPECT_EQ(next->at, c.now) << c.name;
        }
    }
}

TEST(LinkFollow, ALinkThatStaysNarrowIsNotOverrunBetweenItsCongestions) {
    // A 1 Mbit/s link: it shows congestion only once the encoder sends a fifth more than it
    // carries (before that its queue grows too slowly to tell), and then it tells what it carries.
    // A reading every 500 ms, for 30 s after it first showed.
    constexpr int kLink = 1000;
    std::optional<int> estimate;
    std::optional<LinkCeiling> ceiling;
    int overrun = 0;  // readings with the encoder above the link
    for (std::int64_t now = 0; now < 30000; now += 500) {
        LinkReading reading{std::nullopt, 0.0, false};
        if (now == 0 || followedKbps(estimate, 8000) > kLink * 6 / 5) {
            reading.congestedKbps = kLink;
        }
        ceiling = linkCeiling(ceiling, reading, now);
        if (ceiling) {
            reading.ceilingKbps = ceiling->kbps;
        }
        estimate = followLink(estimate, reading, 8000);
        overrun += followedKbps(estimate, 8000) > kLink ? 1 : 0;
    }
    // Only while it looks whether the link has widened, after 30 s clear: a few readings each time.
    EXPECT_LE(overrun, 12);
}

TEST(LinkFollow, AnEncoderThatOvershootsIsGivenLess) {
    struct Case {
        const char* name;
        double previous;
        int sent;
        int given;
        double next;
    };
    const Case cases[] = {
        {"on target", 1.0, 1500, 1500, 1.0},
        {"below target (a still screen): never more than asked", 1.0, 300, 1500, 1.0},
        {"a quarter over: a quarter of the way there", 1.0, 1875, 1500, 1.0625},
        {"still over: further", 1.0625, 1875, 1500, 1.109375},
        {"back on target: back down", 1.2, 1500, 1500, 1.15},
        {"a key frame's burst: at most half again", 1.4, 6000, 1500, 1.5},
        {"nothing given: unchanged", 1.2, 1500, 0, 1.2},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(encoderOvershoot(c.previous, c.sent, c.given), c.next) << c.name;
    }
    EXPECT_EQ(compensatedKbps(1500, 1.25), 1200);
    EXPECT_EQ(compensatedKbps(1500, 1.0), 1500);
    EXPECT_EQ(compensatedKbps(120, 1.5), 100);

    // An encoder that sends a quarter more than it is given, held to 1500 kbit/s: within a few
    // seconds (a reading every 500 ms) it sends about 1500.
    double overshoot = 1.0;
    int sent = 0;
    for (int reading = 0; reading < 20; ++reading) {
        const int given = compensatedKbps(1500, overshoot);
        sent = given * 5 / 4;
        overshoot = encoderOvershoot(overshoot, sent, given);
    }
    EXPECT_NEAR(sent, 1500, 30);
}

TEST(LinkFollow, ALinkThatShowsItWidenedStartsTheEstimateAtWhatItShowed) {
    const LinkCeiling ceiling{930, 0};
    const auto burst = [](int kbps) {
        return LinkReading{std::nullopt, 0.0, false, std::nullopt, false, kbps};
    };
    struct Case {
        const char* name;
        std::optional<int> estimate;
        LinkReading reading;
        std::optional<int> next;
    };
    const Case cases[] = {
        {"a burst far faster: half as fast again as the ceiling", 930, burst(78000), 1395},
        {"already above that: kept", 1600, burst(78000), 1600},
        {"lapsed on time alone: as it was", 930, LinkReading{std::nullopt, 0.0, false}, 930},
        {"a burst at the link's rate: as it was", 930, burst(1300), 930},
        {"a brief burst far faster: half as fast again as the ceiling", 930,
         LinkReading{std::nullopt, 0.0, false, std::nullopt, false, std::nullopt, 48000}, 1395},
        {"nothing held the encoder: nothing", std::nullopt, burst(78000), std::nullopt},
        {"congested meanwhile: the congestion tells", 930,
         LinkReading{900, 0.0, false, std::nullopt, false, 78000}, 930},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(widenedEstimate(c.estimate, ceiling, c.reading), c.next) << c.name;
    }
}

TEST(LinkFollow, TheLinkIsShownAtTheRateItLastCarriedWhileTheEstimateProbesAboveIt) {
    const LinkCeiling ceiling{930, 0};
    const LinkReading clear{std::nullopt, 0.0, false};
    const auto burst = [](int kbps) {
        return LinkReading{std::nullopt, 0.0, false, std::nullopt, false, kbps};
    };
    const auto sent = [](int kbps) {
        LinkReading reading{std::nullopt, 0.0, false};
        reading.sentKbps = kbps;
        return reading;
    };
    struct Case {
        const char* name;
        std::optional<int> shown;
        std::optional<LinkCeiling> before;
        std::optional<LinkCeiling> after;
        LinkReading reading;
        std::optional<int> estimate;
        std::optional<int> next;
    };
    const Case cases[] = {
        {"the ceiling while it holds", std::nullopt, ceiling, ceiling, clear, 900, 930},
        {"a new congestion's rate", 930, ceiling, LinkCeiling{700, 5000}, LinkReading{700, 0.0, false}, 600,
         700},
        {"lapsed on time alone: still its rate, the estimate probing above", std::nullopt, ceiling,
         std::nullopt, clear, 1100, 930},
        {"and after that, while the estimate probes on", 930, std::nullopt, std::nullopt, clear, 1300, 930},
        {"the link carried a probe half as much again", 930, std::nullopt, std::nullopt, sent(1395), 1750,
         std::nullopt},
        {"the estimate grew half as much again, the picture needing less", 930, std::nullopt, std::nullopt,
         sent(650), 1875, 930},
        {"a burst at the link's rate: kept", 930, std::nullopt, std::nullopt, burst(1300), 1000, 930},
        {"a burst half as fast again: the link widened", 930, std::nullopt, std::nullopt, burst(1395), 1000,
         std::nullopt},
        {"a brief burst four times as fast: the link widened", 930, std::nullopt, std::nullopt,
         LinkReading{std::nullopt, 0.0, false, std::nullopt, false, std::nullopt, 3720}, 1000, std::nullopt},
        {"lapsed as a burst showed it wider", std::nullopt, ceiling, std::nullopt, burst(78000), 1395,
         std::nullopt},
        {"the encoder back at its level's bitrate", 930, std::nullopt, std::nullopt, clear, std::nullopt,
         std::nullopt},
        {"never congested", std::nullopt, std::nullopt, std::nullopt, clear, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownLinkKbps(c.shown, c.before, c.after, c.reading, c.estimate), c.next) << c.name;
    }
}

TEST(LinkFollow, AProbeAboveWhatTheLinkShowedThatLosesPacketsIsItsCongestion) {
    struct Case {
        const char* name;
        std::optional<int> shown;
        std::optional<int> estimate;
        int lost;
        std::optional<int> congested;
    };
    const Case cases[] = {
        {"probing above, packets lost: the rate it showed", 1879, 2519, 3, 1879},
        {"probing above, nothing lost", 1879, 2519, 0, std::nullopt},
        {"at the rate it showed: loss tells no probe", 1879, 1879, 3, std::nullopt},
        {"nothing shown: no probe", std::nullopt, 2519, 3, std::nullopt},
        {"the encoder at its level: no probe", 1879, std::nullopt, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failedProbeKbps(c.shown, c.estimate, c.lost), c.congested) << c.name;
    }
}

TEST(LinkFollow, AQueueThatStandsIsDrainedTheFasterTheLongerItIs) {
    struct Case {
        const char* name;
        std::optional<double> queueMs;
        int kbps;
    };
    const Case cases[] = {
        {"no queue: all of it", std::nullopt, 1500},    {"a short queue: nearly all", 40, 1470},
        {"half a second: three quarters", 500, 1125},   {"a full second: half", 1000, 750},
        {"longer still: no less than half", 3000, 750},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drainedKbps(1500, c.queueMs), c.kbps) << c.name;
    }
    EXPECT_EQ(drainedKbps(150, 1000.0), 100) << "never below a picture";
    // Fresh detail costs as much whatever the encoder is given: a long queue cuts the frame rate.
    EXPECT_EQ(drainingFramerate(30, std::nullopt), 30);
    EXPECT_EQ(drainingFramerate(30, 100.0), 30);
    EXPECT_EQ(drainingFramerate(30, 400.0), 5);
    EXPECT_EQ(drainingFramerate(3, 400.0), 3);

    // A link of 2 Mbit/s whose 1 s queue filled as it narrowed, the encoder given 0.8 of it and
    // less while the queue stands: the queue is gone within a few seconds, where at 0.8 alone it
    // would take five.
    constexpr int kLink = 2000;
    double queueMs = 1000;
    int readings = 0;
    while (queueMs >= 30 && readings < 20) {
        const int sent = drainedKbps(followedKbps(kLink, 8000), queueMs);
        queueMs = std::max(0.0, queueMs - 500.0 * (kLink - sent) / kLink);
        ++readings;
    }
    EXPECT_LE(readings, 6);
}

TEST(LinkFollow, AnEncoderThatSkipsMostFramesForTheLinkIsLimitedByBandwidthWhenASmallerPictureIsNext) {
    struct Case {
        const char* name;
        int level;
        EncoderPace pace;
        bool limited;
    };
    // Given 740 kbit/s, as on a link of 1 Mbit/s.
    const Case cases[] = {
        {"full size on 1 Mbit/s: 9 of 20 frames", 1, {9, 20, 700, 740}, true},
        {"as many as the smaller picture would send: 11 of 20", 1, {11, 20, 700, 740}, true},
        {"most of them: 15 of 20", 1, {15, 20, 700, 740}, false},
        {"every frame", 2, {15, 15, 700, 740}, false},
        {"making up for a burst: 6 of 15 frames, 300 kbit/s", 2, {6, 15, 300, 740}, false},
        {"full quality: the next level is as large", 0, {9, 30, 700, 740}, false},
        {"a still screen: 1 of 3", 1, {1, 3, 100, 740}, false},
        {"no figures of the source", 1, {9, std::nullopt, 700, 740}, false},
        {"nothing sent yet", 1, {std::nullopt, 20, std::nullopt, 740}, false},
        {"the smallest picture", 6, {1, 5, 200, 200}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(skipsForTheLink(c.level, c.pace), c.limited) << c.name;
    }
}
