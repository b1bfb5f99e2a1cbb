#pragma once
// What the remote keyboard dialog reads from and asks of its desk client. A real dialog takes it
// from a DeskClient (keyboardPortOf); tests give a stand-in that records the calls.
#include <QString>
#include <functional>

#include "corvane/json/strict.h"

class QObject;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

struct KeyboardPort {
    std::function<void(const json::Json& event)> sendInput;
    std::function<void(const QString& text)> typeText;
    std::function<void()> stopTyping;
    std::function<void()> releaseKeys;
    std::function<bool()> typing;
    std::function<QString()> typingStatus;
    std::function<void()> clearTypingStatus;
    // Calls back after every change of the client (typing progress); none when tests drive it.
    std::function<void(QObject* receiver, std::function<void()> changed)> follow;
};

// Every call is safe after the client is gone.
KeyboardPort keyboardPortOf(DeskClient& client);

}  // namespace corvane::ui
