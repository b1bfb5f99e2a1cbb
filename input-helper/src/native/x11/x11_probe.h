#pragma once
// The X11 form of the probe. "Another desktop has the input" means that the desktop says it is
// locked: logind's lock hint of this session, the screen-saver service, or a screen-saver client of
// the X screen-saver extension (see native/session/lock_answer.h for what counts when a source is
// missing or cannot be read). A keyboard or pointer grab does not count: menus, combo boxes and
// drag and drop hold grabs all the time, and the only way to see a grab is to try one, which takes
// the focus from the window the person at the host is typing in. Window owners come from the
// X-Resource extension, or _NET_WM_PID of a window of this host. Whenever the probe cannot tell
// whether a target is safe (an X error, an unknown owner, an unreadable /proc entry), it answers as
// if it were not: input is refused rather than let through.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "lib/notice_writer.h"
#include "native/desktop_notice.h"
#include "native/platform_probe.h"
#include "native/session/session_locks.h"
#include "native/x11/process_credentials.h"
#include "native/x11/x11_connection.h"
#include "native/x11/x_saver_lock.h"

namespace corvane::input {

class X11Probe : public PlatformProbe {
public:
    X11Probe(std::shared_ptr<X11Connection> connection, NoticeWriter notice);

    OwnerLookup windows_under_cursor() override;
    OwnerLookup focus_windows() override;
    std::string guard_name() override { return "x11"; }
    bool input_desktop_is_own() override;
    std::optional<std::string> window_owner_check(const std::vector<ProcessId>& pids) override;
    bool host_window_hint(bool, bool) override { return false; }
    std::optional<std::string> key_block_reason() override { return std::nullopt; }
    void note_pointer_target(double, double) override {}
    // A window manager's frame belongs to the window manager, so a press on the caption of a
    // protected window already passes as a press on another process's window.
    bool press_on_caption() override { return false; }

private:
    // Why another desktop has the input, or none.
    std::optional<std::string> other_desktop_reason();
    // The windows under the pointer from its top-level window down to the deepest one (none when
    // the pointer is over the root window), or a failure text.
    std::variant<std::vector<Window>, std::string> pointer_windows();
    std::variant<ProcessId, std::string> window_owner(Window window);
    std::optional<ProcessId> net_wm_pid(Window window);
    OwnerLookup owners_of(const std::vector<Window>& windows);

    std::shared_ptr<X11Connection> connection_;
    XSaverLock xSaver_;
    SessionLocks sessionLocks_;
    DesktopNotice desktopNotice_;
    std::optional<ProcessCredentials> ownCredentials_;
    bool hasXRes_ = false;
    std::string hostName_;
};

}  // namespace corvane::input
