// Black-box: how corvane-input reads request lines and writes replies (framing, ids, shapes).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/helper_process.h"

namespace corvane::input::testing {
namespace {

constexpr char kCapabilities[] = R"({"requestId":"a","type":"capabilities"})";

std::string padded_to(std::string json, std::size_t bytes) {
    json.insert(json.size() - 1, std::string(bytes - json.size(), ' '));
    return json;
}

Json line_error(std::string_view message, Json id) {
    return Json{
        {"error", {{"code", "INVALID_REQUEST"}, {"message", message}}}, {"ok", false}, {"requestId", id}};
}

TEST(ProtocolFraming, LineOf16384BytesWithItsLineFeedIsReadAndOneMoreIsRefused) {
    HelperProcess helper;
    helper.send_line(padded_to(kCapabilities, 16383));
    EXPECT_EQ(helper.read_reply().at("requestId"), "a");

    helper.send_line(padded_to(R"({"requestId":"b","type":"capabilities"})", 16384));
    EXPECT_EQ(helper.read_reply(), line_error("Local input message exceeds 16 KiB", "b"));

    helper.send_line(R"({"requestId":"c","type":"capabilities"})");
    EXPECT_EQ(helper.read_reply().at("requestId"), "c");
}

TEST(ProtocolFraming, LastLineWithoutLineFeedMayHold16384Bytes) {
    HelperProcess helper;
    helper.write_raw(padded_to(kCapabilities, 16384));
    helper.close_stdin();
    EXPECT_EQ(helper.read_reply().at("ok"), true);
    EXPECT_EQ(helper.wait_exit(), 0);
}

TEST(ProtocolFraming, OverlongLineSkippedEvenWhenMuchLongerThanTheLimit) {
    HelperProcess helper;
    helper.send_line(R"({"requestId":"big","pad":")" + std::string(200000, 'x') + "\"}");
    helper.send_line(R"({"requestId":"next","type":"capabilities"})");
    EXPECT_EQ(helper.read_reply(), line_error("Local input message exceeds 16 KiB", "big"));
    EXPECT_EQ(helper.read_reply().at("requestId"), "next");
}

TEST(ProtocolFraming, UnreadableLinesAnsweredWithTheIdFoundInTheirBytes) {
    const std::string tail(16400, ' ');
    struct Case {
        std::string line;
        const char* message;
        Json id;
    };
    const Case cases[] = {
        {R"({"requestId":"9",)" + tail + "}", "Local input message exceeds 16 KiB", "9"},
        {R"({ "requestId" :  "9",)" + tail + "}", "Local input message exceeds 16 KiB", "9"},
        {R"({"requestId":"a\"b",)" + tail + "}", "Local input message exceeds 16 KiB", nullptr},
        {R"({"requestId":")" + std::string(129, 'i') + "\"," + tail + "}",
         "Local input message exceeds 16 KiB", nullptr},
        {R"({"requestId":"4",)", "Invalid JSON input", "4"},
        {R"({"requestId":7,)", "Invalid JSON input", nullptr},
        {"", "Invalid JSON input", nullptr},
        {"     ", "Invalid JSON input", nullptr},
        {R"({"requestId":"t","type":"stop"} {"requestId":"u"})", "Invalid JSON input", "t"},
        {"{\"requestId\":\"\xff\",", "Invalid JSON input", nullptr},
    };
    HelperProcess helper;
    for (const Case& c : cases) {
        helper.send_line(c.line);
        EXPECT_EQ(helper.read_reply(), line_error(c.message, c.id)) << c.line.substr(0, 60);
    }
}

TEST(ProtocolFraming, CarriageReturnBeforeLineFeedIsWhiteSpace) {
    HelperProcess helper;
    helper.write_raw(std::string(kCapabilities) + "\r\n");
    EXPECT_EQ(helper.read_reply().at("ok"), true);
}

TEST(RequestId, AnythingButAStringOf1To128BytesIsAnsweredWithNullId) {
    const std::string lines[] = {
        "[1,2]",
        "{}",
        "\"text\"",
        R"({"type":"capabilities"})",
        R"({"requestId":5,"type":"capabilities"})",
        R"({"requestId":null,"type":"capabilities"})",
        R"({"requestId":"","type":"capabilities"})",
        R"({"requestId":")" + std::string(129, 'x') + R"(","type":"capabilities"})",
    };
    HelperProcess helper;
    for (const std::string& line : lines) {
        helper.send_line(line);
        EXPECT_EQ(helper.read_reply(), line_error("A bounded requestId is required", nullptr)) << line;
    }
}

