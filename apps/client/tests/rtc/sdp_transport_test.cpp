#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "rtc/sdp_transport.h"

#include <QRegularExpression>

using corvane::rtc::sameTransport;
using corvane::rtc::transportOf;
using corvane::rtc::utf8Length;

namespace {

// A description of the shape webrtcbin writes: session-level options and BUNDLE, the ICE
// credentials and fingerprint repeated in each section.
QString description(const QString& ufrag = "uf1", const QString& fingerprint = "sha-256 AB:CD:EF",
                    const QString& options = "trickle", const QString& bundle = "BUNDLE video0 audio1") {
    QString sdp = "v=0\r\no=- 1 0 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\na=ice-options:" + options +
                  "\r\na=group:" + bundle + "\r\n";
    for (const char* mid : {"video0", "audio1"}) {
        sdp += QString(
                   "m=video 9 UDP/TLS/RTP/SAVPF 96\r\na=ice-ufrag:%1\r\na=ice-pwd:pw\r\na=mid:%2\r\n"
                   "a=fingerprint:%3\r\n")
                   .arg(ufrag, mid, fingerprint);
    }
    return sdp;
}

}  // namespace

TEST(TransportOf, ReadsBundleAndPerSectionTransport) {
    const auto summary = transportOf(description());
    ASSERT_FALSE(summary.error);
    EXPECT_EQ(summary.bundle, "BUNDLE video0 audio1");
    ASSERT_EQ(summary.sections.size(), 2u);
    EXPECT_EQ(summary.sections[1].ufrag, "uf1");
    EXPECT_EQ(summary.sections[1].pwd, "pw");
    EXPECT_EQ(summary.sections[1].fingerprint, "sha-256 AB:CD:EF");
    EXPECT_EQ(summary.sections[1].options, "/");
}

TEST(TransportOf, RefusesWhatCannotBeComparedSafely) {
    const QString ok = description();
    const struct {
        std::optional<QString> sdp;
        const char* error;
    } cases[] = {
        {std::nullopt, "empty"},
        {QString(), "empty"},
        {QString(65537, u'a'), "too large"},
        // Within 65536 characters but over 65536 UTF-8 bytes.
        {QString(40000, QChar(0x00E9)), "too large"},
        {ok + QChar(0x2028), "bad character"},
        {ok + QChar(u'\0'), "bad character"},
        {QString(ok).replace("a=mid:audio1\r\n", "a=mid:audio1\r"), "bare CR"},
        {ok + "\r", "bare CR"},
        {QString(ok).replace("a=ice-ufrag:uf1\r\na=ice-pwd:pw\r\na=mid:video0",
                             "A=ice-ufrag:uf1\r\na=ice-pwd:pw\r\na=mid:video0"),
         "non-canonical ice-ufrag"},
        {QString(ok).replace("a=ice-pwd:pw\r\na=mid:video0", "a=ICE-PWD:pw\r\na=mid:video0"),
         "non-canonical ice-pwd"},
        {QString(ok).replace("a=mid:video0", "a=mid:video0\r\na=fingerprint :x"),
         "non-canonical fingerprint"},
        {QString(ok).replace("a=mid:video0", "a=mid:video0\r\na=ice-pwd:other"), "duplicate ice-pwd"},
        {QString(ok).replace("a=mid:video0", "a=mid:video0\r\na=group:BUNDLE video0"), "duplicate BUNDLE"},
        {QString(ok).replace("t=0 0\r\n", "t=0 0\r\na=group:BUNDLE x\r\n"), "duplicate BUNDLE"},
    };
    for (const auto& c : cases) {
        const auto summary = transportOf(c.sdp);
        EXPECT_EQ(summary.error, QString(c.error)) << (c.sdp ? c.sdp->left(60).toStdString() : "none");
        EXPECT_TRUE(summary.sections.empty());
        EXPECT_TRUE(summary.bundle.isEmpty());
    }
}

