// Which window owners count as more privileged than the helper.
#include "native/x11/process_credentials.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace corvane::input {
namespace {

std::string status(const char* uid, const char* gid, const char* capPrm, const char* capEff) {
    return std::string("Name:\tfoo\nUmask:\t0022\nUid:\t") + uid + "\nGid:\t" + gid +
           "\nGroups:\t4 24\nCapInh:\t0000000000000000\nCapPrm:\t" + capPrm + "\nCapEff:\t" + capEff +
           "\nCapBnd:\t000001ffffffffff\n";
}

constexpr char kNoCaps[] = "0000000000000000";

TEST(ProcessCredentials, OwnersWithAnotherIdOrMoreCapabilitiesAreMorePrivileged) {
    const auto helper =
        parse_process_status(status("1000\t1000\t1000\t1000", "1000\t1000\t1000\t1000", kNoCaps, kNoCaps));
    ASSERT_TRUE(helper.has_value());
    const struct {
        std::string status;
        bool morePrivileged;
    } cases[] = {
        {status("1000\t1000\t1000\t1000", "1000\t1000\t1000\t1000", kNoCaps, kNoCaps), false},
        {status("0\t0\t0\t0", "0\t0\t0\t0", "000001ffffffffff", "000001ffffffffff"), true},
        {status("1001\t1001\t1001\t1001", "1000\t1000\t1000\t1000", kNoCaps, kNoCaps), true},
        {status("1000\t0\t0\t0", "1000\t1000\t1000\t1000", kNoCaps, kNoCaps), true},        // setuid root
        {status("1000\t1000\t0\t1000", "1000\t1000\t1000\t1000", kNoCaps, kNoCaps), true},  // can regain root
        {status("1000\t1000\t1000\t1000", "1000\t42\t42\t42", kNoCaps, kNoCaps), true},     // setgid
        {status("1000\t1000\t1000\t1000", "1000\t1000\t1000\t1000", "0000000000001000", kNoCaps), true},
        {status("1000\t1000\t1000\t1000", "1000\t1000\t1000\t1000", kNoCaps, "0000000000000400"), true},
    };
    for (const auto& c : cases) {
        const auto owner = parse_process_status(c.status);
        ASSERT_TRUE(owner.has_value()) << c.status;
        EXPECT_EQ(more_privileged(*owner, *helper), c.morePrivileged) << c.status;
    }
}

TEST(ProcessCredentials, HelperWithCapabilitiesAcceptsOwnersWithFewer) {
    const auto helper =
        parse_process_status(status("0\t0\t0\t0", "0\t0\t0\t0", "000001ffffffffff", "000001ffffffffff"));
    const auto owner = parse_process_status(status("0\t0\t0\t0", "0\t0\t0\t0", kNoCaps, kNoCaps));
    EXPECT_FALSE(more_privileged(*owner, *helper));
}

TEST(ProcessCredentials, IncompleteStatusIsNotRead) {
    EXPECT_FALSE(parse_process_status("Uid:\t1000\t1000\t1000\t1000\n").has_value());
    EXPECT_FALSE(
        parse_process_status(status("1000\t1000", "1000\t1000\t1000\t1000", kNoCaps, kNoCaps)).has_value());
    EXPECT_FALSE(
        parse_process_status(status("1000\t1000\t1000\t1000", "1000\t1000\t1000\t1000", "xyz", kNoCaps))
            .has_value());
}

TEST(ProcessCredentials, OwnProcessIsReadAndAGoneProcessIsNot) {
    const auto own = read_process_credentials(static_cast<ProcessId>(getpid()));
    ASSERT_TRUE(own.has_value());
    EXPECT_FALSE(more_privileged(*own, *own));
    EXPECT_FALSE(read_process_credentials(2147483647).has_value());
}

}  // namespace
}  // namespace corvane::input
