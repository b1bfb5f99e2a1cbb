// The corvane-service program itself: its options, its default endpoint and database, the admin
// interface that out-of-process tests use, and a clean 1012 on SIGTERM.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>

#include "support/qt_app.h"
#include "support/raw_websocket.h"
#include "support/rest_client.h"

using namespace corvane::service::testing;

namespace {

class Program : public ::testing::Test {
protected:
    void SetUp() override {
        qtApp();
        ASSERT_TRUE(data.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        process.setProcessEnvironment(environment);
    }
    void TearDown() override {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Starts the program and waits for the line announcing its port (and the admin port when asked).
    void start(const QStringList& arguments, bool admin) {
        process.start(QStringLiteral(CORVANE_SERVICE_PROGRAM), arguments);
        ASSERT_TRUE(process.waitForStarted(5000));
        const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        const QRegularExpression adminLine(QStringLiteral("test interface on 127\\.0\\.0\\.1:(\\d+)"));
        ASSERT_TRUE(spinUntil([&] {
            output += QString::fromUtf8(process.readAllStandardOutput());
            return listening.match(output).hasMatch() && (!admin || adminLine.match(output).hasMatch());
        })) << output.toStdString()
            << process.readAllStandardError().toStdString();
        port = static_cast<quint16>(listening.match(output).captured(1).toUInt());
        if (admin) {
            adminPort = static_cast<quint16>(adminLine.match(output).captured(1).toUInt());
        }
    }

    // Runs the program to its end; answers the exit code, with its output in output.
    int runToEnd(const QStringList& arguments) {
        process.start(QStringLiteral(CORVANE_SERVICE_PROGRAM), arguments);
        EXPECT_TRUE(process.waitForFinished(5000));
        output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        return process.exitCode();
    }

    QTemporaryDir data;
    QProcess process;
    QString output;
    quint16 port = 0;
    quint16 adminPort = 0;
};

Json registration(const std::string& name) {
    return {{"name", name}, {"platform", "linux"}, {"capabilities", {"screen.view", "chat"}}};
}

}  // namespace

TEST_F(Program, WithoutOptionsItServesTheBuiltInEndpointFromTheDataFolder) {
    start({}, false);
    EXPECT_EQ(port, 8787);
    EXPECT_FALSE(output.contains(QStringLiteral("test interface")));
    RestClient rest(port);
    EXPECT_EQ(rest.call("GET", "/v1/auth/config").status, 200);
    EXPECT_TRUE(QFileInfo::exists(data.filePath(QStringLiteral("Corvane/corvane-service/service.sqlite"))));
}

TEST_F(Program, RefusesBadOptions) {
    const QStringList cases[] = {
        {QStringLiteral("--grace"), QStringLiteral("5")},
        {QStringLiteral("--port"), QStringLiteral("70000")},
        {QStringLiteral("--accounts"), QStringLiteral("sometimes")},
        {QStringLiteral("--listen"), QStringLiteral("localhost")},
        {QStringLiteral("--turn"), QStringLiteral("turn:127.0.0.1:3478")},
        {QStringLiteral("--stun"), QStringLiteral("http://example.com")},
        {QStringLiteral("--pair-limit"), QStringLiteral("0")},
        {QStringLiteral("--requests-per-minute"), QStringLiteral("0")},
        {QStringLiteral("--new-desks-per-minute"), QStringLiteral("many")},
        {QStringLiteral("--connections-per-address"), QStringLiteral("-1")},
        {QStringLiteral("stray")},
    };
    for (const auto& arguments : cases) {
        EXPECT_EQ(runToEnd(arguments), 2) << arguments.join(' ').toStdString();
    }
    EXPECT_EQ(runToEnd({QStringLiteral("--help")}), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("--test-admin")));
}

TEST_F(Program, ADatabaseItCannotOpenStopsItWithAReason) {
    EXPECT_EQ(runToEnd({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--database"),
                        data.filePath(QStringLiteral("missing/folder/service.sqlite"))}),
              1);
    EXPECT_TRUE(output.contains(QStringLiteral("cannot open the database"))) << output.toStdString();
}

TEST_F(Program, ASecondServiceCannotUseTheSameDatabase) {
    const QString database = data.filePath(QStringLiteral("service.sqlite"));
    start({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--database"), database}, false);
    QProcess second;
    second.start(QStringLiteral(CORVANE_SERVICE_PROGRAM),
                 {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--database"), database});
    ASSERT_TRUE(second.waitForFinished(10'000));
    EXPECT_EQ(second.exitCode(), 1) << second.readAllStandardOutput().toStdString();
    EXPECT_EQ(RestClient(port).call("GET", "/v1/auth/config").status, 200) << "the first one goes on";
}

TEST_F(Program, TheAdminInterfaceDrivesFaultsAndReadsTheOutbox) {
    QTemporaryDir secrets;
    QFile secret(secrets.filePath(QStringLiteral("turn-secret")));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("s3cret\n");
    secret.close();
    start({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--database"),
           QStringLiteral(":memory:"), QStringLiteral("--test-admin"), QStringLiteral("--turn"),
           QStringLiteral("turn:127.0.0.1:3478"), QStringLiteral("--turn-secret-file"), secret.fileName()},
          true);
    RestClient rest(port);
    RestClient admin(adminPort);

    // Sign-in codes are read from the outbox.
    ASSERT_EQ(rest.call("POST", "/v1/auth/email/start", Json{{"email", "ann@example.com"}}).status, 200);
    Reply outbox = admin.call("GET", "/admin/outbox?email=ann%40example.com");
    ASSERT_EQ(outbox.body["entries"].size(), 1u);
    EXPECT_EQ(outbox.body["entries"][0]["purpose"], "sign_in");
    ASSERT_EQ(admin.call("PUT", "/admin/faults", Json{{"mailUnavailable", true}}).status, 200);
    EXPECT_EQ(rest.call("POST", "/v1/auth/email/start", Json{{"email", "bob@example.com"}}).code(),
              "MAIL_UNAVAILABLE");
    EXPECT_EQ(admin.call("PUT", "/admin/faults", Json{{"answerDelayMs", -1}}).code(), "INVALID_REQUEST");

    // Two-step setup hands out the secret and recovery codes.
    Reply twoStep = admin.call("POST", "/admin/accounts/two-step", Json{{"email", "ann@example.com"}});
    EXPECT_EQ(twoStep.body["recoveryCodes"].size(), 10u);
    EXPECT_EQ(twoStep.body["secret"].get<std::string>().size(), 32u);

    // Announcements are checked, then reach desks.
    EXPECT_EQ(
        admin.call("PUT", "/admin/announcement", Json{{"id", "a"}, {"text", "Hi"}, {"linkUrl", "http://x"}})
            .code(),
        "INVALID_REQUEST");
    ASSERT_EQ(admin.call("PUT", "/admin/announcement", Json{{"id", "a"}, {"text", "Hi"}}).status, 200);
    EXPECT_EQ(rest.call("GET", "/v1/auth/config").body["announcement"]["text"], "Hi");

    // A desk is dropped, then blocked; the status counts what is online.
    Reply desk = rest.call("POST", "/v1/devices/register", registration("Desk"));
    const std::string deviceId = desk.body["deviceId"];
    RawWebSocket socket(port);
    socket.sendText(Json({{"type", "authenticate"}, {"token", desk.body["token"]}}).dump());
    Json authenticated = socket.nextText().value_or(Json());
    EXPECT_EQ(authenticated["relayAvailable"], true);
    EXPECT_EQ(admin.call("GET", "/admin/status").body["desksOnline"], 1);
    EXPECT_EQ(admin.call("POST", "/admin/desks/" + deviceId + "/drop").status, 200);
    EXPECT_TRUE(spinUntil([&] { return admin.call("GET", "/admin/status").body["desksOnline"] == 0; }));
    EXPECT_EQ(admin.call("POST", "/admin/desks/" + deviceId + "/block").status, 200);
    EXPECT_EQ(rest.call("GET", "/v1/sessions", std::nullopt, bearer(desk.body["token"])).code(),
              "DEVICE_BLOCKED");
    EXPECT_EQ(admin.call("POST", "/admin/desks/" + deviceId + "/unblock").status, 200);
    EXPECT_EQ(admin.call("POST", "/admin/desks/nobody/sign-out").status, 404);

    // Requests are refused with the error asked for, until the refusals end.
    const Json refusals = {{"refusals",
                            {{{"method", "POST"},
                              {"path", "/v1/auth/email/start"},
                              {"status", 503},
                              {"code", "CAPACITY"},
                              {"message", "The service is full."},
                              {"retryAfter", 30}},
                             {{"method", "POST"},
                              {"path", "/v1/sessions/*/consent"},
                              {"status", 409},
                              {"code", "UPDATE_REQUIRED"},
                              {"cause", "min_version"}}}}};
    ASSERT_EQ(admin.call("PUT", "/admin/faults", refusals).status, 200);
    Reply full = rest.call("POST", "/v1/auth/email/start", Json{{"email", "cy@example.com"}});
    EXPECT_EQ(full.status, 503);
    EXPECT_EQ(full.body["error"], Json({{"code", "CAPACITY"}, {"message", "The service is full."}}));
    EXPECT_EQ(full.retryAfter, "30");
    Reply update =
        rest.call("POST", "/v1/sessions/any-id/consent", Json::object(), bearer(desk.body["token"]));
    EXPECT_EQ(update.status, 409);
    EXPECT_EQ(update.code(), "UPDATE_REQUIRED");
    EXPECT_EQ(update.body["error"]["cause"], "min_version");
    EXPECT_EQ(rest.call("POST", "/v1/sessions/any-id/end", Json{{"reason", "host_stopped"}},
                        bearer(desk.body["token"]))
                  .code(),
              "SESSION_NOT_FOUND")
        << "other paths are answered as ever";
    for (const Json& bad :
         {Json{{"method", "GET"}, {"path", "/admin/status"}, {"status", 500}, {"code", "X"}},
          Json{{"method", "GET"}, {"path", "/v1/x"}, {"status", 200}, {"code", "X"}},
          Json{{"method", "GET"}, {"path", "/v1/x"}, {"status", 500}, {"code", "lower"}}}) {
        EXPECT_EQ(admin.call("PUT", "/admin/faults", Json{{"refusals", {bad}}}).code(), "INVALID_REQUEST")
            << bad.dump();
    }
    ASSERT_EQ(admin.call("PUT", "/admin/faults", Json{{"refusals", Json::array()}}).status, 200);
    EXPECT_EQ(
        rest.call("POST", "/v1/sessions/any-id/consent", Json::object(), bearer(desk.body["token"])).code(),
        "INVALID_REQUEST");

    EXPECT_EQ(admin.call("POST", "/admin/restart").status, 200);
    EXPECT_EQ(rest.call("GET", "/v1/auth/config").code(), "SERVICE_RESTARTING");
}

TEST_F(Program, TestOptionsRotateTokensAndLeaveVisibilityOut) {
    start(
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--database"),
         QStringLiteral(":memory:"), QStringLiteral("--rotate-tokens"), QStringLiteral("--without-presence")},
        false);
    RestClient rest(port);
    const Reply desk = rest.call("POST", "/v1/devices/register", registration("Desk"));
    Json again = registration("Desk");
    again["deviceId"] = desk.body["deviceId"];
    again["token"] = desk.body["token"];
    const Reply rotated = rest.call("POST", "/v1/devices/register", again);
    ASSERT_EQ(rotated.status, 200) << rotated.body.dump();
    EXPECT_NE(rotated.body["token"], desk.body["token"]);
    EXPECT_EQ(rest.call("GET", "/v1/devices/me/presence", std::nullopt, bearer(rotated.body["token"])).status,
              404);
}

TEST_F(Program, SigtermTellsDesksTheServiceRestartsAndExitsCleanly) {
    start({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--database"),
           QStringLiteral(":memory:")},
          false);
    RestClient rest(port);
    Reply desk = rest.call("POST", "/v1/devices/register", registration("Desk"));
    RawWebSocket socket(port);
    socket.sendText(Json({{"type", "authenticate"}, {"token", desk.body["token"]}}).dump());
    ASSERT_TRUE(socket.nextText());
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    auto closed = socket.waitCloseFrame();
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->code, 1012);
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}
