#pragma once
// Answers where input would land before it is injected: whether the helper's own desktop has the
// input, which processes own the window under the pointer and the focused window, and whether such
// a process is more privileged than the helper.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace corvane::input {

using ProcessId = std::uint32_t;

// The owners of the windows found, or the text of why they could not be found.
using OwnerLookup = std::variant<std::vector<ProcessId>, std::string>;

inline constexpr char kElevatedWindow[] = "elevated_window";
inline constexpr char kHostAppWindow[] = "host_app_window";
inline constexpr char kSecureDesktop[] = "secure_desktop";

class PlatformProbe {
public:
    virtual ~PlatformProbe() = default;

    // Owners of the windows under the pointer that a press may reach, top-level first.
    virtual OwnerLookup windows_under_cursor() = 0;
    // Owners of the windows that keys may reach: the active top-level window, the window with the
    // keyboard focus and any window under the pointer inside it.
    virtual OwnerLookup focus_windows() = 0;
    // The "guard" of the capabilities answer.
    virtual std::string guard_name() = 0;
    // False while another desktop (a locked session, a screen locker, a prompt) has the input.
    virtual bool input_desktop_is_own() = 0;
    // "elevated_window" when a process of the list is more privileged than the helper.
    virtual std::optional<std::string> window_owner_check(const std::vector<ProcessId>& pids) = 0;
    virtual bool host_window_hint(bool pointerInside, bool focused) = 0;
    virtual std::optional<std::string> key_block_reason() = 0;
    virtual void note_pointer_target(double x, double y) = 0;
    // The pointer rests on the caption or a caption button of the window found by the last lookup.
    virtual bool press_on_caption() = 0;
};

// The probe of a helper without native input: nothing to guard.
class InertProbe : public PlatformProbe {
public:
    OwnerLookup windows_under_cursor() override { return std::vector<ProcessId>{}; }
    OwnerLookup focus_windows() override { return std::vector<ProcessId>{}; }
    std::string guard_name() override { return "none"; }
    bool input_desktop_is_own() override { return true; }
    std::optional<std::string> window_owner_check(const std::vector<ProcessId>&) override {
        return std::nullopt;
    }
    bool host_window_hint(bool, bool) override { return false; }
    std::optional<std::string> key_block_reason() override { return std::nullopt; }
    void note_pointer_target(double, double) override {}
    bool press_on_caption() override { return false; }
};

}  // namespace corvane::input
