#pragma once
// Turns the key events of the remote view into key messages for the host. Auto-repeat never
// leaves (the host repeats a held key itself); dead keys are composed here, so the host receives
// the finished character and never a dead key. One translator per remote view, kept for its life.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "corvane/json/strict.h"
#include "input/key_event_info.h"

namespace corvane {

class RemoteKeyTranslator {
public:
    // The messages to send for one event, in order; often none.
    std::vector<json::Json> translate(const KeyEventInfo& event);
    // Forgets a waiting dead key and what presses were composed or swallowed; the view calls it
    // when it gives the keyboard back or loses focus, and sends a "release_all" after it.
    void reset();

private:
    std::vector<json::Json> keyDown(const KeyEventInfo& event, const std::string& keyId,
                                    const std::optional<json::Json>& plain);
    std::vector<json::Json> composeWith(char32_t mark, const KeyEventInfo& event, const std::string& keyId,
                                        const std::optional<json::Json>& plain);

    std::optional<char32_t> deadMark_;
    std::map<std::string, json::Json> composed_;
    std::set<std::string> swallowed_;
};

}  // namespace corvane
