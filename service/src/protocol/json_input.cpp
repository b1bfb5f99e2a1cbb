#include "protocol/json_input.h"

#include <algorithm>

namespace corvane::service {

int jsonNesting(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) {
                return deepest;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::optional<corvane::json::Json> parseInput(std::string_view text, std::size_t maxBytes) {
    if (text.size() > maxBytes || jsonNesting(text, kMaxJsonNesting) > kMaxJsonNesting) {
        return std::nullopt;
    }
    return corvane::json::parse(text, maxBytes);
}

}  // namespace corvane::service
