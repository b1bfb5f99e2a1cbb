#pragma once
// What each media section of a session description says about its media: kind, mid, direction and
// the stream it belongs to. webrtcbin's own "current-direction" is unreliable, so the negotiated
// direction is read from the description itself.
#include <optional>
#include <vector>

#include <QString>

namespace corvane::rtc {

enum class MediaKind { Video, Audio, Application, Other };
enum class MediaDirection { SendRecv, SendOnly, RecvOnly, Inactive };

struct MediaSection {
    MediaKind kind = MediaKind::Other;
    QString mid;
    MediaDirection direction = MediaDirection::SendRecv;  // the default when no attribute says otherwise
    std::optional<QString> streamId;                      // first token of a=msid
    bool operator==(const MediaSection&) const = default;
};

// The media sections of sdp in order; an unreadable description gives none.
std::vector<MediaSection> mediaSections(const QString& sdp);

// Index of the first section of that kind, or none.
std::optional<int> firstSectionOf(const std::vector<MediaSection>& sections, MediaKind kind);

// The RTP header extension of transport-wide congestion control: its sequence numbers let the
// receiver report when each packet arrived, and the sender tell a link that queues up.
inline constexpr char kTransportCcUri[] =
    "http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01";

// The id section `section` of sdp gives that extension, when it also asks for its feedback
// (a=rtcp-fb:<pt> transport-cc, for any payload or "*"); none otherwise.
std::optional<int> transportCcExtension(const QString& sdp, int section);

// A track this side sends, and the section it is sent in.
struct SentTrack {
    int section = 0;  // m-line index
    QString trackId;
    bool operator==(const SentTrack&) const = default;
};

// sdp with "a=msid:<streamId> <trackId>" added to the section of each track, so a peer sees every
// track together with its stream. A section that does not send, or already names a stream, stays
// as it is.
QString withStream(const QString& sdp, const QString& streamId, const std::vector<SentTrack>& tracks);

}  // namespace corvane::rtc
