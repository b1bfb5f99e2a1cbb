#pragma once
#include "lib/notice_writer.h"
#include "native/platform_services.h"

namespace corvane::input {

// The X11 back end, or the scripted fake when CORVANE_INPUT_BACKEND is "fake" (tests only).
PlatformServices open_platform(const NoticeWriter& notice, const HoldAnnouncer& hold);

}  // namespace corvane::input
