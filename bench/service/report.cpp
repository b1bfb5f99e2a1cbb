#include "report.h"

#include <cstdio>

#include "corvane/json/strict.h"

namespace corvane::service::bench {

void report(const std::string& name, double value, const std::string& unit) {
    corvane::json::Json line = {{"name", name}, {"value", value}, {"unit", unit}};
    std::printf("%s\n", line.dump().c_str());
    std::fflush(stdout);
}

}  // namespace corvane::service::bench
