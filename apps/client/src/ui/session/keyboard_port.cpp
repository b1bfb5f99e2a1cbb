#include "ui/session/keyboard_port.h"

#include <QPointer>

#include "desk/desk_client.h"

namespace corvane::ui {

KeyboardPort keyboardPortOf(DeskClient& client) {
    const QPointer<DeskClient> self(&client);
    const auto call = [self](void (DeskClient::*method)()) {
        return [self, method] {
            if (self) {
                (self.data()->*method)();
            }
        };
    };
    return KeyboardPort{
        .sendInput =
            [self](const json::Json& event) {
                if (self) {
                    self->sendInput(event);
                }
            },
        .typeText =
            [self](const QString& text) {
                if (self) {
                    self->typeText(text);
                }
            },
        .stopTyping = call(&DeskClient::stopTyping),
        .releaseKeys = call(&DeskClient::releaseKeys),
        .typing = [self] { return self && self->typing(); },
        .typingStatus = [self] { return self ? self->typingStatus() : QString(); },
        .clearTypingStatus = call(&DeskClient::clearTypingStatus),
        .follow =
            [self](QObject* receiver, std::function<void()> changed) {
                if (self) {
                    QObject::connect(self.data(), &DeskClient::changed, receiver, std::move(changed));
                }
            },
    };
}

}  // namespace corvane::ui
