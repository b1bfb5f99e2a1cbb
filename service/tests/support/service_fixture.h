#pragma once
// A fresh service per test: ephemeral port, in-memory database, manual clock. Helpers register desks,
// bring them online and walk a session to the state a test starts from.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "service.h"
#include "support/desk_socket.h"
#include "support/rest_client.h"
#include "util/clock.h"

namespace corvane::service::testing {

// What the desk client requests: all eight, in its order.
extern const std::vector<std::string> kAllCapabilities;
// What a desk with a working input helper offers as host, in its order.
extern const std::vector<std::string> kDeskCapabilities;

struct Desk {
    std::string deviceId;
    std::string token;
    std::string publicId;
    std::string name;
};

struct OnlineDesk {
    Desk desk;
    std::unique_ptr<DeskSocket> socket;
    Json authenticated;
};

class ServiceFixture : public ::testing::Test {
protected:
    static constexpr qint64 kStartMs = 1'800'000'000'000;  // a fixed wall-clock moment

    void SetUp() override;
    void TearDown() override;
    // Adjusts the configuration before the service starts.
    virtual void configure(ServiceConfig&) {}
    // Restarts the service on the same port and database file (tests that use a file set one).
    void restartService();

    Desk registerDesk(const std::string& name,
                      const std::vector<std::string>& capabilities = kDeskCapabilities,
                      const Json& extra = Json::object());
    // Opens a signalling socket and authenticates; the authenticated frame is kept.
    OnlineDesk goOnline(const Desk& desk, const Json& extra = Json::object());
    OnlineDesk registerOnline(const std::string& name);

    // POST /v1/sessions from controller to host; answers the reply.
    Reply requestSession(const Desk& controller, const Desk& host, const Json& extra = Json::object());
    // A session from controller to host, accepted with grant; both sockets have seen requested and accepted.
    std::string acceptedSession(OnlineDesk& controller, OnlineDesk& host,
                                const std::vector<std::string>& grant = {"screen.view", "chat"});
    // As acceptedSession, then both desks report the peer connection as connected.
    std::string connectedSession(OnlineDesk& controller, OnlineDesk& host);

    // Moves the manual clock and runs the service's timed work.
    void advance(qint64 ms);

    ManualClock clock{kStartMs};
    ServiceConfig config;
    std::unique_ptr<Service> service;
    std::unique_ptr<RestClient> rest;
};

}  // namespace corvane::service::testing
