#pragma once
// A scripted stand-in for the desktop, used only by tests and benchmarks (CORVANE_INPUT_BACKEND=fake).
// Tests write JSON commands, one per line, to the control descriptor before the request they
// affect; the fake reads whatever has arrived before it answers any question. Everything the
// fake "injects" is written as one line per action to the log descriptor.
//
// Command members (any number per object, applied in order):
//   "unavailable": text             the back end cannot open (only before start-up)
//   "screen": [w, h]                 size of the addressed display; [0, 0] cannot be read
//   "underCursor", "focus": [pids] or {"fail": text}    window owners, or a failed lookup
//   "elevated": [pids]               owners that count as more privileged
//   "otherDesktop": text or null     another desktop has the input (text of the notice)
//   "fail": {"op", "message", "times"?, "otherDesktop"?}  next failures of "move", "button",
//                                    "scroll", "key" or "text" (optionally losing the desktop)
//   "onCaption": bool, "guard": text, "extraCapabilities": {...}, "hostWindowUsed": bool,
//   "keyBlockReason": text or null, "controlRefusal": {"code", "message"} or null,
//   "consentResult": {...}, "consentError": {"code", "message"}, "fault": text (reported once),
//   "textHold": ms                   the next typed character waits so long first, announced as
//                                    the X11 back end announces a wait for a keycode to rest
//   "layout": {"<char>": [keycode, shiftState] or null}, "displays": [{"id", "width", "height", ...}]
//                                    (with displays, moves address the selected or primary one)
// Log lines: "move X Y" (the screen position), "button N down|up", "scroll vertical|horizontal N", "key NAME
// down|up", "keycode N down|up", "text C", "display ID", "consent TOKEN|- TIMEOUT", "host_window ...".
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ipc/json.h"
#include "lib/replies.h"
#include "native/display.h"
#include "native/input_layer.h"
#include "native/platform_probe.h"

namespace corvane::input {

struct FakeScript {
    std::optional<std::string> openError;
    ScreenSize screen{1920, 1080};
    OwnerLookup underCursor = std::vector<ProcessId>{};
    OwnerLookup focus = std::vector<ProcessId>{};
    std::set<ProcessId> elevated;
    std::optional<std::string> otherDesktop;
    // Operation ("move", "button", "scroll", "key", "text") to its next failures; a failure may
    // come with another desktop taking the input at that moment.
    struct Failure {
        std::string message;
        std::optional<std::string> otherDesktop;
    };
    std::map<std::string, std::deque<Failure>, std::less<>> failures;
    bool onCaption = false;
    std::string guard = "fake";
    Json extraCapabilities = Json::object();
    std::optional<Json> consentResult;
    RequestError consentError{"UNSUPPORTED", kNoConsentNeededMessage};
    bool hostWindowUsed = false;
    std::uint64_t textHoldMs = 0;
    std::optional<std::string> keyBlockReason;
    std::optional<RequestError> controlRefusal;
    std::deque<std::string> faults;
    std::map<char32_t, LayoutKey> layout;
    std::vector<Display> displays;
};

class FakeWorld {
public:
    // Either descriptor may be -1 (no commands, no log).
    FakeWorld(int controlFd, int logFd);
    FakeWorld(const FakeWorld&) = delete;
    FakeWorld& operator=(const FakeWorld&) = delete;

    // Applies the commands that have arrived; called before every answer.
    FakeScript& script();
    void log(const std::string& line);
    // The next scripted failure of an operation, used up.
    std::optional<std::string> take_failure(std::string_view operation);

private:
    void apply(const Json& command);

    int controlFd_;
    int logFd_;
    std::string pending_;
    FakeScript script_;
};

}  // namespace corvane::input
