#pragma once
#include <functional>
#include <string>

namespace corvane::input {

// Writes one notice line to standard error; the text comes without the "corvane-input: " prefix.
using NoticeWriter = std::function<void(const std::string& text)>;

}  // namespace corvane::input
