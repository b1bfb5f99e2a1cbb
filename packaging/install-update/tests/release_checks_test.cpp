// The update program's own checks of what it is asked to install: release versions and their
// order, strict base64 and the Ed25519 signature (against RFC 8032's vector and descriptions signed
// here), the description's fields for a Debian package of this computer, and the package's control
// fields against the signed release.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <functional>
#include <memory>

#include "package_fields.h"
#include "refusal.h"
#include "release_description.h"
#include "release_signature.h"
#include "release_version.h"

namespace corvane::install_update {
namespace {

std::string fromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

std::string toBase64(const std::string& bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int size =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(size));
    return text;
}

// A signing key from a seed of 32 equal bytes; 0x21 is the update tests' release key.
struct SigningKey {
    explicit SigningKey(unsigned char fill) {
        const std::string seed(32, static_cast<char>(fill));
        key.reset(EVP_PKEY_new_raw_private_key(
            EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(seed.data()), seed.size()));
    }
    std::string publicKey() const {
        std::string bytes(32, '\0');
        std::size_t size = bytes.size();
        EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(bytes.data()), &size);
        return toBase64(bytes);
    }
    std::string sign(const std::string& text) const {
        std::string signature(64, '\0');
        std::size_t size = signature.size();
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                              EVP_MD_CTX_free);
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get());
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(text.data()), text.size());
        return toBase64(signature);
    }
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, EVP_PKEY_free};
};

const std::string kSha = "3b8b6f6f1a8a5e8cfd0b1e0f1d2c3b4a5968778695a4b3c2d1e0f1e2d3c4b5a6";
const std::string kDescription =
    "1.0.4\nlinux\nx64\nstable\nhttps://downloads.example/corvane_1.0.4_amd64.deb\n" + kSha +
    "\ncorvane_1.0.4_amd64.deb";

