#include "fake/fake_world.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "ipc/utf8.h"

namespace corvane::input {
namespace {

// A US layout: each pair is a key's unshifted and shifted character.
void add_default_layout(std::map<char32_t, LayoutKey>& layout) {
    static constexpr const char* kKeys[] = {
        "`~", "1!", "2@", "3#", "4$",  "5%", "6^", "7&", "8*", "9(",  "0)", "-_", "=+", "qQ", "wW", "eE",
        "rR", "tT", "yY", "uU", "iI",  "oO", "pP", "[{", "]}", "\\|", "aA", "sS", "dD", "fF", "gG", "hH",
        "jJ", "kK", "lL", ";:", "'\"", "zZ", "xX", "cC", "vV", "bB",  "nN", "mM", ",<", ".>", "/?",
    };
    std::uint32_t keycode = 10;
    for (const char* pair : kKeys) {
        layout[static_cast<unsigned char>(pair[0])] = LayoutKey{keycode, 0};
        layout[static_cast<unsigned char>(pair[1])] = LayoutKey{keycode, 1};
        ++keycode;
    }
    layout[U' '] = LayoutKey{keycode, 0};
}

OwnerLookup owner_lookup(const Json& value) {
    if (value.is_object()) {
        return value.at("fail").get<std::string>();
    }
    return value.get<std::vector<ProcessId>>();
}

Display display_from(const Json& value) {
    return Display{value.at("id").get<std::string>(),
                   value.value("name", value.at("id").get<std::string>()),
                   value.value("x", 0),
                   value.value("y", 0),
                   value.at("width").get<std::int32_t>(),
                   value.at("height").get<std::int32_t>(),
                   value.value("primary", false)};
}

std::optional<RequestError> request_error(const Json& value) {
    if (value.is_null()) {
        return std::nullopt;
    }
    return RequestError{value.at("code").get<std::string>(), value.at("message").get<std::string>()};
}

}  // namespace

FakeWorld::FakeWorld(int controlFd, int logFd) : controlFd_(controlFd), logFd_(logFd) {
    add_default_layout(script_.layout);
    if (controlFd_ >= 0) {
        fcntl(controlFd_, F_SETFL, fcntl(controlFd_, F_GETFL) | O_NONBLOCK);
    }
}

FakeScript& FakeWorld::script() {
    if (controlFd_ < 0) {
        return script_;
    }
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(controlFd_, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) {
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
    }
    for (std::size_t lf = pending_.find('\n'); lf != std::string::npos; lf = pending_.find('\n')) {
        const std::string line = pending_.substr(0, lf);
        pending_.erase(0, lf + 1);
        try {
            apply(Json::parse(line));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "corvane-input: fake: bad command %s: %s\n", line.c_str(), e.what());
        }
    }
    return script_;
}

void FakeWorld::apply(const Json& command) {
    for (auto it = command.begin(); it != command.end(); ++it) {
        const std::string& name = it.key();
        const Json& value = it.value();
        if (name == "unavailable") {
            script_.openError = value.get<std::string>();
        } else if (name == "screen") {
            script_.screen = ScreenSize{value.at(0).get<std::int32_t>(), value.at(1).get<std::int32_t>()};
        } else if (name == "underCursor") {
            script_.underCursor = owner_lookup(value);
        } else if (name == "focus") {
            script_.focus = owner_lookup(value);
        } else if (name == "elevated") {
            script_.elevated = value.get<std::set<ProcessId>>();
        } else if (name == "otherDesktop") {
            script_.otherDesktop = value.is_null() ? std::nullopt : std::optional(value.get<std::string>());
        } else if (name == "fail") {
            auto& queue = script_.failures[value.at("op").get<std::string>()];
            const FakeScript::Failure failure{value.at("message").get<std::string>(),
                                              value.contains("otherDesktop")
                                                  ? std::optional(value.at("otherDesktop").get<std::string>())
                                                  : std::nullopt};
            queue.insert(queue.end(), value.value("times", 1), failure);
        } else if (name == "onCaption") {
            script_.onCaption = value.get<bool>();
        } else if (name == "guard") {
            script_.guard = value.get<std::string>();
        } else if (name == "extraCapabilities") {
            script_.extraCapabilities = value;
        } else if (name == "consentResult") {
            script_.consentResult = value;
        } else if (name == "consentError") {
            script_.consentResult.reset();
            script_.consentError = *request_error(value);
        } else if (name == "textHold") {
            script_.textHoldMs = value.get<std::uint64_t>();
        } else if (name == "hostWindowUsed") {
            script_.hostWindowUsed = value.get<bool>();
        } else if (name == "keyBlockReason") {
            script_.keyBlockReason = value.is_null() ? std::nullopt : std::optional(value.get<std::string>());
        } else if (name == "controlRefusal") {
            script_.controlRefusal = request_error(value);
        } else if (name == "fault") {
            script_.faults.push_back(value.get<std::string>());
        } else if (name == "layout") {
            for (auto entry = value.begin(); entry != value.end(); ++entry) {
                const char32_t ch = single_code_point(entry.key()).value();
                if (entry.value().is_null()) {
                    script_.layout.erase(ch);
                } else {
                    script_.layout[ch] = LayoutKey{entry.value().at(0).get<std::uint32_t>(),
                                                   entry.value().at(1).get<std::uint8_t>()};
                }
            }
        } else if (name == "displays") {
            script_.displays.clear();
            for (const Json& display : value) {
                script_.displays.push_back(display_from(display));
            }
        } else {
            throw std::invalid_argument("unknown member " + name);
        }
    }
}

void FakeWorld::log(const std::string& line) {
    if (logFd_ < 0) {
        return;
    }
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = write(logFd_, text.data(), text.size());
}

std::optional<std::string> FakeWorld::take_failure(std::string_view operation) {
    const auto queue = script().failures.find(operation);
    if (queue == script_.failures.end() || queue->second.empty()) {
        return std::nullopt;
    }
    FakeScript::Failure failure = std::move(queue->second.front());
    queue->second.pop_front();
    if (failure.otherDesktop) {
        script_.otherDesktop = failure.otherDesktop;
    }
    return failure.message;
}

}  // namespace corvane::input
