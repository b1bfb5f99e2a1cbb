// The rules of the unattended settings changes on the policy alone, the waits before unreadable
// settings are read again, the check of the start-at-log-in entry, the service's answers to a
// session.authenticated report, and whether an unattended grant takes files without asking.
#include <gtest/gtest.h>

#include <QDateTime>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "files/unattended_grant.h"
#include "platform/autostart.h"
#include "unattended/authenticated_reports.h"
#include "unattended/encoding.h"
#include "unattended/login_entry.h"
#include "unattended/settings_changes.h"

#include "stand_in_autostart.h"

using namespace corvane;
using namespace corvane::unattended;
using corvane::testing::StandInAutostart;
using J = nlohmann::ordered_json;

namespace {

TrustedDevice device(const QString& id, QStringList capabilities, bool files) {
    return TrustedDevice{id,
                         QStringLiteral("111222333"),
                         QStringLiteral("Laptop ") + id,
                         base64UrlNoPad(QByteArray(32, 'k')),
                         capabilities,
                         QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC),
                         files};
}

std::shared_ptr<const PasswordHash> password(const char* id) {
    return std::make_shared<const PasswordHash>(
        PasswordHash::fromJson({{"alg", "argon2id"},
                                {"v", 19},
                                {"m", 65536},
                                {"t", 3},
                                {"p", 1},
                                {"salt", base64UrlNoPad(QByteArray(16, 's')).toStdString()},
                                {"hash", base64UrlNoPad(QByteArray(32, 'h')).toStdString()},
                                {"id", id}}));
}

UnattendedPolicy twoDevicesAndAPassword() {
    UnattendedPolicy policy;
    policy.enabled = true;
    policy.grants = {device("dev-a", {"screen.view", "files.send"}, true),
                     device("dev-b", {"screen.view"}, false), device("dev-a", {"chat"}, false)};
    policy.password = password("pwid-0123456789a");
    return policy;
}

}  // namespace

TEST(SettingsChanges, PausingAndResumingHaveSomethingToDoOnlyInTheirState) {
    struct Case {
        bool enabled;
        bool paused;
        bool pause;
        bool resume;
    };
    for (const Case& c : {Case{false, false, false, false}, Case{true, false, true, false},
                          Case{true, true, false, true}, Case{false, true, false, true}}) {
        UnattendedPolicy policy;
        policy.enabled = c.enabled;
        policy.paused = c.paused;
        EXPECT_EQ(mayPause(policy), c.pause) << c.enabled << c.paused;
        EXPECT_EQ(mayResume(policy), c.resume) << c.enabled << c.paused;
    }
}

TEST(SettingsChanges, EachChangeNamesTheCredentialItTakesRightsFrom) {
    UnattendedPolicy policy = twoDevicesAndAPassword();
    EXPECT_EQ(removePassword(policy), QStringLiteral("password:pwid-0123456789a"));
    EXPECT_EQ(policy.password, nullptr);
    EXPECT_EQ(removePassword(policy), std::nullopt);

    // Every trusted device with the id goes; the others stay in their order.
    EXPECT_EQ(removeTrustedDevice(policy, "dev-a"), QStringLiteral("device:dev-a"));
    ASSERT_EQ(policy.grants.size(), 1u);
    EXPECT_EQ(policy.grants[0].deviceId, QStringLiteral("dev-b"));
    EXPECT_EQ(removeTrustedDevice(policy, "gone"), QStringLiteral("device:gone"));
    EXPECT_EQ(policy.grants.size(), 1u);
}

