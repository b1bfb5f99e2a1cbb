#include "wol/wol_target_input.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <algorithm>

#include "protocol/body_reader.h"

namespace corvane::service {

namespace {

constexpr std::size_t kMostMacs = 4;
constexpr std::size_t kLongestText = 32;

[[noreturn]] void refuse(const std::string& message) {
    throw ApiError(400, code::kInvalidRequest, message);
}

// Six hexadecimal pairs split by ':' or '-'; not a group address and not all zero.
std::string normalMac(const std::string& text) {
    QString mac = QString::fromStdString(text).toLower();
    mac.replace(QLatin1Char('-'), QLatin1Char(':'));
    const QStringList parts = mac.split(QLatin1Char(':'));
    if (parts.size() != 6) {
        refuse("macs holds a value that is not a MAC address");
    }
    bool allZero = true;
    for (const QString& part : parts) {
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        if (part.size() != 2 || !ok) {
            refuse("macs holds a value that is not a MAC address");
        }
        allZero = allZero && value == 0;
    }
    if (allZero || (parts.front().toUInt(nullptr, 16) & 1u) != 0) {
        refuse("macs holds an address that cannot be woken");
    }
    return mac.toStdString();
}

// A network a magic packet may go to: prefix 8..30, host bits clear, not "this network",
// loopback, multicast or above.
std::string wakeableNetwork(const std::string& text) {
    const QString value = QString::fromStdString(text);
    const qsizetype slash = value.indexOf(QLatin1Char('/'));
    bool prefixOk = false;
    const int prefix = slash < 0 ? -1 : value.mid(slash + 1).toInt(&prefixOk);
    QHostAddress address;
    const bool addressOk = slash > 0 && address.setAddress(value.left(slash)) &&
                           address.protocol() == QHostAddress::IPv4Protocol &&
                           value.left(slash).count(QLatin1Char('.')) == 3;
    if (!addressOk || !prefixOk || prefix < 8 || prefix > 30) {
        refuse("network must be an IPv4 network with a prefix of 8 to 30");
    }
    const quint32 number = address.toIPv4Address();
    const quint32 mask = ~quint32(0) << (32 - prefix);
    const quint32 first = number >> 24;
    if ((number & ~mask) != 0 || first == 0 || first == 127 || first >= 224) {
        refuse("network must be an IPv4 network with a prefix of 8 to 30");
    }
    return address.toString().toStdString() + "/" + std::to_string(prefix);
}

}  // namespace

WolTargetInput readWolTarget(const Json& body) {
    const BodyReader reader(body);
    const auto macs = reader.textList("macs", kMostMacs, kLongestText);
    if (macs.empty()) {
        refuse("macs must list one to four MAC addresses");
    }
    WolTargetInput target;
    for (const std::string& mac : macs) {
        std::string normal = normalMac(mac);
        if (std::find(target.macs.begin(), target.macs.end(), normal) == target.macs.end()) {
            target.macs.push_back(std::move(normal));
        }
    }
    target.network = wakeableNetwork(reader.text("network", kLongestText));
    return target;
}

}  // namespace corvane::service
