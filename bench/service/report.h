#pragma once
// One JSON line per measured figure, the format every benchmark of the project prints.
#include <string>

namespace corvane::service::bench {

void report(const std::string& name, double value, const std::string& unit);

}  // namespace corvane::service::bench