TEST(SettingsChanges, WhatATrustedDeviceMayDo) {
    struct Case {
        const char* name;
        QStringList given;
        QStringList kept;
        bool files;
    };
    const Case cases[] = {
        {"files in", {"screen.view", "files.send"}, {"screen.view", "files.send"}, true},
        {"files out", {"screen.view", "files.receive"}, {"screen.view", "files.receive"}, false},
        {"sound is never trusted", {"screen.view", "audio.listen", "made.up"}, {"screen.view"}, false},
        {"nothing", {}, {}, false},
    };
    for (const Case& c : cases) {
        UnattendedPolicy policy = twoDevicesAndAPassword();
        const TrustedDevice before = policy.grants[0];
        EXPECT_EQ(setTrustedDeviceCapabilities(policy, "dev-a", c.given), QStringLiteral("device:dev-a"))
            << c.name;
        const TrustedDevice& after = policy.grants[0];
        EXPECT_EQ(after.capabilities, c.kept) << c.name;
        EXPECT_EQ(after.filesWithoutAsking, c.files) << c.name;
        EXPECT_EQ(after.publicKey, before.publicKey) << c.name;
        EXPECT_EQ(after.name, before.name) << c.name;
        EXPECT_EQ(after.publicId, before.publicId) << c.name;
        EXPECT_EQ(after.createdAt, before.createdAt) << c.name;
        // Only the first device of that id changes.
        EXPECT_EQ(policy.grants[2].capabilities, QStringList{"chat"}) << c.name;
    }
    UnattendedPolicy policy = twoDevicesAndAPassword();
    const J before = policy.toJson();
    EXPECT_EQ(setTrustedDeviceCapabilities(policy, "unknown", {"screen.view", "files.send"}), std::nullopt);
    EXPECT_EQ(policy.toJson(), before);
}

TEST(SettingsChanges, ConsentIsStampedUnlessALaterVersionIsRecorded) {
    const QDateTime old(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);
    const QDateTime now(QDate(2025, 6, 7), QTime(8, 9, 10), Qt::UTC);
    struct Case {
        std::optional<int> version;
        bool hasTime;
        QDateTime at;
        int versionAfter;
    };
    for (const Case& c : {Case{std::nullopt, false, now, 2}, Case{1, true, now, 2}, Case{2, true, now, 2},
                          Case{3, true, old, 3}, Case{3, false, now, 2}}) {
        UnattendedPolicy policy;
        policy.consentVersion = c.version;
        if (c.hasTime) {
            policy.consentAt = old;
        }
        recordConsent(policy, now);
        EXPECT_EQ(policy.consentAt, c.at) << c.version.value_or(0) << c.hasTime;
        EXPECT_EQ(policy.consentVersion, c.versionAfter) << c.version.value_or(0) << c.hasTime;
    }
}

TEST(SettingsChanges, UnreadableSettingsAreReadAgainAfterGrowingWaits) {
    const int expected[] = {5, 10, 20, 40, 40, 40, 40};
    for (int failed = 0; failed < 7; ++failed) {
        EXPECT_EQ(policyRetrySeconds(failed), expected[failed]) << failed;
    }
    EXPECT_EQ(policyRetrySeconds(1000), 40);
}

TEST(LoginEntry, EachStateOfTheEntry) {
    struct Case {
        const char* name;
        AutostartState state;
        bool failState;
        bool failEnable;
        QString problem;
        int enables;
    };
    const Case cases[] = {
        {"fine", AutostartState::ok, false, false, "", 0},
        {"starts another command: written again", AutostartState::stale, false, false, "", 1},
        {"missing", AutostartState::missing, false, false,
         "The login entry is missing, so Corvane will not start when you log in. Turn this off and on again "
         "to restore it.",
         0},
        {"switched off", AutostartState::disabled, false, false,
         "Your desktop's startup settings have turned this login entry off.", 0},
        {"unreadable", AutostartState::ok, true, false,
         "The login entry could not be checked: Input/output error", 0},
        {"cannot be rewritten", AutostartState::stale, false, true,
         "The login entry could not be checked: Permission denied", 0},
    };
    for (const Case& c : cases) {
        StandInAutostart autostart;
        autostart.current = c.state;
        autostart.failState = c.failState;
        autostart.failEnable = c.failEnable;
        EXPECT_EQ(checkLoginEntry(autostart), c.problem) << c.name;
        EXPECT_EQ(autostart.enables, c.enables) << c.name;
        EXPECT_EQ(autostart.disables, 0) << c.name;
    }
}

