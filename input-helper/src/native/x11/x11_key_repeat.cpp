#include "native/x11/x11_key_repeat.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>

#include <string_view>
#include <utility>
#include <vector>

namespace corvane::input {

namespace {

constexpr std::string_view kXTestSuffix = " XTEST keyboard";

bool ends_with(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

void set_repeat_keys(::Display* display, int device, bool on) {
    XkbChangeEnabledControls(display, static_cast<unsigned>(device), XkbRepeatKeysMask,
                             on ? XkbRepeatKeysMask : 0);
}

// The keyboards attached to the master, and the one whose keys it carries now (none when unknown).
struct Attached {
    std::vector<int> keyboards;
    std::optional<int> followed;
};

Attached attached_to(::Display* display, int master) {
    Attached attached;
    int count = 0;
    XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
    if (devices == nullptr) {
        return attached;
    }
    for (int i = 0; i < count; ++i) {
        const XIDeviceInfo& device = devices[i];
        if (device.use == XISlaveKeyboard && device.attachment == master) {
            attached.keyboards.push_back(device.deviceid);
        }
        if (device.deviceid != master) {
            continue;
        }
        for (int c = 0; c < device.num_classes; ++c) {
            if (device.classes[c]->type == XIKeyClass && device.classes[c]->sourceid != master) {
                attached.followed = device.classes[c]->sourceid;
            }
        }
    }
    XIFreeDeviceInfo(devices);
    return attached;
}

// Sets RepeatKeys of the master alone: the server passes the change on to every keyboard attached
// to it, so each one whose own setting differs gets it back.
void set_master_repeat(::Display* display, int master, bool on, const Attached& attached) {
    std::vector<std::pair<int, bool>> own;
    for (const int keyboard : attached.keyboards) {
        if (const auto repeated = repeat_keys(display, keyboard); repeated && *repeated != on) {
            own.emplace_back(keyboard, *repeated);
        }
    }
    set_repeat_keys(display, master, on);
    for (const auto& [keyboard, repeated] : own) {
        set_repeat_keys(display, keyboard, repeated);
    }
}

}  // namespace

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

std::optional<XTestKeyboard> xtest_keyboard(::Display* display) {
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
    std::optional<XTestKeyboard> found;
    for (int i = 0; master && i < count; ++i) {
        if (devices[i].use == XISlaveKeyboard && devices[i].attachment == *master &&
            devices[i].name != nullptr && ends_with(devices[i].name, kXTestSuffix)) {
            found = XTestKeyboard{devices[i].deviceid, *master};
        }
    }
    XIFreeDeviceInfo(devices);
    return found;
}

X11KeyRepeat::X11KeyRepeat(std::shared_ptr<X11Connection> connection, X11HeldRecord& record)
    : connection_(std::move(connection)), record_(record) {
    if (!connection_->lost()) {
        connection_->begin();
        const auto found = xtest_keyboard(connection_->display());
        if (!connection_->sync_error("XIQueryDevice") && found) {
            device_ = found->device;
            master_ = found->master;
        }
    }
}

X11KeyRepeat::~X11KeyRepeat() {
    if (!down_.empty()) {
        restore(repeat_after_hold());
    }
}

void X11KeyRepeat::restore(std::optional<bool> xtestRepeated) {
    if (!device_ || connection_->lost()) {
        return;
    }
    ::Display* display = connection_->display();
    connection_->begin();
    if (xtestRepeated) {
        set_repeat_keys(display, *device_, *xtestRepeated);
    }
    const Attached attached = attached_to(display, *master_);
    if (attached.followed) {
        const auto followed = repeat_keys(display, *attached.followed);
        const auto master = repeat_keys(display, *master_);
        if (followed && master && *followed != *master) {
            set_master_repeat(display, *master_, *followed, attached);
        }
    }
    if (connection_->sync_error("XkbChangeEnabledControls")) {
        device_.reset();  // a server that refuses it leaves repeat as it is; the keys still go
    }
}

void X11KeyRepeat::before_press(KeyCode keycode) {
    if (!device_ || connection_->lost()) {
        return;
    }
    ::Display* display = connection_->display();
    connection_->begin();
    if (down_.empty()) {
        repeatedBefore_ = repeat_keys(display, *device_);
        othersBefore_.clear();
        for (const int keyboard : attached_to(display, *master_).keyboards) {
            if (const auto repeated = repeat_keys(display, keyboard); keyboard != *device_ && repeated) {
                othersBefore_.emplace(keyboard, *repeated);
            }
        }
        record_.set_repeated_before(repeatedBefore_, othersBefore_);
    }
    down_.insert(keycode);
    set_repeat_keys(display, *device_, false);
    if (repeat_keys(display, *master_).value_or(true)) {
        set_master_repeat(display, *master_, false, attached_to(display, *master_));
    }
    if (connection_->sync_error("XkbChangeEnabledControls")) {
        device_.reset();
    }
}

void X11KeyRepeat::after_release(KeyCode keycode) {
    if (down_.erase(keycode) > 0 && down_.empty()) {
        restore(repeat_after_hold());
        record_.set_repeated_before(std::nullopt);
    }
}

std::optional<bool> X11KeyRepeat::repeat_after_hold() {
    return repeat_after(repeatedBefore_, othersBefore_);
}

void X11KeyRepeat::restore_left(std::optional<bool> xtestRepeated, const std::map<int, bool>& othersBefore) {
    restore(repeat_after(xtestRepeated, othersBefore));
}

std::optional<bool> X11KeyRepeat::repeat_after(std::optional<bool> before,
                                               const std::map<int, bool>& othersBefore) {
    if (!device_ || connection_->lost()) {
        return before;
    }
    connection_->begin();
    for (const auto& [keyboard, repeated] : othersBefore) {
        if (const auto now = repeat_keys(connection_->display(), keyboard); now && *now != repeated) {
            return now;
        }
    }
    return before;
}

}  // namespace corvane::input
