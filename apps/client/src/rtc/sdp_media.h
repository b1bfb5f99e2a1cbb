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

}  // namespace corvane::rtc
