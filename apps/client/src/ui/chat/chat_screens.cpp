#include "ui/chat/chat_screens.h"

#include <QLineEdit>

#include "ui/chat/chat_panel.h"
#include "ui/chat/chat_panel_rules.h"
#include "ui/chat/chat_sheet.h"
#include "ui/elements/dialog_guards.h"
#include "ui/session/remote_surface.h"
#include "ui/session/session_page.h"
#include "ui/session/session_texts.h"
#include "ui/session/session_toolbar.h"
#include "ui/shell/shell_state.h"

namespace corvane::ui {

ChatScreens::ChatScreens(ShellState& state, SessionPage& page, SessionToolbar& toolbar, QObject* parent)
    : QObject(parent), state_(state), page_(page), areaWidth_(page.sessionWidth()) {
    panel_ = new ChatPanel(state.client(), state.runAction());
    page.setChatPanel(panel_);
    connect(panel_, &ChatPanel::closeRequested, this, [this] {
        if (sheetOpen()) {
            sheet_->close();
        } else {
            setChatOpen(false);
        }
    });
    connect(&toolbar, &SessionToolbar::chatRequested, this, [this] { openChat(true); });
    connect(&page, &SessionPage::sessionWidthChanged, this, &ChatScreens::areaResized);
    connect(&state, &ShellState::rebuild, this, &ChatScreens::changed);
    // Full screen covers the sheet and the side panel: the sheet closes, and neither counts as seen.
    connect(&state, &ShellState::fullscreenChanged, this, [this](bool on) {
        if (on && sheetOpen()) {
            sheet_->close();
        }
        syncChatVisible();
    });
    // Another page leaves the chat sheet behind: it belongs to the session on Home.
    connect(&state, &ShellState::pageSelected, this, [this](int page) {
        if (page != 0 && sheetOpen()) {
            sheet_->close();
        }
    });
}

void ChatScreens::openChat(bool toggle) {
    DeskClient& client = state_.client();
    if (client.active() && state_.page() != 0) {
        state_.selectPage(0);
    }
    switch (openChatStep(areaWidth_, toggle, chatOpen_, sheetOpen())) {
        case OpenChatStep::OpenSide:
            setChatOpen(true);
            break;
        case OpenChatStep::CloseSide:
            setChatOpen(false);
            break;
        case OpenChatStep::OpenSheet:
            openSheet();
            break;
        case OpenChatStep::Nothing:
            break;
    }
}

bool ChatScreens::sheetOpen() const {
    return sheet_ != nullptr && sheet_->isOpen();
}

void ChatScreens::openSheet() {
    if (sheet_ == nullptr) {
        // What stands around the session page: the rail at its left, the session's top bar above
        // it, its toolbar and the narrow window's navigation under it, all left uncovered.
        const auto around = [this] {
            QWidget* window = page_.window();
            const QPoint topLeft = page_.mapTo(window, QPoint(0, 0));
            const QPoint bottomRight = page_.mapTo(window, QPoint(page_.width(), page_.height()));
            QMargins margins(topLeft.x(), 0, std::max(0, window->width() - bottomRight.x()), 0);
            if (state_.client().active()) {
                margins.setTop(topLeft.y());
                margins.setBottom(window->height() - bottomRight.y());
            }
            return margins;
        };
        sheet_ = new ChatSheet(*page_.window(), around);
        connect(sheet_, &ChatSheet::closed, this, [this] {
            syncChatVisible();
            page_.surface()->focusIfFree();
        });
    }
    sheet_->open(*panel_);
    syncChatVisible();
}

void ChatScreens::areaResized(int width) {
    areaWidth_ = width;
    if (sheetOpen()) {
        sheet_->place();
    }
    if (width >= kSidePanelMinWidth && sheetOpen()) {
        // The area grew wide enough: the sheet gives way to the side panel, with the focus.
        const bool typing = panel_->composer().hasFocus();
        sheet_->close();
        setChatOpen(true);
        if (typing) {
            panel_->focusComposer();
        }
        return;
    }
    syncChatVisible();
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
    in.sheetOpen = sheetOpen();
    in.chatOpen = chatOpen_;
    in.fullscreen = state_.fullscreenShown();
    in.sessionAreaWidth = areaWidth_;
    in.liveSession = client.active();
    in.page = state_.page();
    const bool visible = chatVisibleRule(in);
    if (visible != client.chatVisible()) {
        client.setChatVisible(visible);
    }
}

void ChatScreens::clientLeft(DeskClient* previous) {
    if (previous != nullptr && previous->chatVisible()) {
        previous->setChatVisible(false);
    }
    if (sheetOpen()) {
        sheet_->close();
    }
    chatOpen_ = false;
    page_.setChatOpen(false);
}

void ChatScreens::forgetClosedTabs() {
    const QList<DeskClient*>& tabs = state_.hub().satellites();
    for (const auto& [tab, session] : std::as_const(tabSessions_)) {
        if (tab == nullptr || !tabs.contains(tab.data())) {
            panel_->forgetSession(session);
        }
    }
    tabSessions_.clear();
    for (DeskClient* tab : tabs) {
        if (const std::optional<QString> session = currentSessionId(*tab)) {
            tabSessions_.append({tab, *session});
        }
    }
}

void ChatScreens::changed() {
    DeskClient& client = state_.client();
    panel_->setClient(client);
    forgetClosedTabs();
    if (sheetOpen() && !client.active()) {
        sheet_->close();
    }
    if (chatOpen_ && !client.active()) {
        chatOpen_ = false;
        page_.setChatOpen(false);
    }
    syncChatVisible();
}

}  // namespace corvane::ui
