// The pure rules of a session: grants, the record's checks, request texts, the host's texts and the
// refusal memory.
#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "desk/desk_client.h"
#include "session/capabilities.h"
#include "session/host_session.h"
#include "session/refusal_memory.h"
#include "session/request_texts.h"
#include "session/session_record.h"

using namespace corvane;
using namespace std::chrono_literals;
using J = nlohmann::ordered_json;

namespace {
const QStringList kOffered{"screen.view",     "chat",           "files.send",    "files.receive",
                           "clipboard.write", "clipboard.read", "input.control", "audio.listen"};
QSet<QString> all() {
    return QSet<QString>(kOffered.begin(), kOffered.end());
}
}  // namespace

TEST(ConsentGrant, KeepsOnlyWhatWasRequestedChosenAndCanWork) {
    ConsentChoice everything{true, true, true, true, true, true, true};
    EXPECT_EQ(consentGrant(false, everything, false, kOffered, all()),
              (QStringList{"screen.view", "chat", "files.send", "files.receive", "clipboard.write",
                           "clipboard.read"}));
    EXPECT_EQ(consentGrant(true, everything, true, kOffered, {"screen.view", "input.control"}),
              (QStringList{"screen.view", "input.control"}));
    EXPECT_EQ(consentGrant(true, ConsentChoice(), true, kOffered, all()),
              (QStringList{"screen.view", "chat", "files.send", "files.receive"}));
    EXPECT_EQ(consentGrant(true, everything, true, {"screen.view"}, all()), QStringList{"screen.view"});
}

TEST(ConsentGrant, FileDirectionsAreSeenFromTheController) {
    const QSet<QString> toHost{"files.send"};
    EXPECT_TRUE(directionAllowed(toHost, /*host=*/false, /*outgoing=*/true));
    EXPECT_TRUE(directionAllowed(toHost, true, false));
    EXPECT_FALSE(directionAllowed(toHost, true, true));
    EXPECT_FALSE(directionAllowed(toHost, false, false));
}

TEST(SessionRecord, MatchesAndNarrows) {
    const J session = J::parse(
        R"({"id":"s1","mode":"unattended","hostDeviceId":"h","controllerDeviceId":"c","capabilities":["chat"]})");
    SessionRecord record = SessionRecord::of(session);
    EXPECT_TRUE(record.matches(session));
    for (const char* key : {"id", "hostDeviceId", "controllerDeviceId"}) {
        J changed = session;
        changed[key] = "other";
        EXPECT_FALSE(record.matches(changed)) << key;
    }
    J attended = session;
    attended["mode"] = "attended";
    EXPECT_FALSE(record.matches(attended));
    record.granted = {"screen.view", "chat"};
    EXPECT_EQ(record.narrow(J::parse(R"(["chat","input.control",7,"screen.view","chat"])")),
              (QStringList{"chat", "screen.view"}));
    EXPECT_TRUE(record.narrow(J("chat")).isEmpty());
}

TEST(RequestWindow, SpanOfTheRequestOrSixtySeconds) {
    struct Case {
        const char* created;
        const char* expires;
        long long ms;
    } cases[] = {{"2024-01-01T10:00:00Z", "2024-01-01T10:10:00Z", 600000},
                 {"2024-01-01T10:00:00Z", "2024-01-01T10:10:01Z", 60000},
                 {"2024-01-01T10:00:00Z", "2024-01-01T10:00:00Z", 60000},
                 {"2024-01-01T10:00:00Z", "2024-01-01T09:59:00Z", 60000},
                 {"2024-01-01T10:00:00Z", "soon", 60000},
                 {"2024-01-01T10:00:00.000Z", "2024-01-01T10:00:03.500Z", 3500}};
    for (const auto& c : cases) {
        const J session = {{"createdAt", c.created}, {"expiresAt", c.expires}};
        EXPECT_EQ(DeskClient::requestWindow(session).count(), c.ms) << c.expires;
    }
}

TEST(RequestTexts, WaitsAreRoundedUpAndWordedByKind) {
    EXPECT_EQ(cooldownMessage(OwnRefusal::None, 1200ms),
              "This desk isn't taking new requests right now. Try again in 2 s.");
    EXPECT_EQ(cooldownMessage(OwnRefusal::Request, 300ms),
              "This desk isn't taking another request from you yet. Try again in 1 s.");
    EXPECT_EQ(cooldownMessage(OwnRefusal::SignIn, 125s),
              "Wait 2 min 5 s before signing in to this desk again.");
    EXPECT_EQ(cooldownMessage(OwnRefusal::None, 120s, "Office\u202e PC", true),
              "Too many requests to Office PC. Wait 2 min before trying again.");
    EXPECT_EQ(cooldownMessage(OwnRefusal::None, 120s, "", true),
              "Too many requests to this desk. Wait 2 min before trying again.");
    EXPECT_EQ(lockoutCountdown(3600s), "Locked out after too many failed attempts. Try again in 1 h.");
    EXPECT_EQ(sessionRequestMessage("RATE_LIMITED", "", OwnRefusal::None, false, 0, false),
              "Too many connection requests. Wait a few minutes before trying again.");
    EXPECT_EQ(sessionRequestMessage("TARGET_UNAVAILABLE", "", OwnRefusal::None, false, std::nullopt, false),
              "This desk is not available. It may be offline, busy or the ID may be wrong.");
    EXPECT_FALSE(sessionRequestMessage("SOMETHING_ELSE", "", OwnRefusal::None, false, std::nullopt, false));
}

