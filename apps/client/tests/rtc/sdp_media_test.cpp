#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "rtc/sdp_media.h"

using namespace corvane::rtc;

TEST(MediaSections, ReadsKindMidDirectionAndStream) {
    const QString sdp =
        "v=0\r\na=sendonly\r\nm=video 9 UDP/TLS/RTP/SAVPF 96\r\na=mid:video0\r\na=sendonly\r\n"
        "a=msid:screen-1 track-v\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=mid:audio1\r\na=inactive\r\n"
        "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\na=mid:application2\r\nm=text 9 X "
        "0\r\na=recvonly\r\n";
    const std::vector<MediaSection> expected = {
        {MediaKind::Video, "video0", MediaDirection::SendOnly, QString("screen-1")},
        {MediaKind::Audio, "audio1", MediaDirection::Inactive, std::nullopt},
        {MediaKind::Application, "application2", MediaDirection::SendRecv, std::nullopt},
        {MediaKind::Other, "", MediaDirection::RecvOnly, std::nullopt},
    };
    EXPECT_EQ(mediaSections(sdp), expected);
    EXPECT_EQ(firstSectionOf(expected, MediaKind::Audio), 1);
    EXPECT_EQ(firstSectionOf(expected, MediaKind::Application), 2);
    EXPECT_EQ(firstSectionOf(mediaSections("v=0\n"), MediaKind::Video), std::nullopt);
}
