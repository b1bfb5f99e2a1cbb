#pragma once

#include <initializer_list>
#include <utility>

#include "corvane/json/strict.h"

namespace corvane::testing {

// An input event or request built from its members in the order given.
inline json::Json fields(std::initializer_list<std::pair<const char*, json::Json>> members) {
    json::Json object = json::Json::object();
    for (const auto& [key, value] : members) {
        object[key] = value;
    }
    return object;
}

}  // namespace corvane::testing
