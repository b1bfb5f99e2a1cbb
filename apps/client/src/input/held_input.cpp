#include "input/held_input.h"

#include <algorithm>

#include "input/remote_input_event.h"

namespace corvane {
namespace {

std::int64_t buttonOf(const json::Json& event) {
    return json::integer(event, "button").value_or(0);
}

std::string stringField(const json::Json& event, const char* name) {
    const json::Json* value = json::member(event, name);
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

template <typename Keys>
auto findKey(Keys& keys, const json::Json& event) {
    const std::string code = stringField(event, "code");
    const std::string key = stringField(event, "key");
    auto found = std::find(keys.begin(), keys.end(), std::pair(code, key));
    if (found == keys.end() && !code.empty() && code != "Unidentified") {
        found = std::find_if(keys.begin(), keys.end(), [&](const auto& held) { return held.first == code; });
    }
    return found;
}

}  // namespace

void HeldInput::press(const json::Json& event) {
    const std::string kind = eventKind(event);
    if (kind == "pointer_down") {
        buttons_.insert(buttonOf(event));
    } else if (kind == "key_down") {
        Key key{stringField(event, "code"), stringField(event, "key")};
        if (keys_.size() < kMaxKeys && std::find(keys_.begin(), keys_.end(), key) == keys_.end()) {
            keys_.push_back(std::move(key));
        }
    }
}

bool HeldInput::release(const json::Json& event) {
    const std::string kind = eventKind(event);
    if (kind == "pointer_up") {
        return buttons_.erase(buttonOf(event)) > 0;
    }
    if (kind == "key_up") {
        const auto found = find(event);
        if (found != keys_.end()) {
            keys_.erase(found);
            return true;
        }
    }
    return false;
}

bool HeldInput::holds(const json::Json& event) const {
    const std::string kind = eventKind(event);
    if (kind == "pointer_up") {
        return buttons_.contains(buttonOf(event));
    }
    return kind == "key_up" && find(event) != keys_.end();
}

void HeldInput::clear() {
    buttons_.clear();
    keys_.clear();
}

std::vector<HeldInput::Key>::iterator HeldInput::find(const json::Json& event) {
    return findKey(keys_, event);
}

std::vector<HeldInput::Key>::const_iterator HeldInput::find(const json::Json& event) const {
    return findKey(keys_, event);
}

}  // namespace corvane