TEST(AuthenticatedReports, ErrorAnswersToAReportAreDroppedOnlyWhileFresh) {
    const QDateTime sentAt = QDateTime::currentDateTimeUtc();
    const auto error = [](const char* session, const char* code) {
        J message{{"type", "error"}, {"error", {{"code", code}, {"message", "no"}}}};
        if (session != nullptr) {
            message["sessionId"] = session;
        }
        return message;
    };
    struct Case {
        const char* name;
        J message;
        qint64 afterMs;
        bool answers;
        bool forgotten;
    };
    const Case cases[] = {
        {"state", error("s-1", "SESSION_STATE"), 1000, true, true},
        {"not found", error("s-1", "SESSION_NOT_FOUND"), 0, true, true},
        {"host required", error("s-1", "HOST_REQUIRED"), 59999, true, true},
        {"invalid", error("s-1", "INVALID_REQUEST"), 30000, true, true},
        {"a minute late: shown", error("s-1", "SESSION_STATE"), 60000, false, true},
        {"another code", error("s-1", "RATE_LIMITED"), 0, false, false},
        {"another session", error("s-2", "SESSION_STATE"), 0, false, false},
        {"no session", error(nullptr, "SESSION_STATE"), 0, false, false},
        {"session id not text",
         J{{"type", "error"}, {"sessionId", 1}, {"error", {{"code", "SESSION_STATE"}}}}, 0, false, false},
    };
    for (const Case& c : cases) {
        QHash<QString, QDateTime> sent{{QStringLiteral("s-1"), sentAt}};
        EXPECT_EQ(answersAuthenticated(sent, c.message, sentAt.addMSecs(c.afterMs)), c.answers) << c.name;
        EXPECT_EQ(!sent.contains("s-1"), c.forgotten) << c.name;
    }
}

TEST(UnattendedGrant, FilesComeInWithoutAskingOnlyByAGrantThatSaysSo) {
    UnattendedPolicy policy = twoDevicesAndAPassword();
    policy.passwordCapabilities = {"screen.view", "files.send"};
    policy.passwordFilesWithoutAsking = true;
    struct Case {
        const char* name;
        std::function<void(UnattendedPolicy&)> change;
        QString key;
        bool takes;
    };
    const Case cases[] = {
        {"trusted device with files", {}, "device:dev-a", true},
        {"trusted device without files", {}, "device:dev-b", false},
        {"files allowed but not taken without asking",
         [](UnattendedPolicy& p) { p.grants[0].filesWithoutAsking = false; }, "device:dev-a", false},
        {"taken without asking but files no longer allowed",
         [](UnattendedPolicy& p) { p.grants[0].capabilities = {"screen.view"}; }, "device:dev-a", false},
        {"device no longer trusted", [](UnattendedPolicy& p) { p.grants.clear(); }, "device:dev-a", false},
        {"password with files", {}, "password:pwid-0123456789a", true},
        {"a replaced password", {}, "password:pwid-older-one", false},
        {"password removed", [](UnattendedPolicy& p) { p.password.reset(); }, "password:pwid-0123456789a",
         false},
        {"password without files", [](UnattendedPolicy& p) { p.passwordCapabilities = {"screen.view"}; },
         "password:pwid-0123456789a", false},
        {"password sessions not taking files",
         [](UnattendedPolicy& p) { p.passwordFilesWithoutAsking = false; }, "password:pwid-0123456789a",
         false},
        {"no sign-in", {}, "", false},
        {"a device id with the password's prefix", {}, "dev-a", false},
    };
    for (const Case& c : cases) {
        UnattendedPolicy changed = policy;
        if (c.change) {
            c.change(changed);
        }
        EXPECT_EQ(files::grantTakesFilesFor(changed, c.key), c.takes) << c.name;
    }
}
