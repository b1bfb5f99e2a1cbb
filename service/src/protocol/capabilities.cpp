#include "protocol/capabilities.h"

#include <algorithm>

namespace corvane::service {

bool isCapability(std::string_view word) {
    return std::find(kCapabilities.begin(), kCapabilities.end(), word) != kCapabilities.end();
}

bool contains(const std::vector<std::string>& list, std::string_view word) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

bool isSubset(const std::vector<std::string>& subset, const std::vector<std::string>& superset) {
    return std::all_of(subset.begin(), subset.end(),
                       [&](const std::string& w) { return contains(superset, w); });
}

std::vector<std::string> intersection(const std::vector<std::string>& first,
                                      const std::vector<std::string>& second) {
    std::vector<std::string> result;
    for (const auto& word : first) {
        if (contains(second, word)) {
            result.push_back(word);
        }
    }
    return result;
}

}  // namespace corvane::service
