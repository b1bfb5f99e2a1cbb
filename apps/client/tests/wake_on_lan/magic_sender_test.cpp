#include <gtest/gtest.h>

#include <QHostAddress>
#include <QUdpSocket>

#include "corvane/testing/qt_application.h"
#include "corvane/testing/run_task.h"
#include "wake_on_lan/mac_address.h"
#include "wake_on_lan/magic_sender.h"

namespace corvane::wol {
namespace {

using std::chrono::milliseconds;
using testing::runTask;

struct Sent {
    QByteArray packet;
    QString address;
    quint16 port;
};

class RecordingSocket : public PacketSocket {
public:
    RecordingSocket(std::vector<Sent>& sent, std::optional<quint32>& boundTo, bool opens, qint64 handedOver)
        : sent_(sent), boundTo_(boundTo), opens_(opens), handedOver_(handedOver) {}
    bool open(std::optional<quint32> localAddress) override {
        boundTo_ = localAddress;
        return opens_;
    }
    qint64 send(const QByteArray& packet, quint32 address, quint16 port) override {
        sent_.push_back({packet, intToIpv4(address), port});
        return handedOver_ < 0 ? handedOver_ : std::min<qint64>(handedOver_, packet.size());
    }

private:
    std::vector<Sent>& sent_;
    std::optional<quint32>& boundTo_;
    bool opens_;
    qint64 handedOver_;
};

class MagicSender : public ::testing::Test {
protected:
    corvane::testing::CoreApplication app_{"magic-sender-test"};
};

QByteArray mac(const char* text) {
    return *parseMac(QString::fromLatin1(text));
}

TEST_F(MagicSender, SendsEachMacToEachTargetAndPortInRounds) {
    struct Case {
        const char* name;
        QList<QByteArray> macs;
        std::optional<quint32> local;
        bool opens;
        qint64 handedOver;
        int sends;
        int count;
        std::optional<QString> reason;
    };
    const QByteArray a = mac("aa:bb:cc:dd:ee:01");
    const QByteArray b = mac("aa:bb:cc:dd:ee:02");
    const Case cases[] = {
        {"local address found", {a}, 0xC0A8011Eu, true, 102, 8, 8, std::nullopt},
        {"no local address", {a}, std::nullopt, true, 102, 4, 4, std::nullopt},
        {"two macs", {a, b}, 0xC0A8011Eu, true, 102, 16, 16, std::nullopt},
        {"short sends count for nothing", {a}, std::nullopt, true, 50, 4, 0, QStringLiteral("not_sent")},
        {"failed sends go on", {a}, std::nullopt, true, -1, 4, 0, QStringLiteral("not_sent")},
        {"socket cannot open", {a}, std::nullopt, false, 102, 0, 0, QStringLiteral("socket_error")},
        {"no macs", {}, std::nullopt, true, 102, 0, 0, QStringLiteral("bad_request")},
        {"a group mac",
         {a, mac("01:00:5e:00:00:01")},
         std::nullopt,
         true,
         102,
         0,
         0,
         QStringLiteral("bad_request")},
    };
    const Ipv4Net network = *Ipv4Net::parse(QStringLiteral("192.168.1.0/24"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Sent> sent;
        std::optional<quint32> boundTo;
        MagicSendOptions options;
        options.gap = milliseconds(0);
        options.localOn = [&](const Ipv4Net&) { return c.local; };
        const WolSendResult result = runTask(sendMagicPackets(
            c.macs, network, std::make_unique<RecordingSocket>(sent, boundTo, c.opens, c.handedOver),
            options));
        EXPECT_EQ(int(sent.size()), c.sends);
        EXPECT_EQ(result.count, c.count);
        EXPECT_EQ(result.reason, c.reason);
        if (c.opens && !c.macs.isEmpty() && c.reason != QStringLiteral("bad_request")) {
            EXPECT_EQ(boundTo, c.local);
        }
    }
}

TEST_F(MagicSender, GoesToTheDirectedBroadcastFirstThenTheLimitedOne) {
    std::vector<Sent> sent;
    std::optional<quint32> boundTo;
    MagicSendOptions options;
    options.gap = milliseconds(0);
    options.localOn = [](const Ipv4Net&) { return std::optional<quint32>(0x0A000005u); };
    const QByteArray a = mac("02:00:00:00:00:01");
    const QByteArray b = mac("02:00:00:00:00:02");
    runTask(sendMagicPackets({a, b}, *Ipv4Net::parse(QStringLiteral("10.0.0.0/8")),
                             std::make_unique<RecordingSocket>(sent, boundTo, true, 102), options));
    ASSERT_EQ(sent.size(), 16u);
    const QStringList firstRound = {
        QStringLiteral("10.255.255.255:9"),
        QStringLiteral("10.255.255.255:7"),
        QStringLiteral("255.255.255.255:9"),
        QStringLiteral("255.255.255.255:7"),
    };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(sent[i].address + ':' + QString::number(sent[i].port), firstRound[i % 4]) << i;
        EXPECT_EQ(sent[i].packet, magicPacket(i < 4 ? a : b)) << i;
        EXPECT_EQ(sent[i + 8].packet, sent[i].packet) << i;
    }
}

// Real datagrams on this namespace's loopback, in place of the broadcast address.
TEST_F(MagicSender, RealPacketsReachAListener) {
    QUdpSocket listener;
    ASSERT_TRUE(listener.bind(QHostAddress::LocalHost, 0));
    MagicSendOptions options;
    options.gap = milliseconds(10);
    options.ports = {listener.localPort()};
    options.localOn = [](const Ipv4Net&) { return std::optional<quint32>(); };
    options.limitedBroadcast = 0x7F000001u;
    const QByteArray a = mac("aa:bb:cc:dd:ee:01");
    const WolSendResult result = runTask(
        sendMagicPackets({a}, *Ipv4Net::parse(QStringLiteral("192.168.1.0/24")), udpPacketSocket(), options));
    EXPECT_EQ(result.count, 2);
    int received = 0;
    while (listener.waitForReadyRead(1000) || listener.hasPendingDatagrams()) {
        while (listener.hasPendingDatagrams()) {
            QByteArray datagram(int(listener.pendingDatagramSize()), '\0');
            listener.readDatagram(datagram.data(), datagram.size());
            EXPECT_EQ(datagram, magicPacket(a));
            ++received;
        }
        if (received == 2) {
            break;
        }
    }
    EXPECT_EQ(received, 2);
}

}  // namespace
}  // namespace corvane::wol
