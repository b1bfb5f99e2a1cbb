#pragma once
// Reads the members of a request body or signalling message. Every reader checks the member's type
// and size and throws a 400 naming the member when it is wrong; optional readers answer nothing only
// when the member is absent (or null), never when it holds the wrong type.
#include <optional>
#include <string>
#include <vector>

#include "protocol/api_error.h"

namespace corvane::service {

class BodyReader {
public:
    // Throws unless body is a JSON object. The reader keeps its own copy, so it may be built from a
    // temporary.
    explicit BodyReader(Json body);

    bool has(const std::string& key) const;
    // A text of 1..maxUnits UTF-16 units.
    std::string text(const std::string& key, std::size_t maxUnits) const;
    std::optional<std::string> optionalText(const std::string& key, std::size_t maxUnits) const;
    bool boolean(const std::string& key) const;
    std::optional<bool> optionalBoolean(const std::string& key) const;
    // A list of at most maxCount texts of 1..maxUnits units each.
    std::vector<std::string> textList(const std::string& key, std::size_t maxCount,
                                      std::size_t maxUnits) const;
    // A list of distinct capability words.
    std::vector<std::string> capabilityList(const std::string& key) const;
    const Json& object(const std::string& key) const;

private:
    const Json* present(const std::string& key) const;

    Json body_;
};

}  // namespace corvane::service
