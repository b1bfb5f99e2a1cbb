#pragma once
// The sleeping desk's network for wake-on-LAN roads: a second network namespace joined to the
// harness's own by a veth pair, and UDP listeners inside it. Made only inside the harness's private
// namespace (scripts/sandbox.sh), so no packet reaches any other network.
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include "wake_on_lan/ipv4_net.h"

namespace corvane::wol::testing {

using std::chrono::milliseconds;

inline const QString kHelperMac = QStringLiteral("02:77:00:00:00:01");
inline const QString kSleeperMac = QStringLiteral("02:77:00:00:00:02");
inline const Ipv4Net kNetwork = *Ipv4Net::parse(QStringLiteral("10.77.0.0/24"));

inline bool run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.start(program, arguments);
    const bool ended = process.waitForFinished(10000);
    if (output != nullptr) {
        *output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    }
    return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A second namespace (the sleeping desk's network) joined to the harness's by a veth pair:
// wolA 10.77.0.1/24 here, wolB 10.77.0.2/24 there, each with the MAC its desk reports.
class SleeperNetwork {
public:
    SleeperNetwork() : name_(QStringLiteral("corvane-wol-%1").arg(::getpid())) {
        QString why;
        const bool made =
            run(QStringLiteral("ip"), {"netns", "add", name_}, &why) &&
            run(QStringLiteral("ip"),
                {"link", "add", "wolA", "address", kHelperMac, "type", "veth", "peer", "name", "wolB",
                 "address", kSleeperMac, "netns", name_},
                &why) &&
            run(QStringLiteral("ip"), {"addr", "add", "10.77.0.1/24", "dev", "wolA"}, &why) &&
            run(QStringLiteral("ip"), {"link", "set", "wolA", "up"}, &why) &&
            run(QStringLiteral("ip"), {"-n", name_, "link", "set", "lo", "up"}, &why) &&
            run(QStringLiteral("ip"), {"-n", name_, "addr", "add", "10.77.0.2/24", "dev", "wolB"}, &why) &&
            run(QStringLiteral("ip"), {"-n", name_, "link", "set", "wolB", "up"}, &why);
        problem_ = made ? QString() : why;
    }
    ~SleeperNetwork() {
        run(QStringLiteral("ip"), {"link", "del", "wolA"});
        run(QStringLiteral("ip"), {"netns", "del", name_});
    }
    const QString& problem() const { return problem_; }

    // A UDP socket bound to the port inside the sleeper's namespace: only that thread enters it.
    int listen(quint16 port) const {
        int bound = -1;
        std::thread([&] {
            const int ns = ::open(("/run/netns/" + name_.toStdString()).c_str(), O_RDONLY | O_CLOEXEC);
            if (ns < 0 || ::setns(ns, CLONE_NEWNET) != 0) {
                return;
            }
            ::close(ns);
            const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_ANY);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                bound = fd;
            } else {
                ::close(fd);
            }
        }).join();
        return bound;
    }

private:
    QString name_;
    QString problem_;
};

// The datagrams that reached a listener within the wait.
inline QList<QByteArray> received(int fd, int atLeast, milliseconds wait) {
    QList<QByteArray> datagrams;
    const auto until = std::chrono::steady_clock::now() + wait;
    while (datagrams.size() < atLeast && std::chrono::steady_clock::now() < until) {
        pollfd one{fd, POLLIN, 0};
        if (::poll(&one, 1, 50) <= 0) {
            continue;
        }
        QByteArray datagram(1500, '\0');
        const auto size = ::recv(fd, datagram.data(), datagram.size(), 0);
        if (size >= 0) {
            datagrams.append(datagram.left(size));
        }
    }
    return datagrams;
}

}  // namespace corvane::wol::testing
