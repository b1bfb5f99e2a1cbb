#include "wire/end_reasons.h"

#include <gtest/gtest.h>

#include <QSet>

#include "corvane/testing/print_qstring.h"

using namespace corvane;
using json = nlohmann::ordered_json;

namespace {

const QStringList allCodes = {"host_stopped",
                              "controller_stopped",
                              "request_cancelled",
                              "host_capture_ended",
                              "app_closed",
                              "connection_lost",
                              "unattended_changed",
                              "authentication_cancelled",
                              "host_rejected",
                              "request_timeout",
                              "presence_timeout",
                              "peer_disconnected",
                              "authentication_failed",
                              "server_restart",
                              "server_shutdown",
                              "service_ended",
                              "account_suspended",
                              "inactivity_timeout",
                              "authenticator_required",
                              "relay_required"};

const QSet<QString> serviceOwned = {"host_rejected",    "presence_timeout", "peer_disconnected",
                                    "server_restart",   "server_shutdown",  "service_ended",
                                    "account_suspended"};
const QSet<QString> hostStops = {"host_stopped",          "app_closed",         "connection_lost",
                                 "host_capture_ended",    "unattended_changed", "relay_required",
                                 "authentication_failed", "inactivity_timeout", "authenticator_required"};
const QSet<QString> controllerStops = {"controller_stopped", "app_closed", "connection_lost",
                                       "relay_required", "authentication_cancelled"};

bool passedOnFromService(const QString& code) {
    return serviceOwned.contains(code) && code != "host_rejected";
}

}  // namespace

TEST(EndReasons, EveryCodeIsKnownAndTheServiceOwnsItsOwnSet) {
    for (const QString& code : allCodes) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_TRUE(knownEndReason(code));
        EXPECT_TRUE(knownEndReason("  " + code + "\n"));
        EXPECT_EQ(isServiceOwnedReason(code), serviceOwned.contains(code));
        EXPECT_EQ(isServiceOwnedReason(" " + code + " "), serviceOwned.contains(code));
    }
    for (const char* unknown : {"", "   ", "HOST_STOPPED", "host stopped", "quota_exceeded", "stopped"}) {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(knownEndReason(unknown));
        EXPECT_FALSE(isServiceOwnedReason(unknown));
    }
}

TEST(EndReasons, StopMessagesCarryOnlyTheSendersReasons) {
    for (const QString& code : allCodes) {
        SCOPED_TRACE(code.toStdString());
        const json reason = code.toStdString();
        const bool fromHost = hostStops.contains(code) || passedOnFromService(code);
        const bool fromController = controllerStops.contains(code) || passedOnFromService(code);
        EXPECT_EQ(peerStopReason(reason, true), fromHost ? code : "host_stopped");
        EXPECT_EQ(peerStopReason(reason, false), fromController ? code : "controller_stopped");
    }
}

TEST(EndReasons, PeerStopReasonTrimsAndReplacesWhatItCannotRead) {
    struct Case {
        json reason;
        bool fromHost;
        const char* accepted;
    } cases[] = {
        {" app_closed\t", true, "app_closed"},
        {"host_rejected", true, "host_stopped"},  // the host declines through the service, never in a stop
        {"made_up_reason", false, "controller_stopped"},
        {"", true, "host_stopped"},
        {42, false, "controller_stopped"},
        {nullptr, true, "host_stopped"},
        {json::array({"host_stopped"}), true, "host_stopped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason.dump());
        EXPECT_EQ(peerStopReason(c.reason, c.fromHost), c.accepted);
    }
}

TEST(EndReasons, EndedByRoleAcceptsOnlyTheTwoRoles) {
    EXPECT_EQ(endedByRole("host"), "host");
    EXPECT_EQ(endedByRole("controller"), "controller");
    for (const json& other :
         {json("Host"), json(" host"), json(""), json("service"), json(nullptr), json(1)}) {
        SCOPED_TRACE(other.dump());
        EXPECT_EQ(endedByRole(other), std::nullopt);
    }
}

TEST(EndReasons, LateReportsTurnSharedEndsIntoThePeersStop) {
    struct Case {
        const char* reason;
        const char* role;
        const char* reported;
    } cases[] = {
        {"app_closed", "host", "controller_stopped"},
        {"app_closed", "controller", "host_stopped"},
        {"relay_required", "host", "controller_stopped"},
        {"relay_required", "controller", "host_stopped"},
        {"connection_lost", "host", "connection_lost"},
        {"host_capture_ended", "controller", "host_capture_ended"},
        {"something_else", "host", "something_else"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.reason) + " / " + c.role);
        EXPECT_EQ(lateReportReason(c.reason, c.role), c.reported);
    }
}

TEST(EndReasons, StopEnderIsTheSenderUnlessAServiceReasonNamesAnother) {
    struct Case {
        json message;
        const char* ownRole;
        const char* ender;
    } cases[] = {
        {{{"type", "stop"}, {"reason", "host_stopped"}}, "controller", "host"},
        {{{"type", "stop"}, {"reason", "controller_stopped"}}, "host", "controller"},
        // A plain stop reason cannot name another ender.
        {{{"reason", "app_closed"}, {"endedBy", "controller"}}, "controller", "host"},
        // A service reason passed on by the peer keeps the service's ender, trimmed or not.
        {{{"reason", "peer_disconnected"}, {"endedBy", "controller"}}, "controller", "controller"},
        {{{"reason", " presence_timeout "}, {"endedBy", "host"}}, "host", "host"},
        {{{"reason", "server_restart"}}, "host", "controller"},
        {{{"reason", "service_ended"}, {"endedBy", "service"}}, "host", "controller"},
        {{{"reason", "service_ended"}, {"endedBy", nullptr}}, "controller", "host"},
        // host_rejected never travels in a stop message.
        {{{"reason", "host_rejected"}, {"endedBy", "controller"}}, "controller", "host"},
        {{{"reason", 5}, {"endedBy", "controller"}}, "controller", "host"},
        {"peer_disconnected", "controller", "host"},
        {nullptr, "host", "controller"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.dump() + " / " + c.ownRole);
        EXPECT_EQ(stopEnder(c.message, c.ownRole), c.ender);
    }
}