TEST(RequestId, EchoedUnchangedUpTo128Bytes) {
    const std::string longest(128, 'x');
    HelperProcess helper;
    helper.send_line(R"({"requestId":")" + longest + R"(","type":"capabilities"})");
    EXPECT_EQ(helper.read_reply().at("requestId"), longest);
    // The second of two ids counts; escapes are decoded; non-ASCII comes back as raw UTF-8.
    helper.send_line(R"({"requestId":"first","requestId":"se\u0063ond","type":"capabilities"})");
    EXPECT_EQ(helper.read_reply().at("requestId"), "second");
    helper.send_line(R"({"requestId":"\u0438\u0434","type":"stop","x":1} )");
    EXPECT_EQ(*helper.read_reply_line(),
              "{\"ok\":true,\"requestId\":\"\xd0\xb8\xd0\xb4\",\"result\":{\"stopped\":true}}");
}

TEST(RequestShape, MalformedRequestsAnsweredWithTheirId) {
    const char* lines[] = {
        R"({"requestId":"m","type":"Grant","sessionId":"s","permissionEpoch":1,"allowControl":true})",
        R"({"requestId":"m"})",
        R"({"requestId":"m","type":7})",
        R"({"requestId":"m","type":"grant","sessionId":"s","permissionEpoch":1})",
        R"({"requestId":"m","type":"grant","SessionId":"s","permissionEpoch":1,"allowControl":true})",
        R"({"requestId":"m","type":"grant","sessionId":"s","permissionEpoch":1,"allowControl":1})",
        R"({"requestId":"m","type":"grant","sessionId":"s","permissionEpoch":1,"allowControl":true,"displayId":3})",
        R"({"requestId":"m","type":"grant","sessionId":null,"permissionEpoch":1,"allowControl":true})",
        R"({"requestId":"m","type":"heartbeat","sessionId":"s","permissionEpoch":1.5})",
        R"({"requestId":"m","type":"heartbeat","sessionId":"s","permissionEpoch":-1})",
        R"({"requestId":"m","type":"heartbeat","sessionId":"s","permissionEpoch":1e3})",
        R"({"requestId":"m","type":"heartbeat","sessionId":"s","permissionEpoch":18446744073709551616})",
        R"({"requestId":"m","type":"revoke","sessionId":"s"})",
        R"({"requestId":"m","type":"input","sessionId":"s","permissionEpoch":1,"seq":1.5,"event":{"kind":"release_all"}})",
        R"({"requestId":"m","type":"input","sessionId":"s","permissionEpoch":1,"seq":-1,"event":{"kind":"release_all"}})",
        R"({"requestId":"m","type":"input","sessionId":"s","permissionEpoch":1,"seq":"1","event":{"kind":"release_all"}})",
        R"({"requestId":"m","type":"input","sessionId":"s","permissionEpoch":1,"seq":1})",
        R"({"requestId":"m","type":"input","sessionId":"s","permissionEpoch":1,"seq":1,"event":[]})",
        R"({"requestId":"m","type":"input","sessionId":"s","permissionEpoch":1,"seq":1,"event":{}})",
        R"({"requestId":"m","type":"input","sessionId":"s","permissionEpoch":1,"seq":1,"event":{"kind":"Pointer_move","x":0,"y":0}})",
        R"({"requestId":"m","type":"input","sessionId":"s","permissionEpoch":1,"seq":1,"event":{"kind":"pointer_move","x":0}})",
        R"({"requestId":"m","type":"input","sessionId":"s","permissionEpoch":1,"seq":1,"event":{"kind":"pointer_move","x":"0","y":0}})",
        R"({"requestId":"m","type":"input","sessionId":"s","permissionEpoch":1,"seq":1,"event":{"kind":"pointer_down","button":256}})",
        R"({"requestId":"m","type":"input","sessionId":"s","permissionEpoch":1,"seq":1,"event":{"kind":"pointer_down","button":-1}})",
        R"({"requestId":"m","type":"input","sessionId":"s","permissionEpoch":1,"seq":1,"event":{"kind":"pointer_up","button":1.0}})",
        R"({"requestId":"m","type":"input","sessionId":"s","permissionEpoch":1,"seq":1,"event":{"kind":"pointer_up","button":0,"x":"1"}})",
        R"({"requestId":"m","type":"input","sessionId":"s","permissionEpoch":1,"seq":1,"event":{"kind":"wheel","deltaX":1}})",
        R"({"requestId":"m","type":"input","sessionId":"s","permissionEpoch":1,"seq":1,"event":{"kind":"key_down","code":"KeyA","key":null}})",
        R"({"requestId":"m","type":"input","sessionId":"s","permissionEpoch":1,"seq":1,"event":{"kind":"key_up","key":"a"}})",
        R"({"requestId":"m","type":"consent","timeoutMs":-5})",
        R"({"requestId":"m","type":"consent","restoreToken":5})",
        R"({"requestId":"m","type":"host_window","pointerInside":true})",
    };
    HelperProcess helper;
    for (const char* line : lines) {
        helper.send_line(line);
        EXPECT_EQ(
            helper.read_reply(),
            Json({{"error", {{"code", "INVALID_REQUEST"}, {"message", "Malformed local input request"}}},
                  {"ok", false},
                  {"requestId", "m"}}))
            << line;
    }
}

