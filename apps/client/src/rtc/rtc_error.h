#pragma once
// A failure of the WebRTC engine: a refused description, a closed channel, a missing element. The
// message is technical; the session decides what a person is told.
#include <stdexcept>

#include <QString>

namespace corvane::rtc {

class RtcError : public std::runtime_error {
public:
    explicit RtcError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

}  // namespace corvane::rtc
