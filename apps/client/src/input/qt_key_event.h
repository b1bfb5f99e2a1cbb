#pragma once
// Reads a Qt key event the way remote key translation needs it: the physical key as a USB HID
// usage (from the evdev key code that X11 and Wayland report as native scan code minus 8), dead
// keys and keys without a Qt key by their X11 keysym, and the NumLock state from the native
// modifier mask. The remote view must turn the input method off, so dead keys arrive raw.
#include <QKeyEvent>

#include "input/key_event_info.h"

namespace corvane {

KeyEventInfo keyEventInfo(const QKeyEvent& event);

// The usage of an evdev key code; keys outside the HID keyboard page keep a private usage
// (page 0xFFFF) so that each still has an identity of its own.
HidUsage usageForEvdev(std::uint32_t evdevCode);

}  // namespace corvane
