#include "rtc/key_frame_requests.h"

#include <gtest/gtest.h>

#include <vector>

using corvane::rtc::KeyFrameRequests;
using corvane::rtc::kKeyFrameGapMs;

namespace {

// What happens at one moment: a receiver asks, a key frame leaves the encoder, or a frame enters it.
enum class Event { Asked, Made, Frame };

struct Step {
    std::int64_t at;
    Event event;
    bool keyFrame;  // Asked: made at once; Frame: the key frame owed; Made: unused
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

}  // namespace

TEST(KeyFrameRequests, AReceiverIsAnsweredOncePerGapAndNothingAskedIsLost) {
    const std::int64_t gap = kKeyFrameGapMs;
    const std::vector<Case> cases = {
        {"the first request at once",
         {{0, Event::Asked, true}, {5, Event::Made, false}, {20, Event::Frame, false}}},
        {"a request with every lost packet makes one key frame per gap",
         {{0, Event::Asked, true},
          {5, Event::Made, false},
          {40, Event::Asked, false},
          {80, Event::Asked, false},
          {120, Event::Frame, false},
          {gap - 1, Event::Frame, false},
          {gap + 5, Event::Frame, true},
          {gap + 10, Event::Made, false},
          {gap + 40, Event::Frame, false},
          {gap + 50, Event::Asked, false},
          {2 * gap + 10, Event::Frame, true}}},
        {"a request past the gap is answered at once",
         {{0, Event::Asked, true}, {gap, Event::Asked, true}, {gap + 20, Event::Frame, false}}},
        {"a key frame this computer made counts as an answer",
         {{0, Event::Made, false}, {100, Event::Asked, false}, {gap + 30, Event::Frame, true}}},
        {"a key frame made meanwhile settles what was owed",
         {{0, Event::Asked, true},
          {100, Event::Asked, false},
          {gap + 1, Event::Made, false},
          {gap + 20, Event::Frame, false},
          {3 * gap, Event::Frame, false}}},
        {"nothing owed, nothing made", {{0, Event::Frame, false}, {3 * gap, Event::Frame, false}}},
    };
    for (const Case& c : cases) {
        KeyFrameRequests requests;
        for (const Step& step : c.steps) {
            switch (step.event) {
                case Event::Asked:
                    EXPECT_EQ(requests.receiverAsked(step.at), step.keyFrame) << c.name << " at " << step.at;
                    break;
                case Event::Made:
                    requests.keyFrameMade(step.at);
                    break;
                case Event::Frame:
                    EXPECT_EQ(requests.owedNow(step.at), step.keyFrame) << c.name << " at " << step.at;
                    break;
            }
        }
    }
}

// A screen that stands still gives the encoder no frame to make an owed key frame from, so the
// sender asks its capture for one at the gap's end.
TEST(KeyFrameRequests, AnOwedKeyFrameMayBeMadeFromTheEndOfTheGap) {
    KeyFrameRequests requests;
    EXPECT_EQ(requests.owedFrom(), std::nullopt);
    requests.receiverAsked(0);
    requests.keyFrameMade(5);
    EXPECT_EQ(requests.owedFrom(), std::nullopt) << "nothing owed yet";
    EXPECT_FALSE(requests.receiverAsked(40));
    EXPECT_EQ(requests.owedFrom(), 5 + kKeyFrameGapMs);
    EXPECT_FALSE(requests.owedNow(4 + kKeyFrameGapMs));
    EXPECT_TRUE(requests.owedNow(5 + kKeyFrameGapMs));
    EXPECT_EQ(requests.owedFrom(), std::nullopt);
}
