// The quality governor: the level table and each mode's settings, the eleven classification rules,
// the steps (runs, holds, rises and the growing wait after a quick drop), mode changes, the
// messages' checks and the label.
#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "quality/quality_governor.h"
#include "quality/quality_loop.h"

using namespace corvane;
using J = nlohmann::ordered_json;

namespace {

QualitySample sample(std::int64_t at, std::optional<double> loss,
                     std::optional<QString> reason = QStringLiteral("none"),
                     std::optional<int> available = 5000) {
    QualitySample s;
    s.at = at;
    s.loss = loss;
    s.limitation = std::move(reason);
    s.availableKbps = available;
    s.fps = 30;
    return s;
}

QualitySample good(std::int64_t at) {
    return sample(at, 0.0);
}

}  // namespace

TEST(QualitySettingsRules, EachModeAndLevelHasItsSettings) {
    struct Case {
        QString mode;
        int level;
        QualitySettings settings;
    };
    const Case cases[] = {
        {"quality", 4, {1.0, 30, 0, "maintain-resolution"}},
        {"speed", 0, {1.5, 30, 1500, "maintain-framerate"}},
        {"auto", 0, {1.0, 30, 0, "maintain-resolution"}},
        {"auto", 1, {1.0, 20, 2500, "maintain-resolution"}},
        {"auto", 2, {1.25, 15, 1500, "maintain-resolution"}},
        {"auto", 3, {1.5, 12, 1000, "maintain-resolution"}},
        {"auto", 4, {2.0, 10, 600, "maintain-resolution"}},
        {"auto", 5, {2.5, 8, 350, "maintain-resolution"}},
        {"auto", 6, {3.0, 5, 200, "maintain-resolution"}},
        {"auto", 9, {3.0, 5, 200, "maintain-resolution"}},
        {"auto", -1, {1.0, 30, 0, "maintain-resolution"}},
        {"bogus", 2, {1.25, 15, 1500, "maintain-resolution"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qualitySettings(c.mode, c.level), c.settings) << c.mode.toStdString() << c.level;
    }
    EXPECT_EQ(qualitySettings("speed").toString(),
              R"(QualitySettings({"scale":1.5,"fps":30,"maxKbps":1500,"degradation":"maintain-framerate"}))");
    EXPECT_EQ(normalQualityMode(J("speed")), "speed");
    EXPECT_EQ(normalQualityMode(J("Speed")), "auto");
    EXPECT_EQ(normalQualityMode(J(3)), "auto");
}

TEST(QualitySettingsRules, TheEncoderGetsTheCapOrLiftsAnEarlierOne) {
    struct Case {
        QualitySettings settings;
        bool cappedBefore;
        std::optional<int> bitrate;
    };
    const Case cases[] = {
        {qualitySettings("speed"), false, 1'500'000},
        {qualitySettings("quality"), false, std::nullopt},  // the branch's own target
        {qualitySettings("quality"), true, 50'000'000},     // a cap from before is lifted
        {qualitySettings("auto", 6), true, 200'000},
    };
    for (const Case& c : cases) {
        const rtc::SenderParameters parameters = encoderParameters(c.settings, c.cappedBefore);
        EXPECT_EQ(parameters.maxBitrateBps, c.bitrate) << c.settings.toString().toStdString();
        EXPECT_EQ(parameters.maxFramerate, c.settings.fps);
        EXPECT_EQ(parameters.scaleResolutionDownBy, c.settings.scale);
    }
}

TEST(QualityClassification, TheFirstMatchingRuleDecides) {
    struct Case {
        const char* rule;
        QualitySample sample;
        int level;
        std::int64_t elapsed;
        SampleClass expected;
    };
    QualitySample frozen = sample(0, 0.0).withFreezes(2);
    QualitySample frozenSlow = frozen;
    frozenSlow.fps = 9;  // below half of level 0's 30 fps: its freezes do not count
    const auto loss = QStringLiteral("loss");
    const auto cpu = QStringLiteral("cpu");
    const auto bandwidth = QStringLiteral("bandwidth");
    const Case cases[] = {
        {"1 severe loss", sample(0, 0.15), 0, 0, {loss, SampleKind::Severe}},
        {"2 poor loss", sample(0, 0.05), 0, 0, {loss, SampleKind::Poor}},
        {"3 freezes", frozen, 0, 0, {QStringLiteral("freeze"), SampleKind::Poor}},
        {"3 freezes at a low frame rate", frozenSlow, 0, 0, {std::nullopt, SampleKind::Good}},
        {"4 encoder busy", sample(0, 0.0, cpu), 0, 0, {cpu, SampleKind::Limited}},
        {"5 bandwidth, late", sample(0, 0.0, bandwidth), 0, 15000, {bandwidth, SampleKind::Limited}},
        {"5 bandwidth, early", sample(0, 0.0, bandwidth), 0, 14999, {std::nullopt, SampleKind::Neutral}},
        {"6 too little available, late",
         sample(0, 0.0, QStringLiteral("none"), 1199),
         0,
         15000,
         {bandwidth, SampleKind::Limited}},
        {"6 too little available, early",
         sample(0, 0.0, QStringLiteral("none"), 1199),
         0,
         0,
         {std::nullopt, SampleKind::Good}},
        {"7 no loss figure, no reason",
         sample(0, std::nullopt, std::nullopt),
         0,
         0,
         {std::nullopt, SampleKind::Neutral}},
        {"7 no loss figure, no available",
         sample(0, std::nullopt, QStringLiteral("none"), std::nullopt),
         0,
         0,
         {std::nullopt, SampleKind::Neutral}},
        {"7 no loss figure, all else good", sample(0, std::nullopt), 0, 0, {std::nullopt, SampleKind::Good}},
        {"8 some loss", sample(0, 0.02), 0, 0, {std::nullopt, SampleKind::Neutral}},
        {"9 bandwidth", sample(0, 0.01, bandwidth), 0, 0, {std::nullopt, SampleKind::Neutral}},
        {"10 not enough to rise",
         sample(0, 0.0, QStringLiteral("none"), 1499),
         1,
         20000,
         {std::nullopt, SampleKind::Neutral}},
        {"10 enough to rise",
         sample(0, 0.0, QStringLiteral("none"), 1500),
         1,
         20000,
         {std::nullopt, SampleKind::Good}},
        {"11 good", sample(0, 0.019), 0, 0, {std::nullopt, SampleKind::Good}},
        // Rule 7 without any reason or available bitrate: what this system's statistics give when
        // RTCP reports no loss figure.
        {"7 loss known, no reason",
         sample(0, 0.0, std::nullopt, std::nullopt),
         0,
         0,
         {std::nullopt, SampleKind::Good}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classifyQualitySample(c.sample, c.level, c.elapsed), c.expected) << c.rule;
    }
}

TEST(QualityGovernor, LossLowersQualityAtOnceOrAfterTwoPoorSamples) {
    GovernorState state = GovernorState::initial(0);
    // Two poor samples raise the level once; the first alone does not.
    GovernorResult result = governorStep(state, sample(2000, 0.06));
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(result.state.poorRun, 1);
    result = governorStep(result.state, sample(4000, 0.06));
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.state.level, 1);
    EXPECT_EQ(result.state.cause, "loss");
    EXPECT_EQ(result.settings, qualitySettings("auto", 1));
    // A neutral sample between two poor ones resets the run.
    state = result.state;
    result = governorStep(state, sample(10000, 0.06));
    result = governorStep(result.state, sample(12000, 0.03));
    result = governorStep(result.state, sample(14000, 0.06));
    EXPECT_EQ(result.state.level, 1);
    EXPECT_EQ(result.state.poorRun, 1);

    // Within 5 s of a change nothing is decided, not even on 50 % loss.
    result = governorStep(state, sample(8000, 0.5));
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(result.state.level, 1);
    // Severe loss: two levels, capped at 6.
    GovernorState high = GovernorState::initial(0);
    high.level = 5;
    result = governorStep(high, sample(20000, 0.15));
    EXPECT_EQ(result.state.level, 6);
    high.level = 6;
    result = governorStep(high, sample(20000, 0.15));
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(result.state.level, 6);
}

TEST(QualityGovernor, ThreeLimitedSamplesLowerQualityOnce) {
    GovernorState state = GovernorState::initial(0);
    GovernorResult result{state, false, {}};
    for (std::int64_t at : {16000, 18000}) {
        result = governorStep(result.state, sample(at, 0.0, QStringLiteral("cpu")));
        EXPECT_FALSE(result.changed);
    }
    result = governorStep(result.state, sample(20000, 0.0, QStringLiteral("cpu")));
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.state.level, 1);
    EXPECT_EQ(result.state.cause, "cpu");
}

