#include "wake_on_lan/magic_sender.h"

#include <QCoroTimer>
#include <QHostAddress>
#include <QUdpSocket>

#include "wake_on_lan/adapter_discovery.h"
#include "wake_on_lan/mac_address.h"

namespace corvane::wol {

namespace {

class UdpPacketSocket : public PacketSocket {
public:
    bool open(std::optional<quint32> localAddress) override {
        // Qt allows broadcast on every IPv4 datagram socket it opens.
        return socket_.bind(localAddress ? QHostAddress(*localAddress) : QHostAddress(QHostAddress::AnyIPv4),
                            0);
    }
    qint64 send(const QByteArray& packet, quint32 address, quint16 port) override {
        return socket_.writeDatagram(packet, QHostAddress(address), port);
    }

private:
    QUdpSocket socket_;
};

}  // namespace

std::unique_ptr<PacketSocket> udpPacketSocket() {
    return std::make_unique<UdpPacketSocket>();
}

QCoro::Task<WolSendResult> sendMagicPackets(QList<QByteArray> macs, Ipv4Net network,
                                            std::unique_ptr<PacketSocket> socket, MagicSendOptions options) {
    if (macs.isEmpty() || !std::all_of(macs.begin(), macs.end(), usableMac)) {
        co_return WolSendResult{0, QStringLiteral("bad_request")};
    }
    const auto local = options.localOn ? options.localOn(network) : localAddressOn(network);
    if (!socket->open(local)) {
        co_return WolSendResult{0, QStringLiteral("socket_error")};
    }
    QList<quint32> targets;
    if (local) {
        targets.append(network.address | ~network.mask());
    }
    targets.append(options.limitedBroadcast);
    int count = 0;
    for (int round = 0; round < options.rounds; ++round) {
        if (round > 0) {
            co_await QCoro::sleepFor(options.gap);
        }
        for (const QByteArray& mac : macs) {
            const QByteArray packet = magicPacket(mac);
            for (const quint32 target : targets) {
                for (const quint16 port : options.ports) {
                    count += socket->send(packet, target, port) == packet.size() ? 1 : 0;
                }
            }
        }
    }
    socket.reset();
    if (count == 0) {
        co_return WolSendResult{0, QStringLiteral("not_sent")};
    }
    co_return WolSendResult{count, std::nullopt};
}

}  // namespace corvane::wol
