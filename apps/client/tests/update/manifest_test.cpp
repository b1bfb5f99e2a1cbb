// The release description: its shape, its signature under the release key, and the checks that
// follow in their order; the service's update advice; the look-up's failures.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "unattended/device_identity.h"
#include "update/release_lookup.h"
#include "update/release_manifest.h"
#include "update/update_error.h"
#include "update/update_hint.h"
#include "update/version.h"

using namespace corvane;
using namespace corvane::update;
using J = nlohmann::ordered_json;

namespace {

const QString kIncomplete = "The update description from the service is incomplete. Nothing was installed.";
const QString kNotCorvanes =
    "The update could not be verified: its signature is not Corvane's. Nothing was installed.";
const QString kOtherKind =
    "The service offered an update for another kind of computer. Nothing was installed.";

const unattended::DeviceIdentity& manifestKey() {
    static const auto key = unattended::DeviceIdentity::fromSeed(QByteArray(32, '\x42'));
    return key;
}

QString signText(const unattended::DeviceIdentity& key, const J& manifest) {
    QStringList lines;
    for (const char* name : {"version", "platform", "arch", "channel", "downloadUrl", "sha256", "artifact"}) {
        lines << QString::fromStdString(manifest[name].get<std::string>());
    }
    return QString::fromLatin1(key.signBytes(lines.join('\n').toUtf8()).toBase64());
}

// A manifest as the service sends it, signed after the change has been applied.
J signedManifest(const std::function<void(J&)>& change = {},
                 const unattended::DeviceIdentity& key = manifestKey()) {
    J manifest = {{"version", "1.0.4"},
                  {"platform", "linux"},
                  {"arch", "x64_targz"},
                  {"channel", "stable"},
                  {"downloadUrl", "https://downloads.corvane.example/1.0.4/corvane-1.0.4-linux-x64.tar.gz"},
                  {"sha256", std::string(64, 'a')},
                  {"artifact", "corvane-1.0.4-linux-x64.tar.gz"}};
    if (change) {
        change(manifest);
    }
    manifest["signature"] = signText(key, manifest).toStdString();
    return manifest;
}

struct Outcome {
    std::optional<UpdateFailure> failure;
    QString message;
};

Outcome check(const J& value, UpdatePackage package = UpdatePackage::linuxTarball,
              const QString& running = QStringLiteral("1.0.3")) {
    try {
        verifyManifest(value, package, manifestKey().publicKey(), running);
        return {};
    } catch (const UpdateError& error) {
        return {error.failure, error.message};
    }
}

TEST(ReleaseManifest, ChecksRunInOrderAndTheFirstFailureWins) {
    const auto setTo = [](const char* name, J value) { return [=](J& m) { m[name] = value; }; };
    struct Case {
        const char* what;
        J manifest;
        std::optional<UpdateFailure> failure;
        QString message;
        UpdatePackage package = UpdatePackage::linuxTarball;
    } cases[] = {
        {"accepted", signedManifest(), std::nullopt, ""},
        {"not an object", J::array({1}), UpdateFailure::malformed, kIncomplete},
        {"a member missing",
         [] {
             J m = signedManifest();
             m.erase("artifact");
             return m;
         }(),
         UpdateFailure::malformed, kIncomplete},
        {"a member not a text",
         [] {
             J m = signedManifest();
             m["version"] = 104;
             return m;
         }(),
         UpdateFailure::malformed, kIncomplete},
        {"signed by another key",
         signedManifest({}, unattended::DeviceIdentity::fromSeed(QByteArray(32, 'x'))),
         UpdateFailure::signature, kNotCorvanes},
        {"a field changed after signing",
         [] {
             J m = signedManifest();
             m["sha256"] = std::string(64, 'b');
             return m;
         }(),
         UpdateFailure::signature, kNotCorvanes},
        {"signature base64url",
         [] {
             J m = signedManifest();
             std::string s = m["signature"];
             for (auto& c : s) {
                 c = c == '+' ? '-' : c == '/' ? '_' : c;
             }
             m["signature"] = s + "x";
             return m;
         }(),
         UpdateFailure::signature, kNotCorvanes},
        {"signature 63 bytes",
         [] {
             J m = signedManifest();
             m["signature"] = QByteArray(63, 'x').toBase64().toStdString();
             return m;
         }(),
         UpdateFailure::signature, kNotCorvanes},
        // Upper-case hex is signed as sent, so the signature holds and the field check refuses it.
        {"sha256 in upper case", signedManifest(setTo("sha256", std::string(64, 'A'))),
         UpdateFailure::malformed, kIncomplete},
        {"another platform (a Windows copy)", signedManifest(), UpdateFailure::wrongPlatform, kOtherKind,
         UpdatePackage::windowsSetup},
        {"the deb selector", signedManifest(setTo("arch", "x64")), UpdateFailure::wrongPlatform, kOtherKind},
        {"beta channel", signedManifest(setTo("channel", "beta")), UpdateFailure::wrongPlatform, kOtherKind},
        {"wrong suffix", signedManifest(setTo("artifact", "corvane-1.0.4.deb")), UpdateFailure::wrongPlatform,
         kOtherKind},
        {"setup in upper case", signedManifest([](J& m) {
             m["platform"] = "windows";
             m["arch"] = "x64";
             m["artifact"] = "CORVANE-SETUP.EXE";
         }),
         std::nullopt, "", UpdatePackage::windowsSetup},
        {"artifact with two dots in a row", signedManifest(setTo("artifact", "corvane..1.0.4.tar.gz")),
         UpdateFailure::malformed, kIncomplete},
        {"artifact of 201 characters", signedManifest(setTo("artifact", std::string(194, 'c') + ".tar.gz")),
         UpdateFailure::malformed, kIncomplete},
        {"artifact of 200 characters", signedManifest(setTo("artifact", std::string(193, 'c') + ".tar.gz")),
         std::nullopt, ""},
        {"artifact with a slash", signedManifest(setTo("artifact", "x/corvane.tar.gz")),
         UpdateFailure::malformed, kIncomplete},
        {"version not valid", signedManifest(setTo("version", "1.0.4+1")), UpdateFailure::malformed,
         kIncomplete},
        {"plain http", signedManifest(setTo("downloadUrl", "http://downloads.corvane.example/c.tar.gz")),
         UpdateFailure::malformed, kIncomplete},
        {"user information",
         signedManifest(setTo("downloadUrl", "https://u:p@downloads.corvane.example/c.tar.gz")),
         UpdateFailure::malformed, kIncomplete},
        {"no host", signedManifest(setTo("downloadUrl", "https:///c.tar.gz")), UpdateFailure::malformed,
         kIncomplete},
        {"same version", signedManifest(setTo("version", "1.0.3")), UpdateFailure::notNewer,
         "The service offered Corvane 1.0.3, which is not newer than this app (1.0.3). Nothing was "
         "installed."},
        {"a pre-release of the running version", signedManifest(setTo("version", "1.0.3-rc.1")),
         UpdateFailure::notNewer,
         "The service offered Corvane 1.0.3-rc.1, which is not newer than this app (1.0.3). Nothing was "
         "installed."},
    };
    for (const auto& c : cases) {
        const auto outcome = check(c.manifest, c.package);
        EXPECT_EQ(outcome.failure, c.failure) << c.what;
        EXPECT_EQ(outcome.message, c.message) << c.what;
    }
}

TEST(ReleaseManifest, NoUsableKeyOrRunningVersionFailsItsOwnCheck) {
    const J manifest = signedManifest();
    for (const QString& key :
         {QString(), QStringLiteral("not base64!"), QString(QByteArray(31, 'k').toBase64())}) {
        try {
            verifyManifest(manifest, UpdatePackage::linuxTarball, decodeReleaseKey(key), "1.0.3");
            ADD_FAILURE() << key.toStdString();
        } catch (const UpdateError& error) {
            EXPECT_EQ(error.failure, UpdateFailure::signature) << key.toStdString();
        }
    }
    EXPECT_EQ(decodeReleaseKey(QString(manifestKey().publicKey().toBase64())), manifestKey().publicKey());
    EXPECT_EQ(decodeReleaseKey(releasePublicKey()).size(), 32);
    const auto outcome = check(manifest, UpdatePackage::linuxTarball, "");
    EXPECT_EQ(outcome.failure, UpdateFailure::unsupported);
    EXPECT_EQ(outcome.message, "This build of Corvane has no version, so it cannot update itself.");
}

TEST(ReleaseManifest, SignedTextIsTheSevenFieldsOnLines) {
    const auto manifest = ReleaseManifest::fromJson(signedManifest());
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->signedText(),
              "1.0.4\nlinux\nx64_targz\nstable\nhttps://downloads.corvane.example/1.0.4/"
              "corvane-1.0.4-linux-x64.tar.gz\n" +
                  QString(64, 'a') + "\ncorvane-1.0.4-linux-x64.tar.gz");
}

