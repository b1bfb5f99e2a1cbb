#include <gtest/gtest.h>

#include "wake_on_lan/adapter_discovery.h"
#include "wake_on_lan/mac_address.h"
#include "wake_on_lan/wol_target.h"

namespace corvane::wol {
namespace {

using Json = nlohmann::ordered_json;

WolAdapter adapter(const char* mac, const char* ip, int prefix, int metric) {
    return {QString::fromLatin1(mac), Ipv4Net::of(QString::fromLatin1(ip), prefix), metric, {}};
}

TEST(WolTargetPick, TakesTheLowestMetricsNetworkWithItsUsableMacs) {
    struct Case {
        const char* name;
        QList<WolAdapter> adapters;
        std::optional<Json> target;
    };
    const Case cases[] = {
        {"lowest metric's network only",
         {adapter("AA-BB-CC-DD-EE-02", "10.1.0.9", 16, 35),
          adapter("aa:bb:cc:dd:ee:01", "192.168.1.20", 24, 25)},
         Json::parse(R"({"macs":["aa:bb:cc:dd:ee:01"],"network":"192.168.1.0/24"})")},
        {"same network, macs in metric order",
         {adapter("aa:bb:cc:dd:ee:02", "192.168.1.21", 24, 40),
          adapter("aa:bb:cc:dd:ee:01", "192.168.1.20", 24, 25),
          adapter("aa:bb:cc:dd:ee:01", "192.168.1.22", 24, 45)},
         Json::parse(R"({"macs":["aa:bb:cc:dd:ee:01","aa:bb:cc:dd:ee:02"],"network":"192.168.1.0/24"})")},
        {"a fifth mac is dropped",
         {adapter("02:00:00:00:00:01", "10.0.0.1", 8, 1), adapter("02:00:00:00:00:02", "10.0.0.2", 8, 2),
          adapter("02:00:00:00:00:03", "10.0.0.3", 8, 3), adapter("02:00:00:00:00:04", "10.0.0.4", 8, 4),
          adapter("02:00:00:00:00:05", "10.0.0.5", 8, 5)},
         Json::parse(
             R"({"macs":["02:00:00:00:00:01","02:00:00:00:00:02","02:00:00:00:00:03","02:00:00:00:00:04"],)"
             R"("network":"10.0.0.0/8"})")},
        {"link-local after others of equal metric",
         {adapter("aa:bb:cc:dd:ee:09", "169.254.3.4", 16, 10),
          adapter("aa:bb:cc:dd:ee:01", "192.168.1.20", 24, 10)},
         Json::parse(R"({"macs":["aa:bb:cc:dd:ee:01"],"network":"192.168.1.0/24"})")},
        {"unusable rows skipped",
         {adapter("01:00:5e:00:00:01", "192.168.1.20", 24, 1),
          adapter("aa:bb:cc:dd:ee:03", "127.0.0.1", 8, 1), adapter("aa:bb:cc:dd:ee:04", "10.0.0.1", 31, 1),
          adapter("aa:bb:cc:dd:ee:05", "bad", 24, 1), adapter("aa:bb:cc:dd:ee:06", "172.16.5.5", 12, 90)},
         Json::parse(R"({"macs":["aa:bb:cc:dd:ee:06"],"network":"172.16.0.0/12"})")},
        {"nothing usable", {adapter("00:00:00:00:00:00", "192.168.1.20", 24, 1)}, std::nullopt},
        {"no adapters", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto target = pickWolTarget(c.adapters);
        ASSERT_EQ(target.has_value(), c.target.has_value());
        if (target) {
            EXPECT_EQ(target->toJson(), *c.target);
        }
    }
}

TEST(WolWakePush, AcceptsOnlyAWholeGoodMessage) {
    const Json good = Json::parse(R"({"type":"wol.wake","wakeId":"w-1","macs":["AA:BB:CC:DD:EE:01"],)"
                                  R"("network":"192.168.1.0/24"})");
    const auto push = parseWakePush(good);
    ASSERT_TRUE(push);
    EXPECT_EQ(push->wakeId, QStringLiteral("w-1"));
    EXPECT_EQ(push->network.text(), QStringLiteral("192.168.1.0/24"));
    ASSERT_EQ(push->macs.size(), 1);
    EXPECT_EQ(formatMac(push->macs[0]), QStringLiteral("aa:bb:cc:dd:ee:01"));

    struct Case {
        const char* name;
        const char* key;
        Json value;
    };
    const Case cases[] = {
        {"five macs", "macs",
         Json::array({"02:00:00:00:00:01", "02:00:00:00:00:02", "02:00:00:00:00:03", "02:00:00:00:00:04",
                      "02:00:00:00:00:05"})},
        {"no macs", "macs", Json::array()},
        {"group mac", "macs", Json::array({"02:00:00:00:00:01", "01:00:5e:00:00:01"})},
        {"mac not text", "macs", Json::array({7})},
        {"loopback", "network", "127.0.0.0/8"},
        {"this network", "network", "0.0.0.0/8"},
        {"multicast", "network", "224.0.0.0/8"},
        {"prefix 31", "network", "10.0.0.0/31"},
        {"prefix 7", "network", "10.0.0.0/7"},
        {"host bits", "network", "192.168.1.5/24"},
        {"wakeId too long", "wakeId", std::string(129, 'x')},
        {"wakeId with a space", "wakeId", "w 1"},
        {"wakeId empty", "wakeId", ""},
        {"wakeId not text", "wakeId", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json message = good;
        message[c.key] = c.value;
        EXPECT_FALSE(parseWakePush(message));
    }
    Json longest = good;
    longest["wakeId"] = std::string(128, '~');
    EXPECT_TRUE(parseWakePush(longest));
    EXPECT_FALSE(parseWakePush(Json::array()));
}

// As the kernel writes it: a default route through the wired adapter, one through the wireless one
// with a higher metric, a network route, and a default route that is down.
constexpr const char* kProcNetRoute =
    "Iface\tDestination\tGateway "
    "\tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
    "enp3s0\t00000000\t0101A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
    "wlp2s0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
    "enp3s0\t0001A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n"
    "tun0\t00000000\t00000000\t0000\t0\t0\t50\t00000000\t0\t0\t0\t\t\t\t\t\t\t\t\t\t\t\t\t\t\n";

TEST(WolDiscovery, FindsTheAdaptersOfTheDefaultRoutes) {
    const auto routes = parseDefaultRoutes(QString::fromLatin1(kProcNetRoute));
    EXPECT_EQ(routes,
              (QList<DefaultRoute>{{QStringLiteral("enp3s0"), 100}, {QStringLiteral("wlp2s0"), 600}}));
    EXPECT_TRUE(parseDefaultRoutes(QString()).isEmpty());

    const QList<InterfaceFacts> interfaces = {
        {QStringLiteral("lo"), QStringLiteral("00:00:00:00:00:00"), true, {{QStringLiteral("127.0.0.1"), 8}}},
        {QStringLiteral("wlp2s0"),
         QStringLiteral("AA:BB:CC:DD:EE:02"),
         true,
         {{QStringLiteral("192.168.1.31"), 24}}},
        {QStringLiteral("enp3s0"),
         QStringLiteral("AA:BB:CC:DD:EE:01"),
         true,
         {{QStringLiteral("192.168.1.30"), 24}, {QStringLiteral("10.8.0.2"), 16}}},
    };
    const auto adapters = adaptersFor(routes, interfaces);
    ASSERT_EQ(adapters.size(), 3);
    EXPECT_EQ(adapters[0].metric, 100);
    EXPECT_EQ(adapters[1].network->text(), QStringLiteral("10.8.0.0/16"));
    EXPECT_EQ(
        pickWolTarget(adapters)->toJson(),
        Json::parse(R"({"macs":["aa:bb:cc:dd:ee:01","aa:bb:cc:dd:ee:02"],"network":"192.168.1.0/24"})"));

    QList<InterfaceFacts> wiredDown = interfaces;
    wiredDown[2].up = false;
    EXPECT_EQ(pickWolTarget(adaptersFor(routes, wiredDown))->macs,
              QStringList{QStringLiteral("aa:bb:cc:dd:ee:02")});
}

}  // namespace
}  // namespace corvane::wol
