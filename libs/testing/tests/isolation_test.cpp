// Every test runs inside the harness's private network namespace. This test fails when it does
// not: a test outside it could reach real networks.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>

#include <gtest/gtest.h>

TEST(Isolation, OnlyLoopbackAndTheVethEndExist) {
    ifaddrs* list = nullptr;
    ASSERT_EQ(getifaddrs(&list), 0);
    std::set<std::string> interfaces;
    std::set<std::string> ipv4;
    bool ipv6 = false;
    for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
        interfaces.insert(a->ifa_name);
        if (a->ifa_addr == nullptr) {
            continue;
        }
        if (a->ifa_addr->sa_family == AF_INET) {
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
            ipv4.insert(text);
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            ipv6 = true;
        }
    }
    freeifaddrs(list);
    EXPECT_EQ(interfaces, (std::set<std::string>{"lo", "cv0", "cv1"}));
    EXPECT_EQ(ipv4, (std::set<std::string>{"127.0.0.1", "127.0.0.2"}));
    EXPECT_FALSE(ipv6);
}

TEST(Isolation, NoRouteLeavesTheMachine) {
    // Connecting a UDP socket sends nothing; it only asks the kernel for a route.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in outside{};
    outside.sin_family = AF_INET;
    outside.sin_port = htons(9);
    inet_pton(AF_INET, "192.0.2.1", &outside.sin_addr);  // TEST-NET-1, never routed
    const int result = connect(fd, reinterpret_cast<sockaddr*>(&outside), sizeof outside);
    const int error = errno;
    close(fd);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error, ENETUNREACH);
}
