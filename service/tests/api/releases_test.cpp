// Published releases: the look-up by package kind without credentials, and the update advice in
// "authenticated" for desks of older and current versions.
#include "support/service_fixture.h"

using namespace corvane::service;
using namespace corvane::service::testing;

namespace {

Json publishedRelease(const std::string& version) {
    return {{"version", version},
            {"platform", "linux"},
            {"arch", "x64_targz"},
            {"channel", "stable"},
            {"downloadUrl", "https://downloads.corvane.example/corvane-" + version + ".tar.gz"},
            {"sha256", std::string(64, 'b')},
            {"artifact", "corvane-" + version + ".tar.gz"},
            {"signature", std::string(86, 'A') + "=="}};
}

class Releases : public ServiceFixture {};

}  // namespace

TEST_F(Releases, TheNewestReleaseOfAKindIsAnsweredWithoutCredentials) {
    const std::string path = "/v1/releases/latest?platform=linux&arch=x64_targz&channel=stable";
    EXPECT_EQ(rest->call("GET", path).status, 404);
    service->setReleases({{"releases", {publishedRelease("1.0.4"), publishedRelease("1.0.5")}}});
    const Reply reply = rest->call("GET", path);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, publishedRelease("1.0.5"));
    const Reply other = rest->call("GET", "/v1/releases/latest?platform=linux&arch=x64&channel=stable");
    EXPECT_EQ(other.status, 404);
    EXPECT_EQ(other.code(), "NOT_FOUND");
}

TEST_F(Releases, DesksHearTheAdviceForTheirVersion) {
    EXPECT_FALSE(registerOnline("Nothing published").authenticated.contains("update"));
    service->setReleases({{"releases", {publishedRelease("1.0.5")}}, {"minimumVersion", "1.0.3"}});
    const Desk old = registerDesk("Old");
    const Json advice = goOnline(old, {{"client", {{"version", "1.0.2"}}}}).authenticated["update"];
    EXPECT_EQ(advice, Json({{"required", true}, {"minimumVersion", "1.0.3"}, {"latestVersion", "1.0.5"}}));
    const Desk current = registerDesk("Current");
    EXPECT_EQ(goOnline(current, {{"client", {{"version", "1.0.3"}}}}).authenticated["update"]["required"],
              false);
}
