#include <gtest/gtest.h>

#include "protocol/body_reader.h"

using namespace corvane::service;

namespace {

std::string fieldRefused(const std::function<void()>& action) {
    try {
        action();
    } catch (const ApiError& error) {
        return error.errorObject().value("field", std::string("?"));
    }
    return "";
}

}  // namespace

TEST(BodyReader, RefusesWrongTypesAndSizesNamingTheMember) {
    const Json body = {
        {"name", "Office"}, {"flag", true}, {"number", 1}, {"empty", ""}, {"nothing", nullptr}};
    const BodyReader fields(body);
    EXPECT_EQ(fields.text("name", 80), "Office");
    EXPECT_EQ(fieldRefused([&] { fields.text("name", 5); }), "name");
    EXPECT_EQ(fieldRefused([&] { fields.text("number", 80); }), "number");
    EXPECT_EQ(fieldRefused([&] { fields.text("empty", 80); }), "empty");
    EXPECT_EQ(fieldRefused([&] { fields.text("missing", 80); }), "missing");
    EXPECT_FALSE(fields.optionalText("nothing", 80)) << "null counts as absent";
    EXPECT_EQ(fieldRefused([&] { fields.optionalBoolean("number"); }), "number")
        << "present with a wrong type";
    EXPECT_EQ(fieldRefused([&] { fields.object("name"); }), "name");
    EXPECT_EQ(fieldRefused([] { BodyReader(Json::array()); }), "body");
}

TEST(BodyReader, CapabilityListsHoldKnownWordsOnce) {
    const auto read = [](const Json& list) {
        return BodyReader(Json{{"caps", list}}).capabilityList("caps");
    };
    EXPECT_EQ(read(Json{"screen.view", "chat"}), (std::vector<std::string>{"screen.view", "chat"}));
    EXPECT_TRUE(read(Json::array()).empty());
    EXPECT_EQ(fieldRefused([&] { read(Json{"screen.view", "screen.view"}); }), "caps");
    EXPECT_EQ(fieldRefused([&] { read(Json{"screen.view", "mind.read"}); }), "caps");
    EXPECT_EQ(fieldRefused([&] { read(Json{"screen.view", 7}); }), "caps");
    EXPECT_EQ(fieldRefused([&] { read(Json("screen.view")); }), "caps");
}