TEST(QualityGovernor, QualityRisesAfterGoodTimeAndAQuickDropDoublesTheWait) {
    // At level 2 after a drop at t = 0.
    GovernorState state = GovernorState::initial(0);
    state.level = 2;
    state.lastChangeAt = 0;
    state.cause = QStringLiteral("loss");
    std::int64_t t = 6000;
    GovernorResult result{state, false, {}};
    // Good from 6 s: the rise comes once 10 s of good samples passed.
    for (; t < 16000; t += 2000) {
        result = governorStep(result.state, good(t));
        EXPECT_FALSE(result.changed) << t;
    }
    result = governorStep(result.state, good(t));
    ASSERT_TRUE(result.changed);
    EXPECT_EQ(result.state.level, 1);
    EXPECT_EQ(result.state.lastUpAt, t);
    EXPECT_EQ(result.state.cause, "loss");  // still lowered
    const std::int64_t rise = t;

    // A drop 10 s after the rise: the next rise waits 20 s.
    result = governorStep(result.state, sample(rise + 8000, 0.06));
    result = governorStep(result.state, sample(rise + 10000, 0.06));
    ASSERT_EQ(result.state.level, 2);
    EXPECT_EQ(result.state.upHoldMs, 20000);
    const std::int64_t drop = rise + 10000;
    t = drop + 6000;
    for (; t < drop + 6000 + 20000; t += 2000) {
        result = governorStep(result.state, good(t));
        EXPECT_FALSE(result.changed) << t;
    }
    result = governorStep(result.state, good(t));
    ASSERT_TRUE(result.changed);
    EXPECT_EQ(result.state.level, 1);

    // Back at level 0 the cause goes.
    GovernorState one = GovernorState::initial(0);
    one.level = 1;
    one.cause = QStringLiteral("freeze");
    one.goodSince = 0;
    result = governorStep(one, good(10000));
    EXPECT_EQ(result.state.level, 0);
    EXPECT_EQ(result.state.cause, std::nullopt);

    // The wait doubles up to 120 s, and returns to 10 s a minute after an undisturbed rise.
    GovernorState capped = GovernorState::initial(0);
    capped.level = 1;
    capped.upHoldMs = 80000;
    capped.lastUpAt = 100000;
    capped.lastChangeAt = 100000;
    result = governorStep(capped, sample(110000, 0.2));
    EXPECT_EQ(result.state.upHoldMs, 120000);
    capped.upHoldMs = 40000;
    result = governorStep(capped, good(160000));
    EXPECT_EQ(result.state.upHoldMs, 10000);
}

