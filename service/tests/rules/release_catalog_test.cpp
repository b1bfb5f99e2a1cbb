#include <gtest/gtest.h>

#include "releases/release_catalog.h"
#include "releases/release_version.h"

using namespace corvane::service;

namespace {

Json release(const std::string& version, const std::string& arch = "x64_targz") {
    return {{"version", version},
            {"platform", "linux"},
            {"arch", arch},
            {"channel", "stable"},
            {"downloadUrl", "https://downloads.corvane.example/" + version},
            {"sha256", std::string(64, 'a')},
            {"artifact", "corvane-" + version + ".tar.gz"},
            {"signature", "c2ln"}};
}

}  // namespace

TEST(ReleaseVersions, OrderAsDesksOrderThem) {
    const struct {
        std::string a;
        std::string b;
        int order;
    } cases[] = {
        {"1.0.3", "1.0.10", -1},
        {"1.0.3-beta", "1.0.3", -1},
        {"1.0.3-alpha.2", "1.0.3-alpha.10", -1},
        {"1.0.3-2", "1.0.3-alpha", -1},
        {"1.0.3-alpha", "1.0.3-alpha.1", -1},
        {"1.0.3-Beta", "1.0.3-alpha", -1},
        {"1.02.3", "1.2.3", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareReleaseVersions(c.a, c.b), c.order) << c.a << " " << c.b;
        EXPECT_EQ(compareReleaseVersions(c.b, c.a), -c.order) << c.b << " " << c.a;
    }
    for (const char* good : {"0.0.0", "10.20.30", "1.0.3-rc.1-x", "1.0.3--", "1.0.3-Beta.02"}) {
        EXPECT_TRUE(validReleaseVersion(good)) << good;
    }
    for (const char* bad : {"", "1.0", "1..3", "1.0.3.4", ".1.0", "1.0.3+5", "1.0.3-", "1.0.3-a b", "v1.0.3",
                            "1.0.3\n", "-1.0.3", "1.0.3-rc_1"}) {
        EXPECT_FALSE(validReleaseVersion(bad)) << bad;
    }
    EXPECT_TRUE(validReleaseVersion("1.0.3-" + std::string(26, 'a')));
    EXPECT_FALSE(validReleaseVersion("1.0.3-" + std::string(27, 'a')));
}

TEST(ReleaseCatalog, NewestReleaseOfAKindAndTheAdviceForADesk) {
    ReleaseCatalog catalog;
    EXPECT_FALSE(catalog.advice("1.0.3"));
    catalog.set({{"releases", {release("1.0.10"), release("1.0.9"), release("2.0.0", "x64")}},
                 {"minimumVersion", "1.0.4"},
                 {"downloadUrl", "https://corvane.example/downloads"}});
    EXPECT_EQ(catalog.latest("linux", "x64_targz", "stable"), release("1.0.10"));
    EXPECT_EQ(catalog.latest("linux", "x64", "stable"), release("2.0.0", "x64"));
    EXPECT_FALSE(catalog.latest("linux", "x64_targz", "beta"));
    EXPECT_FALSE(catalog.latest("windows", "x64", "stable"));

    const Json old = {{"required", true},
                      {"minimumVersion", "1.0.4"},
                      {"latestVersion", "2.0.0"},
                      {"downloadUrl", "https://corvane.example/downloads"}};
    EXPECT_EQ(catalog.advice("1.0.3"), old);
    EXPECT_EQ((*catalog.advice("1.0.4"))["required"], false);
    EXPECT_EQ((*catalog.advice(""))["required"], false);  // a desk that did not say is not refused

    const struct {
        const char* what;
        Json catalog;
    } refused[] = {
        {"no list", Json::object()},
        {"a member missing", {{"releases", {[] {
                                   Json r = release("1.0.4");
                                   r.erase("signature");
                                   return r;
                               }()}}}},
        {"not a version", {{"releases", {release("1.0")}}}},
        {"minimum not a version", {{"releases", Json::array()}, {"minimumVersion", "one"}}},
    };
    for (const auto& c : refused) {
        EXPECT_THROW(catalog.set(c.catalog), ApiError) << c.what;
    }
    EXPECT_EQ(catalog.latest("linux", "x64_targz", "stable"), release("1.0.10"))
        << "a refused catalog changes nothing";
}