TEST(UpdateHint, ReadsAdviceAndKeepsTheDownloadLinkOnTheOwnSite) {
    const QString origin = "https://app.corvane.example";
    const QUrl downloads("https://app.corvane.example/downloads");
    struct Case {
        const char* what;
        J value;
        std::optional<UpdateHint> hint;
    } cases[] = {
        {"not an object", "update", std::nullopt},
        {"required as text, no latest", {{"required", "true"}, {"latestVersion", "2.0"}}, std::nullopt},
        {"optional with an invalid latest", {{"latestVersion", "2.0"}}, std::nullopt},
        {"required without versions", {{"required", true}}, UpdateHint{true, "", "", downloads}},
        {"optional, own link",
         {{"latestVersion", "1.0.4"},
          {"minimumVersion", "1.0.0"},
          {"downloadUrl", "https://www.corvane.example/get"}},
         UpdateHint{false, "1.0.0", "1.0.4", QUrl("https://www.corvane.example/get")}},
        {"foreign link replaced",
         {{"latestVersion", "1.0.4"}, {"downloadUrl", "https://evil.example/get"}},
         UpdateHint{false, "", "1.0.4", downloads}},
        {"link of the web origin",
         {{"latestVersion", "1.0.4"}, {"downloadUrl", "https://app.corvane.example/x"}},
         UpdateHint{false, "", "1.0.4", QUrl("https://app.corvane.example/x")}},
        {"minimum not a version",
         {{"required", true}, {"minimumVersion", 1}},
         UpdateHint{true, "", "", downloads}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UpdateHint::fromJson(c.value, origin), c.hint) << c.what;
    }
}