TEST(RequestShape, OptionalMembersMayBeNullOrAbsentAndUnknownMembersAreIgnored) {
    HelperProcess helper;
    helper.send_line(
        R"({"requestId":"g","type":"grant","sessionId":"s","permissionEpoch":1,"allowControl":true,"displayId":null,"extra":{"x":1}})");
    EXPECT_EQ(result_of(helper.read_reply()), Json({{"allowControl", true}, {"permissionEpoch", 1}}));
    const char* inputs[] = {
        R"({"requestId":"i","type":"input","sessionId":"s","permissionEpoch":1,"seq":1,"event":{"kind":"key_down","code":"Enter","extra":1}})",
        R"({"requestId":"i","type":"input","sessionId":"s","permissionEpoch":1,"seq":2,"event":{"kind":"pointer_down","button":0,"x":null,"y":null}})",
        R"({"requestId":"i","type":"input","sessionId":"s","permissionEpoch":1,"seq":3,"event":{"kind":"pointer_move","x":1,"y":0.25},"more":[]})",
    };
    for (const char* line : inputs) {
        helper.send_line(line);
        EXPECT_EQ(result_of(helper.read_reply()), Json::object()) << line;
    }
    helper.send_line(
        R"({"requestId":"b","type":"input","sessionId":"s","permissionEpoch":1,"seq":4,"event":{"kind":"pointer_down","button":3}})");
    EXPECT_EQ(result_of(helper.read_reply()), Json({{"applied", false}, {"ignored", "unsupported_button"}}));
}

TEST(ReplyEncoding, MembersOfEveryObjectInByteOrderOfTheirNames) {
    HelperProcess helper;
    helper.send_line(
        R"({"type":"grant","requestId":"1","sessionId":"s","permissionEpoch":3,"allowControl":true})");
    EXPECT_EQ(*helper.read_reply_line(),
              R"({"ok":true,"requestId":"1","result":{"allowControl":true,"permissionEpoch":3}})");
    helper.send_line(R"({"type":"heartbeat","requestId":"2","sessionId":"other","permissionEpoch":3})");
    EXPECT_EQ(
        *helper.read_reply_line(),
        R"({"error":{"code":"WRONG_SESSION","message":"The session does not match the local grant"},"ok":false,"requestId":"2"})");
    helper.send_line(R"({"requestId":"3","type":"capabilities"})");
    const std::string capabilities = *helper.read_reply_line();
    EXPECT_THAT(capabilities,
                ::testing::MatchesRegex(
                    R"(\{"ok":true,"requestId":"3","result":\{"coordinateSpace":"primary-screen",)"
                    R"("display":"primary","displays":\[\],"guard":"fake","height":1080,)"
                    R"("platform":"linux","protectedPids":\[[0-9]+\],"reason":null,)"
                    R"("supported":true,"width":1920\}\})"));
}

}  // namespace
}  // namespace corvane::input::testing