TEST(QualityGovernor, AChosenModeFixesTheSettings) {
    GovernorState state = GovernorState::initial(0);
    state.level = 3;
    state.cause = QStringLiteral("loss");
    const GovernorState speed = governorMode(state, "speed", 5000);
    EXPECT_EQ(speed.mode, "speed");
    EXPECT_EQ(speed.level, 0);
    EXPECT_EQ(speed.lastChangeAt, 5000);
    EXPECT_EQ(speed.cause, std::nullopt);
    EXPECT_EQ(qualityStateMessage(speed, qualitySettings("speed")),
              J::parse(R"({"v":1,"type":"quality.state","mode":"speed","level":0,"cause":null,"scale":1.5,
                           "fps":30,"maxKbps":1500})"));
    EXPECT_EQ(governorMode(speed, "speed", 9000), speed);
    EXPECT_EQ(governorMode(speed, "nonsense", 9000).mode, "auto");

    // Outside "auto" the governor holds level 0 whatever it measures.
    GovernorState held = speed;
    held.level = 2;
    const GovernorResult result = governorStep(held, sample(60000, 0.5));
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(result.state.level, 0);
    EXPECT_EQ(result.settings, qualitySettings("speed"));
    EXPECT_FALSE(governorStep(result.state, sample(62000, 0.5)).changed);
}

