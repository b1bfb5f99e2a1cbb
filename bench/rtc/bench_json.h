#pragma once
// One JSON line per figure, as every benchmark of the project prints them.
#include <string>
#include <vector>

namespace corvane::bench {

void printFigure(const std::string& name, double value, const std::string& unit);

// The q-quantile (0..1) of values, nearest rank; 0 for none.
double quantile(std::vector<double> values, double q);

// CPU time (user + system) this process has used, in seconds.
double processCpuSeconds();

}  // namespace corvane::bench
