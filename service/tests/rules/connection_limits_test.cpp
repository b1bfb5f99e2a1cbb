// The checks the service makes on a connection's bytes before Qt's HTTP server reads them, on
// requests as curl, browsers and the desk client send them, whole and a byte at a time.
#include <gtest/gtest.h>

#include <QByteArray>

#include "http/connection_timeouts.h"
#include "http/frame_walker.h"
#include "http/outgoing_frames.h"
#include "http/request_scanner.h"

using namespace corvane::service;

namespace {

const RequestLimits kLimits{64, 256, 8, 100};

ScanVerdict scanWhole(const QByteArray& bytes) {
    RequestScanner scanner(kLimits);
    return scanner.feed(bytes);
}

ScanVerdict scanByteByByte(const QByteArray& bytes) {
    RequestScanner scanner(kLimits);
    ScanVerdict verdict = ScanVerdict::Fine;
    for (const char c : bytes) {
        verdict = scanner.feed(QByteArrayView(&c, 1));
    }
    return verdict;
}

}  // namespace

TEST(RequestScanner, JudgesRequestsAsTheyArrive) {
    const struct {
        const char* what;
        QByteArray bytes;
        ScanVerdict verdict;
    } cases[] = {
        {"curl GET",
         "GET /v1/auth/config HTTP/1.1\r\nHost: 127.0.0.1:8787\r\nUser-Agent: curl/7.88.1\r\nAccept: "
         "*/*\r\n\r\n",
         ScanVerdict::Fine},
        {"POST with a body, then a pipelined GET",
         "POST /v1/devices/register HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}"
         "GET / HTTP/1.1\r\n\r\n",
         ScanVerdict::Fine},
        {"bare LF line ends", "GET / HTTP/1.1\nHost: x\n\n", ScanVerdict::Fine},
        {"body at the limit", "POST / HTTP/1.1\r\nContent-Length: 100\r\n\r\n" + QByteArray(100, 'x'),
         ScanVerdict::Fine},
        {"declared body over the limit, none of it sent", "POST / HTTP/1.1\r\ncontent-length: 101\r\n",
         ScanVerdict::BodyTooLarge},
        {"a 256 MiB declaration", "POST / HTTP/1.1\r\nContent-Length: 268435456\r\n",
         ScanVerdict::BodyTooLarge},
        {"a length that is no number", "POST / HTTP/1.1\r\nContent-Length: 1e9\r\n\r\n",
         ScanVerdict::BadRequest},
        {"a length too long to be one", "POST / HTTP/1.1\r\nContent-Length: 9999999999999999999\r\n\r\n",
         ScanVerdict::BadRequest},
        {"chunked upload", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         ScanVerdict::LengthRequired},
        {"request line too long, no line end yet", "GET /" + QByteArray(80, 'a'),
         ScanVerdict::RequestLineTooLong},
        {"one header line too long, no line end yet", "GET / HTTP/1.1\r\nX: " + QByteArray(300, 'a'),
         ScanVerdict::HeadersTooLarge},
        {"headers too large together",
         "GET / HTTP/1.1\r\n" + QByteArray("X-A: " + QByteArray(90, 'a') + "\r\n").repeated(3),
         ScanVerdict::HeadersTooLarge},
        {"too many header lines", "GET / HTTP/1.1\r\n" + QByteArray("A: b\r\n").repeated(9),
         ScanVerdict::HeadersTooLarge},
        {"eight header lines, each short", "GET / HTTP/1.1\r\n" + QByteArray("A: b\r\n").repeated(8) + "\r\n",
         ScanVerdict::Fine},
        {"a body is not taken for headers",
         "POST / HTTP/1.1\r\nContent-Length: 100\r\n\r\n" + QByteArray(100, '\n') + "GET / HTTP/1.1\r\n\r\n",
         ScanVerdict::Fine},
        {"after an upgrade the bytes are frames",
         "GET /v1/signaling HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n" +
             QByteArray(5000, 'x'),
         ScanVerdict::Fine},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scanWhole(c.bytes), c.verdict) << c.what;
        EXPECT_EQ(scanByteByByte(c.bytes), c.verdict) << c.what << ", a byte at a time";
    }
}

TEST(RequestScanner, KnowsWhenARequestIsUnderWay) {
    RequestScanner scanner(kLimits);
    EXPECT_FALSE(scanner.midRequest());
    scanner.feed("POST / HTTP/1.1\r\nContent-Length: 4\r\n\r\nab");
    EXPECT_TRUE(scanner.midRequest());
    EXPECT_EQ(scanner.declaredLength(), 4);
    scanner.feed("cd");
    EXPECT_FALSE(scanner.midRequest());
    scanner.feed("GET /v1/signaling HTTP/1.1\r\nUpgrade: websocket\r\n\r\n");
    EXPECT_TRUE(scanner.upgraded());
    EXPECT_FALSE(scanner.midRequest());
}

TEST(RequestScanner, RefusalsCarryTheirStatus) {
    EXPECT_EQ(statusOf(ScanVerdict::BodyTooLarge), 413);
    EXPECT_EQ(statusOf(ScanVerdict::HeadersTooLarge), 431);
    EXPECT_EQ(statusOf(ScanVerdict::RequestLineTooLong), 414);
    EXPECT_EQ(statusOf(ScanVerdict::LengthRequired), 411);
}

