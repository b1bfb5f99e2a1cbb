#pragma once
// The client whose tab the window shows: the hub's or a session tab's. Prompts read it each time,
// so they follow the person from tab to tab.
#include <functional>

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

using ClientOnScreen = std::function<DeskClient&()>;

}  // namespace corvane::ui