TEST(ReleaseVersion, OrdersAsTheAppDoes) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"1.0.3", "1.0.10", -1},
        {"1.0.3-beta", "1.0.3", -1},
        {"1.0.3-alpha.2", "1.0.3-alpha.10", -1},
        {"1.0.3-2", "1.0.3-alpha", -1},
        {"1.0.3-alpha", "1.0.3-alpha.1", -1},
        {"1.0.3-Beta", "1.0.3-alpha", -1},
        {"1.02.3", "1.2.3", 0},
        {"1.0.3", "1.0.3", 0},
        {"1.0.3-rc.010", "1.0.3-rc.10", 0},
        {"99.0.0", "1.0.3", 1},
        {"1.0.0", "0.99.99", 1},
        {"1234567890123456789012345678.0.1", "1234567890123456789012345678.0.0", 1},
        {"1234567890123456789012345679.0.0", "999999999999999999999999999.0.0", 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(validReleaseVersion(c.a) && validReleaseVersion(c.b)) << c.a << " " << c.b;
        EXPECT_EQ(compareReleaseVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(compareReleaseVersions(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }
}

TEST(ReleaseVersion, OnlyThreeNumbersAndAPreRelease) {
    for (const char* valid :
         {"1.0.3", "0.0.0", "1.0.3-rc-1", "1.0.3-alpha.1", "001.2.3", "1.0.3-aaaaaaaaaaaaaaaaaaaaaaaaaa"}) {
        EXPECT_TRUE(validReleaseVersion(valid)) << valid;
    }
    for (const char* invalid :
         {"1.0", "1..3", "1.0.3.4", ".1.0.3", "1.0.3-a b", "v1.0.3", "1.0.3+5", "1.0.3-", "1.0.3-a_b",
          "1.0.3 ", "", "1.0.3\n", "1.0.3-aaaaaaaaaaaaaaaaaaaaaaaaaaa", "1.0.3;rm -rf /", "1.0.3\n1.0.4"}) {
        EXPECT_FALSE(validReleaseVersion(invalid)) << invalid;
    }
}

TEST(Base64, OnlyStrictStandardText) {
    struct Case {
        const char* text;
        std::optional<std::string> bytes;
    };
    const Case cases[] = {
        {"", std::string()},
        {"Zg==", std::string("f")},
        {"Zm8=", std::string("fo")},
        {"Zm9v", std::string("foo")},
        {"+/+/", std::string("\xfb\xff\xbf", 3)},
        {"Zg", std::nullopt},        // padding missing
        {"Zh==", std::nullopt},      // bits left over
        {"Zm9v\n", std::nullopt},    // a line feed
        {"Z===", std::nullopt},      // three padding characters
        {"Zg==Zm9v", std::nullopt},  // padding in the middle
        {"-_-_", std::nullopt},      // the URL alphabet
        {"Zm 9", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeBase64(c.text), c.bytes) << c.text;
    }
}

TEST(ReleaseSignature, VerifiesAsEd25519) {
    // RFC 8032, section 7.1, test 2.
    const std::string key =
        toBase64(fromHex("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c"));
    const std::string signature = fromHex(
        "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
        "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
    EXPECT_TRUE(signedWith("\x72", toBase64(signature), key));
    std::string flipped = signature;
    flipped[10] = static_cast<char>(flipped[10] ^ 1);
    EXPECT_FALSE(signedWith("\x72", toBase64(flipped), key));
    EXPECT_FALSE(signedWith("\x73", toBase64(signature), key));
}

TEST(ReleaseSignature, OnlyTheReleaseKeysSignatureOfTheWholeText) {
    const SigningKey release(0x21);
    const SigningKey other(0x42);
    const std::string key = release.publicKey();
    ASSERT_EQ(key, "iEuIV/TqoWE8YVBNs01L6vNGUXoOMd483dTZtCAdnQs=");
    const std::string good = release.sign(kDescription);
    struct Case {
        const char* what;
        std::string text;
        std::string signature;
        std::string key;
        bool holds;
    };
    const Case cases[] = {
        {"signed with the release key", kDescription, good, key, true},
        {"signed with another key", kDescription, other.sign(kDescription), key, false},
        {"another version under the same signature",
         std::string("99.0.0") + kDescription.substr(kDescription.find('\n')), good, key, false},
        {"a line feed added", kDescription + "\n", good, key, false},
        {"the signature cut short", kDescription, toBase64(fromHex(std::string(126, 'a'))), key, false},
        {"the signature in the URL alphabet", kDescription, good.substr(0, 86) + "__", key, false},
        {"no signature", kDescription, "", key, false},
        {"a key of 31 bytes", kDescription, good, toBase64(std::string(31, 'k')), false},
        {"no key", kDescription, good, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(signedWith(c.text, c.signature, c.key), c.holds) << c.what;
    }
}

TEST(ReleaseDescription, SevenLinesInTheSignedOrder) {
    const auto description = ReleaseDescription::parse(kDescription);
    ASSERT_TRUE(description);
    EXPECT_EQ(description->version, "1.0.4");
    EXPECT_EQ(description->platform, "linux");
    EXPECT_EQ(description->arch, "x64");
    EXPECT_EQ(description->channel, "stable");
    EXPECT_EQ(description->downloadUrl, "https://downloads.example/corvane_1.0.4_amd64.deb");
    EXPECT_EQ(description->sha256, kSha);
    EXPECT_EQ(description->artifact, "corvane_1.0.4_amd64.deb");
    EXPECT_EQ(debianReleaseProblem(*description), std::nullopt);
    for (const std::string& text : {kDescription + "\n", kDescription + "\nextra",
                                    kDescription.substr(0, kDescription.rfind('\n')), std::string()}) {
        EXPECT_FALSE(ReleaseDescription::parse(text)) << text;
    }
}

TEST(ReleaseDescription, OnlyADebianPackageOfThisComputer) {
    struct Case {
        const char* what;
        std::function<void(ReleaseDescription&)> change;
        bool fits;
    };
    const Case cases[] = {
        {"the artifact in upper case", [](auto& d) { d.artifact = "CORVANE_1.0.4_AMD64.DEB"; }, true},
        {"a pre-release", [](auto& d) { d.version = "1.0.4-rc.1"; }, true},
        {"the tarball's arch", [](auto& d) { d.arch = "x64_targz"; }, false},
        {"another platform", [](auto& d) { d.platform = "windows"; }, false},
        {"another channel", [](auto& d) { d.channel = "beta"; }, false},
        {"a version of two numbers", [](auto& d) { d.version = "1.0"; }, false},
        {"a SHA-256 in upper case", [](auto& d) { d.sha256 = std::string(64, 'A'); }, false},
        {"a SHA-256 too short", [](auto& d) { d.sha256 = std::string(63, 'a'); }, false},
        {"a tarball", [](auto& d) { d.artifact = "corvane-1.0.4-linux-x64.tar.gz"; }, false},
        {"two dots in a row", [](auto& d) { d.artifact = "corvane..deb"; }, false},
        {"a path", [](auto& d) { d.artifact = "../corvane.deb"; }, false},
        {"an artifact of 200 characters", [](auto& d) { d.artifact = std::string(196, 'c') + ".deb"; }, true},
        {"an artifact of 201 characters", [](auto& d) { d.artifact = std::string(197, 'c') + ".deb"; },
         false},
        {"an artifact starting with a dot", [](auto& d) { d.artifact = ".corvane.deb"; }, false},
        {"an artifact with a space", [](auto& d) { d.artifact = "corvane 1.deb"; }, false},
        {"a SHA-256 with a letter past f", [](auto& d) { d.sha256 = std::string(63, 'a') + "g"; }, false},
        {"a version of four numbers", [](auto& d) { d.version = "1.0.4.1"; }, false},
    };
    for (const Case& c : cases) {
        ReleaseDescription description = *ReleaseDescription::parse(kDescription);
        c.change(description);
        EXPECT_EQ(!debianReleaseProblem(description).has_value(), c.fits) << c.what;
    }
}

TEST(PackageFields, TheCopysFieldsMustBeTheSignedRelease) {
    const ReleaseDescription release = *ReleaseDescription::parse(kDescription);
    struct Case {
        const char* shown;
        bool read;
        bool matches;
    };
    const Case cases[] = {
        {"corvane\n1.0.4\namd64\n", true, true},
        {"corvane\n1.0.5\namd64\n", true, false},
        {"corvane\n1.0.4-1\namd64\n", true, false},
        {"corvane\n1.0.3\namd64\n", true, false},
        {"corvane-tools\n1.0.4\namd64\n", true, false},
        {"Corvane\n1.0.4\namd64\n", true, false},
        {"corvane\n1.0.4\ni386\n", true, false},
        {"corvane\n1.0.4\nall\n", true, false},
        {"corvane\n1.0.4\namd64", false, false},
        {"corvane\n1.0.4\namd64\nextra\n", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        const auto fields = PackageFields::fromShown(c.shown);
        EXPECT_EQ(fields.has_value(), c.read) << c.shown;
        if (fields) {
            EXPECT_EQ(!fieldsProblem(*fields, release).has_value(), c.matches) << c.shown;
        }
    }
}

TEST(ExitStatus, RefusalsAndPkexecsAnswersAreNotThePackageManagers) {
    for (int status : {64, 65, 66, 67, 68, 69, 70, 71, 126, 127}) {
        EXPECT_TRUE(reservedStatus(status)) << status;
    }
    for (int status : {1, 2, 63, 72, 100, 125, 128}) {
        EXPECT_FALSE(reservedStatus(status)) << status;
    }
}

}  // namespace
}  // namespace corvane::install_update