TEST(UpdateHint, Sentences) {
    EXPECT_EQ(updateVersionsText(UpdateHint{true, "", "", {}}), "This app 1.0.3");
    EXPECT_EQ(
        updateVersionsText(UpdateHint{true, "1.0.4", "1.1.0", {}}),
        QString::fromUtf8("Minimum version 1.0.4 \xc2\xb7 Latest version 1.1.0 \xc2\xb7 This app 1.0.3"));
    EXPECT_EQ(updateAvailableText("1.0.4"), "Corvane 1.0.4 is available");
    EXPECT_EQ(
        updateUnattendedText("Ana's laptop"),
        "Refused an unattended request from Ana's laptop: this version of Corvane must be updated first.");
}

TEST(ReleaseLookup, FailuresBecomeTheirSentences) {
    struct Case {
        const char* what;
        std::exception_ptr error;
        UpdateFailure failure;
        QString message;
    } cases[] = {
        {"no release", std::make_exception_ptr(ApiError(404, "NOT_FOUND", "No release.")),
         UpdateFailure::unavailable,
         "No verified update for this computer is published yet. Try again later, or open the download "
         "page."},
        {"service error", std::make_exception_ptr(ApiError(503, "UNAVAILABLE", "The service is busy.")),
         UpdateFailure::download, "The update could not be looked up: The service is busy."},
        {"time-out", std::make_exception_ptr(NetworkError(NetworkError::Kind::TimedOut, "timed out")),
         UpdateFailure::download, "The update could not be looked up: the service could not be reached."},
        {"update error", std::make_exception_ptr(UpdateError(UpdateFailure::cancelled, "Cancelled.")),
         UpdateFailure::cancelled, "Cancelled."},
    };
    for (const auto& c : cases) {
        const auto error = lookupFailure(c.error);
        EXPECT_EQ(error.failure, c.failure) << c.what;
        EXPECT_EQ(error.message, c.message) << c.what;
    }
    EXPECT_EQ(releasePath(UpdatePackage::linuxDeb),
              "/v1/releases/latest?platform=linux&arch=x64&channel=stable");
}

}  // namespace
