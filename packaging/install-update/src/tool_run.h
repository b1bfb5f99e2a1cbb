#pragma once
// Runs a tool of the package manager as a child: an absolute path, its arguments as they are (no
// shell reads them), standard input from /dev/null and an environment of its own, none of the
// caller's.
#include <string>
#include <vector>

namespace corvane::install_update {

struct ToolResult {
    int status;  // the exit status, or 128 + the signal that ended it
    std::string output;
};

// With capture, the standard output is returned (at most 64 KiB of it); else it goes to this
// program's. Throws Refused (cannotPrepare) when the tool cannot start.
ToolResult runTool(const std::vector<std::string>& command, bool capture);

}  // namespace corvane::install_update