TEST(TransportOf, SeparateGroupsOfOtherSemanticsAreNoBundle) {
    const auto summary =
        transportOf(QString(description()).replace("t=0 0\r\n", "t=0 0\r\na=group:LS a b\r\n"));
    EXPECT_FALSE(summary.error);
    EXPECT_EQ(summary.bundle, "BUNDLE video0 audio1");
}

TEST(TransportOf, CountsUtf8LikeTheWire) {
    EXPECT_EQ(utf8Length("a"), 1);
    EXPECT_EQ(utf8Length(QString(QChar(0x00E9))), 2);
    EXPECT_EQ(utf8Length(QString(QChar(0x20AC))), 3);
    EXPECT_EQ(utf8Length(QString::fromUtf8("\xF0\x9F\x98\x80")), 4);
    // A lone trail surrogate counts three, like any other unit above 0x7FF.
    EXPECT_EQ(utf8Length(QString(QChar(0xDC00))), 3);
}

TEST(SameTransport, IgnoresSpellingThatDoesNotChangeTheTransport) {
    const QString usual = description("uf1", "sha-256 AB:CD:EF", "trickle ice2", "BUNDLE video0 audio1");
    const QString cases[] = {
        description("uf1", "SHA-256 ab:cd:ef", "trickle ice2", "BUNDLE video0 audio1"),
        description("uf1", "sha-256 AB:CD:EF", "ice2 trickle", "BUNDLE video0 audio1"),
        description("uf1", "sha-256 AB:CD:EF", "trickle ice2", "BUNDLE video0  audio1"),
        description("uf1", "sha-256 AB:CD:EF", "ice2", "BUNDLE video0 audio1"),
    };
    for (const QString& other : cases) {
        EXPECT_TRUE(sameTransport(usual, other)) << other.toStdString();
    }
}

TEST(SameTransport, SessionLevelAttributesEqualRepeatedOnes) {
    const QString sessionLevel =
        "v=0\r\na=ice-ufrag:uf1\r\na=ice-pwd:pw\r\na=fingerprint:sha-256 "
        "AB:CD:EF\r\na=ice-options:trickle\r\n"
        "a=group:BUNDLE video0 audio1\r\nm=video 9 X 96\r\na=mid:video0\r\nm=audio 9 X "
        "111\r\na=mid:audio1\r\n";
    EXPECT_TRUE(sameTransport(sessionLevel, description()));
}

TEST(SameTransport, NoticesEveryChangeOfTransport) {
    const QString ok = description();
    const QString cases[] = {
        description("uf2"),
        QString(ok).replace("a=ice-pwd:pw\r\na=mid:audio1", "a=ice-pwd:px\r\na=mid:audio1"),
        description("uf1", "sha-256 AB:CD:EE"),
        description("uf1", "sha-256 AB:CD:EF", "trickle renomination"),
        description("uf1", "sha-256 AB:CD:EF", "trickle", "BUNDLE video0"),
        ok + "m=application 9 X webrtc-datachannel\r\n",
        QString(ok).replace("a=ice-ufrag:uf1\r\na=ice-pwd:pw\r\na=mid:video0",
                            "A=ice-ufrag:uf1\r\na=ice-pwd:pw\r\na=mid:video0"),
    };
    for (const QString& other : cases) {
        EXPECT_FALSE(sameTransport(ok, other)) << other.toStdString();
        EXPECT_FALSE(sameTransport(other, ok)) << other.toStdString();
    }
}

TEST(SameTransport, NeedsSectionsAndAnUfragOnBothSides) {
    const QString noUfrag = QString(description()).replace(QRegularExpression("a=ice-ufrag:[^\r]*\r\n"), "");
    EXPECT_FALSE(sameTransport(noUfrag, noUfrag));
    const QString noSections = "v=0\r\na=ice-ufrag:x\r\n";
    EXPECT_FALSE(sameTransport(noSections, noSections));
    EXPECT_FALSE(sameTransport(std::nullopt, description()));
    EXPECT_FALSE(sameTransport(description(), std::nullopt));
    EXPECT_TRUE(sameTransport(description(), description()));
}
