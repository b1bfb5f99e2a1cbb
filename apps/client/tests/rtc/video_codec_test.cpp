// Which video format a host sends for an offer's video section.
#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "rtc/video_codec.h"

using namespace corvane::rtc;

namespace corvane::rtc {
void PrintTo(const VideoFormat& format, std::ostream* out) {
    *out << encodingName(format.codec).toStdString() << "/" << format.payloadType;
}
}  // namespace corvane::rtc

namespace {

// An audio section first, so the video section is not the first one read.
QString offer(const QString& payloads, const QString& attributes) {
    return "v=0\r\nt=0 0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=rtpmap:111 opus/48000/2\r\n"
           "a=fmtp:111 minptime=10\r\nm=video 9 UDP/TLS/RTP/SAVPF " +
           payloads + "\r\na=mid:1\r\na=recvonly\r\n" + attributes +
           "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\n";
}

const QString kVp8 = "a=rtpmap:96 VP8/90000\r\na=rtcp-fb:96 nack\r\n";
const QString kRtx = "a=rtpmap:97 rtx/90000\r\na=fmtp:97 apt=96\r\n";

QString h264(int payload, const QString& fmtp) {
    const QString type = QString::number(payload);
    return "a=rtpmap:" + type + " H264/90000\r\na=fmtp:" + type + " " + fmtp + "\r\n";
}

}  // namespace

TEST(SendableVideoFormat, TakesTheFirstCodecOfTheOfferThatCanBeSent) {
    struct Case {
        const char* what;
        QString sdp;
        std::optional<VideoFormat> expected;
    };
    const QString cb = "level-asymmetry-allowed=1;packetization-mode=1;profile-level-id=42e01f";
    const std::vector<Case> cases = {
        {"VP8 only", offer("96 97", kVp8 + kRtx), VideoFormat{VideoCodec::Vp8, 96}},
        {"H.264 listed first", offer("102 96", h264(102, cb) + kVp8), VideoFormat{VideoCodec::H264, 102}},
        {"VP8 listed first", offer("96 102", kVp8 + h264(102, cb)), VideoFormat{VideoCodec::Vp8, 96}},
        {"the payload order counts, not the order of the attributes", offer("102 96", kVp8 + h264(102, cb)),
         VideoFormat{VideoCodec::H264, 102}},
        {"H.264 only, constrained baseline", offer("108", h264(108, cb)), VideoFormat{VideoCodec::H264, 108}},
        {"H.264 only, baseline", offer("102", h264(102, "packetization-mode=1;profile-level-id=42001f")),
         VideoFormat{VideoCodec::H264, 102}},
        {"H.264 only, main with the constrained-baseline flag",
         offer("127", h264(127, "packetization-mode=1;profile-level-id=4de01f")),
         VideoFormat{VideoCodec::H264, 127}},
        {"H.264 only, main", offer("127", h264(127, "packetization-mode=1;profile-level-id=4d001f")),
         std::nullopt},
        {"H.264 only, high", offer("123", h264(123, "packetization-mode=1;profile-level-id=640c1f")),
         std::nullopt},
        {"H.264 only, one NAL unit per packet",
         offer("104", h264(104, "packetization-mode=0;profile-level-id=42e01f")), std::nullopt},
        {"H.264 without parameters is mode 0", offer("104", "a=rtpmap:104 H264/90000\r\n"), std::nullopt},
        {"the first H.264 format that fits, after one that does not",
         offer("104 106 96", h264(104, "packetization-mode=0;profile-level-id=42e01f") +
                                 h264(106, "profile-level-id=42E01F; packetization-mode=1") + kVp8),
         VideoFormat{VideoCodec::H264, 106}},
        {"a main-profile H.264 before VP8 leaves VP8",
         offer("127 96", h264(127, "packetization-mode=1;profile-level-id=4d001f") + kVp8),
         VideoFormat{VideoCodec::Vp8, 96}},
        {"encoding names in any case", offer("100", "a=rtpmap:100 vp8/90000\r\n"),
         VideoFormat{VideoCodec::Vp8, 100}},
        {"a malformed profile", offer("102", h264(102, "packetization-mode=1;profile-level-id=42e0")),
         std::nullopt},
        {"neither codec", offer("98 45", "a=rtpmap:98 VP9/90000\r\na=rtpmap:45 AV1/90000\r\n"), std::nullopt},
        {"a payload type out of range", offer("300", "a=rtpmap:300 VP8/90000\r\n"), std::nullopt},
        {"a payload with no rtpmap", offer("96", ""), std::nullopt},
        {"line feeds alone", offer("102 96", h264(102, cb) + kVp8).replace("\r\n", "\n"),
         VideoFormat{VideoCodec::H264, 102}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sendableVideoFormat(c.sdp, 1), c.expected) << c.what;
    }
    // Another section's codecs do not count.
    EXPECT_EQ(sendableVideoFormat(offer("96", kVp8), 0), std::nullopt);
    EXPECT_EQ(sendableVideoFormat(offer("96", kVp8), 2), std::nullopt);
}

TEST(WithOfferedH264Profiles, GivesTheAnswerTheProfileItsPayloadTypeWasOfferedWith) {
    struct Case {
        const char* what;
        QString answer;
        QString expected;  // empty: the answer unchanged
    };
    const QString offered =
        offer("102 106 96", h264(102, "packetization-mode=1;profile-level-id=42001f") +
                                h264(106, "packetization-mode=1;profile-level-id=42e01f") + kVp8);
    const std::vector<Case> cases = {
        {"the profile dropped", offer("106", h264(106, "packetization-mode=1;level-asymmetry-allowed=1")),
         offer("106", h264(106, "packetization-mode=1;level-asymmetry-allowed=1;profile-level-id=42e01f"))},
        {"another payload type, its own profile", offer("102", h264(102, "packetization-mode=1")),
         offer("102", h264(102, "packetization-mode=1;profile-level-id=42001f"))},
        {"a profile named already", offer("106", h264(106, "packetization-mode=1;profile-level-id=42c01f")),
         QString()},
        {"VP8", offer("96", kVp8 + "a=fmtp:96 max-fs=8160\r\n"), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withOfferedH264Profiles(c.answer, offered), c.expected.isEmpty() ? c.answer : c.expected)
            << c.what;
    }
    // The audio section's payload types are not the video's.
    const QString audioFmtp =
        "v=0\r\nm=audio 9 UDP/TLS/RTP/SAVPF 106\r\na=rtpmap:106 H264/90000\r\n"
        "a=fmtp:106 packetization-mode=1\r\n";
    EXPECT_EQ(withOfferedH264Profiles(audioFmtp, offered), audioFmtp);
}
