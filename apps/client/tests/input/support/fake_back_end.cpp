#include "support/fake_back_end.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <stdexcept>

#include <gtest/gtest.h>

namespace corvane::testing {

FakeBackEnd::FakeBackEnd() {
    int control[2];
    int log[2];
    if (pipe(control) != 0 || pipe(log) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // The helper inherits the read end of the control pipe and the write end of the log.
    controlWrite_ = control[1];
    logRead_ = log[0];
    childControl_ = control[0];
    childLog_ = log[1];
    fcntl(controlWrite_, F_SETFD, FD_CLOEXEC);
    fcntl(logRead_, F_SETFD, FD_CLOEXEC);
    fcntl(logRead_, F_SETFL, O_NONBLOCK);
    qputenv("CORVANE_INPUT_HELPER", CORVANE_INPUT_BINARY);
    qputenv("CORVANE_INPUT_BACKEND", "fake");
    qputenv("CORVANE_INPUT_FAKE_CONTROL_FD", QByteArray::number(childControl_));
    qputenv("CORVANE_INPUT_FAKE_LOG_FD", QByteArray::number(childLog_));
}

FakeBackEnd::~FakeBackEnd() {
    for (const int fd : {controlWrite_, logRead_, childControl_, childLog_}) {
        ::close(fd);
    }
    qunsetenv("CORVANE_INPUT_BACKEND");
    qunsetenv("CORVANE_INPUT_FAKE_CONTROL_FD");
    qunsetenv("CORVANE_INPUT_FAKE_LOG_FD");
}

void FakeBackEnd::control(const json::Json& command) {
    const std::string line = command.dump() + "\n";
    ASSERT_EQ(write(controlWrite_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
}

std::vector<std::string> FakeBackEnd::log() {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(logRead_, buffer, sizeof buffer)) > 0) {
        logText_.append(buffer, static_cast<std::size_t>(n));
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t lf = logText_.find('\n'); lf != std::string::npos; lf = logText_.find('\n', start)) {
        lines.push_back(logText_.substr(start, lf - start));
        start = lf + 1;
    }
    return lines;
}

void ensureApplication() {
    static int argc = 1;
    static char name[] = "helper_client_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

}  // namespace corvane::testing
