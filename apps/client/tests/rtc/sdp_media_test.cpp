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

TEST(WithStream, NamesTheStreamInEachSendingSectionOfATrack) {
    struct Case {
        const char* what;
        QString sdp;
        std::vector<SentTrack> tracks;
        QString expected;
    };
    const QString video = "m=video 9 UDP/TLS/RTP/SAVPF 96\r\na=mid:video0\r\na=sendonly\r\n";
    const QString audio = "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=mid:audio1\r\na=sendonly\r\n";
    const QString data = "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\na=mid:application2\r\n";
    const QString head = "v=0\r\nt=0 0\r\n";
    const std::vector<Case> cases = {
        {"each track in its own section",
         head + video + audio + data,
         {{0, "t-video"}, {1, "t-audio"}},
         head + video + "a=msid:s1 t-video\r\n" + audio + "a=msid:s1 t-audio\r\n" + data},
        {"the last section, with line feeds alone",
         QString(head + video).replace("\r\n", "\n"),
         {{0, "t-video"}},
         QString(head + video + "a=msid:s1 t-video\r\n").replace("\r\n", "\n")},
        {"a section that does not send stays",
         head + "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=inactive\r\n" + data,
         {{0, "t-audio"}},
         head + "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=inactive\r\n" + data},
        {"a section that names a stream already stays",
         head + video + "a=msid:other t\r\n" + audio,
         {{0, "t-video"}, {1, "t-audio"}},
         head + video + "a=msid:other t\r\n" + audio + "a=msid:s1 t-audio\r\n"},
        {"no track, or one for a section that is not there", head + video, {{3, "t-video"}}, head + video},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withStream(c.sdp, "s1", c.tracks), c.expected) << c.what;
    }
}

TEST(TransportCcExtension, NeedsTheExtensionAndItsFeedbackInTheSameSection) {
    const QString extension =
        "a=extmap:4 http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01\r\n";
    const QString feedback = "a=rtcp-fb:96 transport-cc\r\n";
    const QString video = "m=video 9 UDP/TLS/RTP/SAVPF 96\r\na=mid:0\r\na=rtpmap:96 VP8/90000\r\n";
    const QString audio = "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=mid:1\r\n";
    struct Case {
        const char* name;
        QString sdp;
        int section;
        std::optional<int> id;
    };
    const Case cases[] = {
        {"both", video + extension + feedback + audio, 0, 4},
        {"both, in the other section", video + audio + extension + feedback, 0, std::nullopt},
        {"both, asked for the other section", video + audio + extension + feedback, 1, 4},
        {"no feedback", video + extension + audio, 0, std::nullopt},
        {"no extension", video + feedback, 0, std::nullopt},
        {"feedback for every payload", video + extension + "a=rtcp-fb:* transport-cc\r\n", 0, 4},
        {"other feedback only", video + extension + "a=rtcp-fb:96 nack pli\r\n", 0, std::nullopt},
        {"a direction on the extension",
         video +
             "a=extmap:5/sendrecv "
             "http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01\r\n" +
             feedback,
         0, 5},
        {"another extension",
         video + "a=extmap:4 http://www.webrtc.org/experiments/rtp-hdrext/abs-send-time\r\n" + feedback, 0,
         std::nullopt},
        {"an id past the one-byte form",
         video + "a=extmap:15 http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01\r\n" +
             feedback,
         0, std::nullopt},
        {"no such section", video + extension + feedback, 3, std::nullopt},
        {"line feeds only", QString(video + extension + feedback).remove(u'\r'), 0, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(transportCcExtension(c.sdp, c.section), c.id) << c.name;
    }
}
