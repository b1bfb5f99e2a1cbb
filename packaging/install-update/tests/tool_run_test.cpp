// The package manager's tools run with their arguments exactly as given, never through a shell,
// and with an environment of their own: nothing of the caller's reaches them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "refusal.h"
#include "tool_run.h"

namespace corvane::install_update {
namespace {

TEST(ToolRun, ArgumentsReachTheToolAsTheyAre) {
    const std::string tricky = "a b; echo injected $(id) `id` \"\n'";
    const ToolResult shown = runTool({"/usr/bin/printf", "%s|", tricky, "$HOME"}, true);
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.output, tricky + "|$HOME|");
}

TEST(ToolRun, TheCallersEnvironmentStaysOut) {
    const std::string path = std::getenv("PATH");
    ::setenv("LD_PRELOAD", "/nonexistent/evil.so", 1);
    ::setenv("PATH", "/nonexistent", 1);
    ::setenv("APT_CONFIG", "/nonexistent/apt.conf", 1);
    const ToolResult shown = runTool({"/usr/bin/env"}, true);
    ::unsetenv("LD_PRELOAD");
    ::unsetenv("APT_CONFIG");
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.output,
              "PATH=/usr/sbin:/usr/bin:/sbin:/bin\nDEBIAN_FRONTEND=noninteractive\nLC_ALL=C.UTF-8\n");
}

TEST(ToolRun, StatusOutputAndAToolThatCannotStart) {
    EXPECT_EQ(runTool({"/bin/sh", "-c", "exit 3"}, false).status, 3);
    EXPECT_EQ(runTool({"/bin/sh", "-c", "kill -9 $$"}, false).status, 128 + 9);
    // More than is kept: the tool still runs to its end.
    const ToolResult flood = runTool({"/bin/sh", "-c", "head -c 200000 /dev/zero; exit 5"}, true);
    EXPECT_EQ(flood.status, 5);
    EXPECT_EQ(flood.output.size(), 64u * 1024u);
    EXPECT_EQ(runTool({"/bin/sh", "-c", "read line; echo \"[$line]\""}, true).output, "[]\n");
    try {
        runTool({"/nonexistent/tool"}, false);
        ADD_FAILURE() << "a missing tool ran";
    } catch (const Refused& refused) {
        EXPECT_EQ(refused.why, Refusal::cannotPrepare);
    }
}

}  // namespace
}  // namespace corvane::install_update
