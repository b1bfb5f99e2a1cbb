#pragma once
// The video codecs this system sends and receives, and which of them goes to a peer: pure rules
// over the video section of a session description.
#include <optional>

#include <QString>
#include <QStringView>

namespace corvane::rtc {

enum class VideoCodec { H264, Vp8 };

// What the controller offers to receive, best first.
inline constexpr VideoCodec kReceivedVideoCodecs[] = {VideoCodec::Vp8, VideoCodec::H264};

// What a host's sender sets up before any peer has said what it takes.
inline constexpr VideoCodec kFirstSentVideoCodec = kReceivedVideoCodecs[0];

// A codec as one section carries it.
struct VideoFormat {
    VideoCodec codec = VideoCodec::Vp8;
    int payloadType = 96;
    bool operator==(const VideoFormat&) const = default;
};

// The RTP encoding name ("H264", "VP8") and back, case-insensitively; none for other codecs.
QString encodingName(VideoCodec codec);
std::optional<VideoCodec> codecNamed(QStringView encodingName);

// Whether an H.264 format with these parameters (an a=fmtp value) takes what this system's encoder
// makes: a constrained-baseline stream in fragmentation units (packetization-mode=1), which a
// peer decodes when the profile it names is one that stream conforms to (Baseline, or Main or
// Extended with the constrained-baseline flags). Absent parameters mean Baseline in mode 0.
bool takesConstrainedBaseline(QStringView fmtp);

// The first format in the payload order of section `section` of sdp that this system can send:
// VP8, or H.264 as takesConstrainedBaseline() accepts. None when the section lists neither.
std::optional<VideoFormat> sendableVideoFormat(const QString& sdp, int section);

// answer with each H.264 format's a=fmtp given the profile-level-id the offer named for that payload
// type, when the answer names none (the engine drops it): without it a peer reads the answer as
// another profile than the one it offered.
QString withOfferedH264Profiles(const QString& answer, const QString& offer);

}  // namespace corvane::rtc
