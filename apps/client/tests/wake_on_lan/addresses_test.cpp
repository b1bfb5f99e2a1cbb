#include <gtest/gtest.h>

#include "core/errors.h"
#include "wake_on_lan/ipv4_net.h"
#include "wake_on_lan/mac_address.h"

namespace corvane::wol {
namespace {

TEST(WolAddresses, ReadsMacTexts) {
    struct Case {
        const char* text;
        const char* formatted;  // nullptr: refused
    };
    const Case cases[] = {
        {"AA-BB-CC-DD-EE-FF", "aa:bb:cc:dd:ee:ff"},
        {"aa:bb:cc:dd:ee:ff", "aa:bb:cc:dd:ee:ff"},
        {"  a:b:c:d:e:f ", "0a:0b:0c:0d:0e:0f"},
        {"aa:bb-cc:dd:ee:ff", nullptr},
        {"aabbccddeeff", nullptr},
        {"aa:bb:cc:dd:ee:ff:00", nullptr},
        {"aa:bb:cc:dd:ee", nullptr},
        {"aa:bb:cc:dd:ee:fg", nullptr},
        {"aa:bb:cc:dd:ee:100", nullptr},
        {"aa:bb:cc:dd::ff", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto mac = parseMac(QString::fromLatin1(c.text));
        ASSERT_EQ(mac.has_value(), c.formatted != nullptr);
        if (mac) {
            EXPECT_EQ(formatMac(*mac), QString::fromLatin1(c.formatted));
        }
    }
}

TEST(WolAddresses, TellsAUsableMacFromAGroupOrEmptyOne) {
    const std::pair<const char*, bool> cases[] = {
        {"02:00:00:00:00:01", true},  {"aa:bb:cc:dd:ee:01", true},  {"01:00:5e:00:00:01", false},
        {"ff:ff:ff:ff:ff:ff", false}, {"00:00:00:00:00:00", false}, {"not a mac", false},
    };
    for (const auto& [text, usable] : cases) {
        EXPECT_EQ(usableMacText(QString::fromLatin1(text)), usable) << text;
    }
    EXPECT_FALSE(usableMac(QByteArray("\x02\x00\x00\x00\x01", 5)));
}

TEST(WolAddresses, AMagicPacketIsSixFfThenTheMacSixteenTimes) {
    const QByteArray mac = *parseMac(QStringLiteral("aa:bb:cc:dd:ee:01"));
    const QByteArray packet = magicPacket(mac);
    ASSERT_EQ(packet.size(), 102);
    EXPECT_EQ(packet.left(6), QByteArray(6, char(0xFF)));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(packet.mid(6 + 6 * i, 6), mac) << i;
    }
    EXPECT_THROW(magicPacket(QByteArray(5, 'x')), ArgumentError);
}

TEST(WolAddresses, ReadsAddressesAndNetworks) {
    EXPECT_EQ(ipv4ToInt(QStringLiteral(" 192.168.001.10 ")), 0xC0A8010Au);
    for (const char* bad : {"192.168.1", "192.168.1.256", "1.2.3.4.5", "1.2.3.a", "1.2.3.0004", ""}) {
        EXPECT_FALSE(ipv4ToInt(QString::fromLatin1(bad))) << bad;
    }
    EXPECT_EQ(intToIpv4(0xC0A8010Au), QStringLiteral("192.168.1.10"));

    struct Case {
        const char* text;
        const char* broadcast;  // nullptr: refused
    };
    const Case cases[] = {
        {"192.168.1.0/24", "192.168.1.255"},
        {"10.0.0.0/8", "10.255.255.255"},
        {"0.0.0.0/0", "255.255.255.255"},
        {" 172.16.0.0/12 ", "172.31.255.255"},
        {"10.0.0.1/8", nullptr},
        {"192.168.1.5/24", nullptr},
        {"10.0.0.0/33", nullptr},
        {"10.0.0.0/ 8", nullptr},
        {"10.0.0.0", nullptr},
        {"10.0.0.0/8/8", nullptr},
        {"10.0.0.0/008", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto net = Ipv4Net::parse(QString::fromLatin1(c.text));
        ASSERT_EQ(net.has_value(), c.broadcast != nullptr);
        if (net) {
            EXPECT_EQ(net->broadcast(), QString::fromLatin1(c.broadcast));
            EXPECT_EQ(Ipv4Net::parse(net->text()), net);
        }
    }
    EXPECT_EQ(Ipv4Net::of(QStringLiteral("192.168.1.77"), 24)->text(), QStringLiteral("192.168.1.0/24"));
    EXPECT_FALSE(Ipv4Net::of(QStringLiteral("192.168.1.77"), 33));
}

}  // namespace
}  // namespace corvane::wol
