#include "quality/quality_loop.h"

#include <QDateTime>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "corvane/json/strict.h"
#include "quality/link_follow.h"
#include "rtc/link_delivery.h"
#include "rtc/peer_connection.h"
#include "sound/sound_rules.h"

namespace corvane {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kTickMs = 2000;
// The encoder follows the link four times as often as the governor decides: at 8 Mbit/s a
// link of 1 Mbit/s fills this computer's send buffer within a fraction of a second.
constexpr int kFollowMs = 500;
// Between readings the controller's feedback is looked at this often: a link that takes far less
// than is sent fills a deep queue within a few hundred milliseconds, so the encoder follows at
// once when the feedback shows it.
constexpr int kOverusePollMs = 50;
constexpr int kLiftedBps = 50'000'000;

}  // namespace

std::optional<double> standingQueue(const rtc::LinkReport& link) {
    if (link.queueMs && *link.queueMs >= rtc::kStandingQueueMs && link.deliveredBps) {
        return link.queueMs;
    }
    // A link taking less than two thirds of what is sent fills its queue fast, and how long that
    // queue already is shows only as its packets arrive: as long as it may be, until they do. The
    // encoder spends what it saved while sending more, so it must be given less at once.
    if (link.overusedBps) {
        return kDrainedQueueMs;
    }
    return std::nullopt;
}

std::int64_t qualityNowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

std::int64_t onTickGrid(std::int64_t firstTickAt, std::int64_t now, std::int64_t intervalMs) {
    if (intervalMs <= 0 || now <= firstTickAt) {
        return std::max(now, firstTickAt);
    }
    const std::int64_t ticks = (now - firstTickAt + intervalMs / 2) / intervalMs;
    return firstTickAt + ticks * intervalMs;
}

rtc::SenderParameters encoderParameters(const QualitySettings& settings, bool cappedBefore) {
    rtc::SenderParameters parameters;
    if (settings.maxKbps > 0) {
        parameters.maxBitrateBps = settings.maxKbps * 1000;
    } else if (cappedBefore) {
        parameters.maxBitrateBps = kLiftedBps;
    }
    parameters.maxFramerate = settings.fps;
    parameters.scaleResolutionDownBy = settings.scale;
    return parameters;
}

QualityLoop::QualityLoop(QualityPort port) : port_(std::move(port)) {
    timer_.setInterval(kTickMs);
    // Ticks keep to their grid (onTickGrid) without drifting off it.
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
        if (!ticking_) {
            tick();
        }
    });
    followTimer_.setInterval(kOverusePollMs);
    QObject::connect(&followTimer_, &QTimer::timeout, this, [this] {
        if (following_) {
            return;
        }
        const rtc::PeerConnection* connection = port_.connection();
        const bool due =
            !sinceFollowing_.isValid() || sinceFollowing_.elapsed() >= kFollowMs - kOverusePollMs / 2;
        if (due || (connection != nullptr && connection->videoLinkOverused())) {
            sinceFollowing_.start();
            follow(due);
        }
    });
}

void QualityLoop::start() {
    timer_.stop();
    started_ = port_.connection();
    if (port_.host() && !state_) {
        state_ = GovernorState::initial(qualityNowMs());
    }
    firstTickAt_ = qualityNowMs() + kTickMs;
    timer_.start();
    if (port_.host()) {
        sinceFollowing_.invalidate();
        followTimer_.start();
    }
}

QCoro::Task<> QualityLoop::tick() {
    rtc::PeerConnection* connection = port_.connection();
    if (connection == nullptr || connection != started_) {
        stop();
        co_return;
    }
    if (port_.host() && !port_.hostAuthorized()) {
        co_return;
    }
    ticking_ = true;
    QPointer<QualityLoop> guard(this);
    rtc::StatsReports stats;
    try {
        auto reading = connection->stats();
        stats = co_await std::move(reading);
    } catch (const std::exception&) {
        if (guard) {
            ticking_ = false;
        }
        co_return;  // the next tick reads again
    }
    if (!guard || port_.connection() != connection) {
        co_return;
    }
    const std::int64_t now = onTickGrid(firstTickAt_, qualityNowMs(), kTickMs);
    try {
        if (port_.host()) {
            co_await hostTick(std::move(stats), now);
        } else {
            controllerTick(stats, now);
        }
    } catch (const std::exception&) {
        // The next tick starts afresh.
    }
    if (guard) {
        ticking_ = false;
    }
}

