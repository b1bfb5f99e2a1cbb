// Version text, version order and the package kinds' release selectors.
#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "update/update_package.h"
#include "update/version.h"

using namespace corvane::update;
using J = nlohmann::ordered_json;

namespace {

TEST(Version, OrderFollowsCoreThenPreRelease) {
    const QString forty = QStringLiteral("1234567890123456789012345678901234567890");
    struct Case {
        QString a;
        QString b;
        int order;
    } cases[] = {
        {"1.0.3", "1.0.10", -1},
        {"1.0.3-beta", "1.0.3", -1},
        {"1.0.3-alpha.2", "1.0.3-alpha.10", -1},
        {"1.0.3-2", "1.0.3-alpha", -1},
        {"1.0.3-alpha", "1.0.3-alpha.1", -1},
        {"1.0.3-Beta", "1.0.3-alpha", -1},  // upper case sorts first
        {"1.02.3", "1.2.3", 0},
        {"1.0.3-alpha.010", "1.0.3-alpha.10", 0},
        {"1.0.3-rc-1", "1.0.3-rc.1", 1},   // "rc-1" is one identifier, above "rc"
        {"1.0.3-a..b", "1.0.3-a.0.b", 1},  // an empty identifier is non-numeric
        {"2.0.0", "1.99.99", 1},
        {"1.0.3", "1.0.3", 0},
        {forty + ".0.0", QStringLiteral("999999999999999999999999999999999999999.0.0"), 1},
        {"0." + forty + ".1", "0." + forty + ".0", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareVersions(c.a, c.b), c.order) << c.a.toStdString() << " vs " << c.b.toStdString();
        EXPECT_EQ(compareVersions(c.b, c.a), -c.order) << c.b.toStdString() << " vs " << c.a.toStdString();
    }
}

TEST(Version, TextMustBeThreeNumbersAndAnOptionalPreRelease) {
    struct Case {
        QString text;
        bool valid;
    } cases[] = {
        {"1.0.3", true},
        {"001.02.3", true},
        {"1.0.3-rc.1", true},
        {"1.0.3--", true},
        {"1.0", false},
        {"v1.0.3", false},
        {"1.0.3+5", false},
        {"1.0.3-", false},
        {"1.0.3-rc_1", false},
        {"1.0.3\n", false},
        {" 1.0.3", false},
        {"1.0.3.4", false},
        {QString::fromUtf8("1.0.\xd9\xa3"), false},  // an Arabic-Indic digit is not a digit here
        {"1.0.3-" + QString(26, 'a'), true},         // 32 characters
        {"1.0.3-" + QString(27, 'a'), false},        // 33
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validVersion(c.text), c.valid) << c.text.toStdString();
    }
    EXPECT_TRUE(validVersion(J("1.0.3")));
    EXPECT_FALSE(validVersion(J(103)));
    EXPECT_FALSE(validVersion(J(1.03)));
    EXPECT_FALSE(validVersion(J(nullptr)));
    EXPECT_TRUE(validVersion(runningVersion()));
}

TEST(UpdatePackage, KindsSelectAndCheckTheirReleases) {
    struct Case {
        UpdatePackage package;
        const char* platform;
        const char* arch;
        const char* suffix;
        const char* text;
    } cases[] = {
        {UpdatePackage::windowsSetup, "windows", "x64", ".exe", "UpdatePackage.windowsSetup"},
        {UpdatePackage::linuxDeb, "linux", "x64", ".deb", "UpdatePackage.linuxDeb"},
        {UpdatePackage::linuxTarball, "linux", "x64_targz", ".tar.gz", "UpdatePackage.linuxTarball"},
        {UpdatePackage::macosZip, "macos", "universal_zip", ".zip", "UpdatePackage.macosZip"},
        {UpdatePackage::macosDmg, "macos", "universal", ".dmg", "UpdatePackage.macosDmg"},
        {UpdatePackage::androidApk, "android", "universal", ".apk", "UpdatePackage.androidApk"},
    };
    ASSERT_EQ(std::size(cases), kUpdatePackages.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(kUpdatePackages[i], c.package) << c.text;
        EXPECT_EQ(platform(c.package), c.platform);
        EXPECT_EQ(arch(c.package), c.arch);
        EXPECT_EQ(artifactSuffix(c.package), c.suffix);
        EXPECT_EQ(toText(c.package), c.text);
    }
    EXPECT_EQ(query(UpdatePackage::linuxTarball), "platform=linux&arch=x64_targz&channel=stable");
}

}  // namespace
