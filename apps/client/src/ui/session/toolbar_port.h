#pragma once
// What the session toolbar reads from and asks of its desk client. A real toolbar takes it from a
// DeskClient (toolbarPortOf); tests give a stand-in.
#include <QString>
#include <functional>

#include "ui/session/toolbar_rules.h"

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

// The toolbar's requests to its client; the toolbar runs each through the shell's run, so that a
// refusal reaches the person.
enum class ToolbarAction {
    RequestSound,
    ToggleSound,
    SendClipboard,
    GetClipboard,
    QualityMode,
    MinimizeHost
};

struct ToolbarPort {
    // The client's share of the facts; the toolbar adds its own (notice, actual size, the view's
    // keyboard, the window's width, the screenshot setting).
    std::function<ToolbarFacts()> facts;
    // DeskClient::releaseKeys.
    std::function<void()> releaseKeys;
    // One request; mode is the chosen quality mode for QualityMode, else empty. May throw.
    std::function<void(ToolbarAction action, const QString& mode)> act;
};

// The facts of a desk client.
ToolbarFacts clientFacts(DeskClient& client);

// Every call is safe after the client is gone.
ToolbarPort toolbarPortOf(DeskClient& client);

}  // namespace corvane::ui
