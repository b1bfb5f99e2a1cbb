#pragma once
// The quality loop of one session. Every 2 s both sides read the peer connection's statistics:
// the controller measures what it receives and reports freezes to the host; the host turns what it
// sends plus those reports into a sample, steps the governor and, when the level changes, gives
// its encoder branch the new bitrate, scale and frame rate (live, without renegotiation) and tells
// the controller. Between the governor's steps the encoder's bitrate follows what a congested link
// carries (link_follow.h). Belongs to the session's media, so the end of the session stops it.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>

#include <QCoroTask>
#include <nlohmann/json.hpp>

#include "quality/link_follow.h"
#include "quality/quality_governor.h"
#include "quality/quality_stats.h"
#include "rtc/link_delivery.h"
#include "rtc/sender_parameters.h"

namespace corvane {

namespace rtc {
class PeerConnection;
}

// What the desk client provides.
struct QualityPort {
    std::function<bool()> host;
    // Host: the session is authorised (an unattended one only after its sign-in).
    std::function<bool()> hostAuthorized;
    // Controller: the mode chosen for this session.
    std::function<QString()> mode;
    // The partner announced this feature.
    std::function<bool(const QString&)> peerHas;
    // The session's peer connection now; none without one.
    std::function<rtc::PeerConnection*()> connection;
    // Host: gives the video sender its encoding; throws when there is none or it refuses.
    std::function<void(const rtc::SenderParameters&)> applyToSender;
    std::function<bool(const nlohmann::ordered_json&)> send;
    // Host: the tracks of this computer's sound in the session; the one outgoing sound allowed.
    std::function<QStringList()> ownSoundTracks;
    // Host: something else was about to be sent as sound.
    std::function<void()> foreignSound;
    std::function<void()> changed;
};

// The sender's encoding for the settings; cappedBefore: a cap was applied earlier in the session,
// so "no cap" must lift it (50 Mbit/s) rather than leave the last one.
rtc::SenderParameters encoderParameters(const QualitySettings& settings, bool cappedBefore);

class QualityLoop : public QObject {
    Q_OBJECT
public:
    explicit QualityLoop(QualityPort port);

    // Starts the 2 s loop on the connection of the moment; the host's governor starts with it, and
    // the host's encoder follows the link every 500 ms, and at once when it takes less than sent.
    void start();
    bool running() const { return timer_.isActive(); }

    // Host: the controller chose a mode ("quality.mode").
    void hostMode(const QString& mode);
    // Host: the controller's "quality.report".
    void receiveReport(const nlohmann::ordered_json& message);
    // Controller: the host's "quality.state".
    void receiveState(const nlohmann::ordered_json& message);
    // The partner's features arrived: the controller asks for its mode unless it is "auto", the
    // host tells its state.
    void peerFeaturesArrived();
    // Controller: sends the chosen mode to the host when it takes one.
    void sendMode();

    const std::optional<GovernorState>& governor() const { return state_; }
    const std::optional<nlohmann::ordered_json>& peerQuality() const { return peerState_; }
    const std::optional<ReceivedVideo>& receivedVideo() const { return video_; }
    // Controller: the label of the toolbar and banner.
    QString text() const;

    // One tick; the timer runs it.
    QCoro::Task<> tick();

private:
    QCoro::Task<> hostTick(rtc::StatsReports stats, std::int64_t now);
    // Host: the encoder's bitrate follows the link between the governor's steps; due: at the end of
    // an interval (else at once, the link taking far less than is sent).
    QCoro::Task<> follow(bool due);
    void stop();
    void controllerTick(const rtc::StatsReports& stats, std::int64_t now);
    void apply(const QualitySettings& settings);
    // The level's own bitrate (kbps) under the settings.
    int levelKbps(const QualitySettings& settings) const;
    // The settings' encoding, held to what a congested link carries.
    rtc::SenderParameters senderParameters(const QualitySettings& settings) const;
    // Whether the sender took the parameters.
    bool giveSender(const rtc::SenderParameters& parameters);
    GovernorState& governorNow(std::int64_t now);

    QualityPort port_;
    QTimer timer_;
    bool ticking_ = false;
    std::int64_t firstTickAt_ = 0;
    QTimer followTimer_;
    QElapsedTimer sinceFollowing_;
    bool following_ = false;
    rtc::PeerConnection* started_ = nullptr;
    std::optional<GovernorState> state_;
    bool capped_ = false;
    // The bitrate a congested link carries, while it holds the encoder below the level's.
    std::optional<int> linkKbps_;
    // What the link carried when it was last congested, while the estimate stays below it.
    std::optional<LinkCeiling> ceiling_;
    std::optional<int> shownKbps_;             // the last rate the link showed it carries (shownLinkKbps)
    double overshoot_ = 1.0;                   // what the encoder sends over what it is given
    std::optional<double> standingQueueMs_;    // the queue the last reading saw standing on the link
    std::optional<std::int64_t> congestedAt_;  // when the link was last congested
    std::optional<std::int64_t> lostSoFar_;    // the receiver's count of lost video packets
    bool linkHeard_ = false;                   // the controller's feedback on each packet arrives
    std::optional<rtc::SenderParameters> given_;
    std::optional<StatCounters> senderCounters_;
    std::optional<StatCounters> followCounters_;  // the sender's counters at the last following
    std::optional<StatCounters> receiverCounters_;
    int reportedFreezes_ = 0;
    std::optional<ReceivedVideo> video_;
    std::optional<nlohmann::ordered_json> peerState_;
};

// Wall-clock milliseconds since the epoch.
std::int64_t qualityNowMs();

// The queue a reading of the link saw standing on it, or must assume: none when none.
std::optional<double> standingQueue(const rtc::LinkReport& link);

// A sample's time on the loop's grid of ticks (the first at firstTickAt, then every intervalMs):
// the tick nearest now. Reading the statistics takes a few milliseconds more or less each time, and
// the governor's waits are whole numbers of ticks: 10 s of good samples measured as 9,999 ms
// would wait a tick more.
std::int64_t onTickGrid(std::int64_t firstTickAt, std::int64_t now, std::int64_t intervalMs);

}  // namespace corvane
