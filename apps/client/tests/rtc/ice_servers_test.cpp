#include <gtest/gtest.h>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "rtc/ice_servers.h"

using namespace corvane::rtc;
using Json = nlohmann::ordered_json;

TEST(IceServers, RecognisesTurnServersInEveryShape) {
    const struct {
        Json list;
        bool turn;
    } cases[] = {
        {Json::array(), false},
        {Json::parse(R"([{"urls": ["stun:a:3478", "stuns:b"]}])"), false},
        {Json::parse(R"([{"urls": "TURNS:relay.example:5349"}])"), true},
        {Json::parse(R"([{"urls": ["stun:a", "turn:b?transport=tcp"]}])"), true},
        {Json::parse(R"([{"url": "turn:b"}, "turn:c", {"urls": 5}])"), false},
        {Json::parse(R"({"urls": "turn:b"})"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hasTurnServer(c.list), c.turn) << c.list.dump();
    }
}

TEST(IceServers, RelayOnlyNeedsATurnServer) {
    const Json stunOnly = Json::parse(R"([{"urls": ["stun:a"]}])");
    try {
        peerConfiguration(stunOnly, true);
        FAIL() << "relay-only without TURN was accepted";
    } catch (const corvane::StateError& error) {
        EXPECT_STREQ(error.what(),
                     "Relay-only is selected on this device, but this service offers no TURN relay.");
    }
    EXPECT_THROW(peerConfiguration(Json(nullptr), true), corvane::StateError);
    EXPECT_THROW(peerConfiguration(Json("turn:x"), false), corvane::FormatError);

    const auto open = peerConfiguration(Json(nullptr), false);
    EXPECT_EQ(open.iceServers, Json::array());
    EXPECT_FALSE(open.relayOnly);
    const Json withTurn = Json::parse(R"([{"urls": "turn:r", "username": "u", "credential": "c"}])");
    const auto relay = peerConfiguration(withTurn, true);
    EXPECT_TRUE(relay.relayOnly);
    EXPECT_EQ(relay.iceServers, withTurn);
}

TEST(IceServers, TranslatesUrlsForWebrtcbin) {
    const Json list = Json::parse(R"([
        {"urls": ["stun:stun.example", "stun:second.example:19302"]},
        {"urls": ["turn:127.0.0.1:3478", "turn:relay.example?transport=tcp", "turns:relay.example"],
         "username": "1700000000:desk@x", "credential": "p/a:s s+=%"},
        {"urls": "turn:[::1]:3479", "username": "u", "credential": "c"},
        {"urls": "turn:nocredential.example"},
        {"urls": ["http://not-ice", "turn:bad host"], "username": "u", "credential": "c"}
    ])");
    const auto uris = webrtcIceUris(list);
    EXPECT_EQ(uris.stun, QString("stun://stun.example:3478"));
    const QStringList expected = {
        "turn://1700000000%3Adesk%40x:p%2Fa%3As%20s%2B%3D%25@127.0.0.1:3478",
        "turn://1700000000%3Adesk%40x:p%2Fa%3As%20s%2B%3D%25@relay.example:3478?transport=tcp",
        "turns://1700000000%3Adesk%40x:p%2Fa%3As%20s%2B%3D%25@relay.example:5349",
        "turn://u:c@[::1]:3479",
    };
    EXPECT_EQ(uris.turn, expected);
}