TEST(RefusalMemory, OneHourPerDeskNewestWinsEachSessionOnce) {
    ManualClock clock;
    clock.advance(10h);
    RefusalMemory memory(clock);
    memory.noteRefusal("s1", "123 456 789", OwnRefusal::Request, clock.now());
    EXPECT_EQ(memory.ownRefusal("123456789"), OwnRefusal::Request);
    memory.noteRefusal("s1", "123456789", OwnRefusal::SignIn, clock.now());  // counted once
    EXPECT_EQ(memory.ownRefusal("123456789"), OwnRefusal::Request);
    memory.noteRefusal("s0", "123456789", OwnRefusal::SignIn, clock.now() - 1min);  // older: kept out
    EXPECT_EQ(memory.ownRefusal("123456789"), OwnRefusal::Request);
    clock.advance(1h - 1ms);
    EXPECT_EQ(memory.ownRefusal("123456789"), OwnRefusal::Request);
    clock.advance(1ms);
    EXPECT_EQ(memory.ownRefusal("123456789"), OwnRefusal::None);
}

TEST(RefusalMemory, PairLimitWaitsHoldBackOnlyUnattendedRequests) {
    ManualClock clock;
    RefusalMemory memory(clock);
    memory.addCooldown("111222333", OwnRefusal::None, clock.now() + 120s, /*unattendedPairLimit=*/true);
    EXPECT_FALSE(memory.waitFor("111222333", false));
    EXPECT_EQ(memory.waitFor("111222333", true), 120s);
    EXPECT_EQ(memory.waitText("111222333", std::nullopt, true, "Office PC"),
              "Too many requests to Office PC. Wait 2 min before trying again.");

    memory.addLockout("111222333", clock.now() + 300s);
    EXPECT_TRUE(memory.waitIsLockout("111222333", true));
    EXPECT_FALSE(memory.waitIsLockout("111222333", false));
    EXPECT_EQ(memory.waitText("111222333", std::nullopt, true, ""),
              "Locked out after too many failed attempts. Try again in 5 min.");
    EXPECT_EQ(memory.earliestEnd(), clock.now() + 120s);

    clock.advance(301s);
    EXPECT_EQ(memory.prune(), QSet<QString>{"111222333"});
    EXPECT_FALSE(memory.waitFor("111222333", true));
    EXPECT_FALSE(memory.earliestEnd());
}

TEST(SessionPath, ServiceIdsAreEncoded) {
    EXPECT_EQ(DeskClient::sessionPath("abc-1", "end"), "/v1/sessions/abc-1/end");
    EXPECT_EQ(DeskClient::sessionPath("../devices/me?x=1#f", "consent"),
              "/v1/sessions/..%2Fdevices%2Fme%3Fx%3D1%23f/consent");
}

TEST(HostTexts, TheBannerSaysWithWhomWhatAndHow) {
    struct Case {
        bool authorized;
        bool control;
        std::optional<QString> extra;
        bool unattended;
        const char* line;
    } cases[] = {
        {true, false, std::nullopt, false, "Sharing your screen with Laptop · View only"},
        {true, true, "Relayed (TURN)", false,
         "Sharing your screen with Laptop · Control allowed · Relayed (TURN)"},
        {false, true, "Direct", false, "Sharing your screen with Laptop · Control allowed · Direct"},
        {false, true, "Direct", true, "Unattended request from Laptop · verifying, nothing is shared yet"},
        {true, false, "Direct", true, "Unattended session with Laptop · View only · Direct"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hostBannerSummary(c.authorized, c.control, "Laptop", c.extra, c.unattended), c.line);
    }
}

TEST(HostTexts, RefusedSignInReasonsFallBackToTheGeneralOnes) {
    struct Case {
        const char* code;
        const char* auth;
        const char* authenticatorCode;
    } cases[] = {
        {"bad_credentials", "wrong password or invalid device signature", "wrong authenticator code"},
        {"not_trusted", "that device is not trusted here, or its key has changed",
         "that device is not trusted here, or its key has changed"},
        {"locked_out", "locked out after too many failed attempts",
         "locked out after too many wrong authenticator codes"},
        {"timeout", "it did not answer in time", "no authenticator code arrived in time"},
        {"unsupported", "the sign-in method could not be used", "the sign-in method could not be used"},
        {"", "the sign-in failed", "the sign-in failed"},
        {"Bad_Credentials", "the sign-in failed", "the sign-in failed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hostAuthReason(c.code), c.auth) << c.code;
        EXPECT_EQ(hostCodeReason(c.code), c.authenticatorCode) << c.code;
    }
}

TEST(HostTexts, SizesInBinaryUnitsWithOneDecimal) {
    struct Case {
        qint64 bytes;
        const char* text;
    } cases[] = {{0, "0 B"},
                 {1023, "1023 B"},
                 {1024, "1.0 KiB"},
                 {1536, "1.5 KiB"},
                 {1024 * 1024 - 1, "1024.0 KiB"},
                 {2 * 1024 * 1024, "2.0 MiB"},
                 {5LL * 1024 * 1024 * 1024 + 512LL * 1024 * 1024, "5.5 GiB"},
                 {2LL * 1024 * 1024 * 1024 * 1024, "2048.0 GiB"}};
    for (const auto& c : cases) {
        EXPECT_EQ(humanSize(c.bytes), c.text) << c.bytes;
    }
}
