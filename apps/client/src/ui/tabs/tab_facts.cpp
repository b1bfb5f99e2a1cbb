#include "ui/tabs/tab_facts.h"

#include "desk/desk_client.h"
#include "ui/session/chat_attention.h"
#include "unattended/controller_sign_in.h"

namespace corvane::ui {
namespace {

std::optional<TabQuestion> question(DeskClient& client) {
    const bool controls = client.session().has_value() && !client.host();
    const unattended::ControllerAuthState auth = client.controllerAuth();
    if (controls && auth == unattended::ControllerAuthState::PasswordRequired) {
        return TabQuestion{QStringLiteral("Password requested"), std::nullopt};
    }
    if (controls && auth == unattended::ControllerAuthState::CodeRequired) {
        return TabQuestion{QStringLiteral("Code requested"), std::nullopt};
    }
    if (client.enrollRequest() != nullptr) {
        return TabQuestion{QStringLiteral("Trust requested"), std::nullopt};
    }
    if (controls) {
        if (const std::optional<QDateTime> ends = client.inactivityEndsAt()) {
            return TabQuestion{QStringLiteral("Ending for no activity"), ends};
        }
    }
    return std::nullopt;
}

}  // namespace

TabFacts tabFacts(DeskClient& client, bool hub, bool onScreen) {
    const ChatAttention chat = chatAttention(client);
    TabFacts facts;
    facts.hub = hub;
    facts.held = client.holdsSession();
    facts.live = client.active();
    facts.interrupted = client.peerInterrupted();
    facts.connecting = client.pending() || client.requesting();
    facts.controls = client.session().has_value() && !client.host();
    facts.label = client.tabLabel();
    facts.unread = chat.unread;
    facts.offerWaiting = chat.offerWaiting;
    if (!onScreen) {
        facts.question = question(client);
    }
    return facts;
}

}  // namespace corvane::ui
