// The pure rules of the service connection: timing, close codes, answers, endpoints.
#include <gtest/gtest.h>

#include "presence/api_answer.h"
#include "presence/client_info.h"
#include "presence/close_kind.h"
#include "session/connection_timing.h"
#include "session/peer_disconnect.h"
#include "wire/endpoints.h"

using namespace corvane;
using std::chrono::milliseconds;

TEST(ConnectionTiming, GraceDecidesWatchdogAndHeartbeat) {
    struct Case {
        int grace;
        long long watchdogMs;
        long long heartbeatMs;
        int idleDivisor;
    } cases[] = {{0, 15000, 5000, 2},
                 {10, 5000, 1666, 6},
                 {15, 10000, 3333, 3},
                 {20, 15000, 5000, 2},
                 {30, 15000, 5000, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(liveWatchdogFor(c.grace).count(), c.watchdogMs) << c.grace;
        EXPECT_EQ(liveHeartbeatFor(c.grace).count(), c.heartbeatMs) << c.grace;
        EXPECT_EQ(idleTickDivisor(liveHeartbeatFor(c.grace)), c.idleDivisor) << c.grace;
    }
}

TEST(ConnectionTiming, ValidGraceNeedsAWholeNumberInRange) {
    using J = nlohmann::ordered_json;
    struct Case {
        J value;
        int grace;
    } cases[] = {{J(9.0), 0},  {J(31), 0},   {J(10.0), 10}, {J(10.5), 0},
                 {J("15"), 0}, {J(true), 0}, {J(30), 30},   {J(nullptr), 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(validGrace(c.value), c.grace) << c.value.dump();
    }
}

TEST(ConnectionTiming, ReconnectDelaysBackOffAndHoldDelaysJitter) {
    const long long expected[] = {1000, 2000, 5000, 10000, 30000, 30000};
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(reconnectDelay(n).count(), expected[n]);
    }
    auto low = [] { return 0.0; };
    auto high = [] { return 1.0; };
    struct Case {
        int attempts;
        long long min, max;
    } cases[] = {{1, 375, 625}, {2, 750, 1250}, {3, 750, 1250}, {4, 1500, 2500}, {9, 1500, 2500}};
    for (const auto& c : cases) {
        EXPECT_EQ(holdReconnectDelay(c.attempts, low).count(), c.min);
        EXPECT_EQ(holdReconnectDelay(c.attempts, high).count(), c.max);
    }
}

TEST(CloseKind, CodesAndReasons) {
    struct Case {
        int code;
        const char* reason;
        CloseKind kind;
    } cases[] = {{1008, " signed out ", CloseKind::SignedOut},
                 {1000, "Signed out", CloseKind::Lost},
                 {1008, "DESK BLOCKED", CloseKind::DeskBlocked},
                 {1008, "policy", CloseKind::Lost},
                 {1012, "", CloseKind::Restarting},
                 {4409, "", CloseKind::Replaced},
                 {1006, "", CloseKind::Lost}};
    for (const auto& c : cases) {
        EXPECT_EQ(classifyClose(c.code, c.reason), c.kind) << c.code << c.reason;
    }
    // What Qt 6.4 reports for a 1012 close; a plain protocol error stays one.
    EXPECT_EQ(sentCloseCode(1002, "Invalid close code 1002 detected."), 1012);
    EXPECT_EQ(sentCloseCode(1002, "Unsupported opcode"), 1002);
    EXPECT_EQ(sentCloseCode(1000, ""), 1000);
}

TEST(ApiAnswer, SuccessfulAnswers) {
    EXPECT_EQ(decodeAnswer({200, "application/json", "", ""}), nlohmann::ordered_json::object());
    EXPECT_EQ(decodeAnswer({200, "application/json", "", R"({"a":1})"})["a"], 1);
    // Latin-1 by default for anything but JSON; the charset named wins.
    EXPECT_EQ(decodeAnswer({200, "text/plain", "", "\"\xe9\""}).get<std::string>(), "\xc3\xa9");
    EXPECT_EQ(decodeAnswer({200, "application/json; charset=utf-8", "", "\"\xc3\xa9\""}).get<std::string>(),
              "\xc3\xa9");
    try {
        decodeAnswer({200, "text/html", "", "<html>"});
        FAIL();
    } catch (const ApiError& e) {
        EXPECT_EQ(e.status, 200);
        EXPECT_EQ(e.message, "The service returned an unreadable response");
    }
}

TEST(ApiAnswer, ErrorAnswersCarryCodeMessageCauseAndRetryAfter) {
    try {
        decodeAnswer({429, "application/json", "30",
                      R"({"error":{"code":"RATE_LIMITED","message":"Slow down","cause":"otp_resend"}})"});
        FAIL();
    } catch (const ApiError& e) {
        EXPECT_EQ(e.status, 429);
        EXPECT_EQ(e.code, "RATE_LIMITED");
        EXPECT_EQ(e.message, "Slow down");
        EXPECT_EQ(e.cause, "otp_resend");
        EXPECT_EQ(e.retryAfter, 30);
        ASSERT_TRUE(e.body);
    }
    try {
        decodeAnswer({503, "text/html", "Wed, 21 Oct 2015 07:28:00 GMT", "<html>busy</html>"});
        FAIL();
    } catch (const ApiError& e) {
        EXPECT_EQ(e.message, "Request failed (503)");
        EXPECT_FALSE(e.body);
        EXPECT_FALSE(e.retryAfter);
        EXPECT_FALSE(e.code);
    }
}

TEST(ApiAnswer, ServiceTextFallsBackForDefaultMessages) {
    const ApiError defaulted(403, QStringLiteral("DEVICE_BLOCKED"), QStringLiteral("Request failed (403)"));
    EXPECT_EQ(serviceText(defaulted, "fallback"), "fallback");
    const ApiError empty(403, QStringLiteral("DEVICE_BLOCKED"), QStringLiteral("  "));
    EXPECT_EQ(serviceText(empty, "fallback"), "fallback");
    const ApiError given(403, QStringLiteral("DEVICE_BLOCKED"), QStringLiteral(" Blocked by the admin "));
    EXPECT_EQ(serviceText(given, "fallback"), "Blocked by the admin");
}

TEST(EndpointAddresses, SignalingAddressAndWebOrigins) {
    EXPECT_EQ(signalingUrl("https://api.example.com").toString(), "wss://api.example.com/v1/signaling");
    EXPECT_EQ(signalingUrl("http://127.0.0.1:8787/").toString(), "ws://127.0.0.1:8787/v1/signaling");
    EXPECT_EQ(webOriginFor("http://127.0.0.1:8787", ""), "http://127.0.0.1:3187");
    EXPECT_EQ(webOriginFor("https://api.example.com", ""), "https://app.example.com");
    EXPECT_EQ(webOriginFor("https://desk.example.com", ""), "https://desk.example.com");
    EXPECT_EQ(webOriginFor("https://api.example.com", "https://console.example.org/x"),
              "https://console.example.org");
    EXPECT_FALSE(safeWebUrl(QStringLiteral("https://a.example/") + QString(2040, 'x')));
    EXPECT_FALSE(safeWebUrl("http://192.168.1.2"));
    EXPECT_FALSE(safeWebUrl("https://user:pw@example.com"));
    EXPECT_TRUE(safeWebUrl("http://localhost:3187"));
}

TEST(ClientInfo, MembersAreFittedAndEmptyOnesLeftOut) {
    const ClientInfo info{"1.0.3", QStringLiteral("  Debian   GNU/Linux\t12 ") + QString(80, 'x'), ""};
    const auto json = info.toJson();
    EXPECT_EQ(json["version"], "1.0.3");
    EXPECT_EQ(json["os"].get<std::string>().size(), 64u);
    EXPECT_TRUE(QString::fromStdString(json["os"]).startsWith("Debian GNU/Linux 12 x"));
    EXPECT_FALSE(json.contains("arch"));
    const ClientInfo odd{"not a version", "", ""};
    EXPECT_FALSE(odd.toJson().contains("version"));
    // The version rule is the updater's: a pre-release goes out, a build suffix does not.
    EXPECT_EQ(ClientInfo({"1.0.4-rc.1", "", ""}).toJson()["version"], "1.0.4-rc.1");
    EXPECT_FALSE(ClientInfo({"1.0.3+146", "", ""}).toJson().contains("version"));
    EXPECT_EQ(fitText(QString::fromUtf8("ab\xc3\xa9"), 3), "ab");  // a code point is never split
}

TEST(ReplacedElsewhere, ARecentPeerDisconnectExplainsItOnlyWhileItsLineIsShown) {
    using std::chrono::milliseconds;
    const PeerDisconnect controller{milliseconds(50000), 3, false, QString(), "The host stopped"};
    const PeerDisconnect host{milliseconds(50000), 3, true, "The controller stopped", "Ready to connect"};
    struct Case {
        const char* what;
        PeerDisconnect record;
        int generation;
        long long nowMs;
        QString hostNotice;
        QString display;
        bool explains;
    } cases[] = {
        {"controller, same line", controller, 3, 55000, "", "The host stopped", true},
        {"controller, exactly 10 s", controller, 3, 60000, "", "The host stopped", true},
        {"controller, too old", controller, 3, 60001, "", "The host stopped", false},
        {"clock before the record", controller, 3, 49999, "", "The host stopped", false},
        {"another connection", controller, 4, 55000, "", "The host stopped", false},
        {"controller line replaced", controller, 3, 55000, "", "Ready to connect", false},
        {"host, notice still shown", host, 3, 51000, "The controller stopped", "Offline", true},
        {"host notice replaced", host, 3, 51000, "Someone asked to connect", "Ready to connect", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(explainsReplacement(c.record, c.generation, milliseconds(c.nowMs), c.hostNotice, c.display),
                  c.explains)
            << c.what;
    }
}
