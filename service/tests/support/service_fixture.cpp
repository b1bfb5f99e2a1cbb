#include "support/service_fixture.h"

#include <QUuid>

#include "support/qt_app.h"

namespace corvane::service::testing {

const std::vector<std::string> kAllCapabilities = {"screen.view",     "input.control", "chat",
                                                   "files.send",      "files.receive", "clipboard.read",
                                                   "clipboard.write", "audio.listen"};
const std::vector<std::string> kDeskCapabilities = {
    "screen.view",     "chat",           "files.send",   "files.receive",
    "clipboard.write", "clipboard.read", "input.control"};

void ServiceFixture::SetUp() {
    qtApp();
    config.port = 0;
    config.databasePath = QStringLiteral(":memory:");
    config.limits.setGrace(10);
    // Tests move the clock by minutes without heartbeats; only the tests of silent desks shorten these.
    config.limits.idleSilenceMs = 3'600'000;
    config.limits.liveSilenceMs = 3'600'000;
    configure(config);
    service = std::make_unique<Service>(config, &clock);
    QString error;
    ASSERT_TRUE(service->start(&error)) << error.toStdString();
    rest = std::make_unique<RestClient>(service->port());
}

void ServiceFixture::TearDown() {
    rest.reset();
    service.reset();
}

void ServiceFixture::restartService() {
    config.port = service->port();
    service.reset();
    service = std::make_unique<Service>(config, &clock);
    QString error;
    ASSERT_TRUE(service->start(&error)) << error.toStdString();
}

Desk ServiceFixture::registerDesk(const std::string& name, const std::vector<std::string>& capabilities,
                                  const Json& extra) {
    Json body = {{"name", name}, {"platform", "linux"}, {"capabilities", capabilities}};
    for (const auto& [key, value] : extra.items()) {
        body[key] = value;
    }
    const Reply reply = rest->call("POST", "/v1/devices/register", body);
    EXPECT_EQ(reply.status, 200) << reply.body.dump();
    return {corvane::json::text(reply.body, "deviceId", 64).value_or(""),
            corvane::json::text(reply.body, "token", 256).value_or(""),
            corvane::json::text(reply.body, "publicId", 16).value_or(""), name};
}

OnlineDesk ServiceFixture::goOnline(const Desk& desk, const Json& extra) {
    OnlineDesk online{desk, std::make_unique<DeskSocket>(service->port()), Json::object()};
    EXPECT_TRUE(online.socket->open());
    online.socket->authenticate(desk.token, extra);
    online.authenticated = online.socket->expect("authenticated");
    return online;
}

OnlineDesk ServiceFixture::registerOnline(const std::string& name) {
    return goOnline(registerDesk(name));
}

Reply ServiceFixture::requestSession(const Desk& controller, const Desk& host, const Json& extra) {
    Json body = {{"targetPublicId", host.publicId},
                 {"requestId", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()},
                 {"requestedCapabilities", kAllCapabilities}};
    for (const auto& [key, value] : extra.items()) {
        body[key] = value;
    }
    return rest->call("POST", "/v1/sessions", body, bearer(controller.token));
}

std::string ServiceFixture::acceptedSession(OnlineDesk& controller, OnlineDesk& host,
                                            const std::vector<std::string>& grant) {
    const Reply requested = requestSession(controller.desk, host.desk);
    EXPECT_EQ(requested.status, 201) << requested.body.dump();
    const std::string id = corvane::json::text(requested.body, "sessionId", 64).value_or("");
    host.socket->expect("session.requested");
    controller.socket->expect("session.requested");
    const Reply consent =
        rest->call("POST", "/v1/sessions/" + id + "/consent", Json{{"accept", true}, {"capabilities", grant}},
                   bearer(host.desk.token));
    EXPECT_EQ(consent.status, 200) << consent.body.dump();
    host.socket->expect("session.accepted");
    controller.socket->expect("session.accepted");
    return id;
}

std::string ServiceFixture::connectedSession(OnlineDesk& controller, OnlineDesk& host) {
    const std::string id = acceptedSession(controller, host);
    for (OnlineDesk* desk : {&controller, &host}) {
        desk->socket->send({{"type", "session.connected"}, {"sessionId", id}});
        desk->socket->expectQuiet();
    }
    return id;
}

void ServiceFixture::advance(qint64 ms) {
    clock.advanceMs(ms);
    service->runDueWork();
}

}  // namespace corvane::service::testing
