#include "quality/link_follow.h"

#include <algorithm>
#include <cmath>

#include "quality/quality_governor.h"

namespace corvane {

namespace {

// The share of the delivered bitrate the video takes: the rest is room for sound and headers, and
// lets what already queued drain.
constexpr double kVideoShare = 0.8;
// A clear sample (every 500 ms) lets the estimate grow by 5 %: from 1 Mbit/s back to 8 in about
// 25 s.
constexpr double kGrowth = 1.05;
// While the receiver reports this share lost or more, the estimate does not grow; from
// kShrinkingLoss on the link still takes less than is sent, and the estimate shrinks by half the
// share lost.
constexpr double kHoldingLoss = 0.02;
constexpr double kShrinkingLoss = 0.1;
// Below this a picture is hardly one; a window that saw a burst go slowly says no less.
constexpr int kLowestKbps = 100;
// Under a ceiling the encoder gets at most this share of what the link carried: its own overshoot
// (a tenth or more at full size) then still fits.
constexpr double kCeilingShare = kVideoShare;
// How long a clear link keeps the ceiling before the estimate grows past it, unless the link shows
// it widened: a burst delivered this much faster than the ceiling (a shaper lets a packet or two
// through at once, so a burst of a link as narrow as before may come a little faster).
constexpr std::int64_t kCeilingMs = 30000;
constexpr double kWiderShare = 1.5;
// A burst too short to tell a narrow link's rate looks up to twice as fast through a shaper; one
// four times as fast says the link widened (a small picture's frames are such bursts).
constexpr double kFarWiderShare = 4;

// A burst showed that the link now carries well more than kbps.
bool widerThan(const LinkReading& reading, int kbps) {
    return (reading.burstKbps && *reading.burstKbps >= kWiderShare * kbps) ||
           (reading.briefBurstKbps && *reading.briefBurstKbps >= kFarWiderShare * kbps);
}

// Each reading moves the overshoot this share of the way to what it saw: a key frame's burst in one
// reading moves it little.
constexpr double kOvershootWeight = 0.25;

}  // namespace

std::optional<int> followLink(std::optional<int> estimateKbps, const LinkReading& reading, int levelKbps) {
    if (reading.congestedKbps) {
        return std::max(kLowestKbps, *reading.congestedKbps);
    }
    if (!estimateKbps) {
        return std::nullopt;
    }
    if (reading.lostMore && reading.loss && *reading.loss >= kShrinkingLoss) {
        const double kept = 1 - 0.5 * std::min(*reading.loss, 1.0);
        return std::max(kLowestKbps, static_cast<int>(std::lround(*estimateKbps * kept)));
    }
    if (reading.loss && *reading.loss >= kHoldingLoss) {
        return estimateKbps;
    }
    int grown = static_cast<int>(std::lround(*estimateKbps * kGrowth));
    if (reading.ceilingKbps) {
        const int highest = static_cast<int>(std::lround(*reading.ceilingKbps * kCeilingShare / kVideoShare));
        grown = std::max(*estimateKbps, std::min(grown, highest));
    }
    if (followedKbps(grown, levelKbps) >= levelKbps) {
        if (reading.recentlyCongested) {
            return std::min(grown, static_cast<int>(std::lround(levelKbps / kVideoShare)));
        }
        return std::nullopt;
    }
    return grown;
}

int followedKbps(std::optional<int> estimateKbps, int levelKbps) {
    if (!estimateKbps) {
        return levelKbps;
    }
    return std::min(levelKbps, static_cast<int>(std::lround(*estimateKbps * kVideoShare)));
}

bool skipsForTheLink(int level, const EncoderPace& pace) {
    const bool smallerNext = qualitySettings(QStringLiteral("auto"), level + 1).scale >
                             qualitySettings(QStringLiteral("auto"), level).scale;
    const bool spends = pace.sentKbps && *pace.sentKbps >= kSpentShare * pace.givenKbps;
    return smallerNext && spends && pace.sentFps && pace.sourceFps && *pace.sourceFps >= kFewestSourceFps &&
           *pace.sentFps < kSkippingShare * *pace.sourceFps;
}

std::optional<LinkCeiling> linkCeiling(const std::optional<LinkCeiling>& ceiling, const LinkReading& reading,
                                       std::int64_t now) {
    if (reading.congestedKbps) {
        return LinkCeiling{std::max(kLowestKbps, *reading.congestedKbps), now};
    }
    if (ceiling && (now - ceiling->at >= kCeilingMs || widerThan(reading, ceiling->kbps))) {
        return std::nullopt;
    }
    return ceiling;
}

std::optional<int> shownLinkKbps(std::optional<int> shownKbps,
                                 const std::optional<LinkCeiling>& ceilingBefore,
                                 const std::optional<LinkCeiling>& ceiling, const LinkReading& reading,
                                 std::optional<int> estimateKbps) {
    if (ceiling) {
        return ceiling->kbps;
    }
    if (!estimateKbps) {
        return std::nullopt;
    }
    const std::optional<int> last = ceilingBefore ? std::optional<int>(ceilingBefore->kbps) : shownKbps;
    if (!last || widerThan(reading, *last) ||
        (reading.sentKbps && *reading.sentKbps >= kWiderShare * *last)) {
        return std::nullopt;
    }
    return last;
}

std::optional<int> failedProbeKbps(std::optional<int> shownKbps, std::optional<int> estimateKbps,
                                   int lostPackets) {
    if (lostPackets > 0 && shownKbps && estimateKbps && *estimateKbps > *shownKbps) {
        return shownKbps;
    }
    return std::nullopt;
}

std::optional<int> widenedEstimate(std::optional<int> estimateKbps, const LinkCeiling& ceiling,
                                   const LinkReading& reading) {
    const int carried = static_cast<int>(std::lround(kWiderShare * ceiling.kbps));
    if (!estimateKbps || reading.congestedKbps || !widerThan(reading, ceiling.kbps)) {
        return estimateKbps;
    }
    return std::max(*estimateKbps, carried);
}

int drainedKbps(int kbps, std::optional<double> queueMs) {
    if (!queueMs || *queueMs <= 0) {
        return kbps;
    }
    const double kept = 1 - std::min(*queueMs, kDrainedQueueMs) / (2 * kDrainedQueueMs);
    return std::max(kLowestKbps, static_cast<int>(std::lround(kbps * kept)));
}

int drainingFramerate(int fps, std::optional<double> queueMs) {
    return queueMs && *queueMs >= kOverfullQueueMs ? std::min(fps, kDrainingFps) : fps;
}

double encoderOvershoot(double previous, int sentKbps, int givenKbps) {
    if (givenKbps <= 0 || sentKbps < 0) {
        return previous;
    }
    const double seen = static_cast<double>(sentKbps) / givenKbps;
    return std::clamp(previous + kOvershootWeight * (seen - previous), 1.0, kMostOvershoot);
}

int compensatedKbps(int wantedKbps, double overshoot) {
    return std::max(kLowestKbps, static_cast<int>(std::lround(wantedKbps / std::max(overshoot, 1.0))));
}

}  // namespace corvane
