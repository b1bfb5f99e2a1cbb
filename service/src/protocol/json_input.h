#pragma once
// JSON from desks: request bodies and signalling frames. Besides the size, the nesting is limited:
// the JSON library copies, compares and writes values recursively, so a small body nested tens of
// thousands deep would overflow the stack when it is read or relayed. Desks never nest deeper than a
// few levels.
#include <cstddef>
#include <optional>
#include <string_view>

#include "corvane/json/strict.h"

namespace corvane::service {

inline constexpr int kMaxJsonNesting = 32;

// How deep the arrays and objects of text nest (brackets inside strings do not count); stops
// counting past limit.
int jsonNesting(std::string_view text, int limit);

// The value of text, or nothing when it is larger than maxBytes, nested deeper than
// kMaxJsonNesting, or not JSON.
std::optional<corvane::json::Json> parseInput(std::string_view text, std::size_t maxBytes);

}  // namespace corvane::service
