#pragma once
// What the session toolbar reads from and asks of its desk client. A real toolbar takes it from a
// DeskClient (toolbarPortOf); tests give a stand-in.
#include <functional>

#include "ui/session/toolbar_rules.h"

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

struct ToolbarPort {
    // The client's share of the facts; the toolbar adds its own (notice, actual size, the view's
    // keyboard, the window's width, the screenshot setting).
    std::function<ToolbarFacts()> facts;
    // DeskClient::releaseKeys.
    std::function<void()> releaseKeys;
};

// The facts of a desk client. Features still to come (clipboard text, the sound request, the
// quality mode, muting) keep their resting values: nothing asked, nothing muted, "auto".
ToolbarFacts clientFacts(const DeskClient& client);

// Every call is safe after the client is gone.
ToolbarPort toolbarPortOf(DeskClient& client);

}  // namespace corvane::ui
