// The client of corvane-input against the real helper: its scripted fake back end for the
// protocol, the X11 back end under Xvfb for a probe, and small stand-in programs for the helper
// faults the real one never makes (silence, unreadable replies, ignoring "stop").
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "corvane/testing/wait_until.h"
#include "input/native_input.h"
#include "input/portal_consent.h"
#include "platform/memory_secure_store.h"
#include "support/fake_back_end.h"
#include "support/json_fields.h"

using corvane::HelperError;
using corvane::NativeInput;
using corvane::json::Json;
using corvane::testing::FakeBackEnd;
using corvane::testing::fields;
using corvane::testing::runTask;
using corvane::testing::waitUntil;
using namespace std::chrono_literals;

namespace {

// NativeInput needs an event loop from the first test on.
class WithApplication : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corvane::testing::ensureApplication(); }
};
class NativeInputFake : public WithApplication {};
class NativeInputScripted : public WithApplication {};
class NativeInputX11 : public WithApplication {};

// A stand-in helper: a shell script run with the helper's arguments.
class ScriptedHelper {
public:
    explicit ScriptedHelper(const QString& body) {
        const QString path = dir_.filePath(QStringLiteral("helper.sh"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            throw std::runtime_error("cannot write the script");
        }
        file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("CORVANE_INPUT_HELPER", path.toLocal8Bit());
    }

private:
    QTemporaryDir dir_;
};

// Answers every request with a reply built by a sed replacement of the request line, in which \1
// is the request's id.
QString answering(const QString& reply) {
    return QStringLiteral("exec sed -u 's/.*\"requestId\":\"\\([^\"]*\\)\".*/%1/'").arg(reply);
}

const QString kCapabilities = QStringLiteral(R"({"ok":true,"requestId":"\1","result":{"supported":true}})");

Json call(NativeInput& native, const char* type, const Json& members = Json::object(),
          std::chrono::milliseconds timeout = NativeInput::kRequestTimeout) {
    return runTask(native.call(QString::fromLatin1(type), members, timeout));
}

// The failure of a call: code and message.
std::pair<QString, QString> failure(NativeInput& native, const char* type,
                                    const Json& members = Json::object(),
                                    std::chrono::milliseconds timeout = NativeInput::kRequestTimeout) {
    try {
        call(native, type, members, timeout);
    } catch (const HelperError& e) {
        return {e.code, e.message};
    }
    return {};
}

Json grant(std::uint64_t epoch) {
    return fields({{"sessionId", "s1"}, {"permissionEpoch", epoch}, {"allowControl", true}});
}

Json input(std::uint64_t seq, const Json& event) {
    return fields({{"sessionId", "s1"}, {"permissionEpoch", 1}, {"seq", seq}, {"event", event}});
}

TEST_F(NativeInputFake, ProbeReadsTheCapabilitiesAndRequestsReachTheBackEnd) {
    FakeBackEnd fake;
    fake.control(
        fields({{"displays", Json::array({fields({{"id", "d1"}, {"width", 800}, {"height", 600}})})}}));
    NativeInput native;
    EXPECT_FALSE(native.available());
    EXPECT_EQ(native.reason(), QStringLiteral("Native input helper is not installed"));
    runTask(native.probe());
    ASSERT_TRUE(native.available());
    EXPECT_TRUE(native.running());
    EXPECT_EQ(native.reason(), QStringLiteral("Native input available"));
    EXPECT_EQ(native.guard(), QStringLiteral("fake"));
    ASSERT_EQ(native.displays().size(), 1u);
    EXPECT_EQ(native.displays()[0]["id"], "d1");

    EXPECT_EQ(call(native, "grant", grant(1)), Json::parse(R"({"allowControl":true,"permissionEpoch":1})"));
    EXPECT_EQ(call(native, "input", input(1, Json::parse(R"({"kind":"pointer_down","button":0})"))),
              Json::object());
    EXPECT_EQ(call(native, "input", input(2, Json::parse(R"({"kind":"pointer_up","button":7})"))),
              Json::parse(R"({"applied":false,"ignored":"unsupported_button"})"));
    EXPECT_EQ(fake.log(), std::vector<std::string>{"button 0 down"});
    // The helper's own refusals keep their code and message.
    EXPECT_EQ(failure(native, "input", input(2, Json::parse(R"({"kind":"release_all"})"))),
              std::pair(QStringLiteral("STALE_SEQUENCE"),
                        QStringLiteral("An input sequence was repeated or arrived out of order")));
    runTask(native.close());
    EXPECT_FALSE(native.running());
    EXPECT_FALSE(native.available());
    EXPECT_EQ(failure(native, "heartbeat"),
              std::pair(QStringLiteral("HELPER_CLOSED"),
                        QStringLiteral("Keyboard and mouse control is not running")));
}

TEST_F(NativeInputFake, TheHelperProtectsThisProcess) {
    FakeBackEnd fake;
    NativeInput native;
    runTask(native.probe());
    const Json capabilities = call(native, "capabilities");
    const Json pids = capabilities["protectedPids"];
    EXPECT_NE(std::find(pids.begin(), pids.end(), Json(QCoreApplication::applicationPid())), pids.end())
        << capabilities.dump();
    runTask(native.close());
}

TEST_F(NativeInputFake, CapabilityFieldsAreReadLeniently) {
    FakeBackEnd fake;
    fake.control(fields({{"extraCapabilities", fields({{"displays", Json::array({5, fields({{"id", "d2"}})})},
                                                       {"guard", 5},
                                                       {"reason", 0},
                                                       {"consent", "portal"},
                                                       {"consented", "yes"}})}}));
    NativeInput native;
    runTask(native.probe());
    EXPECT_TRUE(native.available());
    EXPECT_EQ(native.displays(), Json::parse(R"([{"id":"d2"}])"));
    EXPECT_EQ(native.guard(), QStringLiteral("5"));
    EXPECT_EQ(native.reason(), QStringLiteral("0"));
    EXPECT_TRUE(native.portalConsent());
    EXPECT_FALSE(native.consented());
    runTask(native.close());
}

TEST_F(NativeInputFake, DisplaysThatAreNoListMakeTheProbeFail) {
    FakeBackEnd fake;
    fake.control(fields({{"extraCapabilities", fields({{"displays", fields({{"id", "d"}})}})}}));
    NativeInput native;
    runTask(native.probe());
    EXPECT_FALSE(native.available());
    EXPECT_FALSE(native.running());
    EXPECT_EQ(
        native.reason(),
        QStringLiteral("Keyboard and mouse control is unavailable: the input helper could not be started"));
}

TEST_F(NativeInputFake, AnUnavailableBackEndGivesItsReason) {
    FakeBackEnd fake;
    fake.control(fields({{"unavailable", "No display to control"}}));
    NativeInput native;
    runTask(native.probe());
    EXPECT_FALSE(native.available());
    EXPECT_TRUE(native.running());
    EXPECT_EQ(native.reason(), QStringLiteral("Native input is unavailable: No display to control"));
    runTask(native.close());
}

TEST_F(NativeInputFake, HostWindowHintsGoOnlyToAGuardingHelperAndOnlyWhenTheyChange) {
    FakeBackEnd fake;
    NativeInput native;
    native.setHostWindow(true, false);  // stored; no helper yet
    fake.control(fields({{"guard", "app"}}));
    runTask(native.probe());  // a guarding helper hears the stored state at once
    EXPECT_EQ(fake.log(), std::vector<std::string>{"host_window outside focused"});
    native.setHostWindow(true, false);
    native.setHostWindow(false, true);
    EXPECT_TRUE(waitUntil([&] { return fake.log().size() == 2; }));
    EXPECT_EQ(fake.log().back(), "host_window inside unfocused");
    runTask(native.close());

    fake.control(fields({{"guard", "none"}}));
    runTask(native.probe());
    native.setHostWindow(true, true);
    call(native, "capabilities");  // anything the hint would have caused has been logged by now
    EXPECT_EQ(fake.log().size(), 2u);
    runTask(native.close());
}

TEST_F(NativeInputFake, ConsentAsksWithTheStoredTokenAndAGenerousTimeout) {
    FakeBackEnd fake;
    fake.control(fields({{"consentResult", fields({{"restoreToken", "t2"}})}}));
    NativeInput native;
    runTask(native.probe());
    EXPECT_EQ(runTask(native.consent(QStringLiteral("t1"))), std::optional(QStringLiteral("t2")));
    EXPECT_TRUE(native.consented());
    fake.control(fields({{"consentResult", fields({{"restoreToken", ""}})}}));
    EXPECT_EQ(runTask(native.consent(std::nullopt)), std::nullopt);
    EXPECT_EQ(fake.log(), (std::vector<std::string>{"consent t1 180000", "consent - 180000"}));
    runTask(native.close());
    EXPECT_FALSE(native.consented());
}

TEST_F(NativeInputFake, PortalConsentKeepsTheSystemsTokenAndShowsThePromptOnlyWithoutOne) {
    FakeBackEnd fake;
    NativeInput native;
    // Every helper process starts with a fresh script, and a running one takes the next command
    // itself, so the old helper ends before the new one is told to ask for the portal.
    const auto probePortalHelper = [&] {
        runTask(native.close());
        fake.control(fields({{"extraCapabilities", fields({{"consent", "portal"}})}}));
        runTask(native.probe());
    };
    corvane::platform::MemorySecureStore secrets;
    std::vector<std::optional<QString>> prompts;
    corvane::PortalConsent consent(native, secrets, [&] { prompts.push_back(consent.prompt()); });
    fake.control(fields({{"consentResult", fields({{"restoreToken", "t1"}})}}));
    probePortalHelper();
    ASSERT_TRUE(native.portalConsent());
    runTask(consent.ensure());
    EXPECT_EQ(secrets.entries().value(QString::fromLatin1(corvane::PortalConsent::kTokenKey)),
              QStringLiteral("t1"));
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_TRUE(prompts[0].has_value());
    EXPECT_FALSE(prompts[1].has_value());
    runTask(consent.ensure());  // consented already: nothing asked
    EXPECT_EQ(fake.log(), std::vector<std::string>{"consent - 180000"});

    // With a stored token no prompt shows; a refusal reaches the caller; a store that cannot be
    // written does not fail the consent.
    probePortalHelper();
    secrets.setWritable(false);
    fake.control(fields({{"consentResult", fields({{"restoreToken", "t2"}})}}));
    runTask(consent.ensure());
    EXPECT_EQ(prompts.size(), 2u);
    EXPECT_EQ(fake.log().back(), "consent t1 180000");
    probePortalHelper();
    fake.control(fields({{"consentError", fields({{"code", "CONSENT_DENIED"}, {"message", "No"}})}}));
    try {
        runTask(consent.ensure());
        ADD_FAILURE() << "the refusal did not reach the caller";
    } catch (const HelperError& e) {
        EXPECT_EQ(e.code, QStringLiteral("CONSENT_DENIED"));
    }
    EXPECT_FALSE(consent.prompt().has_value());
    runTask(native.close());
}

TEST_F(NativeInputFake, TheHelpersEndFailsWhatWaitsAndTellsTheOwner) {
    FakeBackEnd fake;
    NativeInput native;
    int exits = 0;
    native.onExit = [&] { ++exits; };
    runTask(native.probe());
    call(native, "stop");  // the helper ends by itself after answering
    EXPECT_TRUE(waitUntil([&] { return !native.running(); }));
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(native.available());

    // A detached helper's end is no news.
    runTask(native.probe());
    const auto stop = native.detach();
    runTask(stop());
    EXPECT_EQ(exits, 1);
}

// Answers the first request (the probe's "capabilities") with support, and every later one with
// the reply given.
QString answeringAfterProbe(const QString& reply) {
    return QStringLiteral(
               "exec sed -u -e '1s/.*\"requestId\":\"\\([^\"]*\\)\".*/%1/' "
               "-e '1!s/.*\"requestId\":\"\\([^\"]*\\)\".*/%2/'")
        .arg(kCapabilities, reply);
}

TEST_F(NativeInputScripted, RequestIdsCountOnAcrossHelpersAndStopIsTheLastLine) {
    QTemporaryDir dir;
    const QString requests = dir.filePath(QStringLiteral("requests"));
    ScriptedHelper helper(
        QStringLiteral("tee -a '%1' | ").arg(requests) +
        answering(QStringLiteral(R"({"ok":true,"requestId":"\1","result":{"supported":true,"id":"\1"}})")));
    NativeInput native;
    runTask(native.probe());
    ASSERT_TRUE(native.available());
    EXPECT_EQ(call(native, "heartbeat")["id"], "2");
    runTask(native.close());
    runTask(native.probe());
    EXPECT_EQ(call(native, "heartbeat", fields({{"sessionId", "s"}, {"permissionEpoch", 3}}))["id"], "4");
    runTask(native.close());

    QFile file(requests);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[0], QByteArray(R"({"requestId":"1","type":"capabilities"})"));
    EXPECT_EQ(lines[2], QByteArray(R"({"requestId":"shutdown","type":"stop"})"));
    EXPECT_EQ(lines[4],
              QByteArray(R"({"requestId":"4","type":"heartbeat","sessionId":"s","permissionEpoch":3})"));
    EXPECT_EQ(lines[5], QByteArray(R"({"requestId":"shutdown","type":"stop"})"));
}

