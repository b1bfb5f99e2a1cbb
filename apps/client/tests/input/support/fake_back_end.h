#pragma once
// corvane-input with its scripted fake back end, for the tests of the helper client: commands go to
// its control pipe, what it "injects" and the host-window hints it hears come back on its log
// pipe. Sets the environment the next helper started by NativeInput inherits.
#include <string>
#include <vector>

#include "corvane/json/strict.h"

namespace corvane::testing {

class FakeBackEnd {
public:
    FakeBackEnd();
    ~FakeBackEnd();
    FakeBackEnd(const FakeBackEnd&) = delete;
    FakeBackEnd& operator=(const FakeBackEnd&) = delete;

    // Applied before the helper answers its next request.
    void control(const json::Json& command);
    // The log lines that arrived so far.
    std::vector<std::string> log();

private:
    int controlWrite_ = -1;
    int logRead_ = -1;
    int childControl_ = -1;
    int childLog_ = -1;
    std::string logText_;
};

// The tests' event loop.
void ensureApplication();

}  // namespace corvane::testing
