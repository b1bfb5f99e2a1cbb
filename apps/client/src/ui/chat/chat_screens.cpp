#include "ui/chat/chat_screens.h"

#include "ui/chat/chat_panel.h"
#include "ui/chat/chat_panel_rules.h"
#include "ui/session/remote_surface.h"
#include "ui/session/session_page.h"
#include "ui/session/session_toolbar.h"
#include "ui/shell/shell_state.h"

namespace corvane::ui {

ChatScreens::ChatScreens(ShellState& state, SessionPage& page, SessionToolbar& toolbar, QObject* parent)
    : QObject(parent), state_(state), page_(page), areaWidth_(page.sessionWidth()) {
    panel_ = new ChatPanel(state.client(), state.runAction());
    page.setChatPanel(panel_);
    connect(panel_, &ChatPanel::closeRequested, this, [this] { setChatOpen(false); });
    connect(&toolbar, &SessionToolbar::chatRequested, this, [this] { openChat(true); });
    connect(&page, &SessionPage::sessionWidthChanged, this, [this](int width) {
        areaWidth_ = width;
        syncChatVisible();
    });
    connect(&state, &ShellState::rebuild, this, &ChatScreens::changed);
}

void ChatScreens::openChat(bool toggle) {
    DeskClient& client = state_.client();
    if (client.active() && state_.page() != 0) {
        state_.selectPage(0);
    }
    switch (openChatStep(areaWidth_, toggle, chatOpen_, false)) {
        case OpenChatStep::OpenSide:
            setChatOpen(true);
            break;
        case OpenChatStep::CloseSide:
            setChatOpen(false);
            break;
        case OpenChatStep::OpenSheet:
        case OpenChatStep::Nothing:
            // Below the side panel's width the chat has no place on this window yet.
            break;
    }
}

void ChatScreens::setChatOpen(bool open) {
    chatOpen_ = open;
    page_.setChatOpen(open);
    syncChatVisible();
    if (!open) {
        page_.surface()->focusIfFree();
    }
}

void ChatScreens::syncChatVisible() {
    DeskClient& client = state_.client();
    ChatVisibilityInput in;
    in.chatOpen = chatOpen_;
    in.sessionAreaWidth = areaWidth_;
    in.liveSession = client.active();
    in.page = state_.page();
    const bool visible = chatVisibleRule(in);
    if (visible != client.chatVisible()) {
        client.setChatVisible(visible);
    }
}

void ChatScreens::changed() {
    DeskClient& client = state_.client();
    panel_->setClient(client);
    if (chatOpen_ && !client.active()) {
        chatOpen_ = false;
        page_.setChatOpen(false);
    }
    syncChatVisible();
}

}  // namespace corvane::ui