QCoro::Task<> QualityLoop::hostTick(rtc::StatsReports stats, std::int64_t now) {
    if (const QStringList own = port_.ownSoundTracks(); !own.isEmpty() && foreignAudioSource(stats, own)) {
        stop();
        port_.foreignSound();
        co_return;
    }
    if (!port_.peerHas(QStringLiteral("quality"))) {
        co_return;
    }
    auto [counters, sample] = senderQualitySample(stats, senderCounters_, now);
    senderCounters_ = std::move(counters);
    const int freezes = std::exchange(reportedFreezes_, 0);
    // Between congestions the bitrate available is what the link carried when it last was, until it
    // shows another rate or that it widened; else what the link holds the encoder to, while it holds
    // it below the level. With the feedback on each packet, the link is limited by bandwidth while a
    // queue stood on it since the last tick, and only then; with or without it, also while the
    // encoder skips most frames for the bitrate the link leaves it.
    GovernorState& state = governorNow(now);
    const int kbps = levelKbps(qualitySettings(state.mode, state.level));
    const bool skipping =
        linkKbps_ && followedKbps(linkKbps_, kbps) < kbps && given_ && given_->maxBitrateBps &&
        skipsForTheLink(state.level,
                        {sample.fps, sample.sourceFps, sample.sentKbps, *given_->maxBitrateBps / 1000});
    const bool cpu = sample.limitation == QLatin1String("cpu");
    if (linkHeard_) {
        const bool congested = congestedAt_ && qualityNowMs() - *congestedAt_ < kTickMs;
        sample.availableKbps = shownKbps_ ? shownKbps_ : linkKbps_;
        if ((congested || skipping) && !cpu) {
            sample.limitation = QStringLiteral("bandwidth");
        } else if (sample.limitation == QLatin1String("bandwidth")) {
            sample.limitation = QStringLiteral("none");
        }
    } else {
        if (!sample.availableKbps) {
            sample.availableKbps = shownKbps_ ? shownKbps_ : linkKbps_;
        }
        if (skipping && !cpu) {
            sample.limitation = QStringLiteral("bandwidth");
        }
    }
    const GovernorResult result = governorStep(state, sample.withFreezes(freezes));
    state_ = result.state;
    if (result.changed) {
        apply(result.settings);
    }
}

QCoro::Task<> QualityLoop::follow(bool due) {
    rtc::PeerConnection* connection = port_.connection();
    if (connection == nullptr || connection != started_) {
        stop();
        co_return;
    }
    if (!state_ || !port_.hostAuthorized() || !port_.peerHas(QStringLiteral("quality"))) {
        co_return;
    }
    following_ = true;
    QPointer<QualityLoop> guard(this);
    rtc::StatsReports stats;
    try {
        auto reading = connection->stats();
        stats = co_await std::move(reading);
    } catch (const std::exception&) {
    }
    if (!guard) {
        co_return;
    }
    following_ = false;
    if (stats.empty() || port_.connection() != connection || !state_) {
        co_return;
    }
    auto [counters, sample] = senderQualitySample(stats, followCounters_, qualityNowMs());
    followCounters_ = std::move(counters);
    const QualitySettings settings = qualitySettings(state_->mode, state_->level);
    LinkReading reading{sample.availableKbps, sample.loss, false};
    reading.sentKbps = sample.sentKbps;
    // The controller's feedback on each packet tells a queue standing on the link from a frame's
    // burst the link spreads out; without it only the engine's summary of its last window is left.
    if (const auto link = connection->readVideoLink()) {
        linkHeard_ = true;
        const auto kbps = [](std::optional<double> bps) {
            return bps ? std::optional<int>(static_cast<int>(std::lround(*bps / 1000))) : std::nullopt;
        };
        const auto queued = rtc::queuedBitrate(*link);
        reading.congestedKbps = queued ? kbps(queued) : failedProbeKbps(shownKbps_, linkKbps_, link->lost);
        standingQueueMs_ = standingQueue(*link);
        reading.burstKbps = kbps(link->burstBps);
        reading.briefBurstKbps = kbps(link->briefBurstBps);
    }
    for (const auto& report : stats) {
        if (report.value("type", "") == "remote-inbound-rtp" && report.value("kind", "") == "video" &&
            report.value("packetsLost", Json()).is_number()) {
            const auto lost = report["packetsLost"].get<std::int64_t>();
            reading.lostMore = lostSoFar_ && lost > *lostSoFar_;
            lostSoFar_ = lost;
        }
    }
    const std::int64_t now = qualityNowMs();
    if (reading.congestedKbps) {
        congestedAt_ = now;
    }
    reading.recentlyCongested = congestedAt_ && now - *congestedAt_ < kCongestionMemoryMs;
    const std::optional<LinkCeiling> ceilingBefore = ceiling_;
    ceiling_ = linkCeiling(ceiling_, reading, now);
    if (ceiling_) {
        reading.ceilingKbps = ceiling_->kbps;
    } else if (ceilingBefore) {
        linkKbps_ = widenedEstimate(linkKbps_, *ceilingBefore, reading);
    }
    // What the encoder sent against what it was given counts while the link holds it, over a whole
    // interval: a frame or two tell nothing of it.
    if (due && linkKbps_ && sample.sentKbps && given_ && given_->maxBitrateBps) {
        overshoot_ = encoderOvershoot(overshoot_, *sample.sentKbps, *given_->maxBitrateBps / 1000);
    }
    linkKbps_ = followLink(linkKbps_, reading, levelKbps(settings));
    shownKbps_ = shownLinkKbps(shownKbps_, ceilingBefore, ceiling_, reading, linkKbps_);
    if (!linkKbps_) {
        overshoot_ = 1.0;
    }
    if (const rtc::SenderParameters parameters = senderParameters(settings); parameters != given_) {
        giveSender(parameters);
    }
}