TEST(QualityMessages, MalformedMessagesAreRefused) {
    struct Case {
        const char* what;
        bool (*check)(const J&);
        J message;
        bool valid;
    };
    const J state =
        J::parse(R"({"v":1,"type":"quality.state","mode":"auto","level":2,"cause":"loss","scale":1.25,
                                 "fps":15,"maxKbps":1500})");
    const auto with = [&](const char* key, J value) {
        J changed = state;
        changed[key] = std::move(value);
        return changed;
    };
    const Case cases[] = {
        {"mode", validQualityMode, {{"type", "quality.mode"}, {"mode", "speed"}}, true},
        {"mode unknown", validQualityMode, {{"type", "quality.mode"}, {"mode", "fast"}}, false},
        {"mode wrong type", validQualityMode, {{"type", "quality.state"}, {"mode", "auto"}}, false},
        {"state", validQualityState, state, true},
        {"state null cause", validQualityState, with("cause", nullptr), true},
        {"state odd cause", validQualityState, with("cause", "heat"), false},
        {"state level 7", validQualityState, with("level", 7), false},
        {"state level 1.5", validQualityState, with("level", 1.5), false},
        {"state scale 0.5", validQualityState, with("scale", 0.5), false},
        {"state scale 16", validQualityState, with("scale", 16), true},
        {"state fps 0", validQualityState, with("fps", 0), false},
        {"state maxKbps -1", validQualityState, with("maxKbps", -1), false},
        {"report", validQualityReport, {{"freezes", 0}, {"dropped", 3}, {"fps", 29.5}}, true},
        {"report 10001 freezes", validQualityReport, {{"freezes", 10001}, {"dropped", 3}}, false},
        {"report no dropped", validQualityReport, {{"freezes", 1}}, false},
        {"report fps 1000.5", validQualityReport, {{"freezes", 1}, {"dropped", 0}, {"fps", 1000.5}}, false},
        {"report fps null", validQualityReport, {{"freezes", 1}, {"dropped", 0}, {"fps", nullptr}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.check(c.message), c.valid) << c.what;
    }
}

TEST(QualityLabel, ModeCausePictureAndRate) {
    const J lowered = J::parse(R"({"mode":"auto","level":2,"cause":"loss"})");
    ReceivedVideo video;
    video.width = 1280;
    video.height = 720;
    video.fps = 14.6;
    EXPECT_EQ(qualityLabel("auto", lowered, video), "Auto (lowered: packet loss) · 1280×720 · 15 fps");
    EXPECT_EQ(qualityLabel("speed", std::nullopt, std::nullopt), "Best speed");
    EXPECT_EQ(qualityLabel("quality", J::parse(R"({"mode":"auto","level":0,"cause":"cpu"})"), std::nullopt),
              "Best quality");
    EXPECT_EQ(qualityLabel("auto", J::parse(R"({"mode":"auto","level":1,"cause":"cpu"})"), ReceivedVideo{}),
              "Auto (lowered: busy processor)");
    ReceivedVideo noSize;
    noSize.width = 0;
    noSize.height = 720;
    noSize.fps = 30;
    EXPECT_EQ(qualityLabel("auto", std::nullopt, noSize), "Auto · 30 fps");
}

TEST(QualityLoopTicks, ASampleTakesTheTimeOfItsTick) {
    struct Case {
        const char* name;
        std::int64_t now;
        std::int64_t at;
    };
    const Case cases[] = {
        {"the first tick", 1000, 1000},       {"read a little late", 3004, 3000},
        {"read a little early", 2999, 3000},  {"read a millisecond short", 14999, 15000},
        {"before the first tick", 500, 1000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(onTickGrid(1000, c.now, 2000), c.at) << c.name;
    }
    // Five ticks after a sample read 4 ms late, one read 1 ms early: exactly 10 s apart, so the
    // governor's 10 s wait ends on that tick.
    EXPECT_EQ(onTickGrid(1000, 12999, 2000) - onTickGrid(1000, 3004, 2000), 10000);
}

TEST(QualityLoopLink, TheEncoderDrainsTheQueueItSawOrMustAssume) {
    struct Case {
        const char* name;
        rtc::LinkReport link;
        std::optional<double> queueMs;
    };
    const auto report = [](std::optional<double> queueMs, std::optional<double> deliveredBps,
                           std::optional<double> overusedBps) {
        rtc::LinkReport link;
        link.queueMs = queueMs;
        link.deliveredBps = deliveredBps;
        link.overusedBps = overusedBps;
        return link;
    };
    const Case cases[] = {
        {"an open link", report(2.0, 8e6, std::nullopt), std::nullopt},
        {"a queue that stands", report(400.0, 1.9e6, std::nullopt), 400.0},
        {"too short to count", report(20.0, 1.9e6, std::nullopt), std::nullopt},
        {"too few arrivals to tell the rate", report(400.0, std::nullopt, std::nullopt), std::nullopt},
        {"filling faster than it shows: the longest", report(0.0, 8e6, 2e6), kDrainedQueueMs},
        {"what stands tells once it shows", report(600.0, 1.9e6, 2e6), 600.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(standingQueue(c.link), c.queueMs) << c.name;
    }
}
