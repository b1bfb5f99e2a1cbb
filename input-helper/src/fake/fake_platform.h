#pragma once
#include "lib/notice_writer.h"
#include "native/platform_services.h"

namespace corvane::input {

// The scripted back end and probe; the control and log descriptors come from
// CORVANE_INPUT_FAKE_CONTROL_FD and CORVANE_INPUT_FAKE_LOG_FD when set.
PlatformServices open_fake_platform(const NoticeWriter& notice, const HoldAnnouncer& hold);

}  // namespace corvane::input
