#include "shell/main_screens.h"

#include <QPointer>

#include "rtc/video_renderer.h"
#include "shell/desk_shell.h"
#include "ui/chat/chat_screens.h"
#include "ui/chat/replace_question.h"
#include "ui/host/host_roads.h"
#include "ui/host/missed_banner.h"
#include "ui/host/session_banner.h"
#include "ui/host/trust_roads.h"
#include "ui/session/fullscreen_glue.h"
#include "ui/session/remote_keyboard_dialog.h"
#include "ui/session/remote_surface.h"
#include "ui/session/return_to_session_bar.h"
#include "ui/session/screenshot.h"
#include "ui/session/session_page.h"
#include "ui/session/session_toolbar.h"
#include "ui/shell/shell_state.h"
#include "ui/unattended/sign_in_roads.h"
#include "ui/update/announcement_banner.h"
#include "ui/update/update_banner.h"
#include "ui/update/update_facts.h"
#include "ui/update/update_required_card.h"

namespace corvane::ui {

namespace {

// The session page's parts made for the hub and handed from client to client.
struct SessionParts {
    SessionPage* page;
    SessionToolbar* toolbar;
    ChatScreens* chat;
    SessionBanner* banner;
    FullscreenGlue* fullscreen;
    std::shared_ptr<QPointer<RemoteKeyboardDialog>> keyboard;
};

// The toolbar's keyboard, full-screen and screenshot actions, and the full-screen panel's.
void attachSessionActions(ShellState& state, SessionParts& parts, DeskShell& shell) {
    SessionToolbar& toolbar = *parts.toolbar;
    FullscreenGlue* fullscreen = parts.fullscreen;
    ChatScreens* chat = parts.chat;
    QObject::connect(&toolbar, &SessionToolbar::fullscreenRequested, fullscreen,
                     [fullscreen] { fullscreen->setFullscreen(true); });
    QObject::connect(fullscreen, &FullscreenGlue::chatWanted, chat, [&state] { state.openChat(); });
    // The chat needs the normal layout: a desktop note's chat action leaves full screen first.
    QObject::connect(&state, &ShellState::chatWanted, chat, [chat, fullscreen] {
        if (fullscreen->on()) {
            fullscreen->leaveThen([chat] { chat->openChat(); });
        } else {
            chat->openChat();
        }
    });
    // The keyboard taken back by the chord goes to the toolbar, which full screen would hide.
    QObject::connect(parts.page, &SessionPage::keyboardBack, fullscreen,
                     [&state, fullscreen, toolbar = &toolbar] {
                         const auto giveBack = [&state, toolbar] {
                             toolbar->takeKeyboard();
                             state.showBarNotice(QStringLiteral("Keyboard returned to Corvane."));
                         };
                         if (fullscreen->on()) {
                             fullscreen->leaveThen(giveBack);
                         } else {
                             giveBack();
                         }
                     });
    const auto keyboard = parts.keyboard;
    const auto openKeyboard = [&state, &shell, fullscreen, keyboard] {
        if (*keyboard != nullptr) {
            (*keyboard)->raise();
            return;
        }
        *keyboard =
            openRemoteKeyboard(state.client(), shell.window(), [fullscreen] { fullscreen->focusRemote(); });
    };
    QObject::connect(&toolbar, &SessionToolbar::keyboardRequested, fullscreen, openKeyboard);
    QObject::connect(fullscreen, &FullscreenGlue::keyboardWanted, fullscreen, openKeyboard);
    QObject::connect(&toolbar, &SessionToolbar::screenshotRequested, &state, [&state] {
        DeskClient& client = state.client();
        const QImage frame =
            client.videoRenderer() != nullptr ? client.videoRenderer()->latestFrame() : QImage();
        takeScreenshot(frame, client.peerName(), state.captureFolder(),
                       [shown = QPointer<ShellState>(&state)](const QString& text) {
                           if (shown != nullptr) {
                               shown->snack(text);
                           }
                       });
    });
}

// Every part of the session page works on the client on screen. When another one comes: full
// screen is left (it lends the old client's view), the chat of the one that goes is closed, its
// keyboard dialog goes, and the page, toolbar and banner show the new client.
void followClientOnScreen(ShellState& state, const SessionParts& parts) {
    QObject::connect(&state, &ShellState::clientOnScreenChanged, parts.page,
                     [&state, parts](const QPointer<DeskClient>& previous) {
                         parts.fullscreen->setFullscreen(false);
                         parts.chat->clientLeft(previous.data());
                         if (*parts.keyboard != nullptr) {
                             (*parts.keyboard)->close();
                         }
                         DeskClient& shown = state.client();
                         parts.page->setClient(shown);
                         parts.toolbar->setClient(shown);
                         parts.banner->setClient(shown);
                         parts.fullscreen->focusRemote();
                     });
}

}  // namespace

void attachMainScreens(DeskShell& shell) {
    ShellState& state = *shell.state();
    DeskClient& hub = state.hub();
    const RunAction run = state.runAction();

    auto* roads = new HostRoads(hub, shell.window(), run, &state);
    const ClientOnScreen onScreen = [&state]() -> DeskClient& { return state.client(); };
    auto* trust = new TrustRoads(onScreen, shell.window(), run, &state);
    auto* signIn = new SignInRoads(
        onScreen, [&state] { return state.tabSwitchedByItself(); }, shell.window(), run, &state);
    state.setRoadsHook([roads, trust, signIn] {
        roads->changed();
        trust->changed();
        signIn->changed();
    });
    QObject::connect(roads, &HostRoads::wantChanged, &state, &ShellState::changed);
    QObject::connect(roads, &HostRoads::showNotice, &state,
                     [&state](const QString& text, std::chrono::milliseconds duration) {
                         Snack snack;
                         snack.text = text;
                         snack.milliseconds = static_cast<int>(duration.count());
                         state.showNotice(snack);
                     });

    QObject::connect(roads, &HostRoads::updateRequired, &state, [&state, roads](const QString& message) {
        state.snack(message, QStringLiteral("Download"), [roads] { roads->openUpdate(); });
    });

    SessionParts session;
    session.page = new SessionPage(hub, run, &shell);
    session.toolbar = new SessionToolbar(hub, run, &shell);
    SessionToolbar* toolbar = session.toolbar;
    connectSessionViews(*session.page, *toolbar);
    session.chat = new ChatScreens(state, *session.page, *toolbar, &state);
    session.banner = new SessionBanner(hub, run, &shell);
    session.fullscreen = new FullscreenGlue(state, *session.page, shell, {}, &state);
    session.keyboard = std::make_shared<QPointer<RemoteKeyboardDialog>>();
    new ReplaceQuestions(hub, *shell.window(), &state);
    attachSessionActions(state, session, shell);
    followClientOnScreen(state, session);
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
    QPointer<DeskClient> client(&hub);
    auto* announcement = new AnnouncementBanner([&hub] { return hub.announcement(); },
                                                [client, run] {
                                                    run([client]() -> QCoro::Task<void> {
                                                        if (client != nullptr) {
                                                            client->openAnnouncement();
                                                        }
                                                        co_return;
                                                    });
                                                },
                                                [client] {
                                                    if (client != nullptr) {
                                                        client->dismissAnnouncement();
                                                    }
                                                },
                                                &shell);
    QObject::connect(&hub, &DeskClient::changed, announcement, &AnnouncementBanner::rebuild);
    parts.announcementBanner = announcement;
    const auto facts = [&hub] { return updateFacts(hub); };
    auto* updateBanner = new UpdateBanner(facts, hubUpdateAct(hub, run), &shell);
    auto* updateCard = new UpdateRequiredCard(facts, hubUpdateAct(hub, run), &shell);
    QObject::connect(&hub, &DeskClient::changed, updateBanner, &UpdateBanner::rebuild);
    QObject::connect(&hub, &DeskClient::changed, updateCard, &UpdateRequiredCard::rebuild);
    parts.updateBanner = updateBanner;
    parts.updateCard = updateCard;
    parts.missedBanner = new MissedBanner(hub, &shell);
    parts.sessionBanner = session.banner;
    auto* returnBar = new ReturnToSessionBar(hub, &shell);
    QObject::connect(returnBar, &ReturnToSessionBar::returnRequested, &state,
                     [&state] { state.selectPage(0); });
    QObject::connect(&state, &ShellState::rebuild, returnBar,
                     [&state, returnBar] { returnBar->setClient(state.client()); });
    parts.returnBar = returnBar;
    parts.sessionPage = session.page;
    parts.sessionToolbar = toolbar;
    shell.setParts(parts);
}

}  // namespace corvane::ui
