// The encoder's bitrate between the governor's steps: held to what a congested link delivers, never
// above the level's own bitrate, and back to the level's once the link clears.
#include <gtest/gtest.h>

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
