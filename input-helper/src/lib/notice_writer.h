#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace corvane::input {

// Writes one notice line to standard error; the text comes without the "corvane-input: " prefix.
using NoticeWriter = std::function<void(const std::string& text)>;

// Tells the application, before it happens, that the input being injected waits on purpose for
// so many milliseconds, so that it does not take the wait for a helper that cannot keep up.
using HoldAnnouncer = std::function<void(std::uint64_t waitMs)>;

}  // namespace corvane::input
