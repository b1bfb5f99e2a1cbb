#include "main/platform_choice.h"

#include <cstdlib>
#include <string_view>

#include "fake/fake_platform.h"
#include "native/x11/x11_platform.h"

namespace corvane::input {

PlatformServices open_platform(const NoticeWriter& notice, const HoldAnnouncer& hold) {
    const char* choice = std::getenv("CORVANE_INPUT_BACKEND");
    if (choice != nullptr && std::string_view(choice) == "fake") {
        return open_fake_platform(notice, hold);
    }
    return open_x11_platform(notice, hold);
}

}  // namespace corvane::input
