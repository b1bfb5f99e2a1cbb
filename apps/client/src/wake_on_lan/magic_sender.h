#pragma once
// Sends magic packets to the broadcast addresses of a network: the network's own (when this
// computer has an address on it) and the limited broadcast, on ports 9 and 7, in two rounds.
#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "wake_on_lan/ipv4_net.h"

namespace corvane::wol {

// Where the packets go out: a UDP socket in the product, a recorder in tests.
class PacketSocket {
public:
    virtual ~PacketSocket() = default;
    // Binds to the address (none: any) with broadcast allowed; false on a socket error.
    virtual bool open(std::optional<quint32> localAddress) = 0;
    // The bytes handed to the network, or -1 on an error.
    virtual qint64 send(const QByteArray& packet, quint32 address, quint16 port) = 0;
};

std::unique_ptr<PacketSocket> udpPacketSocket();

struct WolSendResult {
    int count = 0;                  // packets handed over in full
    std::optional<QString> reason;  // "bad_request", "socket_error" or "not_sent" when none was
};

struct MagicSendOptions {
    QList<quint16> ports{9, 7};
    int rounds = 2;
    std::chrono::milliseconds gap{250};
    std::function<std::optional<quint32>(const Ipv4Net&)> localOn;  // none: localAddressOn
    quint32 limitedBroadcast = 0xFFFFFFFFu;
};

QCoro::Task<WolSendResult> sendMagicPackets(QList<QByteArray> macs, Ipv4Net network,
                                            std::unique_ptr<PacketSocket> socket,
                                            MagicSendOptions options = {});

}  // namespace corvane::wol
