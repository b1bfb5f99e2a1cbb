#pragma once
// Turns webrtcbin's statistics into W3C-shaped reports and adds what webrtcbin leaves out but this
// layer can tell from its own pipeline: certificates, media kind, frame figures, media sources.
//
// webrtcbin 1.22 quirks handled here: member names are dash-case; the local and the remote
// candidate reports carry each other's type (their ids are right, so the candidate pair decides);
// "kind" on RTP reports may name the wrong medium, so the streams' own ssrc decides.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QString>

#include "rtc/sdp_media.h"
#include "rtc/stats_report.h"

typedef struct _GstStructure GstStructure;

namespace corvane::rtc {

// "selected-candidate-pair-id" → "selectedCandidatePairId".
QString camelCase(const QString& dashName);

// One report per member of webrtcbin's "get-stats" reply, in its order.
StatsReports shapeStats(const GstStructure* stats);

// A "certificate" report for each PEM certificate given (fingerprint, fingerprintAlgorithm,
// base64Certificate), linked from every transport report as localCertificateId/remoteCertificateId.
void addCertificateStats(StatsReports& reports, const QByteArray& localPem, const QByteArray& remotePem);

// Figures this layer measures itself for one RTP stream.
struct StreamFigures {
    std::uint32_t ssrc = 0;
    MediaKind kind = MediaKind::Video;
    bool outbound = false;
    std::optional<QString> trackIdentifier;  // outbound: adds a media-source report
    std::optional<double> framesPerSecond;
    std::optional<int> frameWidth;
    std::optional<int> frameHeight;
    std::optional<std::uint64_t> frames;  // framesEncoded (outbound) or framesDecoded (inbound)
    std::optional<std::uint64_t> framesDropped;
    std::optional<std::uint64_t> freezeCount;
    std::optional<std::string> qualityLimitationReason;  // outbound video: "cpu" or "none"
    std::optional<std::uint64_t> keyFrames;              // outbound: keyFramesEncoded
    // Outbound video, for its media-source report: the frames the encoder was given.
    std::optional<double> sourceFramesPerSecond;
    std::optional<std::uint64_t> sourceFrames;
};

// One ICE candidate as the transport describes it.
struct CandidateInfo {
    QString address;
    unsigned port = 0;
    QString type;  // host, srflx, prflx, relay
    QString protocol;
    QString relayProtocol;
    unsigned priority = 0;
};

struct SelectedPair {
    CandidateInfo local;
    CandidateInfo remote;
};

// Adds the selected pair as a nominated, succeeded candidate pair with its two candidates, unless
// a transport report already names a selected pair.
void addSelectedPair(StatsReports& reports, const SelectedPair& pair);

// Adds each stream's figures to the RTP reports with its ssrc and sets their "kind".
void addStreamFigures(StatsReports& reports, const std::vector<StreamFigures>& streams);

// While the transport-wide congestion control figures webrtcbin puts on a candidate pair
// ("gstTwccStats") show the link congested (link_congestion.h): the bitrate it carries becomes every
// candidate pair's availableOutgoingBitrate (they share the one bundled transport), and the
// outbound video is limited by "bandwidth" unless its encoder is the limit ("cpu"). Nothing changes
// otherwise. After addStreamFigures.
void addLinkCongestion(StatsReports& reports);

}  // namespace corvane::rtc
