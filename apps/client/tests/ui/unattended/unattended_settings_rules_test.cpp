// What the settings' unattended panel writes from the stored policy and the lock-out records: the
// failed sign-in lines and their order, what a grant may do, the consent record, the other-service
// note, the screen choice and the sign-in prompts' countdown.
#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "locale/time_zone.h"
#include "ui/unattended/screen_choice_rules.h"
#include "ui/unattended/sign_in_attempt_lines.h"
#include "ui/unattended/trusted_device_lines.h"
#include "ui/unattended/unattended_dialog_rules.h"
#include "ui/unattended/unattended_panel_rules.h"
#include "unattended/encoding.h"
#include "unattended/trusted_device.h"

using namespace corvane::ui;
using corvane::unattended::LockoutEntry;
using corvane::unattended::LockoutState;
using Json = nlohmann::ordered_json;

namespace {

const QDateTime kNow = QDateTime(QDate(2024, 3, 4), QTime(9, 5), Qt::UTC);

class UnattendedSettingsRules : public ::testing::Test {
protected:
    void SetUp() override { corvane::setTimeZone(QStringLiteral("UTC")); }
    void TearDown() override { corvane::setTimeZone(QStringLiteral("auto")); }
};

LockoutFacts deviceFailures(const QString& name, int failures, int left) {
    LockoutFacts facts;
    facts.entries = {LockoutEntry{QStringLiteral("d"), name, failures, std::nullopt}};
    facts.remaining = {left};
    facts.globalFailures = failures;
    facts.empty = false;
    return facts;
}

// The "s" after the failure goes exactly when there is one failure; the "s" after "more lock"
// comes exactly when one attempt is left. A device without a stored name is "A device".
TEST_F(UnattendedSettingsRules, DeviceLinesAgreeWithTheirNumbers) {
    const struct {
        QString name;
        int failures;
        int left;
        QString password;
        QString code;
    } rows[] = {
        {"Laptop", 1, 4,
         "Laptop · 1 failed password in the last 5 minutes · 4 more lock this device out for 15 minutes",
         "Laptop · 1 wrong authenticator code in the last 5 minutes · 4 more lock this device out for 15 "
         "minutes"},
        {"Laptop", 4, 1,
         "Laptop · 4 failed passwords in the last 5 minutes · 1 more locks this device out for 15 minutes",
         "Laptop · 4 wrong authenticator codes in the last 5 minutes · 1 more locks this device out for 15 "
         "minutes"},
        {"", 2, 3,
         "A device · 2 failed passwords in the last 5 minutes · 3 more lock this device out for 15 minutes",
         "A device · 2 wrong authenticator codes in the last 5 minutes · 3 more lock this device out for 15 "
         "minutes"},
    };
    for (const auto& row : rows) {
        const std::vector<AttemptLine> passwords =
            signInAttemptLines(LockoutFacts(), deviceFailures(row.name, row.failures, row.left));
        ASSERT_EQ(passwords.size(), 1u);
        EXPECT_EQ(passwords[0].text, row.password);
        EXPECT_EQ(passwords[0].tone, AttemptTone::Warning);
        const std::vector<AttemptLine> codes =
            signInAttemptLines(deviceFailures(row.name, row.failures, row.left), LockoutFacts());
        ASSERT_EQ(codes.size(), 1u);
        EXPECT_EQ(codes[0].text, row.code);
    }
}

// Code lines come before password lines; a global lock comes before its record's device lines;
// locked devices read the end of their lock in the danger colour.
TEST_F(UnattendedSettingsRules, LocksComeFirstAndCodesBeforePasswords) {
    LockoutFacts codes;
    codes.globalLock = kNow.addSecs(600);
    codes.entries = {LockoutEntry{QStringLiteral("a"), QStringLiteral("Phone"), 0, kNow.addSecs(300)}};
    codes.remaining = {0};
    codes.empty = false;
    LockoutFacts passwords;
    passwords.globalLock = kNow.addSecs(60);
    passwords.entries = {LockoutEntry{QStringLiteral("b"), QString(), 0, kNow.addSecs(900)}};
    passwords.remaining = {0};
    passwords.empty = false;
    const std::vector<AttemptLine> expected = {
        {"code-lockout-global",
         "Authenticator codes are refused for everyone until 09:15 after too many wrong codes.",
         AttemptTone::Danger},
        {"", "Phone · locked out until 09:10 after wrong authenticator codes", AttemptTone::Danger},
        {"lockout-global", "The password is refused for everyone until 09:06 after too many failed attempts.",
         AttemptTone::Danger},
        {"", "A device · locked out until 09:20", AttemptTone::Danger},
    };
    EXPECT_EQ(signInAttemptLines(codes, passwords), expected);
    EXPECT_TRUE(clearsLockouts(codes, passwords));
}

// Failures older than a device's window still count for everyone: the all-devices line offers 20
// minus what was counted, and only while its record has no lock and no device line.
TEST_F(UnattendedSettingsRules, OlderFailuresCountAcrossAllDevices) {
    LockoutState passwords;
    passwords.recordFailure(QStringLiteral("a"), kNow.addSecs(-600), QStringLiteral("Laptop"));
    LockoutState codes;
    for (int i = 0; i < 19; ++i) {
        codes.recordFailure(QStringLiteral("d%1").arg(i), kNow.addSecs(-400), QString());
    }
    const LockoutFacts codeFacts = lockoutFacts(codes, kNow);
    const LockoutFacts passwordFacts = lockoutFacts(passwords, kNow);
    const std::vector<AttemptLine> expected = {
        {"code-lockout-all-devices",
         "19 wrong authenticator codes in the last 15 minutes across all devices · 1 more refuses codes for "
         "everyone "
         "for 15 minutes",
         AttemptTone::Warning},
        {"lockout-all-devices",
         "1 failed password in the last 15 minutes across all devices · 19 more refuse the password for "
         "everyone for "
         "15 minutes",
         AttemptTone::Warning},
    };
    EXPECT_EQ(signInAttemptLines(codeFacts, passwordFacts), expected);
    EXPECT_FALSE(clearsLockouts(codeFacts, passwordFacts));
    EXPECT_EQ(clearQuestion(false).button, "Clear failed attempts");
    EXPECT_EQ(clearQuestion(true).button, "Clear lockouts");
}

TEST_F(UnattendedSettingsRules, NothingRecordedSaysSoAndOffersNoClearing) {
    const std::vector<AttemptLine> expected = {
        {"lockout-none", "No failed sign-ins recently.", AttemptTone::Muted}};
    EXPECT_EQ(signInAttemptLines(lockoutFacts(LockoutState(), kNow), lockoutFacts(LockoutState(), kNow)),
              expected);
}

TEST_F(UnattendedSettingsRules, AGrantIsSummedUpInItsOwnOrderWithoutSound) {
    const struct {
        QStringList capabilities;
        bool asks;
        QString summary;
    } rows[] = {
        {{"input.control", "screen.view", "chat"}, true, "control, view, chat"},
        {{"screen.view", "audio.listen", "printer.use", "screen.view"}, true, "view"},
        {{"files.send", "files.receive"},
         true,
         "files to this desk (someone here must accept), files from this desk"},
        {{"files.send"}, false, "files to this desk (saved to Downloads/Corvane)"},
        {{"clipboard.read", "clipboard.write"}, true, "clipboard from this desk, clipboard to this desk"},
        {{}, true, ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(capabilitySummary(row.capabilities, row.asks), row.summary)
            << row.capabilities.join(",").toStdString();
    }
    EXPECT_TRUE(filesStillAsk({"screen.view", "files.send"}, false));
    EXPECT_FALSE(filesStillAsk({"screen.view", "files.send"}, true));
    EXPECT_FALSE(filesStillAsk({"screen.view"}, false));
}

// Month, day, hour and minute always have two digits; an earlier warning shows the date only and
// must be reviewed, as must a missing consent.
TEST_F(UnattendedSettingsRules, TheConsentRecordNamesTheWarningAgreedTo) {
    const struct {
        std::optional<QDateTime> at;
        std::optional<int> version;
        QString text;
        bool review;
    } rows[] = {
        {std::nullopt, 2, "No consent recorded on this device yet.", true},
        {kNow, 2, "You agreed to the unattended access warning on 2024-03-04 at 09:05.", false},
        {kNow, 3, "You agreed to the unattended access warning on 2024-03-04 at 09:05.", false},
        {kNow, 1,
         "You agreed to an earlier unattended access warning on 2024-03-04. The warning has changed: review "
         "it and "
         "agree again.",
         true},
        {kNow, std::nullopt,
         "You agreed to an earlier unattended access warning on 2024-03-04. The warning has changed: review "
         "it and "
         "agree again.",
         true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(consentRecordText(row.at, row.version), row.text);
        EXPECT_EQ(consentNeedsReview(row.at, row.version), row.review);
    }
}

TEST_F(UnattendedSettingsRules, APolicyForAnotherServiceNamesBoth) {
    const QString here = QStringLiteral("http://127.0.0.1:8787");
    EXPECT_EQ(otherEndpointNote(std::nullopt, here), std::nullopt);
    EXPECT_EQ(otherEndpointNote(here, here), std::nullopt);
    EXPECT_EQ(otherEndpointNote(QStringLiteral("https://desk.example"), here),
              "Configured for https://desk.example; not offered on http://127.0.0.1:8787.");
    EXPECT_EQ(passwordLine(false, {}, false),
              "No password set. Browsers can connect unattended only with a password.");
    EXPECT_TRUE(
        passwordLine(true, {"screen.view", "chat"}, false).startsWith("Password set. Allowed: view, chat. "));
}

TEST_F(UnattendedSettingsRules, AChosenScreenThatWasNotFoundStaysListed) {
    const Json displays = Json::parse(R"([
        {"name": "DP-1", "width": 1920, "height": 1080, "primary": true},
        {"name": "HDMI-1", "width": 1280, "height": 1024, "primary": false}])");
    const std::vector<ScreenItem> found = {{"Primary screen", std::nullopt},
                                           {"DP-1 · 1920×1080 (primary)", "DP-1"},
                                           {"HDMI-1 · 1280×1024", "HDMI-1"}};
    EXPECT_EQ(screenItems(displays, std::nullopt), found);
    EXPECT_EQ(screenItems(displays, QStringLiteral("HDMI-1")), found);
    const std::vector<ScreenItem> missing = {{"Primary screen", std::nullopt},
                                             {"VGA-1 (not detected now)", "VGA-1"}};
    EXPECT_EQ(screenItems(Json::array(), QStringLiteral("VGA-1")), missing);
    EXPECT_EQ(chosenScreenLine(QStringLiteral("VGA-1")),
              "Uses VGA-1; falls back to the primary screen if it is missing.");
    EXPECT_EQ(chosenScreenLine(std::nullopt), std::nullopt);

    EXPECT_EQ(screenSearchNote(true, false, true), "");
    EXPECT_EQ(screenSearchNote(false, true, false), "");
    EXPECT_EQ(screenSearchNote(false, false, true), "No screens found.");
    EXPECT_EQ(screenSearchNote(false, false, false),
              "No screens found: the input helper is unavailable, so only the primary screen can be shared.");
}

// A key that does not decode to 32 bytes still gets a fingerprint line (that of no bytes).
TEST_F(UnattendedSettingsRules, ATrustedDeviceShowsItsDeskIdFingerprintAndRights) {
    corvane::unattended::TrustedDevice device;
    device.deviceId = QStringLiteral("dev-1");
    device.name = QStringLiteral("Laptop");
    device.publicId = QStringLiteral("123456789");
    device.publicKey = QStringLiteral("AAAA");
    device.capabilities = {QStringLiteral("screen.view"), QStringLiteral("files.send")};
    EXPECT_EQ(trustedDeviceTitle(device), "Laptop · 123 456 789");
    EXPECT_EQ(trustedDeviceSubtitle(device),
              "Fingerprint " + corvane::unattended::keyFingerprint(QByteArray()) +
                  "\nAllowed: view, files to this desk (someone here must accept)");
    device.publicId.clear();
    EXPECT_EQ(trustedDeviceTitle(device), "Laptop");
}

TEST_F(UnattendedSettingsRules, ThePromptsCountDownToTheHostsDeadline) {
    using std::chrono::milliseconds;
    EXPECT_EQ(signInWaitText(true, milliseconds(25000)), "The host waits 0:25 more for the password.");
    EXPECT_EQ(signInWaitText(false, milliseconds(1500)), "The host waits 0:02 more for the code.");
    EXPECT_EQ(signInWaitText(true, milliseconds(0)), "The host has stopped waiting for the password.");
    EXPECT_EQ(signInWaitText(false, milliseconds(-5)), "The host has stopped waiting for the code.");
}

}  // namespace
