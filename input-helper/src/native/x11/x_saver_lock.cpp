#include "native/x11/x_saver_lock.h"

#include <X11/extensions/scrnsaver.h>

namespace corvane::input {

XSaverLock::XSaverLock(std::shared_ptr<X11Connection> connection) : connection_(std::move(connection)) {
    int eventBase = 0;
    int errorBase = 0;
    present_ = XScreenSaverQueryExtension(connection_->display(), &eventBase, &errorBase) != 0;
}

LockAnswer XSaverLock::read() {
    if (connection_->lost()) {
        return LockAnswer::unreadable(kConnectionLost);
    }
    if (!present_) {
        return LockAnswer::absent();
    }
    XScreenSaverInfo info{};
    connection_->begin();
    const Status queried = XScreenSaverQueryInfo(connection_->display(), connection_->root(), &info);
    if (auto error = connection_->sync_error("XScreenSaverQueryInfo")) {
        return LockAnswer::unreadable(*error);
    }
    if (queried == 0) {
        return LockAnswer::unreadable(call_failed("XScreenSaverQueryInfo", "no answer"));
    }
    if (info.state == ScreenSaverOn && info.kind == ScreenSaverExternal) {
        return LockAnswer::locked("a screen saver client has the screen");
    }
    return LockAnswer::unlocked();
}

}  // namespace corvane::input
