#include "native/x11/x11_held_record.h"

#include <X11/Xatom.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "native/x11/process_start.h"
#include "native/x11/steady_ms.h"

namespace corvane::input {
namespace {

constexpr std::string_view kPrefix = "_CORVANE_INPUT_HELD_";
// The property holds 32-bit items: first the repeat flags, then kStartTag with the low 29 bits of
// the process's start time (in clock ticks since boot), then kOtherTag with each other keyboard's
// device id and repeat (bit 0) at the first press, then one item per key (its keycode) and
// per button (kButtonBase plus its number), then three per binding: kBindingBase plus the keycode,
// kKeysymTag with the keysym, and kTimeTag with the low 30 bits of its last use in milliseconds (a
// wrap every twelve days, far beyond any rest). The tags keep older helpers, which know keys and
// buttons only, from taking these items for keys; an item they do not know they pass by.
constexpr unsigned long kRepeatChanged = 1;
constexpr unsigned long kRepeatedBefore = 2;
constexpr unsigned long kButtonBase = 0x100;
constexpr unsigned long kBindingBase = 0x200;
constexpr unsigned long kKeysymTag = 0x80000000;
constexpr unsigned long kKeysymMask = 0x1fffffff;
constexpr unsigned long kTimeTag = 0x40000000;
constexpr unsigned long kTimeMask = 0x3fffffff;
constexpr unsigned long kStartTag = 0x20000000;
constexpr unsigned long kStartMask = 0x1fffffff;
constexpr unsigned long kOtherTag = 0x10000000;
constexpr unsigned long kOtherMask = 0x1ff;
// Bounds what a record of another process may make this one do: 255 keycodes, a few buttons and a
// binding on every keycode.
constexpr long kMaxItems = 1024;

// The full time of a last use from its low bits: the latest such time not after now.
std::uint64_t expand_time(unsigned long low, std::uint64_t now) {
    const std::uint64_t period = kTimeMask + 1;
    const std::uint64_t time = (now & ~std::uint64_t{kTimeMask}) | (low & kTimeMask);
    if (time <= now) {
        return time;
    }
    return time >= period ? time - period : 0;
}

bool keycode_item(unsigned long item) {
    return item >= 8 && item <= 255;
}

// The binding that starts at items[i], if the three items make one.
std::optional<X11HeldRecord::Binding> binding_at(const unsigned long* items, unsigned long count,
                                                 unsigned long i) {
    if (i + 2 >= count || !keycode_item(items[i] - kBindingBase) || (items[i + 1] & kKeysymTag) == 0 ||
        (items[i + 2] & (kKeysymTag | kTimeTag)) != kTimeTag) {
        return std::nullopt;
    }
    const KeySym keysym = items[i + 1] & kKeysymMask;
    if (keysym == NoSymbol) {
        return std::nullopt;
    }
    return X11HeldRecord::Binding{static_cast<KeyCode>(items[i] - kBindingBase), keysym,
                                  expand_time(items[i + 2], steady_ms())};
}

std::optional<unsigned long> start_item(long pid) {
    const auto start = process_start(pid);
    return start ? std::optional<unsigned long>(kStartTag | (*start & kStartMask)) : std::nullopt;
}

// The start item of a record, read without taking it.
std::optional<unsigned long> recorded_start(::Display* display, Window root, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> start;
    if (XGetWindowProperty(display, root, property, 0, 2, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 2) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        if ((items[1] & ~kStartMask) == kStartTag) {
            start = items[1];
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return start;
}

// Whether the helper that wrote the record is gone: no process has its number, or the one that
// has it now started at another time (the number was given again).
bool writer_gone(::Display* display, Window root, Atom property, long pid) {
    if (pid <= 0) {
        return false;
    }
    if (pid == static_cast<long>(getpid())) {
        return true;  // an earlier process with this number: this one has written nothing yet
    }
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        return true;
    }
    const auto recorded = recorded_start(display, root, property);
    const auto live = start_item(pid);
    return recorded && live && *recorded != *live;
}

std::optional<long> pid_of(std::string_view name) {
    if (name.size() <= kPrefix.size() || name.substr(0, kPrefix.size()) != kPrefix) {
        return std::nullopt;
    }
    long pid = 0;
    for (const char c : name.substr(kPrefix.size())) {
        if (c < '0' || c > '9' || pid > 100000000) {
            return std::nullopt;
        }
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

std::optional<X11HeldRecord::LeftBehind> read_record(::Display* display, Window root, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, root, property, 0, kMaxItems, True, XA_CARDINAL, &type, &format, &count,
                           &after, &data) != Success) {
        return std::nullopt;
    }
    std::optional<X11HeldRecord::LeftBehind> record;
    if (type == XA_CARDINAL && format == 32 && count > 0) {
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        record.emplace();
        record->repeatChanged = (items[0] & kRepeatChanged) != 0;
        if (record->repeatChanged) {
            record->repeatedBefore = (items[0] & kRepeatedBefore) != 0;
        }
        for (unsigned long i = 1; i < count; ++i) {
            if (keycode_item(items[i])) {
                record->keys.push_back(static_cast<KeyCode>(items[i]));
            } else if ((items[i] & ~kOtherMask) == kOtherTag) {
                record->othersBefore[static_cast<int>((items[i] & kOtherMask) >> 1)] = (items[i] & 1) != 0;
            } else if (items[i] > kButtonBase && items[i] <= kButtonBase + 3) {
                record->buttons.push_back(static_cast<unsigned>(items[i] - kButtonBase));
            } else if (const auto binding = binding_at(items, count, i)) {
                record->bindings.push_back(*binding);
                i += 2;
            }
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    if (after > 0) {
        XDeleteProperty(display, root, property);  // longer than any helper writes
    }
    return record;
}

}  // namespace

std::string held_record_name(long pid) {
    return std::string(kPrefix) + std::to_string(pid);
}

X11HeldRecord::X11HeldRecord(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)), startItem_(start_item(getpid())) {
    property_ = connection_->lost()
                    ? None
                    : XInternAtom(connection_->display(), held_record_name(getpid()).c_str(), False);
}

X11HeldRecord::~X11HeldRecord() {
    if (written_ && bindings_.empty() && property_ != None && !connection_->lost()) {
        XDeleteProperty(connection_->display(), connection_->root(), property_);
        XSync(connection_->display(), False);
    }
}

void X11HeldRecord::set_keys(const std::set<KeyCode>& keys) {
    keys_ = keys;
    write();
}

void X11HeldRecord::set_buttons(const std::set<unsigned>& buttons) {
    buttons_ = buttons;
    write();
}

void X11HeldRecord::set_repeated_before(std::optional<bool> repeated, const std::map<int, bool>& others) {
    repeatChanged_ = repeated.has_value();
    repeatedBefore_ = repeated;
    othersBefore_ = repeated ? others : std::map<int, bool>{};
    write();
}

void X11HeldRecord::set_bindings(std::vector<Binding> bindings) {
    bindings_ = std::move(bindings);
    write();
}

void X11HeldRecord::note_bindings(std::vector<Binding> bindings) {
    bindings_ = std::move(bindings);
}

void X11HeldRecord::write() {
    if (property_ == None || connection_->lost()) {
        return;
    }
    ::Display* display = connection_->display();
    if (keys_.empty() && buttons_.empty() && !repeatChanged_ && bindings_.empty()) {
        if (written_) {
            XDeleteProperty(display, connection_->root(), property_);
            written_ = false;
        }
        return;
    }
    std::vector<unsigned long> items;
    items.push_back((repeatChanged_ ? kRepeatChanged : 0) |
                    (repeatedBefore_.value_or(false) ? kRepeatedBefore : 0));
    if (startItem_) {
        items.push_back(*startItem_);
    }
    for (const auto& [device, repeated] : othersBefore_) {
        if (device >= 0 && device <= 0xff) {
            items.push_back(kOtherTag | (static_cast<unsigned long>(device) << 1) | (repeated ? 1 : 0));
        }
    }
    items.insert(items.end(), keys_.begin(), keys_.end());
    for (const unsigned button : buttons_) {
        items.push_back(kButtonBase + button);
    }
    for (const Binding& binding : bindings_) {
        items.push_back(kBindingBase + binding.keycode);
        items.push_back(kKeysymTag | (binding.keysym & kKeysymMask));
        items.push_back(kTimeTag | (binding.lastUseMs & kTimeMask));
    }
    // Sent with the press or release it belongs to, which waits for the server.
    XChangeProperty(display, connection_->root(), property_, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()), static_cast<int>(items.size()));
    written_ = true;
}

std::vector<X11HeldRecord::LeftBehind> X11HeldRecord::take_left_behind(X11Connection& connection) {
    std::vector<LeftBehind> found;
    if (connection.lost()) {
        return found;
    }
    ::Display* display = connection.display();
    connection.begin();
    int count = 0;
    Atom* properties = XListProperties(display, connection.root(), &count);
    for (int i = 0; properties != nullptr && i < count; ++i) {
        char* name = XGetAtomName(display, properties[i]);
        const std::optional<long> pid = name != nullptr ? pid_of(name) : std::nullopt;
        if (name != nullptr) {
            XFree(name);
        }
        if (!pid || !writer_gone(display, connection.root(), properties[i], *pid)) {
            continue;
        }
        if (auto record = read_record(display, connection.root(), properties[i])) {
            found.push_back(std::move(*record));
        }
    }
    if (properties != nullptr) {
        XFree(properties);
    }
    connection.sync_error("XGetWindowProperty");
    return found;
}

}  // namespace corvane::input