TEST(OutgoingFrames, CountsThePongsAfterTheHandshakeAnswerHoweverTheWritesAreCut) {
    const QByteArray handshake = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n\r\n";
    QByteArray stream = handshake;
    stream += QByteArray("\x81\x05hello", 7);  // text
    stream += QByteArray(
        "\x8a\x03"
        "abc",
        5);                                                               // pong with a payload
    stream += QByteArray("\x81\x7e\x01\x00", 4) + QByteArray(256, 0x0a);  // text of 256 bytes full of 0x0A
    stream += QByteArray("\x8a\x00", 2);                                  // empty pong
    stream += QByteArray("\x88\x02\x03\xe8", 4);                          // close

    OutgoingFrames whole;
    EXPECT_EQ(whole.feed(stream), 2);
    OutgoingFrames piecewise;
    int pongs = 0;
    for (const char c : stream) {
        pongs += piecewise.feed(QByteArrayView(&c, 1));
    }
    EXPECT_EQ(pongs, 2);
    OutgoingFrames handshakeOnly;
    EXPECT_EQ(handshakeOnly.feed(handshake + "\x8a"), 0) << "a pong counts once its header is whole";
}

namespace {

// A frame as a peer sends it: masked payloads carry a key (here zero: the walker never reads it).
QByteArray frameOf(const FrameHead& head) {
    QByteArray frame(1, char(0x80 | head.opcode));
    const char maskBit = head.masked ? char(0x80) : char(0);
    if (head.length < 126) {
        frame.append(char(maskBit | char(head.length)));
    } else {
        const int extra = head.length <= 0xFFFF ? 2 : 8;
        frame.append(char(maskBit | (extra == 2 ? 126 : 127)));
        for (int i = extra - 1; i >= 0; --i) {
            frame.append(char((head.length >> (8 * i)) & 0xFF));
        }
    }
    if (head.masked) {
        frame.append(4, '\0');
    }
    // Payload bytes that would read as frame heads if the walker lost its place.
    return frame + QByteArray(static_cast<qsizetype>(head.length), '\x81');
}

}  // namespace

TEST(FrameWalker, TellsEveryHeadWhateverTheLengthAndHoweverTheBytesAreCut) {
    const std::vector<FrameHead> frames = {
        {0x1, true, 5},    {0x9, true, 0},   {0x1, false, 3},      {0x2, true, 126},
        {0xA, false, 300}, {0x0, true, 125}, {0x2, true, 0x10000}, {0x8, false, 2},
    };
    QByteArray stream;
    for (const FrameHead& head : frames) {
        stream += frameOf(head);
    }
    auto walk = [&](qsizetype piece) {
        FrameWalker walker;
        std::vector<FrameHead> heads;
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            walker.feed(QByteArrayView(stream).sliced(at, std::min(piece, stream.size() - at)),
                        [&](const FrameHead& head) { heads.push_back(head); });
        }
        return heads;
    };
    for (const qsizetype piece : {stream.size(), qsizetype{1}, qsizetype{3}, qsizetype{4096}}) {
        const std::vector<FrameHead> heads = walk(piece);
        ASSERT_EQ(heads.size(), frames.size()) << "pieces of " << piece;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(heads[i].opcode, frames[i].opcode) << "frame " << i << ", pieces of " << piece;
            EXPECT_EQ(heads[i].masked, frames[i].masked) << "frame " << i << ", pieces of " << piece;
            EXPECT_EQ(heads[i].length, frames[i].length) << "frame " << i << ", pieces of " << piece;
        }
    }
}

TEST(RequestScanner, TellsWhereTheUpgradedStreamBegins) {
    const QByteArray head = "GET /v1/signaling HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n";
    const QByteArray frame = frameOf({0x1, false, 3});
    RequestScanner together(kLimits);
    together.feed(head + frame);
    EXPECT_EQ(together.pastUpgrade(), frame.size());
    together.feed(frame);
    EXPECT_EQ(together.pastUpgrade(), 0) << "only the bytes that ended the head count";

    RequestScanner apart(kLimits);
    apart.feed(head);
    EXPECT_TRUE(apart.upgraded());
    EXPECT_EQ(apart.pastUpgrade(), 0);
}

TEST(ConnectionTimeouts, ClosesIdleTricklingAndLingeringConnectionsButNotSignalling) {
    Limits limits;
    limits.idleConnectionMs = 1000;
    limits.requestMs = 500;
    const struct {
        ConnectionPhase phase;
        qint64 now, lastHeard, phaseStart;
        bool expired;
    } cases[] = {
        {ConnectionPhase::Idle, 999, 0, 0, false},
        {ConnectionPhase::Idle, 1000, 0, 0, true},
        {ConnectionPhase::MidRequest, 499, 498, 0, false},
        {ConnectionPhase::MidRequest, 500, 499, 0, true},  // a byte now and then does not keep it open
        {ConnectionPhase::Refused, kRefusedLingerMs - 1, 0, 0, false},
        {ConnectionPhase::Refused, kRefusedLingerMs, 0, 0, true},
        {ConnectionPhase::Upgraded, 1'000'000, 0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(connectionExpired(c.phase, c.now, c.lastHeard, c.phaseStart, limits), c.expired)
            << static_cast<int>(c.phase) << " at " << c.now;
    }
}
