// When a process started, read from its /proc stat line.
#include "native/x11/process_start.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

namespace corvane::input {
namespace {

// The fields of a real stat line from the state on; the start time is 4242.
constexpr char kAfterName[] =
    " S 1 1234 1234 0 -1 4194560 1500 0 0 0 12 3 0 0 20 0 1 0 4242 10485760 600 18446744073709551615 "
    "1 1 0 0 0 0 0 4096 0 0 0 0 17 1 0 0 0 0 0";

TEST(ProcessStart, TheTwentySecondFieldWhateverTheNameHolds) {
    const struct {
        std::string name;
        std::string stat;
        std::optional<std::uint64_t> start;
    } cases[] = {
        {"a plain name", std::string("1234 (corvane-input)") + kAfterName, 4242},
        {"spaces and parentheses in the name", std::string("1234 (a) b (c d)") + kAfterName, 4242},
        {"no name", "1234 corvane-input S 1", std::nullopt},
        {"cut short", "1234 (x) S 1 1234 1234 0 -1", std::nullopt},
        {"not a number", "1234 (x) S 1 1 1 0 -1 1 1 0 0 0 1 1 0 0 20 0 1 0 12x4 1", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_process_start(c.stat), c.start) << c.name;
    }
}

TEST(ProcessStart, ThisProcessHasOneAndAProcessThatIsNotThereHasNone) {
    EXPECT_TRUE(process_start(getpid()).has_value());
    EXPECT_EQ(process_start(0), std::nullopt);
}

}  // namespace
}  // namespace corvane::input
