#include "ui/main_screens.h"

#include "shell/desk_shell.h"
#include "ui/chat/chat_screens.h"
#include "ui/host/host_roads.h"
#include "ui/host/missed_banner.h"
#include "ui/host/session_banner.h"
#include "ui/host/trust_roads.h"
#include "ui/session/session_page.h"
#include "ui/session/session_toolbar.h"
#include "ui/shell/shell_state.h"

namespace corvane::ui {

void attachMainScreens(DeskShell& shell) {
    ShellState& state = *shell.state();
    DeskClient& hub = state.hub();
    const RunAction run = state.runAction();

    auto* roads = new HostRoads(hub, shell.window(), run, &state);
    auto* trust = new TrustRoads(hub, shell.window(), run, &state);
    state.setRoadsHook([roads, trust] {
        roads->changed();
        trust->changed();
    });
    QObject::connect(roads, &HostRoads::wantChanged, &state, &ShellState::changed);
    QObject::connect(roads, &HostRoads::showNotice, &state,
                     [&state](const QString& text, std::chrono::milliseconds duration) {
                         Snack snack;
                         snack.text = text;
                         snack.milliseconds = static_cast<int>(duration.count());
                         state.showNotice(snack);
                     });

    auto* page = new SessionPage(hub, run, &shell);
    auto* toolbar = new SessionToolbar(hub, run, &shell);
    connectSessionViews(*page, *toolbar);
    auto* chat = new ChatScreens(state, *page, *toolbar, &state);
    QObject::connect(&state, &ShellState::chatWanted, chat, [chat] { chat->openChat(); });
    // The shell's notices for the controller's session page stand in its toolbar.
    QObject::connect(&state, &ShellState::rebuild, toolbar, [&state, toolbar] {
        if (state.barNotice().isEmpty()) {
            toolbar->clearNotice();
        } else {
            toolbar->showNotice(state.barNotice(), state.barAction().value_or(QString()),
                                [&state] { state.runBarAction(); });
        }
    });

    ShellParts parts;
    parts.missedBanner = new MissedBanner(hub, &shell);
    parts.sessionBanner = new SessionBanner(hub, run, &shell);
    parts.sessionPage = page;
    parts.sessionToolbar = toolbar;
    shell.setParts(parts);
}

}  // namespace corvane::ui
