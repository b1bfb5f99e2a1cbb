#include <gtest/gtest.h>

#include "rtc/sender_parameters.h"

using namespace corvane::rtc;

TEST(SenderParameters, BecomeEncoderSettings) {
    const QSize fullHd(1920, 1080);
    const struct {
        SenderParameters params;
        EncoderSettings expected;
    } cases[] = {
        {{}, {kDefaultTargetBitrateBps, 0, fullHd}},
        {{2'500'000, 20.0, 1.0}, {2'500'000, 20, fullHd}},
        {{1'500'000, 15.0, 1.25}, {1'500'000, 15, QSize(1536, 864)}},
        {{200'000, 5.0, 3.0}, {200'000, 5, QSize(640, 360)}},
        // An odd result is made even: encoders need whole chroma blocks.
        {{std::nullopt, std::nullopt, 1.5}, {kDefaultTargetBitrateBps, 0, QSize(1280, 720)}},
        {{std::nullopt, std::nullopt, 7.0}, {kDefaultTargetBitrateBps, 0, QSize(274, 154)}},
        // Out of range: clamped rather than refused.
        {{900'000'000, 1000.0, 0.5}, {kMaxTargetBitrateBps, 240, fullHd}},
        {{1, 0.2, 1000.0}, {10'000, 1, QSize(16, 16)}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(encoderSettings(c.params, fullHd), c.expected)
            << c.params.maxBitrateBps.value_or(-1) << " " << c.params.scaleResolutionDownBy;
    }
    EXPECT_EQ(encoderSettings({}, QSize()).size, QSize());
}
