#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "rtc/connection_route.h"

using namespace corvane::rtc;
using Json = nlohmann::ordered_json;

namespace {

Json candidate(const char* id, const char* type, const char* relayProtocol = nullptr) {
    Json report{{"id", id}, {"type", "local-candidate"}, {"candidateType", type}};
    if (relayProtocol != nullptr) {
        report["relayProtocol"] = relayProtocol;
    }
    return report;
}

Json pair(const char* id, const char* local, const char* remote) {
    return Json{
        {"id", id}, {"type", "candidate-pair"}, {"localCandidateId", local}, {"remoteCandidateId", remote}};
}

Json transport(const char* id, const char* selected) {
    return Json{{"id", id}, {"type", "transport"}, {"selectedCandidatePairId", selected}};
}

}  // namespace

TEST(ConnectionRoute, LabelsAndTexts) {
    const ConnectionRoute direct("host", "srflx", "");
    EXPECT_FALSE(direct.relayed());
    EXPECT_EQ(direct.label(), "Direct");
    EXPECT_EQ(direct.toString(), "local=host remote=srflx");
    const ConnectionRoute relayed("host", "relay", "tcp");
    EXPECT_TRUE(relayed.relayed());
    EXPECT_EQ(relayed.label(), "Relayed (TURN)");
    EXPECT_EQ(relayed.toString(), "local=host remote=relay relayProtocol=tcp");
}

TEST(ConnectionRoute, FollowsTheTransportsSelectedPair) {
    const StatsReports reports = {
        candidate("l1", "host"), candidate("l2", "relay", "udp"), candidate("r1", "host"),
        pair("p1", "l1", "r1"),  pair("p2", "l2", "r1"),          transport("t1", "p1"),
        transport("t2", "p2"),  // a later transport overrides an earlier one
    };
    const auto route = selectedRoute(reports);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->toString(), "local=relay remote=host relayProtocol=udp");
}

TEST(ConnectionRoute, ALaterReportWithTheSameIdReplacesTheEarlierOne) {
    const StatsReports reports = {candidate("l1", "host"), candidate("r1", "host"), pair("p1", "l1", "r1"),
                                  transport("t1", "p1"), candidate("l1", "relay", "tcp")};
    EXPECT_EQ(selectedRoute(reports)->toString(), "local=relay remote=host relayProtocol=tcp");
}

TEST(ConnectionRoute, FallsBackToTheNominatedSucceededPair) {
    Json waiting = pair("p1", "l1", "r1");
    waiting["nominated"] = true;
    waiting["state"] = "in-progress";
    Json chosen = pair("p2", "l2", "r1");
    chosen["nominated"] = true;
    chosen["state"] = "succeeded";
    const StatsReports reports = {
        candidate("l1", "host"),   candidate("l2", "prflx"), candidate("r1", "relay"), waiting, chosen,
        transport("t1", "missing")};
    EXPECT_EQ(selectedRoute(reports)->toString(), "local=prflx remote=relay");
}

TEST(ConnectionRoute, NoRouteWithoutBothCandidates) {
    EXPECT_FALSE(selectedRoute({}));
    EXPECT_FALSE(selectedRoute({candidate("r1", "host"), pair("p1", "l1", "r1"), transport("t1", "p1")}));
    EXPECT_FALSE(selectedRoute(
        {candidate("l1", "host"), Json{{"id", "p1"}, {"type", "candidate-pair"}}, transport("t1", "p1")}));
}
