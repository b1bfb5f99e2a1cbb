#pragma once
// A record of pressed buttons and keys, so that a release is sent exactly when its press was.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "corvane/json/strict.h"

namespace corvane {

class HeldInput {
public:
    static constexpr std::size_t kMaxKeys = 64;

    // "pointer_down" and "key_down" are remembered (keys up to 64); other kinds change nothing.
    void press(const json::Json& event);
    // Forgets the press a "pointer_up" or "key_up" releases; true when there was one.
    bool release(const json::Json& event);
    // A "pointer_up" or "key_up" whose press is remembered.
    bool holds(const json::Json& event) const;
    void clear();
    bool empty() const { return buttons_.empty() && keys_.empty(); }

private:
    using Key = std::pair<std::string, std::string>;  // (code, key)
    // The key a release lets go of: the same code and key, else (for a real code) the same code,
    // since the key value of a release can differ from its press.
    std::vector<Key>::iterator find(const json::Json& event);
    std::vector<Key>::const_iterator find(const json::Json& event) const;

    std::set<std::int64_t> buttons_;
    std::vector<Key> keys_;
};

}  // namespace corvane