struct ReplyCase {
    const char* name;
    const char* reply;  // sed replacement; \1 is the request's id
    std::optional<Json> result;
    QString code;
    QString message;
};

class ReplyShapes : public ::testing::TestWithParam<ReplyCase> {
protected:
    static void SetUpTestSuite() { corvane::testing::ensureApplication(); }
};

TEST_P(ReplyShapes, BecomeResultsOrHelperErrors) {
    const ReplyCase& c = GetParam();
    ScriptedHelper helper(answeringAfterProbe(QString::fromLatin1(c.reply)));
    NativeInput native;
    int exits = 0;
    native.onExit = [&] { ++exits; };
    runTask(native.probe());
    ASSERT_TRUE(native.available());
    if (c.result) {
        EXPECT_EQ(call(native, "heartbeat"), *c.result);
    } else {
        EXPECT_EQ(failure(native, "heartbeat"), std::pair(c.code, c.message));
    }
    runTask(native.close());
    EXPECT_EQ(exits, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyShapes,
    ::testing::Values(
        ReplyCase{"result_null", R"({"ok":true,"requestId":"\1","result":null})", Json::object()},
        ReplyCase{"result_absent", R"({"ok":true,"requestId":"\1"})", Json::object()},
        ReplyCase{"result_object", R"({"ok":true,"requestId":"\1","result":{"a":[1]}})",
                  Json::parse(R"({"a":[1]})")},
        ReplyCase{"ok_as_text", R"({"ok":"true","requestId":"\1","result":{}})", std::nullopt,
                  QStringLiteral("HELPER_ERROR"), QStringLiteral("The input helper refused the request")},
        ReplyCase{"error_as_text", R"({"ok":false,"requestId":"\1","error":"no"})", std::nullopt,
                  QStringLiteral("HELPER_ERROR"), QStringLiteral("The input helper refused the request")},
        ReplyCase{"error_without_message", R"({"ok":false,"requestId":"\1","error":{"code":"NOPE"}})",
                  std::nullopt, QStringLiteral("NOPE"),
                  QStringLiteral("The input helper refused the request")},
        ReplyCase{"error_with_both",
                  R"({"ok":false,"requestId":"\1","error":{"code":"INPUT_FAILED","message":"gone"}})",
                  std::nullopt, QStringLiteral("INPUT_FAILED"), QStringLiteral("gone")},
        ReplyCase{"another_request_id", R"({"ok":true,"requestId":"x\1","result":{}})", std::nullopt,
                  QStringLiteral("HELPER_TIMEOUT"), QStringLiteral("The input helper stopped responding")}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

TEST_F(NativeInputScripted, AnUnreadableReplyFailsItsRequestAtOnceAndEndsTheHelper) {
    ScriptedHelper helper(answeringAfterProbe(QStringLiteral(R"({"ok":true,"requestId":"\1","result":5})")));
    NativeInput native;
    int exits = 0;
    native.onExit = [&] { ++exits; };
    runTask(native.probe());
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(failure(native, "heartbeat", Json::object(), 10s),
              std::pair(QStringLiteral("HELPER_ERROR"),
                        QStringLiteral("The input helper sent a reply that could not be read")));
    EXPECT_LT(elapsed.elapsed(), 5000);  // not left to its time-out
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(native.running());
    EXPECT_FALSE(native.available());
}

TEST_F(NativeInputScripted, ALineThatIsNoJsonEndsTheHelperAndFailsWhatWaits) {
    ScriptedHelper helper(answeringAfterProbe(QStringLiteral("not json")));
    NativeInput native;
    int exits = 0;
    native.onExit = [&] { ++exits; };
    runTask(native.probe());
    EXPECT_EQ(failure(native, "heartbeat", Json::object(), 10s).first, QStringLiteral("HELPER_CLOSED"));
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(native.running());
}

TEST_F(NativeInputScripted, OutputThatIsNoUtf8EndsTheHelper) {
    ScriptedHelper helper(
        QStringLiteral("read line; echo '%1'; read line; printf 'x\\377\\n'; exec cat > /dev/null")
            .arg(QString(kCapabilities).replace(QStringLiteral("\\1"), QStringLiteral("1"))));
    NativeInput native;
    int exits = 0;
    native.onExit = [&] { ++exits; };
    runTask(native.probe());
    ASSERT_TRUE(native.available());
    EXPECT_EQ(failure(native, "heartbeat", Json::object(), 10s),
              std::pair(QStringLiteral("HELPER_CLOSED"), QStringLiteral("The input helper stopped")));
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(native.running());
}

TEST_F(NativeInputScripted, ASilentHelperTimesOut) {
    ScriptedHelper helper(
        QStringLiteral("exec sed -u -n '1s/.*\"requestId\":\"\\([^\"]*\\)\".*/%1/p'").arg(kCapabilities));
    NativeInput native;
    runTask(native.probe());
    ASSERT_TRUE(native.available());
    EXPECT_EQ(
        failure(native, "heartbeat", Json::object(), 100ms),
        std::pair(QStringLiteral("HELPER_TIMEOUT"), QStringLiteral("The input helper stopped responding")));
    EXPECT_TRUE(native.running());  // a time-out alone does not end the helper
    runTask(native.close());
}

TEST_F(NativeInputScripted, AHelperThatCannotStartOrDoesNotAnswerIsUnavailableAndSaysWhy) {
    const struct {
        QString body;  // empty: no program
        QString reason;
    } cases[] = {
        {QString(),
         QStringLiteral("Keyboard and mouse control is unavailable: the input helper could not be started")},
        {QStringLiteral("exec cat > /dev/null"),
         QStringLiteral(
             "Keyboard and mouse control is unavailable: the input helper did not answer within 10 s "
             "of its start")},
    };
    for (const auto& c : cases) {
        std::optional<ScriptedHelper> helper;
        if (c.body.isEmpty()) {
            qputenv("CORVANE_INPUT_HELPER", "/nonexistent/corvane-input");
        } else {
            helper.emplace(c.body);
        }
        NativeInput native;
        runTask(native.probe(), 30000);  // beyond the start-up limit
        EXPECT_FALSE(native.available());
        EXPECT_FALSE(native.running());
        EXPECT_EQ(native.reason(), c.reason);
    }
}

// Once in 22 starts at a load of 22, the helper took longer than the 2 s of a request to answer
// its first one, and the session began without remote control.
TEST_F(NativeInputScripted, AHelperThatAnswersLateOnABusyMachineIsAvailable) {
    ScriptedHelper helper(QStringLiteral("sleep 3; ") + answering(kCapabilities));
    NativeInput native;
    runTask(native.probe(), 30000);  // beyond the start-up limit
    EXPECT_TRUE(native.available()) << native.reason().toStdString();
    EXPECT_TRUE(native.running());
    runTask(native.close());
}

// At machine load 40 a new helper answered its grant and its first input in up to 2.6 s, and control
// went off although the helper was fine: only what follows its first input has the usual limit.
TEST_F(NativeInputScripted, AGrantAndAFirstInputMayAnswerAsLateAsTheStart) {
    ScriptedHelper helper(QStringLiteral(R"sh(read line
printf '%s\n' '{"ok":true,"requestId":"1","result":{"supported":true}}'
while read line; do
  sleep 3
  printf '%s\n' "$line" | sed 's/.*"requestId":"\([^"]*\)".*/{"ok":true,"requestId":"\1","result":{}}/'
done)sh"));
    NativeInput native;
    runTask(native.probe());
    ASSERT_TRUE(native.available());
    EXPECT_EQ(runTask(native.call(QStringLiteral("grant")), 30000), Json::object());
    EXPECT_EQ(runTask(native.call(QStringLiteral("input")), 30000), Json::object());
    EXPECT_EQ(
        failure(native, "input", Json::object(), NativeInput::kRequestTimeout),
        std::pair(QStringLiteral("HELPER_TIMEOUT"), QStringLiteral("The input helper stopped responding")));
    runTask(native.close());
}

TEST_F(NativeInputScripted, AHelperThatIgnoresStopIsKilled) {
    ScriptedHelper helper(
        QStringLiteral("trap '' TERM INT; read line; echo '%1'; exec sleep 60")
            .arg(QString(kCapabilities).replace(QStringLiteral("\\1"), QStringLiteral("1"))));
    NativeInput native;
    runTask(native.probe());
    ASSERT_TRUE(native.available());
    QElapsedTimer elapsed;
    elapsed.start();
    runTask(native.close());
    EXPECT_GE(elapsed.elapsed(), 1900);
    EXPECT_FALSE(native.running());
}

TEST_F(NativeInputX11, ProbesTheDesktopUnderXvfb) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "no X display";
    }
    qunsetenv("CORVANE_INPUT_BACKEND");
    qputenv("CORVANE_INPUT_HELPER", CORVANE_INPUT_BINARY);
    NativeInput native;
    runTask(native.probe());
    EXPECT_TRUE(native.available()) << native.reason().toStdString();
    EXPECT_GE(native.displays().size(), 1u);
    EXPECT_EQ(call(native, "grant", grant(1))["allowControl"], true);
    EXPECT_EQ(call(native, "input", input(1, Json::parse(R"({"kind":"pointer_move","x":0.5,"y":0.5})"))),
              Json::object());
    runTask(native.close());
}

}  // namespace
