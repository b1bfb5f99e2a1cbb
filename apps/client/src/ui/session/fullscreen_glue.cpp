#include "ui/session/fullscreen_glue.h"

#include <QTimer>

#include "desk/desk_client.h"
#include "input/key_values.h"
#include "ui/elements/dialog_guards.h"
#include "ui/host/inactivity_banner.h"
#include "ui/session/chat_attention.h"
#include "ui/session/fullscreen_panel.h"
#include "ui/session/fullscreen_view.h"
#include "ui/session/remote_keys.h"
#include "ui/session/remote_surface.h"
#include "ui/session/session_page.h"
#include "ui/shell/shell_state.h"
#include "ui/shell/shell_texts.h"

namespace corvane::ui {

FullscreenGlue::FullscreenGlue(ShellState& shell, SessionPage& page, QWidget& cover,
                               FullscreenTimings timings, QObject* parent)
    : QObject(parent), shell_(shell), page_(page), state_(timings), view_(new FullscreenView(state_, cover)) {
    connect(&page_, &SessionPage::leaveFullscreen, this, [this] { setFullscreen(false); });
    connect(view_, &FullscreenView::leaveRequested, this, [this] { setFullscreen(false); });
    connect(&shell_, &ShellState::rebuild, this, &FullscreenGlue::shellChanged);
    FullscreenPanel* panel = view_->panel();
    connect(panel, &FullscreenPanel::exitRequested, this, [this] { setFullscreen(false); });
    connect(panel, &FullscreenPanel::chatRequested, this,
            [this] { leaveThen([this] { emit chatWanted(); }); });
    connect(panel, &FullscreenPanel::keyboardRequested, this, [this] {
        state_.closePanel();
        emit keyboardWanted();
    });
    connect(panel, &FullscreenPanel::ctrlAltDelRequested, this, [this] {
        DeskClient& client = shell_.client();
        for (const json::Json& event : keyCombinationEvents(comboButtons().front().keys)) {
            client.sendInput(event);
        }
        focusRemote();
    });
    connect(panel, &FullscreenPanel::endRequested, this, [this] {
        shell_.run([client = QPointer<DeskClient>(&shell_.client())]() -> QCoro::Task<> {
            if (client != nullptr) {
                co_await client->end(QStringLiteral("controller_stopped"));
            }
        });
    });
    connect(panel, &FullscreenPanel::noticeActionRequested, this, [this] {
        leaveThen([shell = QPointer<ShellState>(&shell_)] {
            if (shell != nullptr) {
                shell->runBarAction();
                shell->clearBarNotice();
            }
        });
    });
}

bool FullscreenGlue::allowed() {
    DeskClient& client = shell_.client();
    return client.active() && !client.host() && shell_.page() == 0;
}

void FullscreenGlue::setFullscreen(bool on) {
    if (on == state_.on() || (on && !allowed())) {
        return;
    }
    state_.set(on);
    shell_.setFullscreenShown(on);
    page_.setFullscreen(on);
    QWidget* window = page_.window();
    if (on) {
        windowBefore_ = window->windowState();
        view_->hold(page_.surface());
        view_->setInactivityBanner(new InactivityBanner(shell_.client()));
        render();
        view_->show();
        view_->raise();
        window->setWindowState(windowBefore_ | Qt::WindowFullScreen);
    } else {
        view_->hide();
        view_->setInactivityBanner(nullptr);
        page_.takeBackSurface();
        window->setWindowState(windowBefore_ & ~Qt::WindowFullScreen);
    }
    focusRemote();
}

void FullscreenGlue::leaveThen(std::function<void()> action) {
    setFullscreen(false);
    QTimer::singleShot(0, this, std::move(action));
}

void FullscreenGlue::focusRemote() {
    QTimer::singleShot(0, this, [this] {
        if (RemoteSurface* surface = page_.surface()) {
            surface->focusIfFree();
        }
    });
}

void FullscreenGlue::shellChanged() {
    const std::optional<QString> session = currentSessionId(shell_.client());
    if (session != sessionSeen_) {
        sessionSeen_ = session;
        state_.resetHandle();
    }
    if (state_.on() && !allowed()) {
        setFullscreen(false);
    }
    if (state_.on()) {
        render();
    }
}

void FullscreenGlue::render() {
    DeskClient& client = shell_.client();
    const ChatAttention chat = chatAttention(client);
    FullscreenFacts facts;
    facts.peerName = client.peerName();
    facts.unread = chat.unread;
    facts.offerWaiting = chat.offerWaiting;
    facts.control = client.canControl();
    facts.notice = shell_.barNotice();
    facts.noticeAction = shell_.barAction().value_or(QString());
    facts.chatName = unreadName(QStringLiteral("Chat & files"), chat.unread, chat.offerWaiting);
    view_->render(facts);
}

}  // namespace corvane::ui
