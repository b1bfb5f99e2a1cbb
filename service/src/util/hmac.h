#pragma once
#include <string>
#include <string_view>

namespace corvane::service {

std::string hmacSha1(std::string_view key, std::string_view message);

}  // namespace corvane::service
