#pragma once
// A narrow link for the media, inside the harness's network namespace only: UDP on the loopback
// (both peers' media; the service's TCP passes freely) goes through an HTB class of a given rate
// whose FIFO holds a given number of packets.
//
// The queue sits where a router's would: on the way in. Packets arriving on the loopback are led
// through an ifb device and queue there, after the sending socket has let them go. A queue on the
// loopback's way out would still count its packets against the sender's socket send buffer
// (some 200 KB), so a deep one fills that buffer and the sender's own system refuses datagrams
// (SndbufErrors): a loss that no real network shows, and that hides the queue's growing delay.
//
// Both peers share the loopback, so a queue on it would also hold the controller's reports and
// congestion feedback behind the host's video, which on a real link travel the other way, through
// a queue of their own. RTCP (its packet types 200..207 sit in the second byte of the UDP payload;
// SRTP leaves that header readable) therefore passes freely (a filter that matches without an
// action lets it through); RTP, DTLS and STUN queue.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace corvane::testing {

// Runs a network tool; true when it succeeded. What it prints is dropped.
inline bool runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

inline bool tc(const QStringList& arguments) {
    return runTool(QStringLiteral("tc"), arguments);
}

inline bool ip(const QStringList& arguments) {
    return runTool(QStringLiteral("ip"), arguments);
}

inline constexpr const char* kNarrowLinkDevice = "cvlink0";

// Lifts the limit: the loopback as it was.
inline void openLink() {
    tc({"qdisc", "del", "dev", "lo", "ingress"});
    tc({"qdisc", "del", "dev", "lo", "root"});
    ip({"link", "del", kNarrowLinkDevice});
}

// A filter of the given priority for UDP arriving on the loopback; its matches and action follow.
inline QStringList udpArriving(const char* priority) {
    return {"filter", "add",    "dev", "lo",    "parent", "ffff:",    "protocol", "ip",
            "prio",   priority, "u32", "match", "ip",     "protocol", "17",       "0xff"};
}

// UDP through `kbps` with a queue of `packets`; what does not fit is dropped.
inline bool narrowLink(int kbps, int packets) {
    openLink();
    const QString device = QString::fromLatin1(kNarrowLinkDevice);
    const QString rate = QString::number(kbps) + "kbit";
    return ip({"link", "add", device, "type", "ifb"}) && ip({"link", "set", device, "up"}) &&
           tc({"qdisc", "add", "dev", device, "root", "handle", "1:", "htb", "default", "20"}) &&
           tc({"class", "add", "dev", device, "parent", "1:", "classid", "1:20", "htb", "rate", rate, "ceil",
               rate}) &&
           tc({"qdisc", "add", "dev", device, "parent", "1:20", "handle", "20:", "pfifo", "limit",
               QString::number(packets)}) &&
           tc({"qdisc", "add", "dev", "lo", "handle", "ffff:", "ingress"}) &&
           tc(udpArriving("1") +
              QStringList{"match", "u8", "0xc8", "0xf8", "at", "29", "flowid", "ffff:1"}) &&
           tc(udpArriving("2") + QStringList{"action", "mirred", "egress", "redirect", "dev", device});
}

// Nothing gets through, as on a link that went down: every packet arriving on the loopback is
// dropped, the media's and the service connections' alike. openLink() brings it back. The drop is
// a queue that holds nothing, reached the way the narrow link's queue is: a kernel may lack the
// plain drop action, never the redirect the narrow link needs anyway.
inline bool cutLink() {
    openLink();
    const QString device = QString::fromLatin1(kNarrowLinkDevice);
    return ip({"link", "add", device, "type", "ifb"}) && ip({"link", "set", device, "up"}) &&
           tc({"qdisc", "add", "dev", device, "root", "pfifo", "limit", "0"}) &&
           tc({"qdisc", "add", "dev", "lo", "handle", "ffff:", "ingress"}) &&
           tc({"filter", "add", "dev", "lo", "parent", "ffff:",  "protocol", "ip",       "prio", "1",   "u32",
               "match",  "u32", "0",   "0",  "action", "mirred", "egress",   "redirect", "dev",  device});
}

// Widens the narrow link to far more than the media needs, as a link that stops being narrow: what
// its queue holds goes on at once (taking the queue away would drop it). openLink() takes it away.
inline bool widenLink() {
    return tc({"class", "change", "dev", kNarrowLinkDevice, "parent", "1:", "classid", "1:20", "htb", "rate",
               "10gbit", "ceil", "10gbit"});
}

// The packets the link's queue dropped so far, or -1 when tc does not say.
inline long long linkDrops() {
    QProcess process;
    process.start(QStringLiteral("tc"), {"-s", "qdisc", "show", "dev", kNarrowLinkDevice, "parent", "1:20"});
    if (!process.waitForFinished(5000)) {
        return -1;
    }
    const auto match = QRegularExpression(QStringLiteral("dropped (\\d+)"))
                           .match(QString::fromUtf8(process.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// One of this namespace's UDP counters (/proc/net/snmp), or -1 when the kernel does not say.
inline long long udpCounter(const QString& name) {
    QFile snmp(QStringLiteral("/proc/net/snmp"));
    if (!snmp.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // Read whole: a file of /proc has no size to tell its end by.
    QStringList names;
    for (const QString& line : QString::fromUtf8(snmp.readAll()).split('\n')) {
        const QStringList fields = line.simplified().split(' ');
        if (fields.value(0) != QLatin1String("Udp:")) {
            continue;
        }
        if (names.isEmpty()) {
            names = fields;
        } else if (const qsizetype at = names.indexOf(name); at > 0) {
            return fields.value(at).toLongLong();
        }
    }
    return -1;
}

// The datagrams this namespace's sockets could not send because their send buffer was full.
inline long long refusedDatagrams() {
    return udpCounter(QStringLiteral("SndbufErrors"));
}

// The packets this namespace's loopback dropped as it sent them (/proc/net/dev), or -1 when the
// kernel does not say: the backlog where they wait for the kernel's receive work was full.
inline long long loopbackDrops() {
    QFile devices(QStringLiteral("/proc/net/dev"));
    if (!devices.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (QString line : QString::fromUtf8(devices.readAll()).split('\n')) {
        // "lo:", then eight figures received and eight sent: bytes, packets, errors, dropped, …; a
        // long first figure follows the colon without a space.
        const QStringList fields = line.replace(':', QLatin1String(": ")).simplified().split(' ');
        if (fields.value(0) == QLatin1String("lo:") && fields.size() >= 17) {
            return fields.value(12).toLongLong();
        }
    }
    return -1;
}

// The packets on the loopback this machine lost itself, on either side of the narrow link: the
// loopback's backlog full, or a receiving socket's buffer (UDP's RcvbufErrors) because its reader
// fell behind. A busy processor causes both, no link does; the receiver reports them lost.
inline long long machineDrops() {
    return std::max(0LL, loopbackDrops()) + std::max(0LL, udpCounter(QStringLiteral("RcvbufErrors")));
}

}  // namespace corvane::testing
