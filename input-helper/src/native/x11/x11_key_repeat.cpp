#include "native/x11/x11_key_repeat.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>

#include <string_view>

namespace corvane::input {

namespace {

constexpr std::string_view kXTestSuffix = " XTEST keyboard";

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Whether RepeatKeys is on for the device; none when it cannot be read.
std::optional<bool> repeat_keys(::Display* display, int device) {
    XkbDescPtr xkb = XkbAllocKeyboard();
    if (xkb == nullptr) {
        return std::nullopt;
    }
    xkb->device_spec = static_cast<unsigned short>(device);
    std::optional<bool> on;
    if (XkbGetControls(display, XkbControlsEnabledMask, xkb) == Success && xkb->ctrls != nullptr) {
        on = (xkb->ctrls->enabled_ctrls & XkbRepeatKeysMask) != 0;
    }
    XkbFreeKeyboard(xkb, 0, True);
    return on;
}

}  // namespace

std::optional<int> xtest_keyboard(::Display* display) {
    int opcode = 0;
    int event = 0;
    int error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) {
        return std::nullopt;
    }
    int major = 2;
    int minor = 0;
    if (XIQueryVersion(display, &major, &minor) != Success) {
        return std::nullopt;
    }
    // A client pointer set for this client, else the server's first master pointer; its keyboard.
    int pointer = 0;
    if (!XIGetClientPointer(display, None, &pointer)) {
        pointer = 0;
    }
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    if (devices == nullptr) {
        return std::nullopt;
    }
    std::optional<int> master;
    for (int i = 0; i < count && !master; ++i) {
        if (devices[i].use == XIMasterPointer && (pointer == 0 || devices[i].deviceid == pointer)) {
            master = devices[i].attachment;
        }
    }
    std::optional<int> found;
    for (int i = 0; master && i < count; ++i) {
        if (devices[i].use == XISlaveKeyboard && devices[i].attachment == *master &&
            devices[i].name != nullptr && ends_with(devices[i].name, kXTestSuffix)) {
            found = devices[i].deviceid;
        }
    }
    XIFreeDeviceInfo(devices);
    return found;
}

X11KeyRepeat::X11KeyRepeat(std::shared_ptr<X11Connection> connection) : connection_(std::move(connection)) {
    if (!connection_->lost()) {
        connection_->begin();
        device_ = xtest_keyboard(connection_->display());
        if (connection_->sync_error("XIQueryDevice")) {
            device_.reset();
        }
    }
}

X11KeyRepeat::~X11KeyRepeat() {
    if (!down_.empty() && repeatedBefore_ && *repeatedBefore_) {
        set_repeat(true);
    }
}

void X11KeyRepeat::set_repeat(bool on) {
    if (!device_ || connection_->lost()) {
        return;
    }
    connection_->begin();
    XkbChangeEnabledControls(connection_->display(), static_cast<unsigned>(*device_), XkbRepeatKeysMask,
                             on ? XkbRepeatKeysMask : 0);
    if (connection_->sync_error("XkbChangeEnabledControls")) {
        device_.reset();  // a server that refuses it leaves repeat as it is; the keys still go
    }
}

void X11KeyRepeat::before_press(KeyCode keycode) {
    if (!device_ || connection_->lost()) {
        return;
    }
    if (down_.empty()) {
        repeatedBefore_ = repeat_keys(connection_->display(), *device_);
    }
    down_.insert(keycode);
    set_repeat(false);
}

void X11KeyRepeat::after_release(KeyCode keycode) {
    if (down_.erase(keycode) > 0 && down_.empty() && repeatedBefore_ && *repeatedBefore_) {
        set_repeat(true);
    }
}

}  // namespace corvane::input
