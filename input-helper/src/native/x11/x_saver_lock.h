#pragma once
// The X screen-saver extension: a client that put its own saver window up (as a locker built on
// the extension does) has the screen. The server's own blanking does not count: injected input is
// what wakes it, and refusing input while it runs would leave the controller looking at a black
// screen that nothing can wake.
#include <memory>

#include "native/session/lock_answer.h"
#include "native/x11/x11_connection.h"

namespace corvane::input {

class XSaverLock : public LockSource {
public:
    explicit XSaverLock(std::shared_ptr<X11Connection> connection);

    LockAnswer read() override;

private:
    std::shared_ptr<X11Connection> connection_;
    bool present_ = false;
};

}  // namespace corvane::input
