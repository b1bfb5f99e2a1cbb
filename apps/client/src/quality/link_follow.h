#pragma once
// The encoder's bitrate between the governor's steps.
//
// The governor changes the level at most every few seconds. Meanwhile a link narrower than the
// level's bitrate takes less than the encoder makes, and the rest piles up in this computer's own
// send buffer until the system refuses packets, which the receiver then counts as loss. So while
// the link shows congestion the encoder is given what the link delivers (a little less, to leave
// room for sound and packet headers and to let the queue drain), never more than the level's own
// bitrate. Once the congestion clears the estimate grows back by a step per sample (not while the
// receiver still reports loss), and when it reaches the level's bitrate it holds nothing any more.
//
// A queue that grows slowly shows late: an encoder a few per cent above the link fills a deep queue
// for seconds before the delay grows fast enough to tell. So after the link was last congested the
// estimate grows no further than what lets the encoder send what it sends while congested (a share
// of what the link then carried: its ceiling), until the link shows it carries more (a burst of
// packets delivered well faster) or has been clear for a good while; then it grows on, to find
// out whether the link has widened.
//
// For a minute after the link was last congested, an estimate that reaches the level's bitrate
// stays there rather than holding nothing: when the governor then raises the level, the encoder
// grows from what it sent towards the new level's bitrate, step by step, instead of jumping to
// several times what the link carried and filling its queue before the next reading.
#include <cstdint>
#include <optional>

namespace corvane {

// The link's estimate after one sample: congestedKbps is the bitrate the link delivered while
// congested (none otherwise), loss the share the receiver reported lost (0..1), levelKbps the level's own
// bitrate. None: the link holds the encoder to nothing below the level.
struct LinkReading {
    std::optional<int> congestedKbps;
    std::optional<double> loss;
    // The receiver reported packets lost since the previous reading: a loss figure stays until the
    // next report, and must shrink the estimate only once.
    bool lostMore = false;
    // What the link carried when it was last congested, while that still holds (linkCeiling).
    std::optional<int> ceilingKbps;
    // The link was congested within kCongestionMemoryMs.
    bool recentlyCongested = false;
    // The fastest the link delivered a burst of packets lately (kbps): at least what it carries.
    std::optional<int> burstKbps;
    // The same of a burst too short to tell a narrow link's rate: only one far faster than the link
    // was says that it widened.
    std::optional<int> briefBurstKbps;
    // What the video sent since the previous reading (kbps).
    std::optional<int> sentKbps;
};
inline constexpr std::int64_t kCongestionMemoryMs = 60000;
std::optional<int> followLink(std::optional<int> estimateKbps, const LinkReading& reading, int levelKbps);

// The encoder's target bitrate under the estimate: the level's own bitrate without one.
int followedKbps(std::optional<int> estimateKbps, int levelKbps);

// While the link holds the encoder below its level's bitrate, an encoder that spends what it is
// given and still sends well under the frames its source gives it skips what that bitrate cannot
// pay for (fresh detail at full size costs VP8 about as much whatever it is given): the picture is
// limited by bandwidth when the next level's is smaller, which would move at its frame rate, each
// change reaching the other side sooner. (The next level of full quality is the same picture at a
// lower frame rate, which the encoder already sends less than.) An encoder that sends far less than
// it is given skips for another reason (it makes up for having sent too much), and a source that
// gives few frames (a still screen) tells nothing.
struct EncoderPace {
    std::optional<double> sentFps;
    std::optional<double> sourceFps;
    std::optional<int> sentKbps;
    int givenKbps = 0;
};
inline constexpr double kFewestSourceFps = 5;
inline constexpr double kSkippingShare = 0.6;
inline constexpr double kSpentShare = 0.7;
bool skipsForTheLink(int level, const EncoderPace& pace);

// While a queue stands on the link the encoder is given less again, the longer the queue the less
// (down to half at kDrainedQueueMs and beyond), so that the queue drains within a few seconds: at
// what the link carries, a queue that filled as the link narrowed would stand, and each key frame
// would overflow it. queueMs: the queue the last reading saw standing, none when none stood.
inline constexpr double kDrainedQueueMs = 1000;
int drainedKbps(int kbps, std::optional<double> queueMs);
// Fresh detail (a video, noise) costs VP8 about as much at its coarsest quantizer whatever it is
// given, and it skips frames only once it spent the second's worth of bits it saved before: so
// while a long queue stands the frame rate is cut as well, to what the lowest level sends.
inline constexpr double kOverfullQueueMs = 250;
inline constexpr int kDrainingFps = 5;
int drainingFramerate(int fps, std::optional<double> queueMs);

// A VP8 encoder held far below what its picture costs overshoots: at full size on fresh detail,
// given 1.5 Mbit/s it sent 1.7-1.9 Mbit/s, enough to fill the link's queue again. While the link
// holds the encoder, what it sent over what it was given is followed (smoothed, at least 1, at most
// kMostOvershoot), and it is given that much less.
inline constexpr double kMostOvershoot = 1.5;
double encoderOvershoot(double previous, int sentKbps, int givenKbps);
// What to give the encoder for it to send about wantedKbps.
int compensatedKbps(int wantedKbps, double overshoot);

// The bitrate the link carried when it was last congested, and when (ms).
struct LinkCeiling {
    int kbps = 0;
    std::int64_t at = 0;
};
// The ceiling after a reading at now: a congested reading sets it, and it lapses once the link
// delivered a burst well faster than it (it widened), or after it has been clear for a while.
std::optional<LinkCeiling> linkCeiling(const std::optional<LinkCeiling>& ceiling, const LinkReading& reading,
                                       std::int64_t now);

// The last rate the link showed it carries, which the governor is told is available: the ceiling
// while it holds, and still its rate once it lapsed on time alone (the estimate then probes above
// what the link ever showed, and a level raised on a probe would only be lowered again), until a
// congestion shows another rate, a burst shows the link wider, the video sent half as much again
// without a queue (an estimate that grew as far proves nothing while the picture needs less), or
// the estimate no longer holds the encoder below its level. None before the first congestion and
// after those: the estimate stands for it then.
// ceilingBefore and ceiling: before and after this reading; estimateKbps: after it.
std::optional<int> shownLinkKbps(std::optional<int> shownKbps,
                                 const std::optional<LinkCeiling>& ceilingBefore,
                                 const std::optional<LinkCeiling>& ceiling, const LinkReading& reading,
                                 std::optional<int> estimateKbps);

// A probe above the rate the link last showed (shownLinkKbps) that lost packets failed: a link with a
// short queue drops what it cannot carry before a queue stands long enough to show, so the loss is
// its congestion, at the rate it showed. lostPackets: the packets the receiver's feedback reported
// lost since the last reading. None when no probe failed.
std::optional<int> failedProbeKbps(std::optional<int> shownKbps, std::optional<int> estimateKbps,
                                   int lostPackets);

// The estimate once the ceiling lapsed: a link that delivered a burst half as fast again as its
// ceiling carries at least that much, so the estimate starts there rather than creeping up from
// below it; after a ceiling that lapsed on time alone it stays as it was.
std::optional<int> widenedEstimate(std::optional<int> estimateKbps, const LinkCeiling& ceiling,
                                   const LinkReading& reading);

}  // namespace corvane
