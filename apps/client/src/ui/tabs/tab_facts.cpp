#include "ui/tabs/tab_facts.h"

#include "desk/desk_client.h"
#include "ui/session/chat_attention.h"
#include "unattended/controller_sign_in.h"

namespace corvane::ui {
namespace {

TabAsks asksOf(DeskClient& client) {
    const unattended::ControllerAuthState auth = client.controllerAuth();
    TabAsks asks;
    asks.controls = client.session().has_value() && !client.host();
    asks.password = auth == unattended::ControllerAuthState::PasswordRequired;
    asks.code = auth == unattended::ControllerAuthState::CodeRequired;
    asks.trust = client.enrollRequest() != nullptr;
    asks.passwordDeadline = client.passwordDeadline();
    asks.codeDeadline = client.codeDeadline();
    asks.inactivityEndsAt = client.inactivityEndsAt();
    return asks;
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
        facts.question = tabQuestion(asksOf(client));
    }
    return facts;
}

}  // namespace corvane::ui
