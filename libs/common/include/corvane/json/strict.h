#pragma once
// Strict reads of JSON received from the network, a peer or a stored file. Every reader answers
// "absent" instead of converting: an integer field holding 1.0 or "1" is not an integer, a text over
// its limit is not a text. Lengths are counted in UTF-16 code units, the unit both ends of every
// wire agree on, so a limit means the same thing to the sender and the receiver.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace corvane::json {

using Json = nlohmann::ordered_json;

// Parses text of at most maxBytes bytes; absent on oversize or any syntax error (never throws).
std::optional<Json> parse(std::string_view text, std::size_t maxBytes);

// The member of an object, or nullptr when value is no object or lacks key.
const Json* member(const Json& value, std::string_view key);

// An integer member: a JSON integer (not a real, not a boolean) in the int64 range.
std::optional<std::int64_t> integer(const Json& object, std::string_view key);
// A number member: integer or real.
std::optional<double> number(const Json& object, std::string_view key);
std::optional<bool> boolean(const Json& object, std::string_view key);
// A text member of at most maxUnits UTF-16 code units.
std::optional<std::string> text(const Json& object, std::string_view key, std::size_t maxUnits);
// An object member.
const Json* object(const Json& object, std::string_view key);

// Length of UTF-8 text in UTF-16 code units (characters beyond U+FFFF count twice).
std::size_t utf16Length(std::string_view utf8);

}  // namespace corvane::json