void QualityLoop::stop() {
    timer_.stop();
    followTimer_.stop();
}

void QualityLoop::controllerTick(const rtc::StatsReports& stats, std::int64_t now) {
    auto [counters, video] = receiverQualitySample(stats, receiverCounters_, now);
    receiverCounters_ = std::move(counters);
    const QString before = video_ ? text() : QString();
    video_ = video;
    if (port_.peerHas(QStringLiteral("quality"))) {
        Json report = {{"v", 1},
                       {"type", "quality.report"},
                       {"freezes", std::min(video.freezes, 10000)},
                       {"dropped", std::min(video.dropped, 1000000)}};
        if (video.fps) {
            report["fps"] = std::min(1000.0, *video.fps);
        }
        port_.send(report);
    }
    if (text() != before) {
        port_.changed();
    }
}

void QualityLoop::apply(const QualitySettings& settings) {
    if (!state_ || port_.connection() == nullptr) {
        return;
    }
    if (giveSender(senderParameters(settings))) {
        capped_ = capped_ || settings.maxKbps > 0;
    }
    if (port_.peerHas(QStringLiteral("quality"))) {
        port_.send(qualityStateMessage(*state_, settings));
    }
    port_.changed();
}

int QualityLoop::levelKbps(const QualitySettings& settings) const {
    return encoderParameters(settings, capped_).maxBitrateBps.value_or(rtc::kDefaultTargetBitrateBps) / 1000;
}

rtc::SenderParameters QualityLoop::senderParameters(const QualitySettings& settings) const {
    rtc::SenderParameters parameters = encoderParameters(settings, capped_);
    if (linkKbps_) {
        parameters.maxBitrateBps =
            compensatedKbps(drainedKbps(followedKbps(linkKbps_, levelKbps(settings)), standingQueueMs_),
                            overshoot_) *
            1000;
        parameters.maxFramerate = drainingFramerate(settings.fps, standingQueueMs_);
    }
    return parameters;
}

bool QualityLoop::giveSender(const rtc::SenderParameters& parameters) {
    try {
        port_.applyToSender(parameters);
        given_ = parameters;
        return true;
    } catch (const std::exception& failure) {
        std::printf("Corvane quality: parameters not applied: %s\n", failure.what());
        std::fflush(stdout);
        return false;
    }
}

GovernorState& QualityLoop::governorNow(std::int64_t now) {
    if (!state_) {
        state_ = GovernorState::initial(now);
    }
    return *state_;
}

void QualityLoop::hostMode(const QString& mode) {
    const QString normal = normalQualityMode(mode);
    if (state_ && state_->mode == normal) {
        return;
    }
    const std::int64_t now = qualityNowMs();
    state_ = governorMode(governorNow(now), normal, now);
    apply(qualitySettings(normal, 0));
}

void QualityLoop::receiveReport(const Json& message) {
    if (validQualityReport(message)) {
        reportedFreezes_ += static_cast<int>(message["freezes"].get<std::int64_t>());
    }
}

void QualityLoop::receiveState(const Json& message) {
    if (!validQualityState(message)) {
        return;
    }
    peerState_ = message;
    port_.changed();
}

void QualityLoop::peerFeaturesArrived() {
    if (!port_.peerHas(QStringLiteral("quality"))) {
        return;
    }
    if (port_.host()) {
        const GovernorState& state = governorNow(qualityNowMs());
        port_.send(qualityStateMessage(state, qualitySettings(state.mode, state.level)));
    } else if (normalQualityMode(port_.mode()) != QLatin1String("auto")) {
        sendMode();
    }
}

void QualityLoop::sendMode() {
    if (port_.peerHas(QStringLiteral("quality"))) {
        port_.send(
            {{"v", 1}, {"type", "quality.mode"}, {"mode", normalQualityMode(port_.mode()).toStdString()}});
    }
}

QString QualityLoop::text() const {
    QString mode = QStringLiteral("auto");
    if (port_.peerHas(QStringLiteral("quality"))) {
        const auto* peerMode = peerState_ ? json::member(*peerState_, "mode") : nullptr;
        mode = peerMode != nullptr ? normalQualityMode(*peerMode) : normalQualityMode(port_.mode());
    }
    return qualityLabel(mode, peerState_, video_);
}

}  // namespace corvane
